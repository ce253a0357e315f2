/*
 * Drives the application frame with mouse, key and input-method events, then checks both what is
 * on view and what the mood store holds. Each test starts with its own journal; the harness is
 * built on that journal's context, so a save made through the screens can be read straight back
 * from the store. The usual path is the today tab, its start button, the record screen, the save
 * button, and then today, the care screen or a milestone dialog. Days the first screen must
 * already show are recorded before the frame is loaded. Items are looked up by name among those on
 * view, and steps that take time are polled with the QTRY macros.
 */
#include "program/AppContext.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"
#include "ui/app/WindowLayout.h"
#include "ui/components/DialogButton.h"

#include <QInputMethodEvent>
#include <QTest>

// Recording a day in the real frame, from the today tab and back to it.
class TestRecordFlow : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalContext> m_journal;
    // Built on m_journal's context, so it must go before the journal does. Declared after it, it
    // is also destroyed first if cleanup() has not run.
    std::unique_ptr<QmlHarness> m_harness;
    // Borrowed from the loaded frame, as the router below is; both are set by startOnToday() and
    // are null between tests.
    QQuickItem *m_root = nullptr;
    Router *m_router = nullptr;

    // `at` is in the item's own coordinates. The harness settles first because the scene position
    // is worked out right after, and a layout still moving would put the press beside the item.
    void click(QQuickItem *item, QPointF at)
    {
        m_harness->settle();
        QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {},
                          item->mapToScene(at).toPoint());
    }
    void click(QQuickItem *item) { click(item, QPointF(item->width() / 2, item->height() / 2)); }

    // Among the items on view, popups and dialogs included.
    [[nodiscard]] QQuickItem *visible(const char *name) const
    {
        // Null when no item of that name is on view, which is what the `!visible(...)` checks rely
        // on. Searching from the window's content item rather than from m_root is what brings
        // popups in.
        return QmlHarness::findVisible(m_harness->window().contentItem(),
                                       QString::fromLatin1(name));
    }

    // Presses the slider's track on the tick of `score`.
    void pickScore(int score)
    {
        QQuickItem *track = visible("scoreTrackArea");
        QVERIFY(track);
        // Ten scores span nine gaps: on a track 300 wide, score 7 lands at 300 * 6 / 9 = 200. The
        // product comes first, so the division is in floating point; (score - 1) / 9 by itself
        // would be a whole-number division. The clamp keeps scores 1 and 10 a pixel inside the
        // track, as a press right on the edge could miss it.
        const qreal x = std::clamp(track->width() * (score - 1) / 9, 1.0, track->width() - 1);
        click(track, QPointF(x, track->height() / 2));
    }

    // The stack from the bottom up: the tab frame is row 0 and a pushed screen comes after it.
    [[nodiscard]] QStringList routes() const
    {
        QStringList names;
        for (int row = 0; row < m_router->rowCount(); ++row)
            names.append(m_router->index(row).data(Router::RouteRole).toString());
        return names;
    }

    void startOnToday(QSize size = {430, 920})
    {
        // The context is handed over as it stands, so a test prepares its entries and tags before
        // this call.
        m_harness = std::make_unique<QmlHarness>(m_journal->context, size.width(), size.height());
        m_root = m_harness->loadFrame();
        QVERIFY(m_root);
        m_router = m_harness->router();
        QTRY_VERIFY(visible("todayScreen"));
    }

    // Then picks `score` on it, when one is given.
    void openRecordFromToday(std::optional<int> score = {})
    {
        // Needs a today without an entry: a stored score would load with the screen, and the
        // checks below for hidden details and a disabled save button would fail.
        QQuickItem *start = visible("todayStart");
        QVERIFY(start);
        click(start);
        QTRY_VERIFY(visible("recordScreen"));
        QVERIFY(!visible("todayScreen"));
        QVERIFY(!visible("recordDetails")); // no tags and no note before a score
        QVERIFY(!visible("recordSave")->isEnabled());
        if (score)
            pickScore(*score);
    }

    void startRecording(std::optional<int> score = {}, QSize size = {430, 920})
    {
        startOnToday(size);
        // A failed QVERIFY returns from the helper it stands in, not from the test. Each caller
        // therefore asks whether the test has failed and stops, or it would go on with null items.
        if (QTest::currentTestFailed())
            return;
        openRecordFromToday(score);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Qt Test runs this before each test function and each data row, so no entry or tag carries
    // over from one to the next.
    void init() { m_journal = std::make_unique<JournalContext>(); }

    void cleanup()
    {
        // The frame goes first, while the context it was built on is still alive. The two borrowed
        // pointers are then cleared, so nothing dangling is left for the next test.
        m_harness.reset();
        m_root = nullptr;
        m_router = nullptr;
        m_journal.reset();
    }

    void recordTodayFromTheTodayTab()
    {
        startRecording(7);
        if (QTest::currentTestFailed())
            return;
        // A score alone brings the details up, and at 7 the note is optional: the save button is
        // enabled with nothing typed.
        QVERIFY(visible("recordDetails"));
        QCOMPARE(visible("recordNoteTitle")->property("text").toString(), QStringLiteral("随手记"));
        QQuickItem *save = visible("recordSave");
        QVERIFY(save->isEnabled());
        click(save);

        // Returning to the today tab takes some turns of the event loop, so the card is waited
        // for; the checks after it can then read at once.
        QTRY_VERIFY(visible("todayRecordedCard"));
        QCOMPARE(routes(), QStringList({QStringLiteral("(tabs)")}));
        QCOMPARE(visible("todayScore")->property("text").toString(), QStringLiteral("7"));
        QCOMPARE(visible("todayScoreLabel")->property("text").toString(), QStringLiteral("不错"));
        QCOMPARE(visible("todayStreak")->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(m_journal->context.mood().getByDate(m_journal->day(0))->score(), 7);
    }

    void aLowDayGoesThroughCareBackToToday()
    {
        startRecording(2);
        if (QTest::currentTestFailed())
            return;
        // The button is found while still disabled, and the same pointer is polled later for the
        // moment the note enables it.
        QQuickItem *save = visible("recordSave");
        QCOMPARE(visible("recordNoteTitle")->property("text").toString(),
                 QStringLiteral("原因（必填）"));
        QVERIFY(!save->isEnabled());

        // The click gives the note field the focus. The keys below are sent to the window, which
        // passes them to whatever item holds it.
        click(visible("recordNote"));
        for (const char key : QByteArrayLiteral("so tired"))
            QTest::keyClick(&m_harness->window(), key);
        QTRY_VERIFY(save->isEnabled());
        click(save);

        QQuickItem *done = nullptr;
        // The assignment sits inside the polled expression, so the pointer that ends the wait is
        // the one clicked later.
        QTRY_VERIFY((done = visible("careDone")));
        // The care screen has taken the record screen's place in the stack instead of lying on top
        // of it.
        QCOMPARE(routes(), QStringList({QStringLiteral("(tabs)"), QStringLiteral("care")}));
        QCOMPARE(m_journal->context.mood().getByDate(m_journal->day(0))->note(),
                 QStringLiteral("so tired"));
        click(done);

        // Only tab frames remain: neither the record screen nor the care screen is left.
        QTRY_VERIFY(visible("todayRecordedCard"));
        // More than one tab frame is accepted here, so each name is checked and not the length of
        // the list.
        for (const QString &route : routes())
            QCOMPARE(route, QStringLiteral("(tabs)"));
        QVERIFY(visible("tabBar"));
        QCOMPARE(visible("todayScore")->property("text").toString(), QStringLiteral("2"));
    }

    // A middling day whose note speaks of not wanting to live meets the care screen and its
    // hotline card, as a low score does.
    void aNoteOfSelfHarmMeetsTheCareScreen()
    {
        startRecording(5);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *note = visible("recordNote");
        QVERIFY(note);
        click(note);
        // keyClick() is for keys, and these characters have none, so the text arrives as an input
        // method would commit it. The event goes to the focus object, which is why the note is
        // clicked first.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("不想活了"));
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &typed);
        QQuickItem *save = visible("recordSave");
        QTRY_VERIFY(save->isEnabled());
        click(save);

        QQuickItem *hotline = nullptr;
        QTRY_VERIFY((hotline = visible("careHotlineText")));
        QCOMPARE(routes(), QStringList({QStringLiteral("(tabs)"), QStringLiteral("care")}));
        QVERIFY(hotline->property("text").toString().contains(u">12356</a>"));
        QVERIFY(!visible("appDialogTitle"));
        const std::optional<MoodEntry> saved =
            m_journal->context.mood().getByDate(m_journal->day(0));
        // Checked before the optional is dereferenced, so a missing entry fails the test instead
        // of being undefined behaviour.
        QVERIFY(saved);
        QCOMPARE(saved->score(), 5);
        QCOMPARE(saved->note(), QStringLiteral("不想活了"));
    }

    void theSeventhDayIsAMilestone()
    {
        // Yesterday back to six days ago, with today left open. The streak already reads 6 before
        // today is recorded, so an open today does not break the run.
        for (int daysAgo = 1; daysAgo <= 6; ++daysAgo)
            m_journal->record(daysAgo, 6);
        startOnToday();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(visible("todayStreak")->property("text").toString(), QStringLiteral("6"));
        openRecordFromToday(7);
        if (QTest::currentTestFailed())
            return;
        click(visible("recordSave"));

        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = visible("appDialogTitle")));
        QCOMPARE(title->property("text").toString(), QStringLiteral("🎉 连续记录 7 天"));
        QCOMPARE(visible("appDialogMessage")->property("text").toString(),
                 QStringLiteral("一周打卡完成，真棒"));
        QQuickItem *button = visible("appDialogButton-0");
        QCOMPARE(button->property("modelData").value<DialogButton>().text,
                 QStringLiteral("继续加油"));
        // Buttons are named by their index, so the absence of number 1 shows that the dialog
        // offers a single choice.
        QVERIFY(!visible("appDialogButton-1"));
        // Saved while the dialog is up; the record screen waits beneath it.
        QCOMPARE(m_journal->context.mood().getByDate(m_journal->day(0))->score(), 7);
        QCOMPARE(routes(), QStringList({QStringLiteral("(tabs)"), QStringLiteral("record")}));

        click(button);
        // The button both closes the dialog and takes the record screen off the stack, so the card
        // with the new streak comes into view.
        QTRY_COMPARE(routes(), QStringList({QStringLiteral("(tabs)")}));
        QTRY_VERIFY(visible("todayRecordedCard"));
        QCOMPARE(visible("todayStreak")->property("text").toString(), QStringLiteral("7"));
        // The next milestone after 7 is 14, which leaves 14 - 7 = 7 days to go.
        QCOMPARE(visible("todayMilestone")->property("text").toString(),
                 QStringLiteral("再 7 天，达成 14 天里程碑"));
    }

    void backFillingAnEarlierDayThroughTheDateInput()
    {
        // With today at 2025-06-15, three days ago is 2025-06-12, the day picked in the calendar
        // below.
        m_journal->record(3, 4, QStringLiteral("下雨"), {QStringLiteral("p_weather")});
        startRecording();
        if (QTest::currentTestFailed())
            return;
        QQuickItem *dateButton = visible("recordDateButton");
        QCOMPARE(dateButton->property("text").toString(), QStringLiteral("6月15日 ▾"));
        click(dateButton);
        QQuickItem *day = nullptr;
        QTRY_VERIFY((day = visible("calendarDay-2025-06-12")));
        QVERIFY(!visible("calendarDay-2025-06-16")->isEnabled()); // nothing after today
        click(day);

        QTRY_COMPARE(dateButton->property("text").toString(), QStringLiteral("6月12日 · 补记 ▾"));
        QVERIFY(!visible("recordDateInput"));
        QCOMPARE(visible("recordTitle")->property("text").toString(), QStringLiteral("6月12日的心情"));
        // Score, note and tag are those recorded above: picking a day that has an entry opens that
        // entry for editing instead of an empty form.
        QCOMPARE(visible("scoreNumber")->property("text").toString(), QStringLiteral("4"));
        QCOMPARE(visible("recordNote")->property("text").toString(), QStringLiteral("下雨"));
        QVERIFY(visible("tagChip-p_weather")->property("selected").toBool());
    }

    // Once a score is chosen the note box ends above the save button at the phone's size; in a
    // wide window the form keeps a phone's measure left of the day's preview, the save button
    // under the preview clear of the form, and it scrolls to the note.
    void noteBoxStaysClearOfTheFooter_data()
    {
        QTest::addColumn<QSize>("size");
        // Whether the note is in view without scrolling; when it is not, the test scrolls to the
        // end before measuring.
        QTest::addColumn<bool>("fits");
        QTest::newRow("phone") << QSize(430, 920) << true;
        QTest::newRow("desktop") << QSize(1280, 800) << false;
    }
    void noteBoxStaysClearOfTheFooter()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        // Seventeen tags, the most a first custom tag makes: five rows of chips.
        m_journal->context.tags().addTag(QStringLiteral("午睡"));
        startRecording(9, size);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(visible("recordDetails"));
        m_harness->settle();
        QQuickItem *note = visible("recordNote");
        QQuickItem *save = visible("recordSave");
        QQuickItem *scroll = visible("recordScroll");
        // Brings rectangles of items with different parents into one coordinate system, so their
        // edges can be compared. Each call measures afresh, which matters after the scroll below.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF view = sceneRect(scroll);
        // Taken from the layout's own threshold, so the checks follow the window's width and not
        // the name of the row.
        const bool wide = size.width() >= WindowLayout::wideFrom;
        if (wide)
            QVERIFY(sceneRect(save).left() >= sceneRect(note).right());
        else
            QVERIFY(sceneRect(save).top() >= view.bottom());
        if (!fits) {
            // The furthest the view can scroll: with content 1000 high in a view of 700, contentY
            // becomes 300 and the content's end meets the view's lower edge.
            scroll->setProperty("contentY", scroll->property("contentHeight").toReal()
                                                - scroll->height());
            m_harness->settle();
        }
        QVERIFY2(sceneRect(note).bottom() <= view.bottom(),
                 qPrintable(QStringLiteral("note ends at %1, view at %2")
                                .arg(sceneRect(note).bottom())
                                .arg(view.bottom())));
        QVERIFY(sceneRect(note).top() >= view.top());
        QVERIFY(sceneRect(note).width() <= 560);
        if (wide) {
            // Form and preview together are centred.
            QQuickItem *preview = visible("recordPreview");
            QVERIFY(preview);
            // Equal margins mean that the left edge and the right edge add up to the window's
            // width: in a window of 1280, a block from 200 to 1080 gives 1280. The cast is there
            // because QCOMPARE wants both sides of one type.
            QCOMPARE(sceneRect(note).left() + sceneRect(preview).right(), qreal(size.width()));
        } else {
            QCOMPARE(sceneRect(note).center().x(), size.width() / 2.0);
        }
    }

    // In the real screen: a long note shows its counter near the limit, and the field keeps no
    // more than the limit of what is typed or pasted; the saved note is what it kept.
    void theNoteFieldStopsAtItsLimitWithACounter()
    {
        startRecording(9);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(visible("recordDetails"));
        QQuickItem *note = visible("recordNote");
        QVERIFY(note);
        // Setting the property stands in for typing thousands of characters. At 18,990 there is no
        // counter yet; the ten letters added next make exactly 19,000.
        note->setProperty("text", QString(18990, u'好'));
        m_harness->settle();
        QVERIFY(!visible("recordNoteCounter"));
        // The counter appears from 19,000 characters on.
        note->setProperty("text", QString(QString(18990, u'好') + QStringLiteral("abcdefghij")));
        QTRY_VERIFY(visible("recordNoteCounter"));
        QCOMPARE(visible("recordNoteCounter")->property("text").toString(),
                 QStringLiteral("19,000 / 20,000"));
        // Pasted past the limit: the field follows the cut.
        note->setProperty("text", QString(20500, u'长'));
        m_harness->settle();
        QCOMPARE(note->property("text").toString(), QString(20000, u'长'));
        QCOMPARE(visible("recordNoteCounter")->property("text").toString(),
                 QStringLiteral("20,000 / 20,000"));
        click(visible("recordSave"));
        // Waits for the entry to exist, because the next line dereferences it.
        QTRY_VERIFY(m_journal->context.mood().getByDate(m_journal->day(0)));
        QCOMPARE(m_journal->context.mood().getByDate(m_journal->day(0))->note().size(), 20000);
    }

    // The whole record by keyboard: Tab to the date button, Space opens the calendar, Left and
    // Enter pick yesterday; Tab to the slider, arrows pick a score; Tab on to the save button and
    // Enter saves.
    void recordingByKeyboard()
    {
        startRecording();
        if (QTest::currentTestFailed())
            return;
        // Keyboard focus needs an active window: without it hasActiveFocus() stays false and
        // tabTo() would run out of tries.
        m_harness->window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_harness->window()));
        QWindow *window = &m_harness->window();
        QQuickItem *dateButton = visible("recordDateButton");
        // Gives up after 40 presses, so an item missing from the tab chain fails the check instead
        // of looping for ever. An item that already has the focus takes no press at all.
        const auto tabTo = [&](QQuickItem *target) {
            for (int i = 0; i < 40 && !target->hasActiveFocus(); ++i)
                QTest::keyClick(window, Qt::Key_Tab);
            return target->hasActiveFocus();
        };
        QVERIFY(tabTo(dateButton));
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(visible("calendarDay-2025-06-14"));
        // The calendar starts on the selected day, the 15th, so one step left is the 14th.
        QTest::keyClick(window, Qt::Key_Left);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(dateButton->property("text").toString(), QStringLiteral("6月14日 · 补记 ▾"));
        // The calendar has to be gone before tabbing goes on, or the Tab presses could still land
        // in it.
        QTRY_VERIFY(!visible("recordDateInput"));

        QVERIFY(tabTo(visible("scoreTrackArea")));
        QVERIFY(visible("scoreFocusRing"));
        // No score is chosen yet, so the first press gives 1 and the sixth gives 6, a score that
        // can be saved without a note.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(visible("scoreNumber")->property("text").toString(), QStringLiteral("6"));
        QTRY_VERIFY(visible("recordDetails"));
        QQuickItem *save = visible("recordSave");
        QTRY_VERIFY(save->isEnabled());
        QVERIFY(tabTo(save));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(routes(), QStringList({QStringLiteral("(tabs)")}));
        QCOMPARE(m_journal->context.mood().getByDate(m_journal->day(1))->score(), 6);
    }
};

// Supplies main(). The moc file is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestRecordFlow)
#include "tst_recordflow.moc"
