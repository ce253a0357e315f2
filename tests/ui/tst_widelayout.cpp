/*
 * Loads the app's real frame in windows of phone, tablet and desktop size and checks where things
 * land and how they react. The tests make a JournalContext, build a QmlHarness of a given size on
 * it, call loadFrame() and then look items up by object name. Navigation goes through clicks, keys
 * or the harness's router, and a new screen is awaited with a QTRY macro. Geometry is compared
 * after settle(), mostly in scene coordinates, so that nested parents do not matter.
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"
#include "ui/app/Theme.h"
#include "ui/app/WindowLayout.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

namespace {

// The width the frame gives a screen in a phone-sized window of `windowWidth`.
qreal columnWidth(int windowWidth)
{
    // The narrower of the window and the theme's column limit. With the 560 px column that the
    // window layout tests expect, a 430 px window gives 430 and a 768 px one gives 560.
    return std::min<qreal>(windowWidth, Theme().property("contentMaxWidth").toInt());
}

// The same on a wide window, beside the rail: two card columns for today and the analysis, a
// readable column for the others.
qreal wideTabWidth(const QString &tab)
{
    // These widths hold only for a window 1280 px wide, the one wide size its callers use. The
    // chat takes all that the rail leaves: with a rail of 96 px that is 1184.
    if (tab == u"chat")
        return 1280 - WindowLayout::railWidth();
    return tab == u"index" || tab == u"analysis" ? 1000 : 720;
}

// The tab's button: in the tab bar, or in the rail of a wide window.
QQuickItem *tabButton(QQuickItem *root, const QString &tab)
{
    // A window has either the bar or the rail, so trying one name after the other finds the button
    // without knowing the width. The result is null if neither is visible.
    if (QQuickItem *bar = QmlHarness::findVisible(root, u"tabButton-" + tab))
        return bar;
    return QmlHarness::findVisible(root, u"railButton-" + tab);
}

} // namespace

// A wide window shows the tabs beside a rail, each as a centred column of a readable width, and
// most stack screens as dialogs; a phone-sized one exactly as before.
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
        const std::pair<const char *, const char *> tabs[] = {
            {"index", "todayScreen"},     {"analysis", "analysisScreen"}, {"chat", "chatScreen"},
            {"history", "historyScreen"}, {"profile", "profileScreen"},
        };
        // Each tab gets two rows, such as "wide chat" and "phone chat". The table is needed
        // because tab and screen names differ: the tab "index" shows "todayScreen".
        for (const auto &[tab, screen] : tabs) {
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
        QVERIFY(harness.click(tabButton(root, tab)));

        QQuickItem *shown = nullptr;
        // The assignment sits inside the retried condition, so the pointer that is kept comes from
        // the attempt that found the screen.
        QTRY_VERIFY((shown = QmlHarness::findVisible(root, screen)));
        harness.settle();
        const bool wide = windowWidth >= WindowLayout::wideFrom;
        // On a phone there is no rail, so the same centring formula serves both layouts with an
        // offset of 0.
        const qreal rail = wide ? WindowLayout::railWidth() : 0;
        const qreal width = wide ? wideTabWidth(tab) : columnWidth(windowWidth);
        QCOMPARE(shown->width(), width);
        // The column is centred in the space right of the rail, not in the window. With a 96 px
        // rail, the analysis tab starts at 96 + (1280 - 96 - 1000) / 2 = 188, and the chat, which
        // fills that space, starts right at 96.
        QCOMPARE(shown->mapToScene(QPointF()).x(), rail + (windowWidth - rail - width) / 2);
    }

    void aStackScreenIsAPhoneColumnOnAPhone()
    {
        JournalContext journal;
        QmlHarness harness(journal.context, 430, 920);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/about"));
        QQuickItem *about = nullptr;
        QTRY_VERIFY((about = QmlHarness::findVisible(root, QStringLiteral("aboutScreen"))));
        harness.settle();
        // The screen covers the whole window in both directions; the dialog sizes of a wide window
        // must not show up here.
        QCOMPARE(about->width(), 430.0);
        QCOMPARE(about->height(), 920.0);
        // Only the top screen is drawn, and nothing dims it.
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("tabFrame")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("dialogScrim-about")));
    }

    void aStackScreenIsACentredDialogOnAWideWindow()
    {
        JournalContext journal;
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/about"));
        QQuickItem *about = nullptr;
        QTRY_VERIFY((about = QmlHarness::findVisible(root, QStringLiteral("aboutScreen"))));
        harness.settle();
        // Its natural width and height, centred, its frame round it.
        QCOMPARE(about->width(), 560.0);
        // (1280 - 560) / 2 = 360. The dialog is centred in the whole window, rail included, unlike
        // a tab's column, which is centred beside the rail.
        QCOMPARE(about->mapToScene(QPointF()).x(), (1280 - 560) / 2.0);
        // Guards the next comparison: a screen that failed to lay out could have both heights at
        // 0, and they would then be equal.
        QVERIFY(about->implicitHeight() > 200);
        QCOMPARE(about->height(), about->implicitHeight());
        QQuickItem *frame = QmlHarness::findVisible(root, QStringLiteral("dialogFrame-about"));
        QVERIFY(frame);
        // 720 is the height a long dialog gets in this window. Staying below it shows that a short
        // screen's frame shrinks to its content.
        QVERIFY(frame->height() < 720);
        // 400 is half the window's height. Frame and content must share that middle, so the space
        // the frame adds is equal above and below.
        QCOMPARE(frame->mapToScene(QPointF()).y() + frame->height() / 2, 400.0);
        QCOMPARE(about->mapToScene(QPointF()).y() + about->height() / 2, 400.0);
        // The tabs stay drawn under a scrim, out of reach of presses and the keyboard.
        QQuickItem *tabs = QmlHarness::findVisible(root, QStringLiteral("tabFrame"));
        QVERIFY(tabs);
        QVERIFY(!tabs->isEnabled());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("dialogScrim-about")));
        QQuickItem *rail = QmlHarness::findVisible(root, QStringLiteral("railButton-history"));
        QVERIFY(rail);
        // The click is expected to be delivered, which says nothing about its effect: a disabled
        // rail ignores it. The two checks after settle() show that the dialog stayed and the tab
        // did not change.
        QVERIFY(harness.click(rail));
        harness.settle();
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("aboutScreen")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("historyScreen")));

        // Escape closes it as before, and the tabs take presses again.
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!QmlHarness::findVisible(root, QStringLiteral("aboutScreen")));
        QVERIFY(tabs->isEnabled());
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("dialogScrim-about")));
        // The same click on the same button as before, now with an effect. This shows that the
        // earlier one failed because the tabs were disabled, not because it missed the button.
        QVERIFY(harness.click(rail));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("historyScreen")));
    }

    void aLongScreenTakesTheWindowLessAMargin()
    {
        JournalContext journal;
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/care"));
        QQuickItem *care = nullptr;
        QTRY_VERIFY((care = QmlHarness::findVisible(root, QStringLiteral("careScreen"))));
        harness.settle();
        QQuickItem *frame = QmlHarness::findVisible(root, QStringLiteral("dialogFrame-care"));
        QVERIFY(frame);
        // A 600 px dialog is centred at (1280 - 600) / 2 = 340. Its height is the window's 800
        // less 40 at the top and at the bottom, which leaves 720.
        QCOMPARE(frame->mapRectToScene(frame->boundingRect()), QRectF(340, 40, 600, 720));
        // It scrolls inside the frame rather than running past it.
        QVERIFY(care->parentItem()->clip());
        // The scrolling area keeps 20 px free at the top and bottom of the frame: it starts at 40
        // + 20 = 60 and is 720 - 2 * 20 = 680 high.
        QCOMPARE(care->mapRectToScene(care->boundingRect()), QRectF(340, 60, 600, 680));
    }

    void theRecordScreenFillsAWideWindowBesideItsPreview()
    {
        JournalContext journal;
        // Today's entry exists before the screen opens. "/record" names no date, so the form
        // starts from this entry, and the preview is compared with its score and note at the end.
        journal.record(0, 8, QStringLiteral("和朋友去爬山"));
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/record"));
        QQuickItem *record = nullptr;
        QTRY_VERIFY((record = QmlHarness::findVisible(root, QStringLiteral("recordScreen"))));
        harness.settle();
        // The day's tint covers the whole window, not a column of it.
        QCOMPARE(record->mapRectToScene(record->boundingRect()), QRectF(0, 0, 1280, 800));
        // The tabs are not drawn at all here, whereas under a dialog they stay visible. This
        // screen fills the window, so nothing beneath it needs to show.
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("tabFrame")));
        QQuickItem *preview = QmlHarness::findVisible(root, QStringLiteral("recordPreview"));
        QQuickItem *slider = QmlHarness::findVisible(root, QStringLiteral("recordSlider"));
        QQuickItem *save = QmlHarness::findVisible(root, QStringLiteral("recordSave"));
        QQuickItem *noteTitle = QmlHarness::findVisible(root, QStringLiteral("recordNoteTitle"));
        // All four are needed for the measurements below, so a missing one has to end the test
        // before a null pointer is used.
        QVERIFY(preview && slider && save && noteTitle);
        // The slider stands for the whole form column here, as its left and right edges are the
        // ones compared. Form and preview are centred as a pair when the gap left of the form
        // equals the gap right of the preview, which is the same as both edges adding up to 1280.
        const QRectF form = slider->mapRectToScene(slider->boundingRect());
        const QRectF beside = preview->mapRectToScene(preview->boundingRect());
        const QRectF button = save->mapRectToScene(save->boundingRect());
        QVERIFY2(beside.left() > form.right(), "the preview stands right of the form");
        // Form and preview together are centred.
        QCOMPARE(form.left() + beside.right(), 1280.0);
        // "保存" under the preview, so it covers nothing of the form: the note's heading shows.
        QVERIFY(button.top() > beside.bottom());
        QCOMPARE(button.left(), beside.left());
        const QRectF heading = noteTitle->mapRectToScene(noteTitle->boundingRect());
        // The heading must end above the window's lower edge at 800, so it is visible without
        // scrolling. A failure prints the position it had.
        QVERIFY2(heading.bottom() < 800, qPrintable(QString::number(heading.bottom())));
        // The preview shows what is being chosen.
        auto *score = QmlHarness::findVisible(root, QStringLiteral("recordPreviewScore"));
        auto *note = QmlHarness::findVisible(root, QStringLiteral("recordPreviewNote"));
        QVERIFY(score && note);
        QCOMPARE(score->property("text").toString(), QStringLiteral("8"));
        QCOMPARE(note->property("text").toString(), QStringLiteral("和朋友去爬山"));
    }

    void aPhoneHasNoPreview()
    {
        JournalContext journal;
        QmlHarness harness(journal.context, 430, 920);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/record"));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("recordScreen")));
        harness.settle();
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("recordPreview")));
        QQuickItem *save = QmlHarness::findVisible(root, QStringLiteral("recordSave"));
        QVERIFY(save);
        // Along the bottom, the width of the form.
        QCOMPARE(save->width(), 430.0 - 2 * 16);
        QCOMPARE(save->mapToScene(QPointF(0, save->height())).y(), 920.0 - 16);
    }

    // The upper limit is half of the 1000 px analysis column split over seven days: 1000 / 2 / 7,
    // about 71 px. A tile sized from the window would be near 1280 / 7, about 183 px, and would
    // fail. The lower limit of 30 px catches tiles squeezed too small to read.
    void calendarCellsStayReadable()
    {
        JournalContext journal;
        journal.record(0, 7);
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QVERIFY(harness.click(tabButton(root, QStringLiteral("analysis"))));
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = QmlHarness::findVisible(root, QStringLiteral("calendarTile-0"))));
        harness.settle();
        // A seventh of a card's column, not of the window.
        QVERIFY2(tile->width() > 30 && tile->width() < wideTabWidth(u"analysis"_qs) / 2 / 7,
                 qPrintable(QString::number(tile->width())));
    }

    void tabBarIsAsHighAsItsRow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("phone") << 430 << 920;
        // Wider than the content column but still without a rail. Only this row tells the bar,
        // which spans the window, from its row of buttons, which keeps to the column.
        QTest::newRow("tablet") << 768 << 1024;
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
        // What is left of the bar under the row. Comparing both paddings with 8 fixes the bar's
        // height as the row's height plus 16.
        const qreal below = bar->height() - row->y() - row->height();
        QCOMPARE(above, 8.0);
        QCOMPARE(below, 8.0);
        QCOMPARE(bar->width(), qreal(windowWidth));
        QCOMPARE(row->width(), columnWidth(windowWidth));
        QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), qreal(windowHeight));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("navRail")));
    }

    void aWideWindowHasARailInsteadOfTheTabBar_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("windowHeight");
        // 900 is the smallest width that gets the rail; the window layout tests still expect the
        // narrow arrangement at 899.
        QTest::newRow("narrowest desktop") << 900 << 700;
        QTest::newRow("laptop") << 1280 << 800;
        QTest::newRow("full HD") << 1920 << 1080;
    }

    void aWideWindowHasARailInsteadOfTheTabBar()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, windowHeight);
        JournalContext journal;
        QmlHarness harness(journal.context, windowWidth, windowHeight);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.settle();
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("tabBar")));
        QQuickItem *rail = QmlHarness::findVisible(root, QStringLiteral("navRail"));
        QVERIFY(rail);
        QCOMPARE(rail->mapRectToScene(rail->boundingRect()),
                 QRectF(0, 0, WindowLayout::railWidth(), windowHeight));
        // The same tabs in the same order, top to bottom, each with its name for a screen reader.
        const QStringList tabs{u"index"_qs, u"analysis"_qs, u"chat"_qs, u"history"_qs,
                               u"profile"_qs};
        const QStringList names{u"今天"_qs, u"分析"_qs, u"倾诉"_qs, u"历史"_qs, u"我的"_qs};
        // Starts below 0, so that a first button at the very top of the window would also count as
        // lower than the one before. Each button then has to lie strictly below its predecessor,
        // which checks the order.
        qreal above = -1;
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            QQuickItem *item = QmlHarness::findVisible(root, u"railButton-" + tabs[i]);
            QVERIFY2(item, qPrintable(tabs[i]));
            const qreal y = item->mapToScene(QPointF()).y();
            QVERIFY(y > above);
            above = y;
            // Each button must be a Tab stop of its own, as well as being reachable with the arrow
            // keys.
            QCOMPARE(item->property("activeFocusOnTab").toBool(), true);
            // Asks for the node an assistive tool would get. Name, role, focusable state and press
            // action are checked on it, since the visible title alone does not tell a screen
            // reader any of them.
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
            QVERIFY(node);
            QCOMPARE(node->text(QAccessible::Name), names[i]);
            QCOMPARE(node->role(), QAccessible::PageTab);
            QVERIFY(node->state().focusable);
            QVERIFY(node->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
        }
        // The screen reader's Press selects a tab, as on the tab bar.
        QAccessible::queryAccessibleInterface(
            QmlHarness::findVisible(root, QStringLiteral("railButton-history")))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("historyScreen")));
        // A press on the rail changes the tab.
        QVERIFY(harness.click(QmlHarness::findVisible(root, QStringLiteral("railButton-profile"))));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("profileScreen")));
        // Changing the tab replaces the screen rather than laying the new one over the old.
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
    }

    void railAnswersTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // Return and the keypad's Enter are different key codes in Qt, so each needs a row. They
        // are stored as int to match the column and turned back into Qt::Key when sent.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void railAnswersTheKeyboard()
    {
        QFETCH(int, key);
        JournalContext journal;
        QmlHarness harness(journal.context, 1280, 800);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.settle();
        // Tab reaches the rail after the screen's own controls, as it reached the tab bar.
        QQuickItem *today = QmlHarness::findVisible(root, QStringLiteral("railButton-index"));
        QVERIFY(today);
        // Stops as soon as the button has the focus and gives up after eight presses. If Tab never
        // reaches the rail, the check after the loop fails instead of the test hanging.
        for (int press = 0; press < 8 && !today->hasActiveFocus(); ++press)
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QVERIFY(today->hasActiveFocus());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("railFocus-index")));
        // Down twice: the focus walks to the chat tab without selecting anything; Up comes back.
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        // The focus goes from today to analysis, chat and then history, and Up takes it back to
        // chat. So both directions are tried before a key selects anything.
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        QTest::keyClick(&harness.window(), Qt::Key_Up);
        QQuickItem *chat = QmlHarness::findVisible(root, QStringLiteral("railButton-chat"));
        QVERIFY(chat->hasActiveFocus());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("railFocus-chat")));
        // Moving the focus must not change the tab: the today screen stays until Return, Enter or
        // Space is pressed.
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        QTest::keyClick(&harness.window(), Qt::Key(key));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("chatScreen")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        // From the last item Down wraps round to the first.
        QQuickItem *profile = QmlHarness::findVisible(root, QStringLiteral("railButton-profile"));
        // Sets the focus directly instead of walking there, with the reason a Tab press would
        // give.
        profile->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&harness.window(), Qt::Key_Down);
        // Only the focus wraps round. The pointer from the start still serves because the rail
        // stays in place when the tab changes.
        QVERIFY(today->hasActiveFocus());
    }

    void tabBarAnswersTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void tabBarAnswersTheKeyboard()
    {
        QFETCH(int, key);
        JournalContext journal;
        // Uses the harness's default window, which has to be narrower than the rail's threshold,
        // since the test looks for tab bar buttons.
        QmlHarness harness{journal.context};
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        QQuickItem *today = QmlHarness::findVisible(root, QStringLiteral("tabButton-index"));
        QVERIFY(today);
        // The walk with Tab is left out here. The focus is given with the keyboard's reason, and
        // the focus mark has to appear.
        today->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(today->hasActiveFocus());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("tabFocus-index")));
        // Right twice: the focus walks to the chat tab without selecting anything.
        QTest::keyClick(&harness.window(), Qt::Key_Right);
        // From today over analysis to chat. The bar lies flat, so Right moves along it where the
        // upright rail uses Down.
        QTest::keyClick(&harness.window(), Qt::Key_Right);
        QQuickItem *chat = QmlHarness::findVisible(root, QStringLiteral("tabButton-chat"));
        QVERIFY(chat->hasActiveFocus());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        QTest::keyClick(&harness.window(), Qt::Key(key));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("chatScreen")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
    }
};

QTEST_MAIN(TestWideLayout)
#include "tst_widelayout.moc"
