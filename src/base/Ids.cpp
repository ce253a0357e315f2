#include "Ids.h"

#include "Clock.h"
#include "RandomSource.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kRadix = 36;

int digitValue(char c)
{
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

} // namespace

namespace Ids {

QString base36(quint64 value)
{
    return QString::number(value, kRadix);
}

namespace {

std::string fractionDigits(double fraction, int maxDigits)
{
    // Digits are produced until the rest is within half a unit in the last place of the input,
    // rounding the last digit to nearest, so the text is the shortest that denotes the double.
    std::string digits;
    double delta = 0.5 * (std::nextafter(fraction, 2.0) - fraction);
    delta = std::max(std::nextafter(0.0, 1.0), delta);
    if (fraction >= delta) {
        do {
            fraction *= kRadix;
            delta *= kRadix;
            const int digit = static_cast<int>(fraction);
            digits.push_back(kDigits[digit]);
            fraction -= digit;
            if ((fraction > 0.5 || (fraction == 0.5 && (digit & 1))) && fraction + delta > 1) {
                // Round up, carrying into earlier digits.
                while (!digits.empty()) {
                    const int last = digitValue(digits.back());
                    digits.pop_back();
                    if (last + 1 < kRadix) {
                        digits.push_back(kDigits[last + 1]);
                        break;
                    }
                }
                break;
            }
        } while (fraction >= delta);
    }
    if (qsizetype(digits.size()) > maxDigits)
        digits.resize(size_t(maxDigits));
    return digits;
}

} // namespace

QString base36Fraction(double fraction, int maxDigits)
{
    const std::string digits = fractionDigits(fraction, maxDigits);
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

QString make(const Clock &clock, RandomSource &random, int randomDigits)
{
    return base36(quint64(clock.msecsSinceEpoch())) +
           base36Fraction(random.uniform(), randomDigits);
}

QString entryId(const Clock &clock, RandomSource &random)
{
    return make(clock, random, 6);
}

void appendEntryId(QByteArray &out, const Clock &clock, RandomSource &random)
{
    char time[16];
    char *at = std::end(time);
    auto value = quint64(clock.msecsSinceEpoch());
    do {
        *--at = kDigits[value % kRadix];
        value /= kRadix;
    } while (value != 0);
    out.append(at, std::end(time) - at);
    const std::string digits = fractionDigits(random.uniform(), 6);
    out.append(digits.data(), qsizetype(digits.size()));
}

namespace {
constexpr quint64 kSixDigits = 36ULL * 36 * 36 * 36 * 36 * 36;
} // namespace

EntryIdBatch::EntryIdBatch(const Clock &clock, RandomSource &random, qsizetype count)
    : m_clock(clock)
    , m_random(random)
    , m_count(std::max<qsizetype>(count, 1))
{ }

void EntryIdBatch::start()
{
    if (m_started)
        return;
    m_started = true;
    auto value = quint64(m_clock.msecsSinceEpoch());
    char time[16];
    char *at = std::end(time);
    do {
        *--at = kDigits[value % kRadix];
        value /= kRadix;
    } while (value != 0);
    m_timeSize = int(std::end(time) - at);
    std::copy(at, std::end(time), m_time);
    // Room above the first for the whole batch; zero, which has no digits, is never used.
    const quint64 span = kSixDigits - 1 - std::min<quint64>(quint64(m_count), kSixDigits - 2);
    m_first = 1 + std::min(span - 1, quint64(m_random.uniform() * double(span)));
}

char *EntryIdBatch::write(qsizetype index, char *out) const
{
    Q_ASSERT(m_started);
    // Counting past the last of the six digits starts again at one: a batch of over two
    // billion ids is not made.
    quint64 value = 1 + (m_first - 1 + quint64(index)) % (kSixDigits - 1);
    out = std::copy(m_time, m_time + m_timeSize, out);
    char digits[6];
    for (int i = 5; i >= 0; --i, value /= kRadix)
        digits[i] = kDigits[value % kRadix];
    int size = 6;
    while (digits[size - 1] == '0')
        --size;
    return std::copy(digits, digits + size, out);
}

void EntryIdBatch::append(QByteArray &out)
{
    start();
    char id[kMaxSize];
    out.append(id, write(m_appended++, id) - id);
}

QString customTagId(const Clock &clock, RandomSource &random)
{
    return u"c_" + make(clock, random, 4);
}

} // namespace Ids
