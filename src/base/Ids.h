#pragma once

#include <QByteArray>
#include <QString>

class Clock;
class RandomSource;

namespace Ids {

// A non-negative integer in base 36 (0-9 then a-z), without leading zeros.
QString base36(quint64 value);

// The base-36 digits after the point of a fraction in [0, 1), as the shortest form that reads
// back as the same double, cut to at most `maxDigits`.
QString base36Fraction(double fraction, int maxDigits);

// The current time in milliseconds in base 36, followed by up to `randomDigits` base-36 digits of
// a fresh uniform fraction.
QString make(const Clock &clock, RandomSource &random, int randomDigits);

// An entry id: time and six random digits.
QString entryId(const Clock &clock, RandomSource &random);
// The same id appended to `out`, for the thousands an import makes.
void appendEntryId(QByteArray &out, const Clock &clock, RandomSource &random);
// A custom tag id: "c_", time and four random digits.
QString customTagId(const Clock &clock, RandomSource &random);

} // namespace Ids
