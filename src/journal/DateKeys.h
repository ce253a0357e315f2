#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>

class Clock;

// Date keys ("YYYY-MM-DD", a local calendar day, ordered as text) and the date texts the screens
// show. A key is always a local date: it is never read as a UTC instant.
namespace DateKeys {

// Weekday letters, Sunday first.
inline const std::array<QString, 7> WEEKDAY_LETTERS = {
    QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
    QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};

inline const QString DEFAULT_PATTERN = QStringLiteral("M月D日");

// For the dates of the years 1 to 9999, the only ones a key can name.
[[nodiscard]] QString toKey(QDate date);
// The date of a key, or an invalid date when the text is not one.
[[nodiscard]] QDate fromKey(QStringView key);

// The key of the current local date.
[[nodiscard]] QString today(const Clock &clock);

// Pattern tokens: YYYY, MM, M, DD, D, HH, mm; every other character is copied.
[[nodiscard]] QString formatDate(const QDateTime &localTime, QStringView pattern = DEFAULT_PATTERN);
[[nodiscard]] QString formatDate(QStringView key, QStringView pattern = DEFAULT_PATTERN);

// 0 for Sunday .. 6 for Saturday.
[[nodiscard]] int weekdayIndex(QDate date);
// "周" and the weekday letter, e.g. 周三.
[[nodiscard]] QString weekday(QDate date);
[[nodiscard]] QString weekday(QStringView key);

[[nodiscard]] QString greeting(int hour);
[[nodiscard]] QString greeting(const Clock &clock);

} // namespace DateKeys
