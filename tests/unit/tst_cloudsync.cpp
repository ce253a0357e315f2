// The journal's exchange with the service, against the fake service on loopback.
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "storage/StorageKeys.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

#include <memory>

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral("moon-2025");
const QString kPush = QStringLiteral("/sync/push");
const QString kPull = QStringLiteral("/sync/pull");

// The program's stores on memory storage, talking to a fake service with one account.
struct World
{
    // `stored`: the storage's values at start, as a restart finds them.
    explicit World(const QHash<QString, QByteArray> &stored = {})
        : storage(storageWith(stored))
        , context(storage, clock, random, {.apiBase = fake.base(), .credentials = &keys})
    {
        // The account has to exist before signIn() can log in with it.
        fake.addAccount(kEmail, kPassword);
        // Tests change the stores straight after construction, so all three must have finished
        // loading by then. A constructor cannot fail a single test, hence qFatal, which ends the
        // whole run.
        if (!QTest::qWaitFor([this] {
                return context.mood().hasHydrated() && context.tags().hasHydrated() &&
                       context.auth().hasHydrated();
            }))
            qFatal("stores did not hydrate");
    }

    void signIn()
    {
        // login() yields an error on failure and nothing on success, so a true value here means
        // that signing in failed.
        if (QCoro::waitFor(context.auth().login(kEmail, kPassword)))
            qFatal("could not sign in");
        // Drops the login from the record, so that request counts and lists in the tests begin
        // with the first sync.
        fake.clearRequests();
    }

    // Static because it runs in the constructor's initializer list, before any member exists.
    static MemoryStorage storageWith(const QHash<QString, QByteArray> &stored)
    {
        MemoryStorage storage;
        storage.values = stored;
        return storage;
    }

    // Runs the event loop until the sync ends; the fake service can answer meanwhile. Tests that
    // need to act during a sync call syncNow() themselves and keep the task.
    std::optional<ServiceError> sync() { return QCoro::waitFor(context.sync().syncNow()); }

    // Takes tag ids, not names; the names appear only in what is sent to the service. The note is
    // read as UTF-8.
    void save(const char *date, int score, const char *note = "", const QStringList &tags = {})
    {
        context.mood().upsert({QString::fromLatin1(date), score, QString::fromUtf8(note), tags});
    }
    void remove(const char *date) { context.mood().remove(QString::fromLatin1(date)); }

    // Refers to an entry held by the journal, so a test that compares an entry across a sync takes
    // a copy first. A missing date ends the run.
    [[nodiscard]] const MoodEntry &entry(const char *date)
    {
        const MoodEntry *found = context.mood().entries().find(QString::fromLatin1(date));
        if (!found)
            qFatal("no entry for %s", date);
        return *found;
    }
    // The dates in journal order, unsorted, so comparisons also check where each entry stands.
    [[nodiscard]] QStringList dates()
    {
        QStringList keys;
        for (qsizetype i = 0; i < context.mood().entries().size(); ++i)
            keys.append(context.mood().entries().keyAt(i));
        return keys;
    }
    // The dates the service still holds as entries; one whose deletion was pushed is no longer
    // among them.
    [[nodiscard]] QStringList serviceDates() const
    {
        QStringList dates;
        for (const OrderedJson &kept : fake.syncedEntries())
            dates.append(fromJson(kept["entryDate"]));
        return dates;
    }
    // The entries of the latest push, as sent.
    [[nodiscard]] OrderedJson lastPush() const
    {
        const QList<RecordedRequest> pushes = fake.requests("POST", kPush);
        if (pushes.isEmpty())
            qFatal("nothing was pushed");
        return pushes.last().json()["entries"];
    }
    [[nodiscard]] qsizetype moodWrites() const
    {
        // Each recorded write starts with its storage key. Counting by key leaves out writes made
        // by the other stores.
        return std::count_if(storage.writes.cbegin(), storage.writes.cend(),
                             [](const auto &write) { return write.first == StorageKeys::mood; });
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The context is given the storage, keys, clock and random source and the fake's
    // address, so it must come last, to be built after them and go before them.
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FakeService fake;
    // Local time. The pushes expect it as 2025-06-15T01:30:00.000Z, so these tests need a time
    // zone eight hours ahead of UTC. It stands still unless a test advances it.
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{7};
    AppContext context;
};

// "ok", or the failure's status and message: readable when a comparison fails.
QString outcome(const std::optional<ServiceError> &failure)
{
    // A 500 with the message "x" becomes "500 x". Status and message are thus checked in one
    // comparison.
    return failure ? QString::number(failure->status) + u' ' + failure->message : u"ok"_qs;
}

// Builds a record as the service would send it. Without tag names the member is left out entirely,
// which is not the same as sending null; a test that wants null sets it itself.
OrderedJson pulled(const char *date, int score, const char *note, OrderedJson tagNames = nullptr)
{
    OrderedJson record = {{"entryDate", date}, {"score", score}, {"note", note}};
    if (!tagNames.is_null())
        record["tagNames"] = std::move(tagNames);
    return record;
}

// The dates of the pushed entries whose deleted flag equals the argument, in the order they were
// sent.
OrderedJson pushedDates(const OrderedJson &entries, bool deleted)
{
    OrderedJson dates = OrderedJson::array();
    for (const OrderedJson &entry : entries) {
        if (entry["deleted"] == deleted)
            dates.push_back(entry["entryDate"]);
    }
    return dates;
}

} // namespace

