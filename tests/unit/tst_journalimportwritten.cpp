/*
 * Each note spelling is put into a small export, which is then imported twice into journals that
 * start out the same. One import applies the file as read from its bytes, the other applies the
 * file parsed to JSON first, with its notes decoded to texts. The stored bytes and the loaded
 * entries of the two journals must then agree. The data table also says which spellings the byte
 * reader may hand on undecoded.
 */
#include "journal/ImportJson.h"
#include "journal/JournalImport.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "storage/StorageKeys.h"
#include "storage/json/JsonParse.h"
#include "support/JournalContext.h"

#include <QtTest>

namespace {

// `note` is spliced in as it stands, so it must be a complete JSON string with its quotes. The
// second day has a fixed plain note, so the note under test is followed by another entry.
QByteArray exportWithNote(const QByteArray &note)
{
    return R"({"app":"Velto","exportedAt":"2025-06-15T01:30:00.250Z","entries":[)"
           R"({"id":"m1","entryDate":"2025-06-09","score":7,"note":)" +
           note +
           R"(,"tagIds":["c_1"],"createdAt":"2025-06-10T13:16:01.000Z",)"
           R"("updatedAt":"2025-06-10T13:16:01.000Z"},)"
           R"({"id":"m2","entryDate":"2025-06-11","score":3,"note":"平常的一天",)"
           R"("tagIds":[],"createdAt":"2025-06-11T13:16:01.000Z",)"
           R"("updatedAt":"2025-06-11T13:16:01.000Z"}],)"
           R"("customTags":[{"id":"c_1","name":"猫","category":"custom"}]})";
}

// An empty journal, or one that already holds 2025-06-09 and has 2025-06-10 queued as deleted.
struct Journal : JournalContext
{
    explicit Journal(bool holdsDays)
    {
        if (holdsDays) {
            record(6, 3, QStringLiteral("我的记录"), {QStringLiteral("p_work")});
            context.mood().upsert({QStringLiteral("2025-06-10"), 5, {}, {}});
            context.mood().remove(QStringLiteral("2025-06-10"));
        }
        // Both journals of a test move on by the same amount, so a time taken from this clock
        // during import cannot make their stored bytes differ.
        clock.advanceMSecs(60'000);
    }
    QByteArray stored() const { return storage.values.value(StorageKeys::mood); }
};

} // namespace

// A note the export holds in the very form the journal writes is stored as the file has it;
// any other form is decoded and written anew. Either way the journal stores what importing the
// same days read as texts stores.
class TestJournalImportWritten : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void storesNotesOfEveryForm_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("holdsDays");
        struct Row
        {
            const char *name;
            QByteArray note;
            QString text;
            bool copied;
        };
        const QList<Row> rows = {
            {"short escapes", "\"一\\n二\\t\\\"三\\\"\\\\\\r\\b\\f\"",
             QStringLiteral("一\n二\t\"三\"\\\r\b\f"), true},
            {"controls as \\u00xx", "\"a\\u0001b\\u001fc\\u0000\"",
             QStringLiteral("a\u0001b\u001fc") + QChar(0), true},
            {"raw UTF-8 and line separator", "\"é😀\xe2\x80\xa8末\"", QStringLiteral("é😀\u2028末"),
             true},
            {"an escaped slash", "\"a\\/b\\n\"", QStringLiteral("a/b\n"), false},
            {"a letter escaped", "\"caf\\u00e9\"", QStringLiteral("café"), false},
            {"line separator escaped", "\"a\\u2028b\"", QStringLiteral("a\u2028b"), false},
            {"control in capitals", "\"a\\u001Fb\"", QStringLiteral("a\u001fb"), false},
            {"newline as \\u000a", "\"a\\u000ab\"", QStringLiteral("a\nb"), false},
            {"an escaped surrogate pair", "\"笑\\uD83D\\uDE00\"", QStringLiteral("笑😀"), false},
        };
        for (const Row &row : rows) {
            QTest::addRow("%s, empty journal", row.name)
                << row.note << row.text << row.copied << false;
            QTest::addRow("%s, journal with days", row.name)
                << row.note << row.text << row.copied << true;
        }
    }

    void storesNotesOfEveryForm()
    {
        QFETCH(QByteArray, note);
        QFETCH(QString, text);
        QFETCH(bool, copied);
        QFETCH(bool, holdsDays);
        const ImportFile file = JournalImport::read(exportWithNote(note));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.days.size(), 2);
        QCOMPARE(file.days.first().note, text);
        QCOMPARE(file.days.noteJsonAt(0).has_value(), copied);
        if (copied)
            QCOMPARE(*file.days.noteJsonAt(0), QByteArrayView(note).sliced(1, note.size() - 2));

        Journal imported(holdsDays);
        Journal drafted(holdsDays);
        // With `KeepMine`, a journal that already holds 2025-06-09 would keep its own note, and
        // the one under test would not be stored.
        const ImportResult result = JournalImport::apply(
            file, ConflictChoice::TakeImported, imported.context.mood(), imported.context.tags());
        QVERIFY2(result.ok(), qPrintable(result.error));
        // A restore keeps the entries' ids and times, which drafts cannot carry: the file read
        // the general way, its note decoded to a text, must store the same.
        const ImportFile general = ImportJson::readExport(parseJson(exportWithNote(note)));
        QVERIFY2(general.ok(), qPrintable(general.error));
        // Confirms that the second import has no undecoded note to copy; otherwise both journals
        // could be filled the same way and the comparison would prove little.
        QVERIFY(!general.days.noteJsonAt(0));
        QVERIFY(JournalImport::apply(general, ConflictChoice::TakeImported,
                                     drafted.context.mood(), drafted.context.tags())
                    .ok());

        QCOMPARE(imported.stored(), drafted.stored());
        QCOMPARE(imported.context.mood().entries(), drafted.context.mood().entries());
        // Two journals that both lost or garbled the note would still be equal, so the saved text
        // is also checked against the expected one.
        const auto saved = imported.context.mood().getByDate(QStringLiteral("2025-06-09"));
        QVERIFY(saved);
        QCOMPARE(saved->note(), text);
    }
};

QTEST_MAIN(TestJournalImportWritten)
#include "tst_journalimportwritten.moc"
