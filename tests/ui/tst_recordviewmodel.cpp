/*
 * Exercises RecordViewModel without any QML, on a journal whose storage can be inspected and a
 * router whose rows can be read. Each test builds its own journal, then a router, then the model
 * on both; being declared last, the model is destroyed before what it was given. Calls on the
 * model stand for what the screen would send: pick a day, set score and note, toggle tags, save or
 * close. Results are read from the model's properties, the stored entry, the router's stack and
 * the dialog queue. Tests that follow a save or a close through to the stack push the record route
 * first, so that there is a screen to leave.
 */
#include "ui/screens/record/RecordViewModel.h"
#include "ui/app/Router.h"
#include "ui/app/Theme.h"
#include "journal/MoodTexts.h"
#include "support/JournalContext.h"

#include <QSignalSpy>
#include <QTest>

// The record screen's state and its save, on a real router.
class TestRecordViewModel : public QObject
{
    Q_OBJECT

    // The frame with the record screen opened from the today tab.
    static void openRecord(Router &router, const QString &path = QStringLiteral("/record"))
    {
        // Puts the record route above the tab frame, giving a stack of two. The model is not made
        // by this: each test constructs it separately and passes it a path of its own.
        router.push(path);
    }

    // Bottom row first, so "(tabs)" leads and the screen on top comes last.
    static QStringList routes(const Router &router)
    {
        QStringList names;
        for (int row = 0; row < router.rowCount(); ++row)
            names.append(router.index(row).data(Router::RouteRole).toString());
        return names;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void theDayItOpensOn_data()
    {
        // Expected values sit in columns of the same names as QTEST looks up in the test, so
        // renaming a column means changing both places.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");

        QTest::newRow("no parameter: today")
            << "/record" << "2025-06-15" << "6月15日 ▾" << "今天的心情";
        QTest::newRow("an earlier day")
            << "/record?date=2025-06-02" << "2025-06-02" << "6月2日 · 补记 ▾" << "6月2日的心情";
        // The two bad dates fail differently: this one does not have the shape of a key, while
        // 2025-02-30 has the shape but names no day. Both fall back to today without the backfill
        // mark on the button.
        QTest::newRow("not a date key: today")
            << "/record?date=25-6-2" << "2025-06-15" << "6月15日 ▾" << "今天的心情";
        QTest::newRow("a key of no real day: today")
            << "/record?date=2025-02-30" << "2025-06-15" << "6月15日 ▾" << "今天的心情";
    }

    void theDayItOpensOn()
    {
        QFETCH(QString, path);
        JournalContext journal;
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, path);
        QTEST(model.selectedDate(), "date");
        QTEST(model.dateButtonText(), "button");
        QTEST(model.title(), "title");
        // Nothing is recorded in this journal, so whichever day is opened has no score, cannot be
        // saved and keeps the theme's plain background.
        QVERIFY(!model.hasScore());
        QVERIFY(!model.canSave());
        QCOMPARE(model.background(), ThemeColors().bg);
    }

