/*
 * Checks that a tag store lists its presets ahead of the custom tags, changes just the custom
 * ones, and saves them as a JSON envelope without losing members it does not know. Each test
 * builds its own in-memory storage, fixed clock and predictable random source, so ids and stored
 * bytes can be compared exactly. A store takes in its saved state while the event loop runs, after
 * construction: tests with saved state fill the storage first, and tests wait for hasHydrated()
 * before they add or remove tags.
 */
#include "base/RandomSource.h"
#include "storage/StorageKeys.h"
#include "journal/TagStore.h"
#include "support/Golden.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

#include <algorithm>

namespace {

// Keeps order and duplicates, so one test can count how often a name occurs and another can
// compare the whole list.
QStringList namesOf(const QList<Tag> &tags)
{
    QStringList names;
    for (const Tag &tag : tags)
        names.append(tag.name);
    return names;
}

} // namespace

class TestTagStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void envelopeAfterOperations()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        // One value for each addTag() below; with the clock moved by fixed steps as well, the
        // stored ids are the same on every run.
        ScriptedRandom random({0.5, 0.25, 0.75});
        TagStore store(storage, clock, random);
        QTRY_VERIFY(store.hasHydrated());
        store.addTag(QStringLiteral("散步"));
        clock.advanceMSecs(1000);
        store.addTag(QStringLiteral("工作"));
        clock.advanceMSecs(1000);
        const Tag passing = store.addTag(QStringLiteral("临时"));
        store.removeTag(passing.id);
        // This id belongs to a preset, so the call must leave the custom tags in the envelope as
        // they are.
        store.removeTag(QStringLiteral("p_work"));

        const QByteArray stored = storage.values.value(StorageKeys::tags);
        QCOMPARE_GOLDEN(QStringLiteral("tags-envelope.json"), stored);
        QVERIFY(!stored.contains("addTag") && !stored.contains("removeTag"));
    }

    void freshStoreListsThePresets()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        SeededRandom random(1);
        TagStore store(storage, clock, random);
        QTRY_VERIFY(store.hasHydrated());

        const QList<Tag> all = store.allTags();
        QCOMPARE(all.size(), 16);
        QCOMPARE(all.first().id, QStringLiteral("p_work"));
        QCOMPARE(all.last().id, QStringLiteral("p_lonely"));
        // isPreset is optional: comparing it with true also catches a preset that leaves it unset.
        QVERIFY(std::all_of(all.cbegin(), all.cend(),
                            [](const Tag &tag) { return tag.isPreset == true; }));
        QVERIFY(store.customTags().isEmpty());
    }

    void addTagKeepsTheNameAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("sharingName");
        // The count covers presets and custom tags together: the preset 工作 and the new tag make 2,
        // while a name that no preset has gives 1.
        QTest::newRow("a preset's name") << QStringLiteral("工作") << qsizetype(2);
        QTest::newRow("surrounding spaces") << QStringLiteral("  散步 ") << qsizetype(1);
        QTest::newRow("empty") << QString() << qsizetype(1);
    }

    void addTagKeepsTheNameAsTyped()
    {
        QFETCH(QString, name);
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        TagStore store(storage, clock, random);
        QTRY_VERIFY(store.hasHydrated());

        const Tag tag = store.addTag(name);
        // The id follows from the clock and the random value, not from the name: the three rows
        // get the same one, as does the first tag added in other tests with this time and 0.5.
        QCOMPARE(tag.id, QStringLiteral("c_m5d4ruo0i"));
        QCOMPARE(tag.name, name);
        QCOMPARE(tag.category, QStringLiteral("自定义"));
        QVERIFY(!tag.isPreset.has_value());
        QCOMPARE(store.byId(tag.id), tag);
        // The 16 presets plus the new tag, which comes last even when its name repeats a preset's.
        QCOMPARE(store.allTags().size(), 17);
        QCOMPARE(store.allTags().last(), tag);
        QTEST(namesOf(store.allTags()).count(name), "sharingName");
        QCOMPARE(store.byId(QStringLiteral("p_work"))->isPreset, true);
        // Presets carry the flag in memory, but saving a custom tag writes no isPreset at all, not
        // even a false or null one.
        QVERIFY(!storage.values.value(StorageKeys::tags).contains("isPreset"));
    }

    void removeTagTouchesOnlyCustomTags_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("remaining");
        const QString walk = QStringLiteral("散步");
        const QString read = QStringLiteral("读书");
        QTest::newRow("custom") << QStringLiteral("c_m5d4ruo0i") << QStringList{read};
        QTest::newRow("preset") << QStringLiteral("p_work") << QStringList{walk, read};
        QTest::newRow("unknown") << QStringLiteral("c_none") << QStringList{walk, read};
    }

    void removeTagTouchesOnlyCustomTags()
    {
        QFETCH(QString, id);
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5, 0.25});
        TagStore store(storage, clock, random);
        QTRY_VERIFY(store.hasHydrated());
        store.addTag(QStringLiteral("散步"));
        clock.advanceMSecs(1000);
        store.addTag(QStringLiteral("读书"));

        store.removeTag(id);
        // Two adds and one remove: the removal writes once in every row, also when its id matches
        // no custom tag and the list stays the same.
        QCOMPARE(storage.writes.size(), 3);
        QTEST(namesOf(store.customTags()), "remaining");
        QCOMPARE(store.allTags().first().id, QStringLiteral("p_work"));
        // 16 + 1 = 17 after the custom tag is removed, 16 + 2 = 18 in the other two rows.
        QCOMPARE(store.allTags().size(), 16 + store.customTags().size());
    }

    void storedTagsAreWrittenBackWhole()
    {
        const QByteArray plain = R"({"id":"c_a","name":"散步","category":"自定义"})";
        // An explicit null isPreset reads as unset, and the color does not show in the Tag
        // expected below; a record rebuilt from that Tag alone would lose both.
        const QByteArray unusual =
            R"({"id":"c_b","name":"画画","category":"自定义","isPreset":null,"color":"#fff"})";
        MemoryStorage storage;
        const QByteArray tags = "[" + plain + ',' + unusual + ']';
        storage.values.insert(StorageKeys::tags,
                              R"({"state":{"customTags":)" + tags + R"(},"version":0})");
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        TagStore store(storage, clock, random);
        // Still empty although the storage is filled: the saved tags appear once the event loop
        // has run.
        QVERIFY(store.customTags().isEmpty());

        QTRY_VERIFY(store.hasHydrated());
        const QList<Tag> expected = {
            {QStringLiteral("c_a"), QStringLiteral("散步"), QStringLiteral("自定义"), {}},
            {QStringLiteral("c_b"), QStringLiteral("画画"), QStringLiteral("自定义"), {}},
        };
        QCOMPARE(store.customTags(), expected);

        store.addTag(QStringLiteral("新"));
        store.removeTag(QStringLiteral("c_a"));
        // c_a is gone, the record of c_b is byte for byte what was stored, and the new tag follows
        // it.
        QCOMPARE(storage.values.value(StorageKeys::tags),
                 QByteArray(R"({"state":{"customTags":[)" + unusual +
                            R"(,{"id":"c_m5d4ruo0i","name":"新","category":"自定义"}]},)" +
                            R"("version":0})"));
    }

    // A state without customTags loads as an empty list, and the pinned member, unknown to the
    // store, survives the next write.
    void storedStateKeepsDefaultsAndUnknownMembers()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::tags, R"({"state":{"pinned":["p_work"]},"version":0})");
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        TagStore store(storage, clock, random);
        QTRY_VERIFY(store.hasHydrated());
        QVERIFY(store.customTags().isEmpty());

        store.addTag(QStringLiteral("散步"));
        QCOMPARE(storage.values.value(StorageKeys::tags),
                 QByteArray(R"({"state":{"customTags":[{"id":"c_m5d4ruo0i","name":"散步",)"
                            R"("category":"自定义"}],"pinned":["p_work"]},"version":0})"));
    }

    void otherVersionIsNotTaken()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::tags,
                              R"({"state":{"customTags":[{"id":"c_a","name":"散步",)"
                              R"("category":"自定义"}]},"version":1})");
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        SeededRandom random(1);
        TagStore store(storage, clock, random);
        // Must be set before the event loop runs, since the warning comes during hydration. The
        // test also fails if no such message arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("another version")));
        // Hydration still completes for a foreign version; the store then starts from its
        // defaults.
        QTRY_VERIFY(store.hasHydrated());
        QVERIFY(store.customTags().isEmpty());
        QCOMPARE(store.allTags().size(), 16);
        QVERIFY(!store.byId(QStringLiteral("c_a")));
    }
};

QTEST_GUILESS_MAIN(TestTagStore)
#include "tst_tagstore.moc"
