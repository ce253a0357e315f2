/*
 * Checks the insight card in the loaded frame, once signed in with an insight already stored and
 * once signed out with a summary written on the spot. Each test fills the journal through the
 * context, opens the analysis tab by a click and reads the card's parts by object name. Both also
 * check the fake's request list, which has to stay empty throughout.
 */
#include "insights/InsightStore.h"
#include "support/InsightTestContext.h"
#include "support/QmlHarness.h"

#include <QTest>

namespace {

QString textOf(QQuickItem *root, const char *objectName)
{
    QQuickItem *item = QmlHarness::findVisible(root, QString::fromLatin1(objectName));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

} // namespace

// The insight card in the real analysis tab: on top of the figures, for the selected period.
class TestInsightCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void standsOnTopOfTheAnalysisWithTheStoredInsight()
    {
        InsightTestContext run;
        run.signIn();
        // One entry is enough to make the card appear, as an empty journal has none.
        run.context.mood().upsert({QStringLiteral("2025-06-14"), 7, {}, {}});
        // Stored under the period's key before the frame loads. It claims 12 recorded days while
        // the journal holds one, so a "12" on the card can come from the stored insight and not
        // from a count of entries.
        run.context.insights().setInsight(
            QStringLiteral("month"),
            {{"insight", "这个月你有一半的日子心情不错，和朋友见面的日子尤其开心。"},
             {"source", "local"},
             {"generatedAt", "2025-06-14T12:00:00.000Z"},
             {"periodLabel", "2025年6月"},
             {"recordedDays", 12}});
        QmlHarness harness(run.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *screen = nullptr;
        // The assignment sits inside the polled expression, so each try looks again and the
        // pointer found last is kept for the lines below. The extra parentheses mark it as
        // intended.
        QTRY_VERIFY((screen = QmlHarness::findVisible(root, QStringLiteral("analysisScreen"))));

        // On top of the month's section, spacing.lg above it.
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = QmlHarness::findVisible(screen, QStringLiteral("insightCard"))));
        QQuickItem *section = QmlHarness::findVisible(screen, QStringLiteral("monthSection"));
        QVERIFY(section);
        // Both edges are mapped into the screen's coordinates, as the items may have different
        // parents. A card at y 100 with height 200 ends at 300, and the section must then start at
        // 316.
        const qreal cardBottom = card->mapToItem(screen, QPointF(0, card->height())).y();
        QCOMPARE(section->mapToItem(screen, QPointF(0, 0)).y(), cardBottom + 16);
        QVERIFY(card->mapToItem(screen, QPointF(0, 0)).y() >
                QmlHarness::findVisible(screen, QStringLiteral("periodSegment-month"))
                    ->mapToItem(screen, QPointF(0, 0))
                    .y());

        QCOMPARE(textOf(card, "insightTitle"), u"本月洞察");
        QCOMPARE(textOf(card, "insightBadge"), u"本地总结");
        QCOMPARE(textOf(card, "insightText"),
                 u"这个月你有一半的日子心情不错，和朋友见面的日子尤其开心。");
        // Joins three stored values. The time 12:00 UTC is shown as 20:00, so the expected text
        // depends on the tests running in a zone eight hours ahead of UTC.
        QCOMPARE(textOf(card, "insightMeta"), u"6月14日 20:00 · 2025年6月 · 12 天记录");
        QVERIFY(QmlHarness::findVisible(card, QStringLiteral("insightRegenerate")));
        QVERIFY(!QmlHarness::findVisible(card, QStringLiteral("insightError")));

        // The card follows the period switch: nothing stored for the week yet.
        QVERIFY(
            harness.click(QmlHarness::findVisible(screen, QStringLiteral("periodSegment-week"))));
        QTRY_COMPARE(textOf(card, "insightTitle"), u"本周洞察");
        QVERIFY(QmlHarness::findVisible(card, QStringLiteral("insightGenerate")));
        QVERIFY(!QmlHarness::findVisible(card, QStringLiteral("insightBadge")));
        // Even signed in, opening the tab and switching to a period with nothing stored sends no
        // request.
        QVERIFY(run.fake.requests().isEmpty());

        // An empty journal shows no card.
        run.context.mood().clearAll();
        QTRY_VERIFY(QmlHarness::findVisible(screen, QStringLiteral("analysisEmptyCard")));
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("insightCard")));
    }

    // Signed out: beside the invitation, the summary written here, by a press and by the keyboard.
    void signedOutWritesTheSummaryHere()
    {
        InsightTestContext run;
        run.context.mood().upsert({QStringLiteral("2025-06-14"), 7, {}, {}});
        QmlHarness harness(run.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = QmlHarness::findVisible(root, QStringLiteral("insightCard"))));
        QVERIFY(QmlHarness::findVisible(card, QStringLiteral("insightSignIn")));
        QQuickItem *local = QmlHarness::findVisible(card, QStringLiteral("insightLocalSummary"));
        QVERIFY(local);
        QCOMPARE(local->property("title").toString(), u"在本机总结");

        QVERIFY(harness.click(local));
        QTRY_COMPARE(textOf(card, "insightBadge"), u"本地总结");
        // One entry with score 7 gives "1 天" and 7.0. Just the opening is compared, leaving the
        // rest of the summary free to vary.
        QVERIFY(textOf(card, "insightText").startsWith(u"这个月你记录了 1 天心情，平均 7.0 分。"));
        QVERIFY(run.fake.requests().isEmpty());

        // "重新生成" takes the keyboard's focus and writes it again, still here.
        run.context.mood().upsert({QStringLiteral("2025-06-13"), 5, {}, {}});
        QQuickItem *again = QmlHarness::findVisible(card, QStringLiteral("insightRegenerate"));
        QVERIFY(again);
        // The key press below goes to the window, so the button must hold the focus first for
        // Space to reach it.
        again->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(again->hasActiveFocus());
        QTest::keyClick(&harness.window(), Qt::Key_Space);
        QTRY_VERIFY(
            textOf(card, "insightText").startsWith(u"这个月你记录了 2 天心情，平均 6.0 分。"));
        QVERIFY(run.fake.requests().isEmpty());
    }
};

QTEST_MAIN(TestInsightCard)
#include "tst_insightcard.moc"
