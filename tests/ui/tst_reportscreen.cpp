/*
 * Follows the yearly report in a loaded frame while entries are added to the journal under it. One
 * long test goes from the empty state through a growing set of cards to closing the screen, so
 * later steps depend on the entries added earlier. The report is opened once and must follow the
 * journal by itself. Texts are looked up by object name, and the order of the cards is checked by
 * comparing their top edges in scene coordinates.
 */
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "support/VisibleText.h"
#include "ui/app/Router.h"

#include <QTest>

namespace {

struct Context : JournalContext
{
    Context()
        : JournalContext("2025-06-15T09:30:00", 3)
    { }

    // Stores an entry with an empty note; adding tags is optional, so the test can bring in the
    // tags card when it wants to.
    void add(const QString &date, int score, const QStringList &tags = {})
    {
        context.mood().upsert({date, score, {}, tags});
    }
};

} // namespace

// The report in the real frame: the empty year, the cards in order as the journal fills, and
// the close control.
class TestReportScreen : public QObject
{
    Q_OBJECT

    static qreal topOf(QQuickItem *root, const char *objectName)
    {
        // Maps to the scene, so items with different parents can be compared. A name with no
        // visible item gives -1.
        QQuickItem *item = QmlHarness::findVisible(root, QString::fromLatin1(objectName));
        return item ? item->mapToScene(QPointF()).y() : -1;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void emptyThenCardsInOrderThenClose()
    {
        Context run;
        // The journal is not empty, but its one entry falls on the last day of the year before, so
        // the report for 2025 still shows its empty state.
        run.add(QStringLiteral("2024-12-31"), 9);
        QmlHarness harness(run.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        auto *router = harness.router();
        router->push(QStringLiteral("/report"));
        QQuickItem *screen = nullptr;
        // The assignment sits inside the retried condition: the lookup is repeated until the
        // screen appears, and the pointer found last is kept for the checks below.
        QTRY_VERIFY((screen = QmlHarness::findVisible(root, QStringLiteral("reportScreen"))));
        QCOMPARE(visibleText(screen, "reportEmptyTitle"), u"2025 年还没有记录");
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("reportScroll")));

        // Entries without tags: no tags card, the others keep their order.
        run.add(QStringLiteral("2025-02-01"), 6);
        // The two scores give a mean of (6 + 7) / 2 = 6.5. March wins as the best month with its
        // single 7, hence the 7.0 in the closing line.
        run.add(QStringLiteral("2025-03-01"), 7);
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("reportEmpty")));
        QVERIFY(QmlHarness::findVisible(screen, QStringLiteral("reportScroll")));
        QCOMPARE(visibleText(screen, "reportYear"), u"2025");
        QCOMPARE(visibleText(screen, "reportDaysFigure"), u"2");
        QCOMPARE(visibleText(screen, "reportMeanFigure"), u"6.5");
        QCOMPARE(visibleText(screen, "reportMeanClosing"), u"不错");
        QCOMPARE(visibleText(screen, "reportBestMonthFigure"), u"3");
        QCOMPARE(visibleText(screen, "reportBestMonthClosing"), u"那个月平均 7.0 分");
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("reportTags")));
        // Positions settle at the next layout pass.
        QTRY_VERIFY(topOf(screen, "reportDays") < topOf(screen, "reportMean"));
        QVERIFY(topOf(screen, "reportMean") < topOf(screen, "reportWarmest"));
        QVERIFY(topOf(screen, "reportWarmest") < topOf(screen, "reportBestMonth"));
        QCOMPARE(QmlHarness::findVisible(screen, QStringLiteral("reportMascot"))
                     ->property("mood")
                     .toString(),
                 u"good");

        // A tagged entry brings the tags card in between.
        run.add(QStringLiteral("2025-03-02"), 8, {QStringLiteral("p_work")});
        QVERIFY(QmlHarness::findVisible(screen, QStringLiteral("reportTags")));
        QTRY_VERIFY(topOf(screen, "reportMean") < topOf(screen, "reportTags"));
        QVERIFY(topOf(screen, "reportTags") < topOf(screen, "reportWarmest"));
        // The new 8 beats the earlier 6 and 7, so the warmest day moves to 2 March.
        QCOMPARE(visibleText(screen, "dayRowDate"), u"3月2日");
        // The pills' row stands centred.
        QQuickItem *pills = QmlHarness::findVisible(screen, QStringLiteral("reportTagPills"));
        QVERIFY(pills);
        QQuickItem *pill = nullptr;
        // Children without width are skipped, as a Repeater is itself a child item but draws
        // nothing. One tag is in use, so one pill is left to measure.
        for (QQuickItem *child : pills->childItems()) {
            if (child->width() > 0)
                pill = child;
        }
        QVERIFY(pill);
        QTRY_COMPARE(pill->x(), (pills->width() - pill->width()) / 2);
        // Rules out a pill as wide as its row, which would meet the centring check with x at 0.
        QVERIFY(pill->x() > 0);

        QQuickItem *close = QmlHarness::findVisible(screen, QStringLiteral("reportClose"));
        QVERIFY(close);
        // Presses a little outside the glyph still count.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          close->mapToScene(QPointF(close->width() + 6, -6)).toPoint());
        QCOMPARE(router->depth(), 1);
    }
};

QTEST_MAIN(TestReportScreen)
#include "tst_reportscreen.moc"
