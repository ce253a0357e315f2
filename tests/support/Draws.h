/*
 * Builds random test input in layers, from bounded integers and characters up to text, JSON trees
 * and whole journal states. All of it draws on one seeded generator, so adding, removing or
 * reordering a draw changes the values that come after it.
 */
#pragma once

#include "base/RandomSource.h"
#include "journal/MoodState.h"
#include "storage/JsonStore.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

// Draws from a fixed seed, so a failing case is the same case on every run.
class Draws
{
public:
    explicit Draws(quint64 seed)
        : m_random(seed)
    { }

    // Scales a draw to 0 .. n - 1; a draw of 0.5 with n = 6 gives 3. The cap holds the result at n
    // - 1 even if the product reaches n. n must be at least 1, since 0 would give -1.
    int below(int n) { return std::min(n - 1, int(m_random.uniform() * n)); }
    bool chance(double p) { return m_random.uniform() < p; }
    quint64 bits()
    {
        quint64 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 16) | quint64(below(1 << 16));
        return value;
    }

    // A Unicode scalar value: ASCII, the characters JSON escapes, and every plane.
    char32_t character()
    {
        static constexpr char32_t kAwkward[] = {u'"',   u'\\',  u'/',    0x7f,    0xa0,
                                                0x3000, 0x2028, 0x2029,  0xfeff,  0xfffd,
                                                0xfffe, 0xffff, 0x10000, 0x1f600, 0x10ffff};
        switch (below(6)) {
        case 0: return char32_t(below(0x20)); // control characters
        case 1: return kAwkward[below(std::size(kAwkward))];
        case 2:
        // Two draws in six land here: 0x20 to 0x7e, printable ASCII.
        case 3: return char32_t(0x20 + below(0x5f));
        default: {
            const int plane = below(17);
            char32_t c = char32_t(plane << 16) + char32_t(below(0x10000));
            // Only plane 0 can meet this. The shift maps 0xd800 to 0xd000 and 0xdfff to 0xd7ff,
            // just below the surrogates.
            if (c >= 0xd800 && c <= 0xdfff)
                c -= 0x800; // surrogates are not characters
            return c;
        }
        }
    }
    // maxLength counts characters, not UTF-16 units: one beyond plane 0 takes two, so size() can
    // reach twice maxLength.
    QString text(int maxLength)
    {
        QString out;
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            const char32_t c = character();
            out += QStringView(QChar::fromUcs4(c));
        }
        return out;
    }

    double number()
    {
        switch (below(5)) {
        case 0: return double(below(2001) - 1000) / double(1 + below(64));
        // The exponent runs from -1000 to 999, so the result stays finite; JSON has no way to
        // write infinity or NaN.
        case 1: return std::ldexp(m_random.uniform() - 0.5, below(2000) - 1000);
        case 2: return -0.0;
        case 3: return std::numeric_limits<double>::denorm_min();
        default: return (chance(0.5) ? -1 : 1) * std::numeric_limits<double>::max();
        }
    }

    // depth is the number of container levels still allowed. At 0 only the seven scalar kinds can
    // be drawn, which ends the recursion.
    OrderedJson value(int depth)
    {
        const int kinds = depth > 0 ? 9 : 7;
        switch (below(kinds)) {
        case 0: return nullptr;
        case 1: return chance(0.5);
        case 2: return std::int64_t(bits()); // negative half the time
        case 3: return bits();
        case 4: return number();
        case 5: return std::int64_t(below(200) - 100);
        case 6: return toJson(text(12));
        case 7: {
            OrderedJson list = OrderedJson::array();
            for (int n = below(5); n > 0; --n)
                list.push_back(value(depth - 1));
            return list;
        }
        default: {
            OrderedJson object = OrderedJson::object();
            // A key drawn twice overwrites its earlier value, so the object may hold fewer members
            // than n.
            for (int n = below(5); n > 0; --n)
                object[toJson(text(6))] = value(depth - 1);
            return object;
        }
        }
    }

    QString dateKey()
    {
        // The offset is 0 to 365 days, so in a common year the last one is 1 January of the next:
        // 2049 can give 2050-01-01.
        return QDate(1990 + below(60), 1, 1).addDays(below(366)).toString(Qt::ISODate);
    }
    QString timestamp()
    {
        const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        return start.addMSecs(qint64(bits() % (10ULL * 365 * 86400 * 1000)))
            .toString(Qt::ISODateWithMs);
    }

    MoodState journal()
    {
        MoodState state;
        for (int n = below(12); n > 0; --n) {
            const QString date = dateKey();
            QStringList tags;
            for (int t = below(4); t > 0; --t)
                tags.append(chance(0.5) ? u"p_" + text(4) : text(8));
            state.entries.put(date, MoodEntry(text(10), date, 1 + below(10), text(40), tags,
                                              timestamp(), timestamp()));
        }
        for (int n = below(4); n > 0; --n) {
            const QString date = dateKey();
            // Deleted dates stay unique, and deletedAt gets a time only for a date listed here,
            // about half of them. Entries are drawn separately, so a date may be both present and
            // deleted.
            if (state.deletedDates.contains(date))
                continue;
            state.deletedDates.append(date);
            if (chance(0.5))
                state.deletedAt.insert(date, timestamp());
        }
        return state;
    }

private:
    SeededRandom m_random;
};
