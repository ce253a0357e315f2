#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QTimeZone>

// The dates and times other journals write, as an import reads them.
namespace ImportDates {

inline constexpr qint64 kNoTime = -1;

struct Read
{
    qint32 date = 0; // yyyymmdd, 0 when the text is no date
    qint64 time = kNoTime; // seconds since midnight, where the text gives a time
    bool needsYear = false; // a day and a month were read, and no year was given
};

// Reads, besides any time that follows:
// - 2025-06-10, 2025/6/10, 2025.06.10, 2025年6月10日, then optionally a time ("2025-06-10 21:30",
//   "2025-06-10T21:30:00+02:00"), the date taken as written: the writer's own day;
// - a month by its name with a day and perhaps a year, in English, Spanish, French, German,
//   Italian or Portuguese ("June 22", "25 Feb 2014", "28 de octubre", "Monday, June 22nd"), and
//   6月22日; without a year in the text, `year` (0 for none);
// - a count of seconds or milliseconds since 1970 (10 to 13 digits), a day in `zone`.
// Day-first and month-first forms of numbers alone (05/01/2025) are refused: they cannot be told
// apart.
[[nodiscard]] Read read(QStringView text, int year = 0,
                        const QTimeZone &zone = QTimeZone::systemTimeZone());
// The same over UTF-8, the common yyyy-mm-dd read without a copy.
[[nodiscard]] Read readUtf8(QByteArrayView text, int year = 0,
                            const QTimeZone &zone = QTimeZone::systemTimeZone());

// read(text).date, for a text that must hold its year.
[[nodiscard]] qint32 dateNumber(QStringView text);

// A time of day: "21:30", "8:30 pm", "20:15:05", "9 AM"; kNoTime for anything else.
[[nodiscard]] qint64 timeOfDay(QStringView text);

} // namespace ImportDates
