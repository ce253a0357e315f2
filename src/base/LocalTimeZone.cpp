/*
 * Finds a zone to use when Qt has none for the system: first the file an absolute TZ path names,
 * then the target of the machine's link, then UTC. Both file lookups go through zoneOfFile, which
 * gets the zone's name by cutting a known folder off the path. Only the steps after TZ log a
 * warning.
 */
#include "LocalTimeZone.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <array>

Q_LOGGING_CATEGORY(lcClock, "aurelo.clock")

namespace {

// Where the C library and Qt look for zone files, on the systems that have them.
constexpr std::array<QStringView, 3> kZoneFolders = {u"/usr/share/zoneinfo/", u"/usr/lib/zoneinfo/",
                                                     u"/usr/share/lib/zoneinfo/"};

QTimeZone zoneUnder(const QString &path)
{
    for (const QStringView folder : kZoneFolders) {
        if (!path.startsWith(folder))
            continue;
        // What follows the folder is the zone's name: "/usr/share/zoneinfo/Asia/Tokyo" gives
        // "Asia/Tokyo".
        const QTimeZone zone(path.sliced(folder.size()).toUtf8());
        if (zone.isValid())
            return zone;
    }
    return {};
}

} // namespace

QTimeZone LocalTimeZone::zoneOfFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    // The path as written first, so a zone given by one of its other names keeps that name.
    const QTimeZone named = zoneUnder(QDir::cleanPath(file.absoluteFilePath()));
    // A link kept outside the zone folders has no name of its own, so its final target is tried.
    return named.isValid() ? named : zoneUnder(file.canonicalFilePath());
}

QTimeZone LocalTimeZone::standIn(const QString &machineZoneLink)
{
    if (QTimeZone::systemTimeZone().isValid())
        return {};
    const QByteArray tz = qgetenv("TZ");
    const QByteArray name = tz.startsWith(':') ? tz.sliced(1) : tz;
    if (name.startsWith('/')) {
        const QTimeZone zone = zoneOfFile(QFile::decodeName(name));
        if (zone.isValid())
            return zone;
    }

    const QFileInfo link(machineZoneLink);
    // A plain file here, not a link, carries no zone name to read, so UTC is taken.
    QTimeZone zone = link.isSymLink() ? zoneOfFile(link.symLinkTarget()) : QTimeZone();
    if (!zone.isValid())
        zone = QTimeZone::utc();
    const QString setting =
        qEnvironmentVariableIsSet("TZ")
            ? QStringLiteral("TZ \"%1\" names no time zone").arg(QString::fromLocal8Bit(tz))
            : QStringLiteral("the system names no time zone");
    qCWarning(lcClock).noquote() << setting + u"; local time is taken in " +
                                        QString::fromUtf8(zone.id());
    return zone;
}
