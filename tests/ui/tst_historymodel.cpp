/*
 * Checks that the history list follows the mood store and that deleting a day waits for an answer.
 * A test builds a Journal, a whole AppContext on in-memory storage with a fixed clock and seed,
 * puts a list model or view-model over its store, then changes the store directly. storeOrder()
 * reads the expected order from the store itself and rowDates() the order the model shows. Signal
 * spies and QAbstractItemModelTester watch the notifications in between, so a view could be led by
 * them as well as by the final rows. The Journal is declared first in a test so that it outlives
 * the models built on it.
 */
#include "ui/screens/history/HistoryListModel.h"
#include "ui/screens/history/HistoryViewModel.h"
#include "base/RandomSource.h"
#include "journal/MoodTexts.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A journal on memory storage at 2025-06-15 09:30 in Shanghai, optionally loaded from `stored`.
struct Journal
{
    explicit Journal(const QByteArray &stored = {})
    {
        // With no stored text the key stays absent, which is a first start, rather than present
        // with an empty value. The text has to be in place before the context is built and loads
        // it.
        if (!stored.isEmpty())
            storage.values.insert(QStringLiteral("velto-mood"), stored);
        context = std::make_unique<AppContext>(storage, clock, random);
        // Loading finishes through the event loop, so the wait has to run it. A QVERIFY here would
        // only leave the constructor and let the test go on with an unloaded journal; qFatal ends
        // the program instead.
        if (!QTest::qWaitFor([&] { return mood().hasHydrated(); }))
            qFatal("journal did not load");
    }

    MoodStore &mood() { return context->mood(); }
    // Saving a date that already has an entry writes over it. The last field, the tags, stays
    // empty.
    void save(const char *date, int score, const QString &note = {})
    {
        mood().upsert({QString::fromLatin1(date), score, note, {}});
    }

    // The order that the list is held to. Comparing with the store instead of a written-out list
    // also covers demo data, whose days the test does not know.
    QStringList storeOrder()
    {
        QStringList dates;
        for (const MoodEntry &entry : mood().all())
            dates.append(entry.entryDate());
        return dates;
    }

    // Storage, clock and random source are declared before the context that uses them. Members are
    // destroyed in reverse order, so the context goes first, while the three are still alive.
    MemoryStorage storage;
    // The fixed date makes 2025 the current year, which decides whether a row names its year.
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{1};
    std::unique_ptr<AppContext> context;
};

// Reads through the general model interface, as a view would, so it serves both a model built by
// the test and the rows() of a view-model. An empty model gives an empty list.
QStringList rowDates(const QAbstractItemModel &model)
{
    QStringList dates;
    for (int row = 0; row < model.rowCount(); ++row)
        dates.append(model.index(row, 0).data(HistoryListModel::EntryDateRole).toString());
    return dates;
}

// An invalid index yields an invalid QVariant, which reads as an empty text or 0. A test that
// expects such a value should first make sure that the row exists.
QVariant roleAt(const QAbstractItemModel &model, int row, int role)
{
    return model.index(row, 0).data(role);
}

} // namespace

