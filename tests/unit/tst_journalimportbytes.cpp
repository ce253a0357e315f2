#include "journal/ImportJson.h"
#include "journal/JournalImport.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "storage/StorageKeys.h"
#include "storage/json/JsonParse.h"
#include "support/JournalContext.h"

#include <QFile>
#include <QtTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(AURELO_TEST_DATA "/import/") + name);
    // Ends the whole run, since an unopened file would otherwise go on as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// An export of `entries`, with the custom tags c_1 "猫" and c_2 "咖啡".
QByteArray exportOf(const QByteArray &entries)
{
    return R"({"app":"Velto","exportedAt":"2025-06-15T01:30:00.250Z","entries":[)" + entries +
           R"(],"customTags":[{"id":"c_1","name":"猫","category":"custom"},)"
           R"({"id":"c_2","name":"咖啡","category":"custom"}]})";
}

// `note` and `tags` are JSON text spliced in as they stand, so a note brings its own quotes and
// escapes. Entries built here share one id and one pair of timestamps; the date tells them apart.
QByteArray entry(const QByteArray &date, int score, const QByteArray &note = "\"\"",
                 const QByteArray &tags = "[]")
{
    return R"({"id":"m1","entryDate":")" + date + R"(","score":)" + QByteArray::number(score) +
           R"(,"note":)" + note + R"(,"tagIds":)" + tags +
           R"(,"createdAt":"2025-06-10T13:16:01.000Z","updatedAt":"2025-06-10T13:16:01.000Z"})";
}

// A journal with an entry on 2025-06-09, a queued deletion of 2025-06-10 and a custom tag "咖啡".
struct Journal : JournalContext
{
    Journal()
    {
        // Has the same name as the file's c_2, so an import meets one tag name that is already
        // here and one, 猫, that is new.
        context.tags().addTag(QStringLiteral("咖啡"));
        record(6, 3, QStringLiteral("我的记录"), {QStringLiteral("p_work")});
        // Saving the day and then removing it is what puts its date among the deletions.
        context.mood().upsert({QStringLiteral("2025-06-10"), 5, {}, {}});
        context.mood().remove(QStringLiteral("2025-06-10"));
        // A time read from the clock after this differs from those read during the setup, so an
        // import that kept an old time would show.
        clock.advanceMSecs(60'000);
    }
    QByteArray stored(const QString &key) const { return storage.values.value(key); }
};

// The import as a list of drafts handed to putAll, each tag by the id of the first tag of its name.
void importThroughDrafts(const ImportFile &file, ConflictChoice choice, MoodStore &mood,
                         TagStore &tags)
{
    // Has to come before addTags: the new tag names are worked out against the tags the store
    // holds at this moment.
    const ImportPreview preview = JournalImport::preview(file, mood, tags, choice);
    tags.addTags(preview.newTagNames);
    QHash<QString, QString> ids;
    for (const Tag &tag : tags.allTags()) {
        // Keeps the id met first when two tags share a name; a plain insert would let the last one
        // win.
        if (!ids.contains(tag.name))
            ids.insert(tag.name, tag.id);
    }
    QList<MoodStore::Draft> drafts;
    for (const ImportedDay &day : file.days) {
        // Nothing is saved until putAll below, so this sees the journal as it was before the
        // import. A date that is only in the deletions is no conflict here and gets its draft.
        if (choice == ConflictChoice::KeepMine && mood.entries().contains(day.date))
            continue;
        QStringList tagIds;
        for (const QString &name : day.tagNames)
            tagIds.append(ids.value(name));
        drafts.append({day.date, day.score, day.note, tagIds});
    }
    mood.putAll(drafts);
}

} // namespace

