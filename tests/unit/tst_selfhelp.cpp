/*
 * Checks where needsCare() changes its answer: scores 1 and 2 need care, 3 and 10 don't.
 */
#include "insights/SelfHelp.h"
#include "support/TestSetup.h"

#include <QtTest>

class TestSelfHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void needsCareAtLowScores_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("needed");
        QTest::newRow("lowest") << 1 << true;
        QTest::newRow("boundary") << 2 << true;
        QTest::newRow("just above") << 3 << false;
        QTest::newRow("highest") << 10 << false;
    }

    void needsCareAtLowScores()
    {
        QFETCH(int, score);
        // QTEST compares with the row's "needed" column itself, so that column needs no QFETCH.
        QTEST(needsCare(score), "needed");
    }
};

QTEST_GUILESS_MAIN(TestSelfHelp)
#include "tst_selfhelp.moc"