    void switchingTheDayLoadsItsEntryAndDropsEdits()
    {
        JournalContext journal;
        // Recorded before the model is made, because the model reads the entry of its opening day
        // while it is constructed.
        journal.record(3, 4, QStringLiteral("有点累"), {QStringLiteral("p_work"), QStringLiteral("p_sleep")});
        journal.record(0, 8, QStringLiteral("晴天"));
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        QCOMPARE(model.score(), 8);
        QCOMPARE(model.note(), QStringLiteral("晴天"));
        QVERIFY(!model.backfill());

        // All three parts of the form are changed, so the checks after the switch would notice if
        // any one of them were carried over to the other day.
        model.setScore(3);
        model.setNote(QStringLiteral("还没保存"));
        model.toggleTag(QStringLiteral("p_food"));

        model.openDateInput();
        QVERIFY(model.dateInputOpen());
        // A report of "set" does two things: it closes the input and selects the day of the given
        // time, here 2025-06-12.
        model.dateInputReported(QStringLiteral("set"),
                                QDateTime(journal.clock.today().addDays(-3), QTime(0, 0)));
        QVERIFY(!model.dateInputOpen());
        QCOMPARE(model.selectedDate(), journal.day(3));
        QCOMPARE(model.score(), 4);
        QCOMPARE(model.note(), QStringLiteral("有点累"));
        QCOMPARE(model.selectedTagIds(),
                 QStringList({QStringLiteral("p_work"), QStringLiteral("p_sleep")}));
        QCOMPARE(model.dateButtonText(), QStringLiteral("6月12日 · 补记 ▾"));
        QCOMPARE(model.title(), QStringLiteral("6月12日的心情"));
        // The background follows the loaded score: 4 takes the soft shade of the colour at index
        // 1, counted from 0.
        QCOMPARE(model.background(), MoodTexts::MOOD_COLORS[1].soft);

        // Back to today: the stored entry, not the dropped edits.
        model.selectDate(journal.day(0));
        QCOMPARE(model.score(), 8);
        QCOMPARE(model.note(), QStringLiteral("晴天"));
        // Today's entry was recorded without tags, so an empty list here shows that the p_food
        // picked earlier was dropped with the other edits.
        QVERIFY(model.selectedTagIds().isEmpty());

        // A day without an entry starts empty.
        model.selectDate(journal.day(1));
        // The score goes back to none and the background with it; nothing of the day shown before
        // stays in the form.
        QVERIFY(!model.hasScore());
        QVERIFY(model.note().isEmpty());
        QCOMPARE(model.background(), ThemeColors().bg);
    }