// Each test sets up its own stores and fake service, so no account, journal or scripted answer
// carries over from one test or data row to the next.
class TestCloudSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signedOutSendsNothing()
    {
        World world;
        world.save("2025-06-14", 7);
        world.remove("2025-06-13");
        // Taken after the local changes, which are stored even when signed out. From here on, the
        // sync itself must neither write nor alter anything.
        const QByteArray before = world.context.mood().envelope();
        const qsizetype writes = world.storage.writes.size();

        // Being signed out is not reported as a failure.
        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        QVERIFY(world.fake.requests().isEmpty());
        QCOMPARE(world.context.mood().envelope(), before);
        QCOMPARE(world.storage.writes.size(), writes);
    }

    // Entries in journal order with their tags by name, then the deletions; the pull then
    // replaces the journal, every entry made afresh at the time of the sync.
    void pushesTheJournalThenTakesThePull()
    {
        World world;
        TagStore &tags = world.context.tags();
        // The first entry gets five tag ids, of which two can be sent: p_food and the cat tag. The
        // others are a tag removed before the sync, one with an empty name and an id that no tag
        // has.
        const Tag cat = tags.addTag(QStringLiteral("猫"));
        const Tag gone = tags.addTag(QStringLiteral("旧标签"));
        const Tag blank = tags.addTag(QString());
        world.save("2025-06-14", 8, "晚饭很好吃",
                   {u"p_food"_qs, gone.id, cat.id, blank.id, u"c_unknown"_qs});
        world.save("2025-06-10", 2, "失眠", {u"p_sleep"_qs});
        world.remove("2025-06-12");
        world.remove("2025-06-11"); // never had an entry
        tags.removeTag(gone.id);
        const QString oldId = world.entry("2025-06-14").id();
        const qsizetype customTags = tags.customTags().size();
        world.signIn();
        // Separates the two times checked below: the push must carry the time of the saves, 15
        // June, while the pulled entries must carry the time of the sync, 18 June.
        world.clock.advanceDays(3);

        QCOMPARE(outcome(world.sync()), u"ok"_qs);

        const QList<RecordedRequest> &sent = world.fake.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].path, kPush);
        // Compared byte for byte, so the order of members counts too. A deletion is sent with
        // score 0, an empty note and no tags, and has deletedAt in place of updatedAt.
        QCOMPARE(sent[0].body,
                 QByteArray(R"({"entries":[)"
                            R"({"entryDate":"2025-06-14","score":8,"note":"晚饭很好吃",)"
                            R"("tagNames":["饮食","猫"],"deleted":false,)"
                            R"("updatedAt":"2025-06-15T01:30:00.000Z"},)"
                            R"({"entryDate":"2025-06-10","score":2,"note":"失眠",)"
                            R"("tagNames":["睡眠"],"deleted":false,)"
                            R"("updatedAt":"2025-06-15T01:30:00.000Z"},)"
                            R"({"entryDate":"2025-06-12","score":0,"note":"","tagNames":[],)"
                            R"("deleted":true,"deletedAt":"2025-06-15T01:30:00.000Z"},)"
                            R"({"entryDate":"2025-06-11","score":0,"note":"","tagNames":[],)"
                            R"("deleted":true,"deletedAt":"2025-06-15T01:30:00.000Z"}]})"));
        QCOMPARE(sent[1].path, kPull);
        // The pull sends an empty object: it asks for everything, not for changes since some time.
        QCOMPARE(sent[1].body, QByteArray("{}"));
        for (const RecordedRequest &request : sent)
            QCOMPARE(request.bearer(), world.fake.latestAccessToken());

        QCOMPARE(world.dates(), QStringList({u"2025-06-14"_qs, u"2025-06-10"_qs}));
        // Deletions the service has accepted are not kept for another push.
        QVERIFY(world.context.mood().deletedDates().isEmpty());
        const MoodEntry &dinner = world.entry("2025-06-14");
        // The names came back as the ids they started from. The three tags that were not sent are
        // gone from the entry, since the pull replaced it.
        QCOMPARE(dinner.tagIds(), QStringList({u"p_food"_qs, cat.id}));
        QCOMPARE(dinner.note(), u"晚饭很好吃"_qs);
        QVERIFY(dinner.id() != oldId);
        for (const char *date : {"2025-06-14", "2025-06-10"}) {
            QCOMPARE(world.entry(date).createdAt(), world.clock.isoTimestamp());
            QCOMPARE(world.entry(date).updatedAt(), world.clock.isoTimestamp());
        }
        // Every pulled name matched a tag already here, so the sync made no new ones.
        QCOMPARE(tags.customTags().size(), customTags);
    }

    // The push is written as text: notes and tag names that need escaping come back intact.
    void textsThatNeedEscapingRoundTrip()
    {
        World world;
        // Mixes quotes, a backslash followed by the letter n, real line breaks, a tab, the control
        // character U+0001 and an emoji outside the 16-bit range. Confusing the backslash and n
        // with a line break would change the note.
        const QString note = QStringLiteral("他说：\"别怕\"\\n\n第二行\t\u0001 \U0001F600");
        const Tag tag = world.context.tags().addTag(QStringLiteral("\"引号\"\\"));
        world.context.mood().upsert({u"2025-06-14"_qs, 4, note, {tag.id}});
        world.signIn();

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        QVERIFY(!world.lastPush().is_discarded());
        QCOMPARE(world.entry("2025-06-14").note(), note);
        QCOMPARE(world.entry("2025-06-14").tagIds(), QStringList({tag.id}));

        // The same journal read back from storage, as after a restart, pushes the same bytes.
        const QByteArray pushed = world.fake.requests("POST", kPush).last().body;
        // A second world with its own fake service and empty credentials, hence the new sign-in.
        // The bytes can match because its clock shows the same instant: the first pull made the
        // entry afresh, but with an unchanged time.
        World restarted(world.storage.values);
        QCOMPARE(restarted.context.mood().entries().size(), 1);
        restarted.signIn();
        QCOMPARE(outcome(restarted.sync()), u"ok"_qs);
        QCOMPARE(restarted.fake.requests("POST", kPush).last().body, pushed);
    }

    void emptyJournalOnlyPulls()
    {
        World world;
        world.fake.setSyncedEntries({pulled("2025-06-14", 6, "另一台电脑上记的"),
                                     pulled("2025-06-01", 9, "生日"), pulled("2025-06-07", 4, "")});
        world.signIn();

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        // With no entries and no deletions there is nothing to send, so the push is skipped, not
        // sent empty.
        QCOMPARE(world.fake.count("POST", kPush), 0);
        QCOMPARE(world.fake.count("POST", kPull), 1);
        // In the pull's order, not sorted.
        QCOMPARE(world.dates(),
                 QStringList({u"2025-06-14"_qs, u"2025-06-01"_qs, u"2025-06-07"_qs}));
        QCOMPARE(world.entry("2025-06-01").note(), u"生日"_qs);
    }

    // The first tag of that name, presets before custom tags; a new name makes one tag, shared
    // by every record that carries it.
    void pulledNamesBecomeTagIds()
    {
        World world;
        TagStore &tags = world.context.tags();
        const Tag cat = tags.addTag(QStringLiteral("猫"));
        tags.addTag(QStringLiteral("工作")); // a custom tag named like a preset
        world.fake.setSyncedEntries({pulled("2025-06-10", 6, "", {"工作", "新名字"}),
                                     pulled("2025-06-11", 7, "", {"新名字", "猫"}),
                                     pulled("2025-06-12", 8, "没有标签"),
                                     pulled("2025-06-13", 5, "", {"", "猫"})});
        world.signIn();

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        const QList<Tag> custom = tags.customTags();
        // The cat tag, the custom tag named like a preset, and a single new tag, although two
        // records carry the new name.
        QCOMPARE(custom.size(), 3);
        const Tag &made = custom.last();
        QCOMPARE(made.name, u"新名字"_qs);
        QCOMPARE(made.category, u"自定义"_qs);
        // The preset wins over the custom tag of the same name. Ids follow the order of the names
        // in the record.
        QCOMPARE(world.entry("2025-06-10").tagIds(), QStringList({u"p_work"_qs, made.id}));
        QCOMPARE(world.entry("2025-06-11").tagIds(), QStringList({made.id, cat.id}));
        QCOMPARE(world.entry("2025-06-12").tagIds(), QStringList());
        // An empty name would be a blank tag; it is passed over.
        QCOMPARE(world.entry("2025-06-13").tagIds(), QStringList({cat.id}));
    }

    // A pull naming thousands of tags this journal does not have makes them all in one change
    // of the tag store: one write, not one per name.
    void manyNewTagNamesAreMadeInOneWrite()
    {
        World world;
        OrderedJson entries = OrderedJson::array();
        const QDate first(2020, 1, 1);
        // Every record has a name of its own, a preset's name and the shared "标签 0". The 6000
        // names thus need 2000 new tags: day 0's own name is the shared one.
        for (int day = 0; day < 2000; ++day) {
            const QByteArray date = first.addDays(day).toString(Qt::ISODate).toLatin1();
            const std::string name = "标签 " + std::to_string(day);
            entries.push_back(pulled(date.constData(), 5, "", {name, "工作", "标签 0"}));
        }
        world.fake.setSyncedEntries(entries);
        world.signIn();
        const auto tagWrites = [&world] {
            return std::count_if(
                world.storage.writes.cbegin(), world.storage.writes.cend(),
                [](const auto &write) { return write.first == StorageKeys::tags; });
        };
        // Counted after signing in, so that only the writes of the sync make the difference.
        const qsizetype before = tagWrites();

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        QCOMPARE(tagWrites(), before + 1);
        const QList<Tag> custom = world.context.tags().customTags();
        QCOMPARE(custom.size(), 2000);
        QCOMPARE(custom.first().name, u"标签 0"_qs);
        QCOMPARE(custom.last().name, u"标签 1999"_qs);
        // 5 January is day 4, so its own tag is the fifth one made. New tags are kept in the order
        // their names first appear in the pull.
        QCOMPARE(world.entry("2020-01-05").tagIds(),
                 QStringList({custom[4].id, u"p_work"_qs, custom[0].id}));
    }

    // A long pull lands in one write of the journal; a date given twice keeps its last values
    // at the place of its first.
    void thePullIsAppliedInOneWrite()
    {
        World world;
        OrderedJson entries = OrderedJson::array();
        const QDate first(2020, 1, 1);
        for (int day = 0; day < 400; ++day) {
            const QByteArray date = first.addDays(day).toString(Qt::ISODate).toLatin1();
            // Scores run from 1 to 10 and start over, which keeps every record valid.
            entries.push_back(pulled(date.constData(), 1 + day % 10, "记录", {"运动"}));
        }
        // 2 January is day 1 and first came with score 2 and a tag. This later record must replace
        // all of it, so the entry ends with score 10, the new note and no tags.
        entries.push_back(pulled("2020-01-02", 10, "后来改的"));
        world.fake.setSyncedEntries(entries);
        // The push adds this entry to the service behind the ones set above. The pull then returns
        // it last, which makes 401 dates: 400 days and this one.
        world.save("2025-06-14", 7);
        world.signIn();
        const qsizetype writes = world.moodWrites();

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        QCOMPARE(world.moodWrites(), writes + 1);
        QCOMPARE(world.context.mood().entries().size(), 401);
        QCOMPARE(world.dates().first(), u"2020-01-01"_qs);
        QCOMPARE(world.dates().at(1), u"2020-01-02"_qs);
        QCOMPARE(world.dates().last(), u"2025-06-14"_qs);
        QCOMPARE(world.entry("2020-01-02").score(), 10);
        QCOMPARE(world.entry("2020-01-02").note(), u"后来改的"_qs);
        QCOMPARE(world.entry("2020-01-02").tagIds(), QStringList());
    }

    void aFailedPushChangesNothingAndIsSentAgain()
    {
        World world;
        world.save("2025-06-14", 7);
        world.remove("2025-06-13");
        world.signIn();
        const QByteArray before = world.context.mood().envelope();
        // A scripted answer serves one request, so the second sync below gets through without any
        // reset.
        world.fake.script("POST", kPush,
                          FakeAnswer::failure(500, QStringLiteral("服务器开小差了")));

        QCOMPARE(outcome(world.sync()), u"500 服务器开小差了"_qs);
        // A failed push ends the sync. A pull at this point would replace the journal with a list
        // that lacks the unsent changes.
        QCOMPARE(world.fake.count("POST", kPull), 0);
        // The envelope is compared as a whole, so the waiting deletion must still be in it as well
        // as the entry.
        QCOMPARE(world.context.mood().envelope(), before);

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        // The deletion went out again and was forgotten only after this push succeeded.
        QCOMPARE(pushedDates(world.lastPush(), true), OrderedJson({"2025-06-13"}));
        QVERIFY(world.context.mood().deletedDates().isEmpty());
        QCOMPARE(world.dates(), QStringList({u"2025-06-14"_qs}));
    }

    // The deletions have reached the service; the journal stays as it was.
    void aFailedPullKeepsTheJournal()
    {
        World world;
        world.save("2025-06-14", 7);
        world.remove("2025-06-13");
        world.signIn();
        // A copy, so it still shows the journal as it was before the sync.
        const MoodJournal before = world.context.mood().entries();
        world.fake.script("POST", kPull, FakeAnswer::failure(503, QStringLiteral("维护中")));

        QCOMPARE(outcome(world.sync()), u"503 维护中"_qs);
        QVERIFY(world.context.mood().entries() == before);
        // The push succeeded before the pull failed, so the deletion is done and need not be sent
        // again.
        QVERIFY(world.context.mood().deletedDates().isEmpty());
        QCOMPARE(world.serviceDates(), QStringList({u"2025-06-14"_qs}));
    }

    // A pulled record that is not a valid entry is not stored, and the entry of its date here
    // stays as it was; the rest of the pull applies, and standard error says so in one line.
    void unusablePulledRecordsAreNotStored_data()
    {
        QTest::addColumn<OrderedJson>("record");
        // Starts from a valid record for 14 June and changes one member, so each row has a single
        // reason to be refused. A discarded value stands for removing the member, because null is
        // a case of its own.
        const auto on14 = [](const char *member, OrderedJson value) {
            OrderedJson record = pulled("2025-06-14", 6, "服务上的", {"新名字"});
            if (value.is_discarded())
                record.erase(member);
            else
                record[member] = std::move(value);
            return record;
        };
        const OrderedJson gone(OrderedJson::value_t::discarded);
        QTest::newRow("score 1000") << on14("score", 1000);
        QTest::newRow("score -7") << on14("score", -7);
        QTest::newRow("score 0") << on14("score", 0);
        QTest::newRow("score as text") << on14("score", "7");
        // Far beyond the range of int, so the score has to be checked before it is converted.
        QTest::newRow("score 1e30") << on14("score", 1e30);
        QTest::newRow("score 7.5") << on14("score", 7.5);
        QTest::newRow("score missing") << on14("score", gone);
        QTest::newRow("note a number") << on14("note", 5);
        QTest::newRow("note missing") << on14("note", gone);
        QTest::newRow("tag names a text") << on14("tagNames", "工作");
        QTest::newRow("tag names holding a number") << on14("tagNames", {"工作", 3});
        QTest::newRow("tag names null") << on14("tagNames", nullptr);
        QTest::newRow("date not a date") << on14("entryDate", "not-a-date");
        QTest::newRow("date of no day") << on14("entryDate", "2025-02-30");
        // Number parsing in Qt accepts "+6" as 6, so this date passes any check that only converts
        // its parts.
        QTest::newRow("date with a sign") << on14("entryDate", "2025-+6-14");
        QTest::newRow("date missing") << on14("entryDate", gone);
        QTest::newRow("a number") << OrderedJson(5);
        QTest::newRow("a list") << OrderedJson::array();
        QTest::newRow("null") << OrderedJson();
    }
    void unusablePulledRecordsAreNotStored()
    {
        QFETCH(OrderedJson, record);
        World world;
        world.save("2025-06-14", 3, "本机的");
        world.signIn();
        const MoodEntry local = world.entry("2025-06-14");
        // The odd record stands between two valid ones, which shows that the rest is still applied
        // after it. The 7.0 in the last one is accepted as the whole number 7, unlike the 7.5 of
        // the rows above.
        world.fake.setAnswer("POST", kPull,
                             FakeAnswer::ok({{"entries",
                                              {pulled("2025-06-01", 9, "生日"), record,
                                               pulled("2025-06-02", 7.0, "", {"工作"})}}})
                                 .outsideContract());
        // Has to be set before the sync. It also makes the warning a requirement, as QtTest fails
        // a test whose expected message never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"1 of the 3 pulled records are not valid"_qs));

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        // Only a record that names a real day can keep the entry of that day.
        const bool keepsLocal = record.is_object() && record.value("entryDate", "") == "2025-06-14";
        QStringList dates = {u"2025-06-01"_qs, u"2025-06-02"_qs};
        // The kept entry stands last, behind both pulled ones, not at the place its record had in
        // the pull.
        if (keepsLocal)
            dates.append(u"2025-06-14"_qs);
        QCOMPARE(world.dates(), dates);
        QCOMPARE(world.entry("2025-06-02").score(), 7);
        QCOMPARE(world.entry("2025-06-02").tagIds(), QStringList({u"p_work"_qs}));
        if (keepsLocal) {
            const MoodEntry &kept = world.entry("2025-06-14");
            // The same id and creation time show that the old entry was left alone, not made again
            // with its old values.
            QCOMPARE(kept.id(), local.id());
            QCOMPARE(kept.score(), 3);
            QCOMPARE(kept.note(), u"本机的"_qs);
            QCOMPARE(kept.createdAt(), local.createdAt());
        }
        // The unusable record's names made no tag.
        QVERIFY(world.context.tags().customTags().isEmpty());
    }

    void aPullWithoutAnEntryListKeepsTheJournal_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::newRow("no entries")
            << FakeAnswer::ok({{"journal", OrderedJson::array()}}).outsideContract();
        QTest::newRow("entries not a list")
            << FakeAnswer::ok({{"entries", "2025-06-14"}}).outsideContract();
        QTest::newRow("data null") << FakeAnswer::ok(nullptr).outsideContract();
        QTest::newRow("a bare list") << FakeAnswer::json(200, {pulled("2025-06-01", 3, "")});
        QTest::newRow("no body") << FakeAnswer::noContent();
        // Six items, none usable: four that are not objects, one without a date or note, and one
        // with a score of 11. This fails as a whole, whereas a pull with some valid records is
        // applied.
        QTest::newRow("no record is an entry")
            << FakeAnswer::ok({{"entries",
                                {5,
                                 "x",
                                 nullptr,
                                 OrderedJson::array(),
                                 {{"score", 5}},
                                 pulled("2025-06-03", 11, "", {"新名字"})}}})
                   .outsideContract();
    }
    void aPullWithoutAnEntryListKeepsTheJournal()
    {
        QFETCH(FakeAnswer, answer);
        World world;
        world.save("2025-06-14", 7, "", {u"p_rest"_qs});
        world.save("2025-06-12", 3);
        world.signIn();
        const MoodJournal before = world.context.mood().entries();
        world.fake.script("POST", kPull, answer);
        // Only this row logs the warning. Expecting it for the others would make them fail.
        if (QByteArrayView(QTest::currentDataTag()) == "no record is an entry")
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"none of the 6 pulled records"_qs));

        const std::optional<ServiceError> error = world.sync();
        // The sync must report an error even though the HTTP exchange itself may have succeeded.
        // The wording is left open; it only has to say something.
        QVERIFY(error);
        QVERIFY(!error->message.isEmpty());
        QVERIFY(world.context.mood().entries() == before);
        // The name in the unusable record must not have left a tag behind.
        QVERIFY(world.context.tags().customTags().isEmpty());
    }

    // A save and a deletion made while a sync waits for the service outlive that sync's pull,
    // and the next sync sends them.
    void changesWhileASyncWaitsSurvive_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("while pushing") << kPush;
        QTest::newRow("while pulling") << kPull;
    }
    void changesWhileASyncWaitsSurvive()
    {
        QFETCH(QString, held);
        World world;
        world.save("2025-06-01", 5, "早");
        world.save("2025-06-02", 6);
        world.save("2025-06-03", 7);
        world.signIn();
        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        // The sync above made one push and one pull, so the request to wait for is the second on
        // either path.
        const qsizetype waitingFor = world.fake.count("POST", held) + 1;

        world.fake.hold("POST", held);
        QCoro::Task<std::optional<ServiceError>> waiting = world.context.sync().syncNow();
        // Runs the event loop until the held request has arrived. The push body is fixed by then,
        // so the changes below cannot be part of it.
        QTRY_COMPARE(world.fake.count("POST", held), waitingFor);
        // One change of each kind: an edit of a sent entry, a new entry and a deletion. The pull
        // that follows still has the old state of all three.
        world.save("2025-06-01", 9, "改了");
        const MoodEntry edited = world.entry("2025-06-01");
        world.save("2025-06-04", 8, "新的");
        world.remove("2025-06-02");
        world.fake.release("POST", held);

        QCOMPARE(outcome(QCoro::waitFor(std::move(waiting))), u"ok"_qs);
        // The edited entry keeps its place, the deleted one is not brought back by the pull, and
        // the new one comes last.
        QCOMPARE(world.dates(),
                 QStringList({u"2025-06-01"_qs, u"2025-06-03"_qs, u"2025-06-04"_qs}));
        QCOMPARE(world.entry("2025-06-01"), edited);
        // The deletion was not in the push, so it must still be waiting for the next one.
        QCOMPARE(world.context.mood().deletedDates(), QStringList({u"2025-06-02"_qs}));

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        // The edited entry is first in the journal and so first in the push, with its new score in
        // place of 5.
        QCOMPARE(world.lastPush()[0]["score"], 9);
        QCOMPARE(pushedDates(world.lastPush(), true), OrderedJson({"2025-06-02"}));
        QCOMPARE(world.serviceDates(),
                 QStringList({u"2025-06-01"_qs, u"2025-06-03"_qs, u"2025-06-04"_qs}));
        QCOMPARE(world.dates(), world.serviceDates());
        QCOMPARE(world.entry("2025-06-01").score(), 9);
        QVERIFY(world.context.mood().deletedDates().isEmpty());
    }

    // The screen's own sync after the change fails to push; the older sync's pull must not wipe
    // the change, so the sync after that still sends it.
    void aChangeWhoseSyncFailedIsSentByTheNext()
    {
        World world;
        world.save("2025-06-01", 5);
        world.save("2025-06-02", 6);
        world.signIn();
        QCOMPARE(outcome(world.sync()), u"ok"_qs);

        world.fake.hold("POST", kPull);
        QCoro::Task<std::optional<ServiceError>> older = world.context.sync().syncNow();
        // The second pull of this test, after the one of the first sync. The older sync has
        // finished its push by now and sent neither of the changes below.
        QTRY_COMPARE(world.fake.count("POST", kPull), 2);
        world.save("2025-06-03", 8, "新的");
        world.remove("2025-06-01");
        // Fails the push of the sync started next, while the older one still waits for its pull.
        world.fake.script("POST", kPush, FakeAnswer::failure(503, QStringLiteral("网关错误")));
        QCOMPARE(outcome(world.sync()), u"503 网关错误"_qs);
        world.fake.release("POST", kPull);
        QCOMPARE(outcome(QCoro::waitFor(std::move(older))), u"ok"_qs);

        // The pull still lists 1 June and lacks 3 June, yet both local changes win, because no
        // push has delivered them.
        QCOMPARE(world.dates(), QStringList({u"2025-06-02"_qs, u"2025-06-03"_qs}));
        QCOMPARE(world.context.mood().deletedDates(), QStringList({u"2025-06-01"_qs}));
        // The service has not heard of either change yet.
        QCOMPARE(world.serviceDates(), QStringList({u"2025-06-01"_qs, u"2025-06-02"_qs}));

        QCOMPARE(outcome(world.sync()), u"ok"_qs);
        QCOMPARE(world.serviceDates(), QStringList({u"2025-06-02"_qs, u"2025-06-03"_qs}));
        QCOMPARE(world.dates(), world.serviceDates());
        QCOMPARE(world.entry("2025-06-03").note(), u"新的"_qs);
        QVERIFY(world.context.mood().deletedDates().isEmpty());
    }

    // The program closes while a sync waits: the call ends with the client, and the sync stops
    // without touching the stores that are going away.
    void aSyncUnderWayWhenTheProgramClosesStops()
    {
        // Built from separate objects instead of a World, so that the context can be destroyed
        // while the storage and the service live on to be checked.
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random{7};
        auto context = std::make_unique<AppContext>(
            storage, clock, random, ServiceSetup{.apiBase = fake.base(), .credentials = &keys});
        QTRY_VERIFY(context->auth().hasHydrated());
        QVERIFY(!QCoro::waitFor(context->auth().login(kEmail, kPassword)));
        context->mood().upsert({u"2025-06-14"_qs, 7, {}, {}});
        fake.hold("POST", kPull);
        QCoro::Task<std::optional<ServiceError>> waiting = context->sync().syncNow();
        // Once the pull has arrived the push is over, so the count of writes taken next includes
        // anything the push caused.
        QTRY_COMPARE(fake.count("POST", kPull), 1);
        const qsizetype writes = storage.writes.size();

        // Destroys the stores and the sync while the task is still suspended; the task itself
        // belongs to the test and outlives them.
        context.reset();
        // Status 0 means that no HTTP answer was received. Only the first two characters are
        // compared, which leaves the message open.
        QCOMPARE(outcome(QCoro::waitFor(std::move(waiting))).left(2), u"0 "_qs);
        QCOMPARE(storage.writes.size(), writes);
        // Released only after the sync has ended, so it was the closing that ended it and not a
        // late answer.
        fake.release("POST", kPull);
    }
};

// Starts a QCoreApplication without a GUI, which provides the event loop that the waits and the
// loopback requests depend on.
QTEST_GUILESS_MAIN(TestCloudSync)
#include "tst_cloudsync.moc"
