/*
 * Fills a journal with days that carry one of two tags, then walks the real frame from the card on
 * the analysis tab to the screen behind it and compares the texts on both. Two tests use the same
 * split of better and worse days, once in the current month and once in May 2025, so a card or
 * screen that reads the wrong period shows the wrong text. The third records a single day and
 * pushes the route itself, without going through the card.
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"

#include <QTest>

namespace {

QString textOf(QQuickItem *root, const QString &objectName)
{
    QQuickItem *item = QmlHarness::findVisible(root, objectName);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

} // namespace

// The card "和心情有关的事" in the real analysis tab and the screen behind it.
class TestTagDifferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void theCardLeadsToEveryComparedTag()
    {
        // The odd i give six sport days at 8 and the even i seven work days at 4. No day has both
        // tags, so each tag is compared with the other one's days.
        JournalContext journal;
        // Thirteen days of this month: running on the better ones, work on the others.
        for (int i = 0; i < 13; ++i)
            journal.record(14 - i, i % 2 ? 8 : 4, {},
                           {i % 2 ? QStringLiteral("p_sport") : QStringLiteral("p_work")});
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *card = nullptr;
        // QTRY_VERIFY evaluates its expression again until it holds, so the assignment inside it
        // leaves card set by the try that succeeded.
        QTRY_VERIFY((card = QmlHarness::findVisible(root, QStringLiteral("tagDifferencesCard"))));
        QCOMPARE(textOf(card, QStringLiteral("tagDifferencesTitle")), u"和心情有关的事");
        QCOMPARE(textOf(card, QStringLiteral("tagDifferencesSummary")),
                 u"「运动」的日子心情明显更好，「工作」的日子明显更差。");

        // By the keyboard: Enter on the focused card.
        card->forceActiveFocus(Qt::TabFocusReason);
        // The key is sent to the window, which passes it to the item with active focus, so the
        // card must have taken focus before this.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY(
            (screen = QmlHarness::findVisible(root, QStringLiteral("tagDifferencesScreen"))));
        QCOMPARE(harness.router()->topPath(), u"/tag-differences?period=month");
        QCOMPARE(textOf(screen, QStringLiteral("tagDifferenceLean-0")), u"明显更好");
        QCOMPARE(textOf(screen, QStringLiteral("tagDifferenceLean-1")), u"明显更差");
        // Sport days average 8 and the others 4: 8 - 4 gives +4.0.
        QVERIFY(textOf(screen, QStringLiteral("tagDifferenceText-0")).startsWith(u"+4.0 分"));
        QVERIFY(textOf(screen, QStringLiteral("tagDifferencesCaveat")).contains(u"并不说明"));
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("tagDifferencesEmpty")));

        // Back by the button, which a screen reader can press too.
        QQuickItem *back = QmlHarness::findVisible(screen, QStringLiteral("tagDifferencesBack"));
        QVERIFY(back);
        QVERIFY(harness.click(back));
        QTRY_VERIFY(!QmlHarness::findVisible(root, QStringLiteral("tagDifferencesScreen")));
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("tagDifferencesCard")));
    }

    // Paged back to May, the card and its screen compare May's days, not this month's.
    void aMonthGoneByHasItsOwnDifferences()
    {
        JournalContext journal;
        // Covers 10 to 22 May with the split of the first test, which is why the same summary is
        // expected once the tab shows May.
        for (int i = 0; i < 13; ++i)
            journal.context.mood().upsert(
                {QDate(2025, 5, 10 + i).toString(Qt::ISODate),
                 i % 2 ? 8 : 4,
                 {},
                 {i % 2 ? QStringLiteral("p_sport") : QStringLiteral("p_work")}});
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = QmlHarness::findVisible(root, QStringLiteral("tagDifferencesCard"))));
        // The current month has no entries here, so the card first asks for more days. That makes
        // the change after paging back visible.
        QCOMPARE(textOf(card, QStringLiteral("tagDifferencesSummary")),
                 u"标签再多用几天，就能看出哪些事和心情有关。");
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("analysisBack"))));
        // Reads through the pointer found before paging: the card has to stay the same item and
        // change its text in place.
        QCOMPARE(textOf(card, QStringLiteral("tagDifferencesSummary")),
                 u"「运动」的日子心情明显更好，「工作」的日子明显更差。");
        card->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QQuickItem *screen = nullptr;
        QTRY_VERIFY(
            (screen = QmlHarness::findVisible(root, QStringLiteral("tagDifferencesScreen"))));
        // A past month is named by its last day, here 31 May. The current month's route in the
        // first test has no date.
        QCOMPARE(harness.router()->topPath(), u"/tag-differences?period=month&date=2025-05-31");
        QCOMPARE(textOf(screen, QStringLiteral("tagDifferencesPeriod")), u"2025年5月");
        QCOMPARE(textOf(screen, QStringLiteral("tagDifferenceLean-0")), u"明显更好");
    }

    void tooFewDaysSaySo()
    {
        JournalContext journal;
        journal.record(0, 7, {}, {QStringLiteral("p_sport")});
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        // One day at 7 leaves nothing to compare with, so even over a year the screen must show
        // its empty state and no first row.
        harness.router()->push(QStringLiteral("/tag-differences?period=year"));
        QQuickItem *screen = nullptr;
        QTRY_VERIFY(
            (screen = QmlHarness::findVisible(root, QStringLiteral("tagDifferencesScreen"))));
        QCOMPARE(textOf(screen, QStringLiteral("tagDifferencesPeriod")), u"今年");
        QVERIFY(QmlHarness::findVisible(screen, QStringLiteral("tagDifferencesEmpty")));
        QVERIFY(!QmlHarness::findVisible(screen, QStringLiteral("tagDifference-0")));
    }
};

// The test class is declared in this .cpp file, so the moc output with its meta-object code has to
// be included at the end.
QTEST_MAIN(TestTagDifferences)
#include "tst_tagdifferences.moc"