// An import stores, byte for byte, what saving its days one draft after another stores (a
// restore: what the same file read as texts stores): the days go from the file's bytes into the
// journal without becoming texts, and lose nothing.
class TestJournalImportBytes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void storesWhatDraftsStore_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("takeImported");
        // The notes are escaped twice, once for C++ and once for JSON: \\n here reaches the reader
        // as the two characters \n. The tag lists also hold an id given twice and one, c_missing,
        // that customTags does not define.
        const QList<QPair<const char *, QByteArray>> files = {
            {"export fixture", fixture(QStringLiteral("export.json"))},
            {"escapes, emoji, a tag named as one here",
             exportOf(entry("2025-06-09", 7,
                            "\"\\ufeff第一行\\n\\\"引号\\\" \\u00e9 😀 \\/ \\t\\\\\"",
                            R"(["c_2","p_rest","c_missing","c_1","c_2"])") +
                      "," + entry("2025-06-10", 2, R"("")", R"(["c_1"])"))},
            {"an escaped surrogate pair",
             exportOf(entry("2025-06-09", 8, R"("笑\ud83d\ude00")", R"(["c_1"])"))},
            {"dates falling",
             exportOf(entry("2025-06-11", 4, R"("晚")") + "," + entry("2025-06-10", 6) + "," +
                      entry("2025-06-09", 9, R"("早")", R"(["c_2"])"))},
            {"a date twice, merged",
             exportOf(entry("2025-06-10", 7, R"("早")", R"(["c_1"])") + "," +
                      entry("2025-06-08", 2) + "," +
                      entry("2025-06-10", 8, R"("晚\n")", R"(["p_rest","c_1"])"))},
            {"our CSV", fixture(QStringLiteral("aurelo.csv"))},
            {"a backup", fixture(QStringLiteral("backup.json"))},
        };
        // Seven files with two choices each give 14 rows.
        for (const auto &[name, bytes] : files) {
            QTest::addRow("%s, keep mine", name) << bytes << false;
            QTest::addRow("%s, take imported", name) << bytes << true;
        }
    }

    void storesWhatDraftsStore()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, takeImported);
        const ConflictChoice choice =
            takeImported ? ConflictChoice::TakeImported : ConflictChoice::KeepMine;
        const ImportFile file = JournalImport::read(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));

        Journal imported;
        Journal drafted;
        QCOMPARE(imported.stored(StorageKeys::mood), drafted.stored(StorageKeys::mood));
        const ImportResult result =
            JournalImport::apply(file, choice, imported.context.mood(), imported.context.tags());
        QVERIFY2(result.ok(), qPrintable(result.error));
        if (file.format == ImportFormat::AureloExport) {
            // A restore keeps ids and times, which drafts cannot carry: the file read the
            // general way, as texts, stores the same.
            const ImportFile general = ImportJson::readExport(parseJson(bytes));
            QVERIFY2(general.ok(), qPrintable(general.error));
            QVERIFY(JournalImport::apply(general, choice, drafted.context.mood(),
                                         drafted.context.tags())
                        .ok());
        } else {
            importThroughDrafts(file, choice, drafted.context.mood(), drafted.context.tags());
        }

        QCOMPARE(imported.stored(StorageKeys::tags), drafted.stored(StorageKeys::tags));
        QCOMPARE(imported.stored(StorageKeys::mood), drafted.stored(StorageKeys::mood));
        QCOMPARE(imported.context.mood().entries(), drafted.context.mood().entries());
        QCOMPARE(imported.context.mood().deletedDates(), drafted.context.mood().deletedDates());
        // Both remember the same dates as saved since a mark taken before the import.
        QCOMPARE(imported.context.mood().changeMark(), drafted.context.mood().changeMark());
    }

    void readsNotesAndTagsOfTheFile()
    {
        const ImportFile file = JournalImport::read(
            exportOf(entry("2025-06-09", 7, R"("a\"b\\c\u00e9😀")", R"(["c_2","c_1","c_2"])")));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.days.size(), 1);
        QCOMPARE(file.days.noteAt(0), QByteArrayView("a\"b\\c\xc3\xa9\xf0\x9f\x98\x80"));
        const ImportedDay day = file.days.first();
        QCOMPARE(day.note, QStringLiteral("a\"b\\cé😀"));
        // Ids become names in the order they first appear, and a repeat is dropped: c_2, c_1, c_2
        // gives 咖啡, 猫.
        QCOMPARE(day.tagNames, (QStringList{QStringLiteral("咖啡"), QStringLiteral("猫")}));
    }
};

QTEST_MAIN(TestJournalImportBytes)
#include "tst_journalimportbytes.moc"
