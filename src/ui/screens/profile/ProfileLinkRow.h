#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One pressable row of the profile's lists; pressing it hands the key back to activate().
struct ProfileLinkRow
{
    Q_GADGET
    QML_VALUE_TYPE(profileLinkRow)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString key;
    QString label;

    friend bool operator==(const ProfileLinkRow &, const ProfileLinkRow &) = default;
};
