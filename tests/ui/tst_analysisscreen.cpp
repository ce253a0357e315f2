/*
 * Runs the analysis tab as a user meets it: each test builds a Context on the morning of 15 June
 * 2025, loads the whole QML frame over it, clicks the tab button and looks items up by object
 * name. Expected figures are mostly worked out from the same journal the screen reads, through the
 * shared helpers for dates, means and colours, so the demo entries need not be written down here.
 * The steps within a test build on one another, since entries and the chosen period carry over.
 * The Context is declared before the harness so that it outlives it.
 */
#include "base/OneDecimal.h"
#include "base/RandomSource.h"
#include "journal/DateKeys.h"
#include "journal/MoodJournal.h"
#include "journal/MoodStatistics.h"
#include "journal/MoodTexts.h"
#include "program/AppContext.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "support/VisibleText.h"
#include "ui/app/Router.h"
#include "ui/app/Theme.h"
#include "ui/screens/analysis/YearPixels.h"

#include <QTest>

namespace {

// The stores of one run, on the seed the demo data's figures below come from.
struct Context : JournalContext
{
    Context()
        : JournalContext("2025-06-15T09:30:00", 3)
    { }
};

} // namespace

// The analysis tab in the real frame: the empty card, demo data, and the three sections.
class TestAnalysisScreen : public QObject
{
    Q_OBJECT

