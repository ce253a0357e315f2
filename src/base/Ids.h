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
// The ids of the new entries of one change of thousands (an import): the clock is read and a
// fraction drawn once, for the first id; each next id counts up from it in the last of the six
// digits, so the ids of a batch are distinct and sort in the order they are made. Their form is
// entryId's: time, then at most six digits without trailing zeros.
class EntryIdBatch
{
public:
    // The longest id: the time in base 36 and six digits.
    static constexpr int kMaxSize = 20;

    EntryIdBatch(const Clock &clock, RandomSource &random, qsizetype count);
    // The next id of the batch.
    void append(QByteArray &out);
    // Reads the clock and draws the random source, as the first id does; then write() may be
    // called from any thread.
    void start();
    // The id of place `index` of the batch (counting the ids append gave and gives) into `out`,
    // which has room for kMaxSize bytes; the end of what was written.
    char *write(qsizetype index, char *out) const;

private:
    const Clock &m_clock;
    RandomSource &m_random;
    qsizetype m_count;
    bool m_started = false;
    char m_time[16] = {};
    int m_timeSize = 0;
    quint64 m_first = 0;
    qsizetype m_appended = 0;
};

// A custom tag id: "c_", time and four random digits.
QString customTagId(const Clock &clock, RandomSource &random);

} // namespace Ids
