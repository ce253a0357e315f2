/*
 * Checks how a double becomes a text with one decimal, with a dash when there is no value, and how
 * halves round to whole numbers.
 */
#include "base/OneDecimal.h"

#include <QTest>

// Means are shown with one decimal, judged on the double's exact value.
class TestOneDecimal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // A true tie needs a value that a double holds exactly, such as a quarter; rounding halves
        // to even would give 6.2.
        QTest::newRow("exact tie goes up") << 6.25 << QStringLiteral("6.3");
        QTest::newRow("other exact tie") << 6.75 << QStringLiteral("6.8");
        // Multiplying by ten first would give exactly 63.5 in a double and so show 6.4.
        QTest::newRow("127/20 lies just below 6.35") << 127.0 / 20 << QStringLiteral("6.3");
        QTest::newRow("just above a tie") << 6.350000000000001 << QStringLiteral("6.4");
        QTest::newRow("whole") << 4.0 << QStringLiteral("4.0");
        QTest::newRow("carry into the units") << 9.96 << QStringLiteral("10.0");
        QTest::newRow("a third") << 20.0 / 3 << QStringLiteral("6.7");
        QTest::newRow("ten") << 10.0 << QStringLiteral("10.0");
        QTest::newRow("small") << 0.04 << QStringLiteral("0.0");
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(oneDecimal(value), shown);
    }

    void noMeanIsADash()
    {
        QCOMPARE(oneDecimalOrDash(std::nullopt), QStringLiteral("–"));
        QCOMPARE(oneDecimalOrDash(6.25), QStringLiteral("6.3"));
    }

    void wholeNumbersRoundHalvesUp()
    {
        // Rounding halves to even would give 6 here.
        QCOMPARE(roundHalfUp(6.5), 7);
        QCOMPARE(roundHalfUp(6.49), 6);
        QCOMPARE(roundHalfUp(1.5), 2);
        QCOMPARE(roundHalfUp(10.0), 10);
    }
};

QTEST_APPLESS_MAIN(TestOneDecimal)
#include "tst_onedecimal.moc"
