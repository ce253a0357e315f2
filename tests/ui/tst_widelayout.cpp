/*
 * Loads the program's frame into a window of a chosen size and measures where the screens and the
 * tab bar end up. QmlHarness supplies the window, the clicks and the search for visible items by
 * name; the expected width comes from the theme through columnWidth(). A test brings up a screen,
 * lets the layout settle, and only then compares widths and scene positions. The last test leaves
 * geometry aside and works the tab bar with keys.
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"
#include "ui/app/Theme.h"

#include <QTest>

namespace {

// The width the frame gives a screen in a window of `windowWidth`.
qreal columnWidth(int windowWidth)
{
    // The smaller of the window and the theme's limit, as a real number so that halving the margin
    // later loses nothing. Reading the limit from the theme lets these expectations follow a
    // change of it.
    return std::min<qreal>(windowWidth, Theme().property("contentMaxWidth").toInt());
}

} // namespace

// A wide window shows every screen as a centred column of a readable width, and a phone-sized
// one exactly as before.
class TestWideLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void everyTabIsACentredColumn_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("screen");
        // Route name and screen name differ for the first tab: "index" shows todayScreen.
        const std::pair<const char *, const char *> tabs[] = {
            {"index", "todayScreen"},     {"analysis", "analysisScreen"}, {"chat", "chatScreen"},
            {"history", "historyScreen"}, {"profile", "profileScreen"},
        };
        for (const auto &[tab, screen] : tabs) {
            // Every tab is measured in both sizes, which makes ten rows.
            QTest::addRow("wide %s", tab) << 1280 << 800 << tab << screen;
            QTest::addRow("phone %s", tab) << 430 << 920 << tab << screen;
        }
    }

    void everyTabIsACentredColumn()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        QFETCH(QString, tab);
        QFETCH(QString, screen);
        JournalContext journal;
        journal.record(0, 7, QStringLiteral("晴天"));
        QmlHarness harness(journal.context, windowWidth, windowHeight);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, u"tabButton-" + tab)));

        QQuickItem *shown = nullptr;
        // The screen may take some turns of the event loop to appear, so the search is repeated
        // and its result kept. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((shown = QmlHarness::findVisible(root, screen)));
        // Measuring before the layout has settled could catch a width from the middle of a change.
        harness.settle();
        const qreal width = columnWidth(windowWidth);
        QCOMPARE(shown->width(), width);
        // The item's own origin mapped to the scene is its left edge in the window. Equal margins
        // put it at half the space left over, which is 0 when the column fills the window.
        QCOMPARE(shown->mapToScene(QPointF()).x(), (windowWidth - width) / 2);
    }

    void stackScreensAreTheSameColumn()
    {
        JournalContext journal;
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        auto *router = harness.router();
        // This screen belongs to no tab, so it is reached through the router; it must get the same
        // column as the tabs.
        router->push(QStringLiteral("/about"));
        QQuickItem *about = nullptr;
        QTRY_VERIFY((about = QmlHarness::findVisible(root, QStringLiteral("aboutScreen"))));
        harness.settle();
        QCOMPARE(about->width(), columnWidth(1280));
        QCOMPARE(about->mapToScene(QPointF()).x(), (1280 - columnWidth(1280)) / 2);
    }

    void calendarCellsStayReadable()
    {
        JournalContext journal;
        journal.record(0, 7);
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))));
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = QmlHarness::findVisible(root, QStringLiteral("calendarTile-0"))));
        // The tile is found as soon as it is visible, but its width counts only after the layout
        // is done.
        harness.settle();
        // A seventh of the column, not of the window.
        QVERIFY2(tile->width() > 30 && tile->width() < columnWidth(1280) / 7,
                 qPrintable(QString::number(tile->width())));
    }

    void tabBarIsAsHighAsItsRow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("phone") << 430 << 920;
        QTest::newRow("wide") << 1280 << 800;
    }

    void tabBarIsAsHighAsItsRow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        JournalContext journal;
        QmlHarness harness(journal.context, windowWidth, windowHeight);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QQuickItem *bar = QmlHarness::findVisible(root, QStringLiteral("tabBar"));
        QQuickItem *row = QmlHarness::findVisible(root, QStringLiteral("tabBarRow"));
        QVERIFY(bar && row);
        harness.settle();
        // The same padding above and below the icons and titles: no empty band under them.
        const qreal above = row->y();
        // What is left of the bar under the lower edge of the row. With 8 above and 8 below, the
        // bar is exactly 16 higher than its row.
        const qreal below = bar->height() - row->y() - row->height();
        QCOMPARE(above, 8.0);
        QCOMPARE(below, 8.0);
        // The bar spans the window from edge to edge, while the row of buttons inside keeps to the
        // column of the screens.
        QCOMPARE(bar->width(), qreal(windowWidth));
        QCOMPARE(row->width(), columnWidth(windowWidth));
        // The lower edge of the bar, mapped to the scene, has to meet the bottom of the window.
        QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), qreal(windowHeight));
    }

    void tabBarAnswersTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // Return and Enter are separate keys in Qt, the second being the one on the keypad, so
        // each has its own row. They are stored as int and cast back where the key is sent.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void tabBarAnswersTheKeyboard()
    {
        QFETCH(int, key);
        JournalContext journal;
        QmlHarness harness{journal.context};
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QQuickItem *today = QmlHarness::findVisible(root, QStringLiteral("tabButton-index"));
        QVERIFY(today);
        // The reason tells the button that focus came from the keyboard, and its focus mark has to
        // be visible after that.
        today->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(today->hasActiveFocus());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("tabFocus-index")));
        // Right twice: the focus walks to the chat tab without selecting anything.
        QTest::keyClick(&harness.window(), Qt::Key_Right);
        // Index, analysis, chat: two steps to the right in the order of the bar.
        QTest::keyClick(&harness.window(), Qt::Key_Right);
        QQuickItem *chat = QmlHarness::findVisible(root, QStringLiteral("tabButton-chat"));
        QVERIFY(chat->hasActiveFocus());
        // The first screen is still shown, so moving the focus alone has not switched tabs.
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        // The key goes to the window, which hands it to the item with active focus, here the chat
        // button.
        QTest::keyClick(&harness.window(), Qt::Key(key));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("chatScreen")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
    }
};

QTEST_MAIN(TestWideLayout)
#include "tst_widelayout.moc"