    void pickingTheSelectedDayAgainKeepsTheEdits_data()
    {
        // Zero opens the model on today, 3 on an earlier day. The second column chooses between a
        // report from the date input and a direct selectDate(), since both ways must leave the
        // edits alone.
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("throughTheInput");
        QTest::newRow("today, through the date input") << 0 << true;
        QTest::newRow("an earlier day, through the date input") << 3 << true;
        QTest::newRow("an earlier day, selected directly") << 3 << false;
    }
    void pickingTheSelectedDayAgainKeepsTheEdits()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, throughTheInput);
        JournalContext journal;
        journal.record(daysAgo, 8, QStringLiteral("晴天"), {QStringLiteral("p_work")});
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record?date=") + journal.day(daysAgo));
        QCOMPARE(model.score(), 8);
        // Attached after construction, so it counts just the changes caused by picking the day
        // again.
        QSignalSpy dateChanges(&model, &RecordViewModel::dateChanged);

        model.setScore(3);
        model.setNote(QStringLiteral("还没保存"));
        model.toggleTag(QStringLiteral("p_food"));
        if (throughTheInput) {
            model.openDateInput();
            model.dateInputReported(
                QStringLiteral("set"),
                QDateTime(journal.clock.today().addDays(-daysAgo), QTime(0, 0)));
        } else {
            model.selectDate(journal.day(daysAgo));
        }

        QCOMPARE(model.selectedDate(), journal.day(daysAgo));
        // No signal at all, not one with an unchanged value: selecting the day that is already
        // selected must not reload its entry, as that would overwrite the edits.
        QCOMPARE(dateChanges.count(), 0);
        QCOMPARE(model.score(), 3);
        QCOMPARE(model.note(), QStringLiteral("还没保存"));
        // The stored tag is still first and the one picked by hand follows it: toggling adds to
        // the end of the loaded list.
        QCOMPARE(model.selectedTagIds(),
                 QStringList({QStringLiteral("p_work"), QStringLiteral("p_food")}));
        QVERIFY(model.canSave());
    }

    void theDateInputTakesNoLaterDayAndDismissingChangesNothing()
    {
        JournalContext journal;
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        QCOMPARE(model.latestDay().date(), journal.clock.today());

        model.openDateInput();
        // Dismissing carries no date, so an invalid QVariant comes with it. The input closes and
        // the day stays.
        model.dateInputReported(QStringLiteral("dismissed"), QVariant());
        QVERIFY(!model.dateInputOpen());
        QCOMPARE(model.selectedDate(), journal.day(0));

        model.openDateInput();
        // Tomorrow is refused by the model itself and not just left out of the input's range. The
        // input still closes, so a refused day does not leave it hanging open.
        model.dateInputReported(QStringLiteral("set"),
                                QDateTime(journal.clock.today().addDays(1), QTime(0, 0)));
        QVERIFY(!model.dateInputOpen());
        QCOMPARE(model.selectedDate(), journal.day(0));
    }

    void whenSavingIsAllowed_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("noteTitle");

        const QString required = QStringLiteral("原因（必填）");
        const QString casual = QStringLiteral("随手记");
        // A score of 0 counts as no score: saving is off and the note has no title.
        QTest::newRow("no score") << 0 << "" << false << "";
        // From 3 to 8 the note is optional, and the rows at 3, 5 and 8 hold both ends and the
        // middle. At 1, 2, 9 and 10 a reason of at least two characters is required.
        QTest::newRow("5 without a note") << 5 << "" << true << casual;
        QTest::newRow("3 without a note") << 3 << "" << true << casual;
        QTest::newRow("8 without a note") << 8 << "" << true << casual;
        QTest::newRow("9 without a reason") << 9 << "" << false << required;
        QTest::newRow("9, one character") << 9 << "好" << false << required;
        QTest::newRow("9, two characters") << 9 << "好耶" << true << required;
        // Blanks at either end do not count towards the two characters. The rows below try the
        // same with ideographic spaces, line breaks and no-break spaces, each leaving a single
        // character.
        QTest::newRow("9, two spaces") << 9 << "  " << false << required;
        QTest::newRow("10, one character between ideographic spaces")
            << 10 << "\u3000好\u3000" << false << required;
        QTest::newRow("1, one character between line breaks") << 1 << "\n累\r\n" << false << required;
        QTest::newRow("2, one character after no-break spaces")
            << 2 << "\u00a0\u00a0累" << false << required;
        // This emoji takes two UTF-16 units, so a check on QString::size() would let it through;
        // counted as a reader sees it, it is one character and too short.
        QTest::newRow("2, one emoji is one character") << 2 << "😢" << false << required;
        QTest::newRow("2, two emoji") << 2 << "😢😢" << true << required;
    }

    void whenSavingIsAllowed()
    {
        QFETCH(int, score);
        QFETCH(QString, note);
        JournalContext journal;
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        model.setScore(score);
        model.setNote(note);
        QTEST(model.canSave(), "allowed");
        QTEST(model.noteTitle(), "noteTitle");

        // The stored text before the save, compared afterwards to show that a refused save did not
        // rewrite it.
        const QByteArray before = journal.storage.values.value(QStringLiteral("velto-mood"));
        openRecord(router);
        model.save();
        QFETCH(bool, allowed);
        // A save that is not allowed writes nothing and stays.
        QCOMPARE(journal.context.mood().getByDate(journal.day(0)).has_value(), allowed);
        if (!allowed) {
            QCOMPARE(journal.storage.values.value(QStringLiteral("velto-mood")), before);
            // The tab frame and the record screen are both still there, so the user can complete
            // the reason and try again.
            QCOMPARE(router.depth(), 2);
        }
    }

    // The note stops at 20,000 characters as a reader counts them, and from 19,000 on a counter
    // says how near the limit it is.
    void theNoteHasALimitAndACounterNearIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kept"); // UTF-16 units kept
        QTest::addColumn<QString>("counter");
        // Two regional indicators, each a surrogate pair, make one flag: one character to a
        // reader, four units to QString.
        const QString flag = QStringLiteral("\U0001F1E8\U0001F1F3"); // one character, 4 units
        QTest::newRow("short") << QStringLiteral("今天很好") << 4 << QString();
        // One below the threshold, where the counter must still be empty; the next row adds the
        // one character that brings it up.
        QTest::newRow("just below the counter") << QString(18999, u'好') << 18999 << QString();
        QTest::newRow("counter from 19,000")
            << QString(19000, u'好') << 19000 << QStringLiteral("19,000 / 20,000");
        // The counter gives the real count with a thousands separator, not a rounded one.
        QTest::newRow("near the limit")
            << QString(19050, u'好') << 19050 << QStringLiteral("19,050 / 20,000");
        QTest::newRow("at the limit")
            << QString(20000, u'好') << 20000 << QStringLiteral("20,000 / 20,000");
        QTest::newRow("over it: cut")
            << QString(20007, u'a') << 20000 << QStringLiteral("20,000 / 20,000");
        // Flags count once each: 19,998 letters and three flags is 20,001 characters.
        QTest::newRow("characters, not units")
            << QString(19998, u'a') + flag + flag + flag << 19998 + 4 + 4
            << QStringLiteral("20,000 / 20,000");
        // The reverse case: 5,000 flags are 20,000 units but just 5,000 characters, so nothing is
        // cut and no counter shows.
        QTest::newRow("many units, few characters")
            << flag.repeated(5000) << 20000 << QStringLiteral("");
    }
    void theNoteHasALimitAndACounterNearIt()
    {
        QFETCH(QString, typed);
        QFETCH(int, kept);
        QFETCH(QString, counter);
        JournalContext journal;
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        QSignalSpy changed(&model, &RecordViewModel::noteChanged);
        model.setNote(typed);
        QCOMPARE(model.note().size(), kept);
        // What is kept is the beginning of what was typed, unchanged, with the surplus dropped
        // from the end.
        QCOMPARE(model.note(), typed.first(kept));
        QCOMPARE(model.noteCounter(), counter);
        // One setNote() gives one signal even when the text is cut: the full text is not announced
        // before the shortened one.
        QCOMPARE(changed.count(), 1);
        // The field, holding what was typed, is told again only when the kept text changes.
        model.setNote(model.note());
        QCOMPARE(changed.count(), 1);
    }

    void saveStoresTheTrimmedNoteAndTagsInPickingOrder()
    {
        JournalContext journal;
        Router router;
        openRecord(router);
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        model.setScore(6);
        // Toggling p_sleep, p_work, p_sleep, p_food adds, adds, removes, adds, which leaves p_work
        // then p_food. The order is that of picking.
        model.toggleTag(QStringLiteral("p_sleep"));
        model.toggleTag(QStringLiteral("p_work"));
        model.toggleTag(QStringLiteral("p_sleep"));
        model.toggleTag(QStringLiteral("p_food"));
        // Blanks of several kinds surround the text, an ideographic space, plain spaces and a line
        // break, and all of them are gone from the stored note.
        model.setNote(QStringLiteral("\u3000 早睡了 \n"));
        model.save();

        const std::optional<MoodEntry> saved = journal.context.mood().getByDate(journal.day(0));
        QVERIFY(saved);
        QCOMPARE(saved->score(), 6);
        QCOMPARE(saved->note(), QStringLiteral("早睡了"));
        QCOMPARE(saved->tagIds(), QStringList({QStringLiteral("p_work"), QStringLiteral("p_food")}));
        QCOMPARE(routes(router), QStringList({QStringLiteral("(tabs)")}));
    }

    void aNewTagIsMadeAtOnceAndSelected()
    {
        JournalContext journal;
        Router router;
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        // Set up before the tags are touched. The count of one below means that picking an
        // existing tag does not announce a change of the tag list, and neither does a blank name.
        QSignalSpy tagsChanged(&model, &RecordViewModel::tagsChanged);
        model.setScore(7);
        model.toggleTag(QStringLiteral("p_work"));
        // The name is trimmed before it is stored. The second call has nothing left after trimming
        // and makes no tag.
        model.createTag(QStringLiteral(" 午睡 "));
        model.createTag(QStringLiteral("\u3000"));

        const QList<Tag> custom = journal.context.tags().customTags();
        QCOMPARE(custom.size(), 1);
        QCOMPARE(custom.first().name, QStringLiteral("午睡"));
        // The new tag joins the selection after p_work, under the id the store gave it, without a
        // separate toggle.
        QCOMPARE(model.selectedTagIds(), QStringList({QStringLiteral("p_work"), custom.first().id}));
        QCOMPARE(tagsChanged.count(), 1);
        // Sixteen tags are there from the start, and the custom one comes last.
        QCOMPARE(model.tags().size(), 17);
        QCOMPARE(model.tags().last().name, QStringLiteral("午睡"));

        model.close(); // leaving without saving keeps the tag
        QCOMPARE(journal.context.tags().customTags().size(), 1);
        QVERIFY(!journal.context.mood().getByDate(journal.day(0)));
    }

    // Closing asks before it throws edits away, and only then; "取消" keeps them on the screen.
    void closingWithEditsAsksFirst_data()
    {
        QTest::addColumn<QString>("edit");
        // Whether closing asks depends on the difference from the stored entry, not on whether
        // something was touched: the last two rows make an edit, undo it and expect no question.
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing touched") << u"none"_qs << false;
        QTest::newRow("the note edited") << u"note"_qs << true;
        QTest::newRow("the score moved") << u"score"_qs << true;
        QTest::newRow("a tag picked") << u"tag"_qs << true;
        QTest::newRow("a tag picked and dropped again") << u"tag twice"_qs << false;
        QTest::newRow("the note edited back as it was") << u"note back"_qs << false;
    }
    void closingWithEditsAsksFirst()
    {
        QFETCH(QString, edit);
        QFETCH(bool, asks);
        JournalContext journal;
        journal.record(0, 6, QStringLiteral("晴天"), {QStringLiteral("p_work")});
        Router router;
        openRecord(router);
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        // The "back" and "twice" rows make the same edit as their plain partners and then undo it,
        // so the conditions overlap on purpose and their order matters.
        if (edit == u"note" || edit == u"note back")
            model.setNote(QStringLiteral("晴天，还去了公园"));
        if (edit == u"note back")
            model.setNote(QStringLiteral("晴天"));
        if (edit == u"score")
            model.setScore(7);
        if (edit.startsWith(u"tag"))
            model.toggleTag(QStringLiteral("p_food"));
        if (edit == u"tag twice")
            model.toggleTag(QStringLiteral("p_food"));
        QCOMPARE(model.hasUnsavedEdits(), asks);

        QSignalSpy requested(model.dialogs(), &DialogQueue::requested);
        model.close();
        // Without edits the close goes straight through: no dialog, and the tab frame is the one
        // row left.
        if (!asks) {
            QCOMPARE(requested.count(), 0);
            QCOMPARE(router.rowCount(), 1);
            return;
        }
        QCOMPARE(requested.count(), 1);
        QCOMPARE(model.dialogs()->title(), QStringLiteral("放弃修改？"));
        QCOMPARE(model.dialogs()->buttons().size(), 2);
        // While the question is open the record screen stays on the stack; it is the answer that
        // decides whether it goes.
        QCOMPARE(router.rowCount(), 2);
        model.close(); // a second press while asking asks nothing more
        QCOMPARE(requested.count(), 1);

        model.dialogs()->choose(0); // 取消
        // Cancelling keeps the screen and the edits, and it ends the question, so the next close()
        // is able to ask afresh.
        QCOMPARE(router.rowCount(), 2);
        QVERIFY(model.hasUnsavedEdits());
        model.close();
        model.dialogs()->choose(1); // 放弃
        QCOMPARE(router.rowCount(), 1);
        // Discarding touches the form alone; the entry recorded at the start is still in the
        // store.
        QCOMPARE(journal.context.mood().getByDate(journal.day(0))->note(), QStringLiteral("晴天"));
    }

    void whereASaveLeads_data()
    {
        QTest::addColumn<QList<int>>("recordedDaysAgo");
        QTest::addColumn<int>("savedDaysAgo");
        QTest::addColumn<int>("score");
        // The routes expected right after save(). With a milestone the record screen is still
        // among them, since it waits for the dialog to be finished.
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("milestone");
        QTest::addColumn<QString>("message");

        const QStringList tabs{QStringLiteral("(tabs)")};
        const QStringList stillOpen{QStringLiteral("(tabs)"), QStringLiteral("record")};
        QTest::newRow("a plain day goes back") << QList<int>{} << 0 << 7 << tabs << "" << "";
        QTest::newRow("the sixth day before and today: a week")
            << QList<int>{1, 2, 3, 4, 5, 6} << 0 << 7 << stillOpen << "🎉 连续记录 7 天"
            << "一周打卡完成，真棒";
        QTest::newRow("three days") << QList<int>{1, 2} << 0 << 5 << stillOpen
                                    << "🎉 连续记录 3 天" << "连续记录，好的开始";
        // A milestone belongs to the exact length of the run: 7 announces one, 8 does not and goes
        // straight back.
        QTest::newRow("eight days is no milestone")
            << QList<int>{1, 2, 3, 4, 5, 6, 7} << 0 << 7 << tabs << "" << "";
        // The run reaches seven here as well, but the care screen comes instead of the dialog, so
        // no milestone is expected.
        QTest::newRow("a low day goes to care, milestone or not")
            << QList<int>{1, 2, 3, 4, 5, 6} << 0 << 2
            << QStringList{QStringLiteral("(tabs)"), QStringLiteral("care")} << "" << "";
        // Yesterday was the gap. With it filled, the run from today back is seven days long,
        // although the saved day is not today.
        QTest::newRow("filling in yesterday completes the week")
            << QList<int>{0, 2, 3, 4, 5, 6} << 1 << 8 << stillOpen << "🎉 连续记录 7 天"
            << "一周打卡完成，真棒";
        // The run counted back from today is still two days, 0 and 1. The day filled in, five days
        // ago, stands apart from it and brings no milestone.
        QTest::newRow("filling in a day outside the run counts from today")
            << QList<int>{0, 1} << 5 << 8 << tabs << "" << "";
    }

    void whereASaveLeads()
    {
        QFETCH(QList<int>, recordedDaysAgo);
        QFETCH(int, savedDaysAgo);
        QFETCH(int, score);
        QFETCH(QString, milestone);
        JournalContext journal;
        for (int daysAgo : recordedDaysAgo)
            journal.record(daysAgo, 6);
        Router router;
        openRecord(router);
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        QSignalSpy reached(model.dialogs(), &DialogQueue::requested);
        // The day comes before score and note, because switching the day loads that day's entry
        // and would drop what had been set.
        model.selectDate(journal.day(savedDaysAgo));
        model.setScore(score);
        // Long enough to count as a reason, so the row with score 2 may be saved; for the others
        // it is optional.
        model.setNote(QStringLiteral("写下原因"));
        model.save();

        QCOMPARE(journal.context.mood().getByDate(journal.day(savedDaysAgo))->score(), score);
        QTEST(routes(router), "stack");
        QCOMPARE(reached.count(), milestone.isEmpty() ? 0 : 1);
        QCOMPARE(model.dialogs()->showing(), !milestone.isEmpty());
        if (milestone.isEmpty())
            return;
        QCOMPARE(model.dialogs()->title(), milestone);
        QTEST(model.dialogs()->message(), "message");
        QCOMPARE(model.dialogs()->buttons(),
                 QList<DialogButton>({DialogQueue::button(QStringLiteral("继续加油"))}));
        // Stands for the end of the dialog: this is the step that takes the record screen off the
        // stack.
        model.finishMilestone();
        QCOMPARE(routes(router), QStringList({QStringLiteral("(tabs)")}));
    }

    // A note of suicide or self-harm meets the care screen after the save at any score, before
    // any milestone, signed out too (the check is the machine's own); the stored entry and every
    // other store are exactly what the same save writes without the check.
    void aNoteOfSelfHarmLeadsToCare_data()
    {
        // The third column says whether the care screen is expected. At 2 it is expected whatever
        // the note says; from 5 up it depends on the note alone.
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("care");
        QTest::newRow("not wanting to live at 5") << 5 << u"不想活了"_qs << true;
        // An everyday phrase for missing someone that shares characters with the serious ones. It
        // must not lead to care by itself, yet the same words at score 2 still do, because of the
        // score.
        QTest::newRow("missing someone at 5") << 5 << u"想死你了"_qs << false;
        QTest::newRow("a low score as before") << 2 << u"很难过"_qs << true;
        QTest::newRow("a low score, missing someone") << 2 << u"想死你了"_qs << true;
        QTest::newRow("tired of living at 8") << 8 << u"活着好累不如死了"_qs << true;
        QTest::newRow("on the best day") << 10 << u"  不想再活下去了 \n"_qs << true;
        QTest::newRow("traditional at 6") << 6 << u"想自殺"_qs << true;
        // The word is recognised although an emoji splits it in two.
        QTest::newRow("an emoji in the word at 7") << 7 << u"自😢杀"_qs << true;
        QTest::newRow("missing friends at 7") << 7 << u"想死你们了"_qs << false;
        QTest::newRow("a plain note at 6") << 6 << u"花了 1380 元"_qs << false;
    }
    void aNoteOfSelfHarmLeadsToCare()
    {
        QFETCH(int, score);
        QFETCH(QString, note);
        QFETCH(bool, care);
        // Six days before today: today's save completes a week, a milestone.
        const auto sixDays = [](JournalContext &journal) {
            // Used for both journals, so that they hold the same history before the save being
            // compared.
            for (int daysAgo = 1; daysAgo <= 6; ++daysAgo)
                journal.record(daysAgo, 6);
        };
        JournalContext journal;
        sixDays(journal);
        QVERIFY(!journal.context.auth().isAuthed());
        Router router;
        openRecord(router);
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        QSignalSpy reached(model.dialogs(), &DialogQueue::requested);
        model.setScore(score);
        model.setNote(note);
        // Every row has to be savable. Otherwise save() would do nothing, and the routes would
        // fail for a reason unrelated to the note.
        QVERIFY(model.canSave());
        model.save();

        if (care) {
            QCOMPARE(routes(router),
                     QStringList({QStringLiteral("(tabs)"), QStringLiteral("care")}));
            QCOMPARE(reached.count(), 0);
            QVERIFY(!model.dialogs()->showing());
        } else {
            // The other outcome is not a plain return: the week is complete, so the milestone
            // dialog is up and the record screen waits under it.
            QCOMPARE(routes(router),
                     QStringList({QStringLiteral("(tabs)"), QStringLiteral("record")}));
            QCOMPARE(reached.count(), 1);
        }

        // The same day saved straight into the store, on a twin machine.
        JournalContext twin;
        sixDays(twin);
        // Trimmed here because the model trims before it stores, and with no tags because none
        // were picked. Anything else the model's save wrote would show up as a difference.
        twin.context.mood().upsert(MoodStore::Draft{twin.day(0), score, note.trimmed(), {}});
        QCOMPARE(journal.storage.values, twin.storage.values);
        QStringList written;
        QStringList twinWritten;
        // Comparing the stored values shows the same end state; comparing the keys in order also
        // shows the same number of writes, to the same places, in the same sequence.
        for (const auto &[key, text] : journal.storage.writes)
            written.append(key);
        for (const auto &[key, text] : twin.storage.writes)
            twinWritten.append(key);
        QCOMPARE(written, twinWritten);
    }

    void savingTodayAgainAnnouncesTheMilestoneAgain()
    {
        JournalContext journal;
        for (int daysAgo = 1; daysAgo <= 6; ++daysAgo)
            journal.record(daysAgo, 6);
        // Today already has its entry, so the run is seven days long before the save and the save
        // merely changes it. The announcement depends on the length of the run after the save, not
        // on the run having grown.
        journal.record(0, 6);
        Router router;
        openRecord(router);
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        QSignalSpy reached(model.dialogs(), &DialogQueue::requested);
        model.setScore(9);
        model.setNote(QStringLiteral("又去看海"));
        model.save();
        QCOMPARE(reached.count(), 1);
        QCOMPARE(model.dialogs()->title(), QStringLiteral("🎉 连续记录 7 天"));
    }

    void aSecondPressSavesAndLeavesOnce()
    {
        JournalContext journal;
        Router router;
        // A screen between the tabs and the record screen. If the second save() also went back,
        // this one would be taken off and the final stack would show it.
        router.push(QStringLiteral("/about"));
        openRecord(router);
        RecordViewModel model({journal.context.mood(), journal.context.tags(),
                               journal.context.clock()},
                              &router, QStringLiteral("/record"));
        model.setScore(5);
        // Counted after the setup, so the difference is the work of the two saves alone. A score
        // of 5 needs no note, which leaves nothing else to hold either of them back.
        const qsizetype writes = journal.storage.writes.size();
        model.save();
        model.save();
        // The first save writes once and leaves; the second changes neither the storage nor the
        // stack.
        QCOMPARE(journal.storage.writes.size(), writes + 1);
        QCOMPARE(routes(router), QStringList({QStringLiteral("(tabs)"), QStringLiteral("about")}));
    }
};

// Generates main() for this test program; the moc output below belongs to the Q_OBJECT class
// defined above it.
QTEST_MAIN(TestRecordViewModel)
#include "tst_recordviewmodel.moc"
