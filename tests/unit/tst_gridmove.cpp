#include "ui/components/GridMove.h"

#include <QTest>

// Where the arrows lead in the tag chips' rows and on the PIN pad.
class TestGridMove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Seventeen chips four to a row and the add chip: 18 cells, the last row two long.
    void target_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("right across the row's end") << 3 << int(Qt::Key_Right) << 4;
        QTest::newRow("left across the row's start") << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("down a row") << 1 << int(Qt::Key_Down) << 5;
        QTest::newRow("up a row") << 5 << int(Qt::Key_Up) << 1;
        QTest::newRow("left at the first") << 0 << int(Qt::Key_Left) << -1;
        QTest::newRow("up from the first row") << 2 << int(Qt::Key_Up) << -1;
        QTest::newRow("down past the short last row") << 15 << int(Qt::Key_Down) << -1;
        QTest::newRow("down into the short last row") << 13 << int(Qt::Key_Down) << 17;
        QTest::newRow("right at the last") << 17 << int(Qt::Key_Right) << -1;
        QTest::newRow("home") << 9 << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << 9 << int(Qt::Key_End) << 17;
        QTest::newRow("end at the last") << 17 << int(Qt::Key_End) << -1;
        QTest::newRow("no arrow") << 5 << int(Qt::Key_Space) << -1;
        QTest::newRow("off the grid") << 18 << int(Qt::Key_Left) << -1;
    }
    void target()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QCOMPARE(GridMove::target(from, key, 18, 4), to);
    }

    // The PIN pad, 3 × 4, with "确定" (the last key) not yet usable.
    void targetAmongSkipsWhatCannotTakeTheFocus()
    {
        QList<bool> usable(12, true);
        usable[11] = false;
        QCOMPARE(GridMove::targetAmong(10, Qt::Key_Right, usable, 3), -1);
        QCOMPARE(GridMove::targetAmong(8, Qt::Key_Down, usable, 3), -1);
        QCOMPARE(GridMove::targetAmong(7, Qt::Key_Down, usable, 3), 10);
        QCOMPARE(GridMove::targetAmong(0, Qt::Key_End, usable, 3), 10);
        usable[10] = false; // a whole row's middle gone: the move goes past it
        QCOMPARE(GridMove::targetAmong(9, Qt::Key_Right, usable, 3), -1);
        QCOMPARE(GridMove::targetAmong(4, Qt::Key_Down, usable, 3), 7);
        QCOMPARE(GridMove::targetAmong(1, Qt::Key_Down, {true, true, true, true, false, true, true, true}, 3), 7);
        QCOMPARE(GridMove::targetAmong(0, Qt::Key_Home, usable, 3), -1);
        QCOMPARE(GridMove::targetAmong(0, Qt::Key_Home, QList<bool>(3, false), 3), -1);
    }
};

QTEST_GUILESS_MAIN(TestGridMove)
#include "tst_gridmove.moc"
