/*
 * Pins down how ids are put together: the clock's milliseconds in base 36, followed by digits
 * taken from a random fraction. The two number conversions are checked alone first, then the
 * joined ids, using a fixed clock and scripted draws so that each result can be written out in
 * full.
 */
#include "base/Ids.h"
#include "base/RandomSource.h"
#include "support/TestSetup.h"

#include <QRegularExpression>
#include <QTest>

class TestIds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void fractionDigits_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("digits");
        // The shortest base-36 form that reads back as the same double, cut to six digits.
        QTest::newRow("one digit") << 0.5 << QStringLiteral("i");
        QTest::newRow("rounded last digit") << 0.123456789 << QStringLiteral("4fzzzx");
        QTest::newRow("repeating") << 0.1 << QStringLiteral("3lllll");
        QTest::newRow("a third") << 1.0 / 3.0 << QStringLiteral("c");
        QTest::newRow("carry shortens") << 0.02777777777777778 << QStringLiteral("1");
        // The digits are cut, not rounded up, so a value just below one still fits in six places.
        QTest::newRow("just below one") << 0.9999999999999999 << QStringLiteral("zzzzzz");
        QTest::newRow("zero") << 0.0 << QString();
    }
    void fractionDigits()
    {
        QFETCH(double, fraction);
        QFETCH(QString, digits);
        QCOMPARE(Ids::base36Fraction(fraction, 6), digits);
    }

    void timePartIsBase36Milliseconds()
    {
        QCOMPARE(Ids::base36(0), QStringLiteral("0"));
        QCOMPARE(Ids::base36(35), QStringLiteral("z"));
        QCOMPARE(Ids::base36(36), QStringLiteral("10"));
        // This is midnight UTC on 1 January 2025, the same instant as 08:00 in Shanghai used
        // below.
        QCOMPARE(Ids::base36(1735689600000), QStringLiteral("m5d4ruo0"));
    }

    void idsJoinTimeAndRandomDigits()
    {
        const FixedClock clock = clockAt("2025-01-01T08:00:00", "Asia/Shanghai");
        ScriptedRandom random({0.123456789, 0.999999});
        QCOMPARE(Ids::entryId(clock, random), QStringLiteral("m5d4ruo04fzzzx"));
        // The second draw goes to the tag id, which has the "c_" prefix and four random digits
        // instead of six: 0.999999 gives z, z, z, y.
        QCOMPARE(Ids::customTagId(clock, random), QStringLiteral("c_m5d4ruo0zzzy"));

        SeededRandom seeded(7);
        // One to six digits are allowed because a fraction such as 0.5 ends early.
        const QRegularExpression shape(QStringLiteral("^m5d4ruo0[0-9a-z]{1,6}$"));
        for (int i = 0; i < 200; ++i)
            QVERIFY(shape.match(Ids::entryId(clock, seeded)).hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestIds)
#include "tst_ids.moc"
