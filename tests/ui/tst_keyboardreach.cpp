/*
 * Works the loaded app frame with synthetic keys and accessibility actions, and reads the effect
 * from the router, the journal and the properties of items found by object name. Before a test a
 * fresh journal with one entry is made and the frame is loaded on it; afterwards they go in
 * reverse order. The usual path is to bring a screen up, Tab to a control by name, check its ring,
 * press it and wait for the result. Because the names are the sole link to the QML, renaming an
 * item there breaks the tests here.
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

// Everything pressable in the real frame is reached by Tab, pressed by Space or Enter and by a
// screen reader's Press, and shows the theme's focus ring while it holds the focus.
class TestKeyboardReach : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalContext> m_journal;
    // Built on the journal's context, so it is declared after it and destroyed before it.
    // `m_router` comes from this harness and has to be fetched again whenever the harness is
    // replaced.
    std::unique_ptr<QmlHarness> m_harness;
    Router *m_router = nullptr;

    [[nodiscard]] QQuickItem *visible(const QString &name) const
    {
        // Gives null for an item that is not on show, which is what the `!visible(...)` checks
        // rest on. Look items up again after a screen change rather than assume that they are
        // still displayed.
        return QmlHarness::findVisible(m_harness->window().contentItem(), name);
    }
    [[nodiscard]] QQuickItem *focused() const { return m_harness->window().activeFocusItem(); }
    // Tabs until `name` holds the focus; false when a whole round never reaches it.
    bool tabTo(const QString &name)
    {
        // Sixty steps bound the search, so a control that Tab never reaches fails the test instead
        // of hanging it. A step presses Tab before it looks: if `name` already has the focus, the
        // focus leaves it and must come round again. The focus item may be null on the way.
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(&m_harness->window(), Qt::Key_Tab);
            if (focused() && focused()->objectName() == name)
                return true;
        }
        return false;
    }
    static bool ringShown(QQuickItem *item)
    {
        // A missing ring counts as not shown, the same as a hidden one.
        const QQuickItem *ring = QmlHarness::findItem(item, u"focusRing"_qs);
        return ring && ring->isVisible();
    }
    static bool pressAsAScreenReaderDoes(QQuickItem *item)
    {
        // False means that the item offers no press: no accessible node, no action interface, or
        // no press action in its list. True says just that the action was triggered, so callers
        // check the effect themselves.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
        if (!node || !node->actionInterface() ||
            !node->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()))
            return false;
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }

    static void addPressWays()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Space") << u"space"_qs;
        QTest::newRow("Enter") << u"enter"_qs;
        QTest::newRow("a screen reader's Press") << u"press"_qs;
    }
    // Presses what holds the focus the way the row names.
    bool pressFocused(const QString &how)
    {
        // Here too the result tells whether a press could be sent, not whether it worked; for a
        // key it is always true. A value other than `press` and `space` ends up as Return.
        if (how == u"press")
            return pressAsAScreenReaderDoes(focused());
        QTest::keyClick(&m_harness->window(), how == u"space" ? Qt::Key_Space : Qt::Key_Return);
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        // Switches accessibility on as a running screen reader would, since none is running during
        // the tests.
        QAccessible::setActive(true);
    }
    void init()
    {
        m_journal = std::make_unique<JournalContext>();
        // The first number is days before today: 0 is today, with a score of 7. That this is the
        // sole entry matters later, for the demo link and for the note that the edited record is
        // compared with.
        m_journal->record(0, 7, u"晚饭很好吃"_qs);
        m_harness = std::make_unique<QmlHarness>(m_journal->context);
        QVERIFY(m_harness->loadFrame());
        m_router = m_harness->router();
        QTRY_VERIFY(visible(u"todayScreen"_qs));
        // Keys go to the focus item of the active window, so the window has to be activated before
        // the first Tab.
        m_harness->window().requestActivate();
    }
    void cleanup()
    {
        // The frame goes first, as it still uses the journal's context until it is destroyed.
        m_harness.reset();
        m_journal.reset();
    }

    // The first Tab lands on "编辑今天" and shows it; Space opens it.
    void theFirstTabShowsWhereItIs()
    {
        QTest::keyClick(&m_harness->window(), Qt::Key_Tab);
        QQuickItem *edit = focused();
        QVERIFY(edit);
        QCOMPARE(edit->objectName(), u"todayEdit"_qs);
        QVERIFY(ringShown(edit));
        QTest::keyClick(&m_harness->window(), Qt::Key_Space);
        // The pointer `edit` stays usable afterwards, because the record screen is pushed on top
        // and the today screen remains beneath it.
        QTRY_COMPARE(m_router->topPath(), u"/record"_qs);
        QVERIFY(!ringShown(edit)); // gone with the focus
    }

    void theBottlesCardIsAButton_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Space") << u"space"_qs;
        QTest::newRow("Enter") << u"enter"_qs;
        QTest::newRow("a screen reader's Press") << u"press"_qs;
    }
    void theBottlesCardIsAButton()
    {
        QFETCH(QString, how);
        QVERIFY(tabTo(u"todayBottles"_qs));
        QVERIFY(ringShown(focused()));
        if (how == u"space")
            QTest::keyClick(&m_harness->window(), Qt::Key_Space);
        else if (how == u"enter")
            QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        else
            QVERIFY(pressAsAScreenReaderDoes(focused()));
        QTRY_COMPARE(m_router->topPath(), u"/bottles"_qs);
        // The start screen and one pushed screen make 2. A press handled twice, say by the card
        // and by something inside it, would give 3.
        QCOMPARE(m_router->depth(), 2); // opened once
    }

    // The analysis pages by its arrows, and by ← / → wherever the focus is on the screen.
    void theAnalysisPagesByItsArrows_data() { addPressWays(); }
    void theAnalysisPagesByItsArrows()
    {
        QFETCH(QString, how);
        // Sets how far back the pages go: with the earliest entry in April, two steps from June
        // reach the end and the back arrow is disabled there.
        m_journal->record(70, 5); // in April
        QVERIFY(m_harness->click(visible(u"tabButton-analysis"_qs)));
        QTRY_VERIFY(visible(u"analysisSpanTitle"_qs));
        QQuickItem *title = visible(u"analysisSpanTitle"_qs);
        QCOMPARE(title->property("text").toString(), u"2025年6月"_qs);
        QVERIFY(tabTo(u"analysisBack"_qs));
        QVERIFY(ringShown(focused()));
        QVERIFY(pressFocused(how));
        QTRY_COMPARE(title->property("text").toString(), u"2025年5月"_qs);
        // The key pages without the arrow being pressed. The second step back disables the arrow
        // that holds the focus, which is the case the next checks are about.
        QTest::keyClick(&m_harness->window(), Qt::Key_Left);
        QCOMPARE(title->property("text").toString(), u"2025年4月"_qs);
        QVERIFY(!visible(u"analysisBack"_qs)->isEnabled()); // nothing before the first entry
        // The focus goes to the other arrow rather than out of the screen.
        QCOMPARE(focused()->objectName(), u"analysisForward"_qs);
        QTest::keyClick(&m_harness->window(), Qt::Key_Right);
        QCOMPARE(title->property("text").toString(), u"2025年5月"_qs);
        QVERIFY(ringShown(focused()));
        // The focus is on the forward arrow since the back arrow was disabled, so the same helper
        // now pages forward, from May to June, where the forward arrow ends in turn.
        QVERIFY(pressFocused(how));
        QTRY_COMPARE(title->property("text").toString(), u"2025年6月"_qs);
        QVERIFY(!visible(u"analysisForward"_qs)->isEnabled());
    }

    // In January the today screen leads to last year's report, whose switch pages by year.
    void theYearsReportCardAndItsSwitch_data() { addPressWays(); }
    void theYearsReportCardAndItsSwitch()
    {
        QFETCH(QString, how);
        // The frame that `init()` loaded uses the old journal, so it has to go before the journal
        // is replaced; the new frame then needs its own router lookup and activation.
        m_harness.reset();
        m_journal = std::make_unique<JournalContext>("2026-01-04T10:00:00");
        // One entry for each of three years: from January 4, 2026, 10 days back is December 25,
        // 2025, and 400 days back is November 30, 2024. This gives the switch a year on either
        // side of 2025, the one the card opens.
        m_journal->record(0, 7);
        m_journal->record(10, 6);
        m_journal->record(400, 4);
        m_harness = std::make_unique<QmlHarness>(m_journal->context);
        QVERIFY(m_harness->loadFrame());
        m_router = m_harness->router();
        QTRY_VERIFY(visible(u"todayReview"_qs));
        m_harness->window().requestActivate();
        QVERIFY(tabTo(u"todayReview"_qs));
        QVERIFY(ringShown(focused()));
        QVERIFY(pressFocused(how));
        QTRY_COMPARE(m_router->topPath(), u"/report?year=2025"_qs);
        QTRY_VERIFY(visible(u"reportYearTitle"_qs));
        QQuickItem *year = visible(u"reportYearTitle"_qs);
        QCOMPARE(year->property("text").toString(), u"2025 年"_qs);
        QVERIFY(tabTo(u"reportBack"_qs));
        QVERIFY(ringShown(focused()));
        QVERIFY(pressFocused(how));
        QTRY_COMPARE(year->property("text").toString(), u"2024 年"_qs);
        // 2024 is the first year with an entry, so the back arrow gives up the focus to the
        // forward one, as on the analysis screen.
        QCOMPARE(focused()->objectName(), u"reportForward"_qs);
        QTest::keyClick(&m_harness->window(), Qt::Key_Right);
        QCOMPARE(year->property("text").toString(), u"2025 年"_qs);
        QVERIFY(pressFocused(how));
        QTRY_COMPARE(year->property("text").toString(), u"2026 年"_qs);
    }

    void thePeriodSwitchTakesTheKeyboard()
    {
        QVERIFY(m_harness->click(visible(u"tabButton-analysis"_qs)));
        QTRY_VERIFY(visible(u"periodSegment-month"_qs));
        QQuickItem *month = visible(u"periodSegment-month"_qs);
        QVERIFY(tabTo(u"periodSegment-month"_qs));
        QVERIFY(ringShown(month));
        QTest::keyClick(&m_harness->window(), Qt::Key_Space);
        QTRY_VERIFY(month->property("isCurrent").toBool());

        QQuickItem *year = visible(u"periodSegment-year"_qs);
        // Pressed without being focused first: a screen reader can act on an item wherever the
        // keyboard focus is. Choosing the year must also release the month.
        QVERIFY(pressAsAScreenReaderDoes(year));
        QTRY_VERIFY(year->property("isCurrent").toBool());
        QVERIFY(!month->property("isCurrent").toBool());
    }

    // Signed out, the account card opens the sign-in screen, for a screen reader too.
    void theSignedOutAccountCardAnswersPress()
    {
        QVERIFY(m_harness->click(visible(u"tabButton-profile"_qs)));
        QTRY_VERIFY(visible(u"profileAccountCard"_qs));
        QQuickItem *card = visible(u"profileAccountCard"_qs);
        QVERIFY(tabTo(u"profileAccountCard"_qs));
        QVERIFY(ringShown(card));
        QVERIFY(pressAsAScreenReaderDoes(card));
        QTRY_COMPARE(m_router->topPath(), u"/auth"_qs);
    }

    void profileRowsShowTheirFocus()
    {
        QVERIFY(m_harness->click(visible(u"tabButton-profile"_qs)));
        QTRY_VERIFY(visible(u"profileRow-tags"_qs));
        QVERIFY(tabTo(u"profileRow-tags"_qs));
        QVERIFY(ringShown(focused()));
        QVERIFY(pressAsAScreenReaderDoes(focused()));
        QTRY_COMPARE(m_router->topPath(), u"/tags"_qs);
        QCOMPARE(m_router->depth(), 2);
    }

    // The report's close control and the analysis' demo-data link are reached by Tab, show the
    // ring, and answer Enter and a screen reader's Press.
    void theReportsCloseAndTheDemoLinkTakeTheKeyboard()
    {
        // Pushed directly, since the way to the report is covered by the year's card; what counts
        // here is leaving it by keyboard.
        m_router->push(u"/report"_qs);
        QTRY_VERIFY(visible(u"reportScreen"_qs));
        QVERIFY(tabTo(u"reportClose"_qs));
        QVERIFY(ringShown(focused()));
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QTRY_VERIFY(!visible(u"reportScreen"_qs));

        QVERIFY(m_harness->click(visible(u"tabButton-analysis"_qs)));
        QTRY_VERIFY(visible(u"analysisDemoLink"_qs)); // one day recorded: a thin journal
        QVERIFY(tabTo(u"analysisDemoLink"_qs));
        QVERIFY(ringShown(focused()));
        QVERIFY(pressAsAScreenReaderDoes(focused()));
        // The link fills the journal itself, so more than the one entry made in `init()` proves
        // that the press took effect.
        QTRY_VERIFY(m_journal->context.mood().entries().size() > 1);
    }

    void escapeClosesModalScreens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");
        QTest::newRow("record") << u"/record"_qs << u"recordScreen"_qs;
        QTest::newRow("tags") << u"/tags"_qs << u"tagsScreen"_qs;
        QTest::newRow("about") << u"/about"_qs << u"aboutScreen"_qs;
        QTest::newRow("sign-in") << u"/auth"_qs << u"authScreen"_qs;
        QTest::newRow("password reset") << u"/forgot-password"_qs << u"forgotPasswordScreen"_qs;
    }
    void escapeClosesModalScreens()
    {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        // Pushing gives depth 2, so a return to 1 means that Escape closed exactly this screen and
        // not the one beneath.
        m_router->push(path);
        QTRY_VERIFY(visible(screen));
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_COMPARE(m_router->depth(), 1);
    }

    // With edits, Escape asks first; Escape again answers "取消" and the edits stay.
    void escapeOnAnEditedRecordAsks()
    {
        m_router->push(u"/record"_qs);
        QTRY_VERIFY(visible(u"recordNote"_qs));
        // Stands in for typing. The text differs from the stored note, which makes the record an
        // edited one; unedited, Escape closes the screen at once, as the rows above show.
        visible(u"recordNote"_qs)->setProperty("text", u"晚饭很好吃，还有甜点"_qs);
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(visible(u"appDialogButton-0"_qs));
        // Still 2: the screen waits for the answer. After the second Escape the depth is the same,
        // because that key went to the dialog and not to the record.
        QCOMPARE(m_router->depth(), 2);
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!visible(u"appDialogButton-0"_qs));
        QCOMPARE(m_router->depth(), 2);
        QCOMPARE(visible(u"recordNote"_qs)->property("text").toString(),
                 u"晚饭很好吃，还有甜点"_qs);
    }

    // A dialog that opens puts the focus on its first safe button, and shows it.
    void aDialogShowsItsFocusedButton()
    {
        m_router->push(u"/record"_qs);
        QTRY_VERIFY(visible(u"recordNote"_qs));
        visible(u"recordNote"_qs)->setProperty("text", u"晚饭很好吃，还有甜点"_qs);
        // Closing by the button raises the same question as Escape does. The dialog marks its
        // focused button with an item of its own, `appDialogFocus-0`, so `ringShown()` is not used
        // here.
        QVERIFY(m_harness->click(visible(u"recordClose"_qs)));
        QTRY_VERIFY(visible(u"appDialogButton-0"_qs));
        QQuickItem *first = visible(u"appDialogButton-0"_qs);
        QTRY_VERIFY(first->hasActiveFocus());
        QTRY_VERIFY(visible(u"appDialogFocus-0"_qs));
    }
};

QTEST_MAIN(TestKeyboardReach)
#include "tst_keyboardreach.moc"
