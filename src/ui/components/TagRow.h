#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// One tag as a chip or a list row shows it; the id is what a press hands back.
struct TagRow
{
    Q_GADGET
    QML_VALUE_TYPE(tagRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)

public:
    QString id;
    QString name;

    friend bool operator==(const TagRow &, const TagRow &) = default;
};
