/*
 * Checks EntryIdBatch, which takes a clock, a random source and a count, and then hands out ids
 * one by one through append(). One draw places the whole batch, and the tests try it near both
 * ends of the range, where the ids could run out of digits or lose their form.
 */
#include "base/Ids.h"
#include "base/RandomSource.h"
#include "support/TestSetup.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The ids of one large change: the form of any entry id, each distinct, in rising order.
class TestIdsBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void idsAreDistinctRisingAndOfTheEntryForm_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("count");
        QTest::newRow("a middle draw") << 0.123456789 << 40000;
        QTest::newRow("the lowest draw") << 0.0 << 2000;
        QTest::newRow("the highest draw") << 0.9999999999 << 2000;
    }

    void idsAreDistinctRisingAndOfTheEntryForm()
    {
        QFETCH(double, draw);
        QFETCH(int, count);
        const FixedClock clock = clockAt("2025-01-01T08:00:00", "Asia/Shanghai");
        ScriptedRandom random({draw});
        Ids::EntryIdBatch batch(clock, random, count);
        // The last digit may not be zero, because the shortest form of a fraction has no trailing
        // zeros; a single id from Ids::entryId() has none either.
        const QRegularExpression shape(QStringLiteral("^m5d4ruo0[0-9a-z]{0,5}[1-9a-z]$"));
        QSet<QByteArray> seen;
        QByteArray previous;
        for (int i = 0; i < count; ++i) {
            QByteArray id;
            batch.append(id);
            QVERIFY2(shape.match(QString::fromLatin1(id)).hasMatch(), id.constData());
            // The bytes are compared directly. In ASCII the digits come before the letters, so
            // this is also the order of the base-36 numbers.
            QVERIFY2(previous < id, id.constData());
            seen.insert(id);
            previous = id;
        }
        QCOMPARE(seen.size(), count);
    }

    void theFirstIdFollowsTheDraw()
    {
        const FixedClock clock = clockAt("2025-01-01T08:00:00", "Asia/Shanghai");
        // Half of the full range would be "i00000". Starting slightly lower gives "hzzz" and two
        // more digits, which for ten ids is at most 1296 steps below, 36 times 36.
        ScriptedRandom random({0.5});
        Ids::EntryIdBatch batch(clock, random, 10);
        QByteArray first;
        batch.append(first);
        // Half of the six digits' range, less the room the batch needs.
        QVERIFY2(first.startsWith("m5d4ruo0hzzz"), first.constData());
    }
};

QTEST_GUILESS_MAIN(TestIdsBatch)
#include "tst_idsbatch.moc"
