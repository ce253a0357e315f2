#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One line of the file chooser's file-type list: a label and the glob patterns it stands for.
// On the bus it is the portal's (sa(us)), every pattern a glob (kind 0).
struct PortalFileFilter
{
    QString label;
    QStringList globs;

    bool operator==(const PortalFileFilter &) const = default;

    // Once, before the first filter goes over the bus.
    static void registerDBusTypes();
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFileFilter &filter);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFileFilter &filter);

Q_DECLARE_METATYPE(PortalFileFilter)