// The history list over the mood store, and the view-model's deletion with its confirmation.
class TestHistoryModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Each store change reaches the list at once, in the store's order, and a one-day change
    // moves only that row, so a view keeps its place in a long list.
    void followsEveryStoreChange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("date");
        // The one signal expected: inserted, removed, changed, reset or none. For reset and none
        // the rows are given as -1 and are not compared.
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // The journal holds 06-10, 06-12 and 06-14.
        QTest::newRow("latest day saved") << "save"
                                          << "2025-06-15"
                                          << "inserted" << 0 << 0;
        // Latest first, the rows are 06-14 at 0, 06-12 at 1 and 06-10 at 2. The 11th therefore
        // goes in at row 2 and pushes the 10th down to 3.
        QTest::newRow("back-filled day") << "save"
                                         << "2025-06-11"
                                         << "inserted" << 2 << 2;
        QTest::newRow("day saved again") << "save"
                                         << "2025-06-12"
                                         << "changed" << 1 << 1;
        QTest::newRow("day deleted") << "remove"
                                     << "2025-06-12"
                                     << "removed" << 1 << 1;
        QTest::newRow("last row deleted") << "remove"
                                          << "2025-06-10"
                                          << "removed" << 2 << 2;
        // Removing a day that has no entry must stay silent: all four spies have to be empty
        // afterwards.
        QTest::newRow("absent day deleted") << "remove"
                                            << "2025-06-01"
                                            << "none" << -1 << -1;
        QTest::newRow("demo data") << "seedDemo"
                                   << ""
                                   << "reset" << -1 << -1;
        // Clearing is announced as one removal of rows 0 to 2, not as a reset and not as three
        // single removals.
        QTest::newRow("journal cleared") << "clearAll"
                                         << ""
                                         << "removed" << 0 << 2;
    }
    void followsEveryStoreChange()
    {
        QFETCH(QString, operation);
        QFETCH(QString, date);
        QFETCH(QString, signal);
        QFETCH(int, first);
        QFETCH(int, last);
        Journal journal;
        // Saved out of date order on purpose, so that a list in order of saving would differ from
        // the store's.
        journal.save("2025-06-10", 5);
        journal.save("2025-06-14", 7, QStringLiteral("晚饭很好吃"));
        journal.save("2025-06-12", 3);
        // Built after the saves, so the first comparison below tests the rows the model takes over
        // at its start, and the later one those it updates.
        HistoryListModel model(journal.mood(), journal.clock);
        // Checks the model's consistency by itself whenever the model signals a change, and
        // reports a violation as a failure of the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowDates(model), journal.storeOrder());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        if (operation == u"save")
            journal.mood().upsert({date, 9, QStringLiteral("新的一天"), {}});
        else if (operation == u"remove")
            journal.mood().remove(date);
        else if (operation == u"seedDemo")
            journal.mood().seedDemo();
        else
            journal.mood().clearAll();

        // Compared without running the event loop in between, so the model has to be up to date by
        // the time the store call returns.
        QCOMPARE(rowDates(model), journal.storeOrder());
        // Reads the row span out of a spy's single signal. The pair -2, -2 stands for a wrong
        // number of signals and matches no expected span, not even the -1, -1 of the table.
        const auto range = [&](const QSignalSpy &spy) {
            if (spy.size() != 1)
                return std::pair(-2, -2);
            const QList<QVariant> &args = spy.first();
            // The arguments differ by signal: dataChanged carries its first and last index, while
            // rowsInserted and rowsRemoved carry the parent first and then two row numbers.
            if (&spy == &changed)
                return std::pair(args[0].toModelIndex().row(), args[1].toModelIndex().row());
            return std::pair(args[1].toInt(), args[2].toInt());
        };
        // All four counts are compared in each case, so an extra signal fails the test as surely
        // as a missing one.
        QCOMPARE(inserted.size(), signal == u"inserted" ? 1 : 0);
        QCOMPARE(removed.size(), signal == u"removed" ? 1 : 0);
        QCOMPARE(changed.size(), signal == u"changed" ? 1 : 0);
        QCOMPARE(reset.size(), signal == u"reset" ? 1 : 0);
        if (signal == u"inserted")
            QCOMPARE(range(inserted), std::pair(first, last));
        if (signal == u"removed")
            QCOMPARE(range(removed), std::pair(first, last));
        if (signal == u"changed") {
            QCOMPARE(range(changed), std::pair(first, last));
            // The row keeps its place and shows the new content: score 9 in place of 3, and a note
            // where there was none.
            QCOMPARE(roleAt(model, first, HistoryListModel::ScoreRole).toInt(), 9);
            QCOMPARE(roleAt(model, first, HistoryListModel::NoteRole).toString(),
                     QStringLiteral("新的一天"));
        }
    }

    void rowShowsTheEntry()
    {
        Journal journal;
        journal.save("2025-06-03", 4);
        journal.save("2025-06-14", 10, QStringLiteral("  毕业典礼！\n和家人一起吃饭"));
        HistoryListModel model(journal.mood(), journal.clock);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Guards the reads below, which would give empty values for a row that is not there. Row 0
        // is 06-14 and row 1 is 06-03.
        QCOMPARE(model.rowCount(), 2);

        QCOMPARE(roleAt(model, 1, HistoryListModel::DateLineRole).toString(),
                 QStringLiteral("6月3日 · 周二"));
        QCOMPARE(roleAt(model, 1, HistoryListModel::LabelRole).toString(),
                 QStringLiteral("有点 down"));
        QCOMPARE(roleAt(model, 1, HistoryListModel::NoteRole).toString(), QString());
        QCOMPARE(roleAt(model, 1, HistoryListModel::ScoreRole).toInt(), 4);
        // Score 4 takes the colour at index 1 and score 10, further down, the one at index 4.
        QCOMPARE(roleAt(model, 1, HistoryListModel::ScoreColorRole).value<QColor>(),
                 MoodTexts::MOOD_COLORS[1].main);
        // The test did not choose the id, so it is read back from the store. The dereference
        // relies on the day having been saved above.
        QCOMPARE(roleAt(model, 1, HistoryListModel::EntryIdRole).toString(),
                 journal.mood().getByDate(QStringLiteral("2025-06-03"))->id());

        QCOMPARE(roleAt(model, 0, HistoryListModel::DateLineRole).toString(),
                 QStringLiteral("6月14日 · 周六"));
        QCOMPARE(roleAt(model, 0, HistoryListModel::LabelRole).toString(),
                 QStringLiteral("好极了"));
        // The list passes the note on as written, with its leading spaces and line break; any
        // shortening is left to what displays it.
        QCOMPARE(roleAt(model, 0, HistoryListModel::NoteRole).toString(),
                 QStringLiteral("  毕业典礼！\n和家人一起吃饭"));
        QCOMPARE(roleAt(model, 0, HistoryListModel::ScoreColorRole).value<QColor>(),
                 MoodTexts::MOOD_COLORS[4].main);
        // Role names are what QML delegates bind to, so a renamed role would break them without a
        // compile error.
        QCOMPARE(model.roleNames().value(HistoryListModel::EntryIdRole), QByteArray("entryId"));
    }

    // Days of another year than today's name their year, in the row and in what a screen reader
    // hears; every row names its month for the list's headings.
    void rowsOfOtherYearsNameTheYear()
    {
        Journal journal;
        journal.save("2025-01-15", 6);
        journal.save("2024-12-31", 3, QStringLiteral("跨年"));
        journal.save("2026-02-01", 8); // a later year counts as another year too
        HistoryListModel model(journal.mood(), journal.clock);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowDates(model),
                 QStringList({u"2026-02-01"_qs, u"2025-01-15"_qs, u"2024-12-31"_qs}));
        const QStringList lines = {u"2026年2月1日 · 周日"_qs, u"1月15日 · 周三"_qs,
                                   u"2024年12月31日 · 周二"_qs};
        const QStringList months = {u"2026年2月"_qs, u"2025年1月"_qs, u"2024年12月"_qs};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(roleAt(model, row, HistoryListModel::DateLineRole).toString(), lines[row]);
            QCOMPARE(roleAt(model, row, HistoryListModel::MonthRole).toString(), months[row]);
            // Only the beginning of the spoken text is fixed here; what follows the date may
            // change freely.
            QVERIFY(
                roleAt(model, row, HistoryListModel::SpokenRole).toString().startsWith(lines[row]));
        }
        QCOMPARE(model.roleNames().value(HistoryListModel::MonthRole), QByteArray("month"));

        // The earliest year a key can name, and the turn of the year on the clock.
        QCOMPARE(HistoryListModel::dateLine(u"0001-01-15"_qs, 2025), u"1年1月15日 · 周一"_qs);
        // Years below 1000 lose their leading zeros: 0001 is shown as 1.
        QCOMPARE(HistoryListModel::monthHeading(u"0001-01-15"_qs), u"1年1月"_qs);
        // Nothing in the store changes here, so the rows can only be right if the year is taken
        // from the clock when a row is read. With 2026 current, row 1 gains its 2025 and row 0
        // drops its 2026.
        journal.clock.setLocal(QStringLiteral("2026-01-01T00:00:00"));
        QCOMPARE(roleAt(model, 1, HistoryListModel::DateLineRole).toString(),
                 u"2025年1月15日 · 周三"_qs);
        QCOMPARE(roleAt(model, 0, HistoryListModel::DateLineRole).toString(), u"2月1日 · 周日"_qs);
    }

    // A stored journal whose keys are out of order, one of another shape and one not its entry's
    // date still lists as the store orders it: by each entry's own date.
    void oddStoredJournalKeepsTheStoresOrder()
    {
        // Writes one member of the stored entries object, with key and entry date given separately
        // so that they can disagree. The id is "m" and the score, so scores must differ to keep
        // the ids apart.
        const auto entry = [](const char *key, const char *date, int score) -> QByteArray {
            return QByteArray("\"") + key + "\":{\"id\":\"m" + QByteArray::number(score) +
                   "\",\"entryDate\":\"" + date + "\",\"score\":" + QByteArray::number(score) +
                   ",\"note\":\"\",\"tagIds\":[],\"createdAt\":\"2025-06-01T00:00:00.000Z\","
                   "\"updatedAt\":\"2025-06-01T00:00:00.000Z\"}";
        };
        // Ordered by key, latest first, these would come as someday, 06-05, 06-03, 06-01. Ordered
        // by their own dates they are 06-20, 06-05, 06-04, 06-03, so the two ways cannot be
        // confused.
        Journal journal(
            "{\"state\":{\"entries\":{" + entry("2025-06-05", "2025-06-05", 5) + "," +
            entry("2025-06-01", "2025-06-20", 8) + "," + entry("someday", "2025-06-04", 4) + "," +
            entry("2025-06-03", "2025-06-03", 3) + "},\"deletedDates\":[]},\"version\":0}");
        // Loading keeps all four entries, the oddly keyed ones too.
        QCOMPARE(journal.mood().entries().size(), 4);
        HistoryListModel model(journal.mood(), journal.clock);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList expected = {QStringLiteral("2025-06-20"), QStringLiteral("2025-06-05"),
                                      QStringLiteral("2025-06-04"), QStringLiteral("2025-06-03")};
        QCOMPARE(journal.storeOrder(), expected);
        QCOMPARE(rowDates(model), expected);
        // A live insertion among the odd keys: the 10th belongs between the 20th and the 5th, and
        // the model has to find that same place.
        journal.save("2025-06-10", 6);
        QCOMPARE(rowDates(model), journal.storeOrder());
    }

    void deletionWaitsForTheConfirmation_data()
    {
        QTest::addColumn<bool>("confirmed");
        // The rows are named after the button pressed: delete is button 1 and cancel button 0.
        QTest::newRow("删除") << true;
        QTest::newRow("取消") << false;
    }
    void deletionWaitsForTheConfirmation()
    {
        QFETCH(bool, confirmed);
        Journal journal;
        journal.save("2025-06-03", 6);
        journal.save("2025-06-14", 8);
        HistoryViewModel viewModel(
            {journal.context->mood(), journal.context->tags(), journal.clock});
        QVERIFY(!viewModel.isEmpty());
        // The number of writes so far, against which asking and cancelling are measured.
        const qsizetype writes = journal.storage.writes.size();

        DialogQueue &dialogs = *viewModel.dialogs();
        viewModel.requestDelete(QStringLiteral("2025-06-03"));
        QVERIFY(dialogs.showing());
        QCOMPARE(dialogs.title(), QStringLiteral("删除这天的记录？"));
        QCOMPARE(dialogs.message(), QStringLiteral("6月3日 的心情记录将被删除，不可恢复。"));
        QCOMPARE(journal.storage.writes.size(), writes); // asking changes nothing yet

        dialogs.choose(confirmed ? 1 : 0);
        QVERIFY(!dialogs.showing());
        // The entry is gone exactly when the answer was to delete.
        QCOMPARE(journal.mood().getByDate(QStringLiteral("2025-06-03")).has_value(), !confirmed);
        // A confirmed deletion also leaves its date in deletedDates(), while a cancelled one must
        // leave no trace there.
        QCOMPARE(journal.mood().deletedDates(),
                 confirmed ? QStringList{QStringLiteral("2025-06-03")} : QStringList{});
        QCOMPARE(rowDates(*viewModel.rows()), journal.storeOrder());
        if (!confirmed)
            QCOMPARE(journal.storage.writes.size(), writes);

        // A second answer without a new request does nothing.
        dialogs.choose(1);
        // Button 1 is the deleting one, so a request kept alive after the cancel would bring the
        // count down from 2 to 1 here.
        QCOMPARE(journal.mood().entries().size(), confirmed ? 1 : 2);
    }

    void emptyFollowsTheJournal()
    {
        Journal journal;
        HistoryViewModel viewModel(
            {journal.context->mood(), journal.context->tags(), journal.clock});
        // Attached before the first save, to catch the change from empty to filled.
        QSignalSpy emptyChanged(&viewModel, &HistoryViewModel::emptyChanged);
        QVERIFY(viewModel.isEmpty());
        journal.save("2025-06-15", 7);
        QVERIFY(!viewModel.isEmpty());
        viewModel.requestDelete(QStringLiteral("2025-06-15"));
        viewModel.dialogs()->choose(1);
        QVERIFY(viewModel.isEmpty());
        // One signal for the first day saved and one for the last day deleted. The demo data comes
        // after this count.
        QCOMPARE(emptyChanged.size(), 2);
        journal.mood().seedDemo();
        QVERIFY(!viewModel.isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestHistoryModel)
#include "tst_historymodel.moc"
