/*
 * Holds Ids::base36 and the DateKeys functions against second, plainly written versions of the
 * same rules. The helpers build the expected text one digit or token at a time, without a Qt date
 * format string, and the tests compare both sides over chosen edge values plus thousands of seeded
 * random ones. As the seeds are constants, the random inputs repeat from run to run of the same
 * build and a failure can be reproduced.
 */
#include "base/Ids.h"
#include "base/RandomSource.h"
#include "journal/DateKeys.h"
#include "support/TestSetup.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

// Ids, date keys and date patterns are written by Qt's formatting; these tests hold them to the
// rules spelled out digit by digit, over many seeded values.
namespace {

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

QString base36ByHand(quint64 value)
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString out;
    // A do loop, so that 0 still yields one digit. Remainders come out lowest first and are
    // therefore prepended: 36 gives "0", then 1 in front of it, "10".
    do {
        out.prepend(QLatin1Char(digits[value % 36]));
        value /= 36;
    } while (value != 0);
    return out;
}

// Longest token first; any other character is itself.
QString patternByHand(const QDateTime &at, QStringView pattern)
{
    const QDate date = at.date();
    const QTime time = at.time();
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = pattern.sliced(i);
        // YYY and Y have no branch and stay plain text, but MM has to be tested before M: "MMM" in
        // March reads as MM then M and gives "033".
        if (rest.startsWith(u"YYYY")) {
            out += padded(date.year(), 4);
            i += 4;
        } else if (rest.startsWith(u"MM")) {
            out += padded(date.month(), 2);
            i += 2;
        } else if (rest.startsWith(u"M")) {
            out += QString::number(date.month());
            i += 1;
        } else if (rest.startsWith(u"DD")) {
            out += padded(date.day(), 2);
            i += 2;
        } else if (rest.startsWith(u"D")) {
            out += QString::number(date.day());
            i += 1;
        } else if (rest.startsWith(u"HH")) {
            out += padded(time.hour(), 2);
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            out += padded(time.minute(), 2);
            i += 2;
        } else {
            out += pattern[i];
            i += 1;
        }
    }
    return out;
}

int below(RandomSource &random, int n)
{
    // With n above 0 the result lies in 0 to n - 1; the minimum catches a product that rounds up
    // to n itself.
    return std::min(n - 1, int(random.uniform() * n));
}

QDate someDate(RandomSource &random)
{
    // 9999 * 365 leaves out the leap days, so the latest date falls in the year 9993 and the year
    // keeps to four digits.
    return QDate(1, 1, 1).addDays(below(random, 9999 * 365));
}

} // namespace

class TestTextForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void base36Digits()
    {
        SeededRandom random(36);
        // The digit count changes between 35 ("z") and 36 ("10"), and between 1295 ("zz") and 1296
        // ("100").
        QList<quint64> values = {0, 1, 35, 36, 1295, 1296, std::numeric_limits<quint64>::max()};
        // The random shift of 0 to 63 bits spreads the values over short and long texts;
        // unshifted, nearly all would have 12 or 13 digits.
        for (int i = 0; i < 2000; ++i)
            values.append(quint64(random.uniform() * 0x1p64) >> below(random, 64));
        for (const quint64 value : values)
            QCOMPARE(Ids::base36(value), base36ByHand(value));
    }

    void keysOfEveryEra()
    {
        SeededRandom random(10);
        QList<QDate> dates = {QDate(1, 1, 1), QDate(9, 12, 31), QDate(999, 2, 28),
                              QDate(2024, 2, 29), QDate(9999, 12, 31)};
        for (int i = 0; i < 2000; ++i)
            dates.append(someDate(random));
        for (const QDate date : dates) {
            const QString key = DateKeys::toKey(date);
            QCOMPARE(key, padded(date.year(), 4) + u'-' + padded(date.month(), 2) + u'-' +
                              padded(date.day(), 2));
            QCOMPARE(DateKeys::fromKey(key), date);
        }
    }

    // Qt's own letters (d, y, h, s, a, t, z), quotes and runs of one token letter are all text
    // or our tokens, never Qt's.
    void patternsOfEveryShape()
    {
        static const QStringList pieces = {
            u"YYYY"_qs, u"YYY"_qs, u"Y"_qs, u"MM"_qs, u"M"_qs,  u"DD"_qs, u"D"_qs,  u"HH"_qs,
            u"H"_qs,    u"mm"_qs,  u"m"_qs, u"d"_qs,  u"dd"_qs, u"y"_qs,  u"h"_qs,  u"s"_qs,
            u"ap"_qs,   u"A"_qs,   u"t"_qs, u"z"_qs,  u"'"_qs,  u"''"_qs, u"年"_qs, u"月"_qs,
            u"日"_qs,   u" "_qs,   u"-"_qs, u":"_qs,  u"\\"_qs, u"周"_qs};
        SeededRandom random(2025);
        const QTimeZone zone("Asia/Shanghai");
        for (int i = 0; i < 3000; ++i) {
            QString pattern;
            // 0 to 8 pieces, so the empty pattern occurs too, and neighbouring pieces can join
            // into a longer token, as M and M into MM.
            for (int n = below(random, 9); n > 0; --n)
                pattern += pieces[below(random, int(pieces.size()))];
            const QDateTime at(someDate(random), QTime(below(random, 24), below(random, 60)), zone);
            QCOMPARE(DateKeys::formatDate(at, pattern), patternByHand(at, pattern));
        }
    }

    void patternsOfKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("ordinary") << u"2025-03-05"_qs;
        QTest::newRow("year end") << u"2025-12-31"_qs;
        QTest::newRow("early year") << u"0042-07-04"_qs;
        QTest::newRow("not a key") << u"2025-3-5"_qs;
        QTest::newRow("no such day") << u"2025-02-30"_qs;
        QTest::newRow("empty") << QString();
    }
    void patternsOfKeys()
    {
        QFETCH(QString, key);
        // An unreadable key is not left out: the expected text comes from whatever date fromKey
        // returns for it. UTC keeps midnight from falling into a skipped hour.
        const QDateTime midnight(DateKeys::fromKey(key), QTime(0, 0), Qt::UTC);
        for (const QString &pattern :
             {DateKeys::DEFAULT_PATTERN, u"YYYY-MM-DD HH:mm"_qs, u"D/M 'x'"_qs}) {
            QCOMPARE(DateKeys::formatDate(key, pattern), patternByHand(midnight, pattern));
        }
    }
};

QTEST_GUILESS_MAIN(TestTextForms)
#include "tst_textforms.moc"
