#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One button of AppDialog. The role "cancel" is what Escape presses; "destructive" is never the
// button Enter lands on first.
struct DialogButton
{
    Q_GADGET
    QML_VALUE_TYPE(dialogButton)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString role MEMBER role CONSTANT)

public:
    QString text;
    QString role;

    friend bool operator==(const DialogButton &, const DialogButton &) = default;
};