    static QColor colorOf(QQuickItem *item) { return item->property("color").value<QColor>(); }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void emptyThenDemoDataThenEachPeriod()
    {
        // One run serves the whole test: the entries seeded from the empty card are the ones the
        // week, month and year checks read afterwards.
        Context run;
        QmlHarness harness(run.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *screen = nullptr;
        // The assignment sits inside the retried expression, so `screen` ends up as the item found
        // by the attempt that succeeded.
        QTRY_VERIFY((screen = QmlHarness::findVisible(root, QStringLiteral("analysisScreen"))));
        QCOMPARE(visibleText(screen, "analysisTitle"), u"分析");

        // Empty: the switch moves, nothing else does.
        QVERIFY(QmlHarness::findVisible(screen, QStringLiteral("analysisEmptyCard")));
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("monthSection")));
        QQuickItem *week = QmlHarness::findVisible(screen, QStringLiteral("periodSegment-week"));
        QQuickItem *month = QmlHarness::findVisible(screen, QStringLiteral("periodSegment-month"));
        QCOMPARE(colorOf(month), ThemeColors().surface);
        QVERIFY(harness.click(week));
        QCOMPARE(colorOf(week), ThemeColors().surface);
        // Only the alpha is compared: the unselected segment has to be see-through, whatever its
        // other channels hold.
        QCOMPARE(colorOf(month).alpha(), 0);
        QVERIFY(QmlHarness::findVisible(screen, QStringLiteral("analysisEmptyCard")));
        // The week is selected by now, yet its section stays away because the empty card stands in
        // for all three.
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("weekSection")));

        QVERIFY(harness.click(QmlHarness::findVisible(screen, QStringLiteral("analysisSeedDemo"))));
        const MoodJournal &journal = run.context.mood().entries();
        QVERIFY(journal.size() > 5);
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("analysisEmptyCard")));
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("analysisDemoLink")));

        // Week: the figures of the last seven days as the store holds them.
        QTRY_VERIFY(QmlHarness::findVisible(screen, QStringLiteral("weekSection")));
        // The same week worked out by hand: k = 0 to 6 gives 15 June back to 9 June. Days without
        // an entry come back null and count neither in the sum nor in the divisor.
        int days = 0;
        int sum = 0;
        for (int k = 0; k < 7; ++k) {
            if (const MoodEntry *entry = journal.find(DateKeys::toKey(QDate(2025, 6, 15 - k)))) {
                ++days;
                sum += entry->score();
            }
        }
        // Also keeps the division below from dividing by zero.
        QVERIFY(days > 0);
        QCOMPARE(visibleText(screen, "weekRecordedDays"), QString::number(days));
        QCOMPARE(visibleText(screen, "weekMean"), oneDecimal(double(sum) / days));
        QVERIFY(QmlHarness::findVisible(screen, QStringLiteral("weekHappiest")));
        // Null if the demo data left today out, so each later check on today has an expectation
        // for both cases. The pointer is used down to the year's pixels; the journal must not
        // change in between.
        const MoodEntry *today = journal.find(u"2025-06-15");
        // Bars count from 0, so bar 6 is the last of the seven days. It is looked up whether shown
        // or hidden, as an unrecorded day hides its bar.
        QQuickItem *todayBar = QmlHarness::findItem(screen, QStringLiteral("bar-6"));
        QVERIFY(todayBar);
        QCOMPARE(todayBar->isVisible(), today != nullptr);
        // Nine units of height per point, with a floor of 4: a score of 7 stands 63 high.
        if (today)
            QCOMPARE(todayBar->height(), std::max(4.0, today->score() * 9.0));

        // Month: the calendar of June, which begins on a Sunday.
        QVERIFY(harness.click(month));
        QTRY_VERIFY(QmlHarness::findVisible(screen, QStringLiteral("monthSection")));
        // findItem sees hidden items as well, so this asks for the week section to be gone, not
        // merely out of view.
        QVERIFY(!QmlHarness::findItem(screen, QStringLiteral("weekSection")));
        QCOMPARE(visibleText(screen, "monthCaption"), u"2025年6月 · 情绪日历");
        // With no blanks before the 1st, tile 14 is 15 June. June's 30 days fill tiles 0 to 29,
        // hence no tile 30 below.
        QQuickItem *tile = QmlHarness::findVisible(screen, QStringLiteral("calendarTile-14"));
        QVERIFY(tile);
        QCOMPARE(colorOf(tile),
                 today ? MoodTexts::scoreColor(today->score()).main : ThemeColors().line);
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("calendarTile-30")));

        // Year: the highlights of 2025 and today's pixel.
        QVERIFY(
            harness.click(QmlHarness::findVisible(screen, QStringLiteral("periodSegment-year"))));
        QTRY_VERIFY(QmlHarness::findVisible(screen, QStringLiteral("yearSection")));
        const auto extremes = MoodStatistics::extremes(journal.entries(), 2025);
        QCOMPARE(visibleText(screen, "yearHighlightsTitle"),
                 QStringLiteral("高光时刻 (%1)").arg(extremes.highlights.size()));
        // The cast passes null through, so the check below covers a missing item and one of the
        // wrong type.
        auto *pixels = qobject_cast<YearPixels *>(
            QmlHarness::findVisible(screen, QStringLiteral("yearPixels")));
        QVERIFY(pixels);
        QVERIFY(pixels->pixelSize() > 4);
        // Colours are read from a picture of the window at the centre of a day's pixel. Scene
        // coordinates serve as picture coordinates, which needs a device pixel ratio of 1.
        const QImage shot = harness.grab();
        const auto colourAt = [&](int m, int d) {
            return shot.pixelColor(pixels->mapToScene(pixels->pixelRect(m, d).center()).toPoint());
        };
        QCOMPARE(colourAt(6, 15),
                 today ? MoodTexts::scoreColor(today->score()).main : ThemeColors().line);
        QCOMPARE(colourAt(12, 1), ThemeColors().line); // no demo entry in the future
        QCOMPARE(colourAt(2, 30), ThemeColors().surface); // past February's end: the card shows
    }

    // A thin journal offers demo data under the section, and the offer goes once taken.
    void demoLinkOnAThinJournal()
    {
        Context run;
        // Four entries stay under the five at which the offer ends, and all lie outside June 2025,
        // so the month's mean is still a dash.
        for (int day = 1; day <= 4; ++day)
            run.context.mood().upsert({QStringLiteral("2024-03-0%1").arg(day), 6, {}, {}});
        QmlHarness harness(run.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *link = nullptr;
        QTRY_VERIFY((link = QmlHarness::findVisible(root, QStringLiteral("analysisDemoLink"))));
        QCOMPARE(link->property("text").toString(), u"数据太少？点这里生成示例数据看完整效果");
        QCOMPARE(visibleText(root, "monthMean"), u"均分 –");

        // The link sits at the end of the page; contentHeight less the visible height is the
        // furthest scroll position, which brings it into view for the click.
        QQuickItem *scroll = QmlHarness::findVisible(root, QStringLiteral("analysisScroll"));
        scroll->setProperty("contentY",
                            scroll->property("contentHeight").toReal() - scroll->height());
        QVERIFY(harness.click(link));
        QVERIFY(run.context.mood().entries().size() > 4);
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("analysisDemoLink")));
        QVERIFY(visibleText(root, "monthMean") != u"均分 –");
    }

    // A sideways swipe on a touch pad pages once; an upright scroll only scrolls.
    void aSidewaysSwipePages()
    {
        Context run;
        run.context.mood().seedDemo();
        QmlHarness harness(run.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("analysisSpanTitle")));
        // The point below is computed from the laid-out size, so the layout has to come to rest
        // first.
        harness.settle();
        QQuickItem *scroll = QmlHarness::findVisible(root, QStringLiteral("analysisScroll"));
        const QPointF at = scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2));
        // Sends one wheel event to the window at the middle of the scroll area, with the same
        // amount as pixel and as angle delta.
        const auto wheel = [&](QPoint angle, Qt::ScrollPhase phase) {
            QWheelEvent event(at, harness.window().mapToGlobal(at), angle, angle, Qt::NoButton,
                              Qt::NoModifier, phase, false);
            QGuiApplication::sendEvent(&harness.window(), &event);
        };
        wheel({}, Qt::ScrollBegin);
        // 4 × 150 = 600 sideways within a single gesture still moves only from June to May.
        for (int i = 0; i < 4; ++i)
            wheel({150, 0}, Qt::ScrollUpdate);
        wheel({}, Qt::ScrollEnd);
        QCOMPARE(visibleText(root, "analysisSpanTitle"), u"2025年5月");

        // A plain wheel notch without phases: the month must stay, while the page's scroll
        // position may take some frames to move.
        wheel({0, -120}, Qt::NoScrollPhase);
        QCOMPARE(visibleText(root, "analysisSpanTitle"), u"2025年5月");
        QTRY_VERIFY(scroll->property("contentY").toReal() > 0);
    }
};

// The test class is defined in a .cpp, so its moc output is included here, after the class.
QTEST_MAIN(TestAnalysisScreen)
#include "tst_analysisscreen.moc"
