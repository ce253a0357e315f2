#pragma once

#include <QString>
#include <QTimeZone>

// The local time zone as the C library reads it from TZ, for the times Qt reads TZ differently.
// Qt knows a zone name or a POSIX rule, but not a TZ that is the path of a zone file, which the
// C library reads fine, and it has no zone at all for a name nobody knows.
namespace LocalTimeZone {

// A valid zone standing in for Qt's system zone when that one is invalid: the zone of the file
// a TZ path names, else the machine's own zone (the zone file `machineZoneLink` points at), else
// UTC; the last two with one line on standard error. Invalid when Qt's system zone is valid.
QTimeZone standIn(const QString &machineZoneLink);

// The zone of a zone file under one of the system's zone folders, by its path
// ("/usr/share/zoneinfo/Asia/Tokyo", or a link to it), or an invalid zone.
QTimeZone zoneOfFile(const QString &path);

} // namespace LocalTimeZone
