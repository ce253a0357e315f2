/*
 * Compares two ways of reading an export: ImportExportScan, which works straight on the bytes, and
 * the general JSON reader, whose result is taken as correct. Where the scan returns a file it has
 * to match the general one field by field, also when the text is cut into stretches of different
 * sizes. Where it returns nothing, JournalImport has to give what the general reader gives. Small
 * texts are assembled from raw JSON pieces, and larger ones come from a journal that the program's
 * own export code writes.
 */
#include "base/RandomSource.h"
#include "journal/ImportExportScan.h"
#include "journal/ImportJson.h"
#include "journal/JournalExport.h"
#include "journal/JournalImport.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "storage/json/JsonParse.h"
#include "support/HydratedStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QFile>
#include <QtTest>

namespace {

QByteArray exportFixture()
{
    QFile file(QStringLiteral(AURELO_TEST_DATA "/import/export.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture export.json");
    return file.readAll();
}

// An export whose one entry is `entry`, beside a custom tag.
QByteArray withEntry(const QByteArray &entry)
{
    // The argument goes between the brackets as it stands, so callers may pass several entries
    // joined by commas, or none at all.
    return R"({"app":"Velto","exportedAt":"2025-06-15T01:30:00.250Z","entries":[)" + entry +
           R"(],"customTags":[{"id":"c_1","name":"猫","category":"custom"}]})";
}

// Every argument is raw JSON, quotes included, which lets a test put a wrong type in a member,
// such as null for the note or a text for the score. The id and both times are the same in each
// entry.
QByteArray entry(const QByteArray &date, const QByteArray &score, const QByteArray &note = "\"\"",
                 const QByteArray &tags = "[]")
{
    return R"({"id":"m1","entryDate":)" + date + R"(,"score":)" + score + R"(,"note":)" + note +
           R"(,"tagIds":)" + tags +
           R"(,"createdAt":"2025-06-10T13:16:01.000Z","updatedAt":"2025-06-10T13:16:01.000Z"})";
}

// A journal of 60 days exported by the program itself, with a dozen custom tags, notes with
// escapes, and a note that reads like the start of an entry.
QByteArray exportedJournal()
{
    MemoryStorage storage;
    const FixedClock clock = clockAt("2025-06-10T08:00:00");
    SeededRandom random(5);
    auto mood = hydratedStore<MoodStore>(storage, clock, random);
    auto tags = hydratedStore<TagStore>(storage, clock, random);
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names.append(QStringLiteral("标签%1").arg(i));
    const QList<Tag> custom = tags->addTags(names);
    const QStringList notes = {QStringLiteral("晴"), QString(),
                               QStringLiteral("第一行\n\"引号\" \\ 😀"),
                               QStringLiteral("\n    {\n      \"id\": \"x")};
    // The days run from 2025-04-01 to 2025-05-30, and the scores go round from 1 to 10. An entry
    // gets zero to three tags: day 3 gets "p_work", the custom tag at index 4 and "p_work" again,
    // so a repeated tag id is covered as well.
    for (int day = 0; day < 60; ++day) {
        const QDate date = QDate(2025, 4, 1).addDays(day);
        QStringList tagIds;
        for (int t = 0; t < day % 4; ++t)
            tagIds.append(t % 2 ? custom.at((day + t) % custom.size()).id
                                : QStringLiteral("p_work"));
        mood->upsert(
            {date.toString(Qt::ISODate), day % 10 + 1, notes.at(day % notes.size()), tagIds});
    }
    return JournalExport::text(*mood, *tags, clock);
}

// `text` with the first `from` after `after` replaced by `to`.
QByteArray replacedOnce(QByteArray text, QByteArrayView after, QByteArrayView from,
                        QByteArrayView to)
{
    // The search starts at the first byte of `after`, so `from` may lie inside it, as when a date
    // is replaced by another. Finding nothing stops the run, since a test on unchanged text would
    // not show what its name says.
    const qsizetype at = text.indexOf(from, text.indexOf(after));
    if (at < 0)
        qFatal("nothing to replace");
    return text.replace(at, from.size(), to.toByteArray());
}

// What the general reader makes of `text`.
ImportFile generalRead(const QByteArray &text)
{
    const OrderedJson root = parseJson(text);
    // A text that is not recognised as an export is read as a backup instead, so `text` has to be
    // valid JSON of one form or the other.
    return ImportJson::isExport(root) ? ImportJson::readExport(root) : ImportJson::readBackup(root);
}

ImportFile refusal(QString error)
{
    ImportFile file;
    file.error = std::move(error);
    return file;
}

// A failed QCOMPARE returns from this helper alone. The test is still marked as failed, but its
// caller goes on.
void compareFiles(const ImportFile &scanned, const ImportFile &general)
{
    QCOMPARE(scanned.error, general.error);
    QCOMPARE(scanned.format, general.format);
    QCOMPARE(scanned.days, general.days);
    QCOMPARE(scanned.listedTagNames, general.listedTagNames);
    QCOMPARE(scanned.skipped, general.skipped);
    QCOMPARE(scanned.problems, general.problems);
    QCOMPARE(scanned.merged, general.merged);
}

} // namespace

// The export file read straight from its bytes gives what the general JSON reader gives, and
// every other form is left to that reader.
class TestImportExportScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void readsAsTheGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("export fixture") << exportFixture();
        // The tag list repeats "c_1" and names "c_missing", which the file does not define, so
        // both readers have to treat these ids alike.
        QTest::newRow("compact, escapes, emoji, leading U+FEFF") << withEntry(
            entry(R"("2025-06-10")", "7", "\"\\ufeff第一行\\n\\\"引号\\\" \\u00e9 😀 \\/ \\t\"",
                  R"(["c_1","p_rest","c_missing","c_1"])"));
        QTest::newRow("no such day")
            << withEntry(entry(R"("2025-02-30")", "7") + "," + entry(R"("2025-06-11")", "3"));
        QTest::newRow("date too long to show whole")
            << withEntry(entry(R"("这不是日期，这是一段很长很长很长很长很长的文字")", "7") + "," +
                         entry(R"("2025-06-11")", "3"));
        // Zero and 11 lie just outside the range and 10 is its upper end, so one entry of three
        // has a usable score.
        QTest::newRow("scores outside 1..10")
            << withEntry(entry(R"("2025-06-10")", "0") + "," + entry(R"("2025-06-11")", "11") +
                         "," + entry(R"("2025-06-12")", "10"));
        QTest::newRow("only bad entries") << withEntry(entry(R"("2025-13-01")", "5"));
        QTest::newRow("no entries") << withEntry({});
        // The same day comes first and last with another day between them, so comparing each date
        // with the one before it would not reveal the repeat.
        QTest::newRow("a date given twice, out of order")
            << withEntry(entry(R"("2025-06-10")", "7", R"("早")", R"(["c_1"])") + "," +
                         entry(R"("2025-06-08")", "2") + "," +
                         entry(R"("2025-06-10")", "8", R"("晚")", R"(["p_rest"])"));
        QTest::newRow("rising dates")
            << withEntry(entry(R"("2025-06-08")", "2") + "," + entry(R"("2025-06-09")", "4"));
    }

    void readsAsTheGeneralReader()
    {
        QFETCH(QByteArray, text);
        const std::optional<ImportFile> scanned = ImportExportScan::read(text);
        // An empty result means the scan leaves the text to the general reader. Bad entries are
        // not a reason for that: they are reported inside the returned file.
        QVERIFY(scanned.has_value());
        compareFiles(*scanned, generalRead(text));
    }

    // A large file's entries are read in stretches side by side: however it is cut, it reads as
    // the general reader reads it, skipped and merged entries counted in file order.
    void readsInStretchesAsTheGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray journal = exportedJournal();
        QTest::newRow("sixty days") << journal;
        // The innermost change is made first. 2025-05-01 becomes a second 2025-04-03, 2025-04-20
        // gets month 13, and a 1 is put before the score of 2025-05-10, which turns its 10 into
        // 110.
        QTest::newRow("a date given twice, a day that is not, a score out of range")
            << replacedOnce(
                   replacedOnce(replacedOnce(journal, "\"2025-05-01\"", "2025-05-01", "2025-04-03"),
                                "\"2025-04-20\"", "2025-04-20", "2025-13-20"),
                   "\"2025-05-10\"", "\"score\": ", "\"score\": 1");
        QTest::newRow("export fixture") << exportFixture();
    }

    void readsInStretchesAsTheGeneralReader()
    {
        QFETCH(QByteArray, text);
        const ImportFile general = generalRead(text);
        // The general reader has to accept the text, or the loop would merely compare two
        // refusals.
        QVERIFY(general.ok());
        // One byte asks for the smallest stretches, the middle sizes cut the journal in several
        // places, and 1 << 20 is far more than sixty short entries fill.
        for (const qsizetype stretchBytes : {1, 700, 4000, 1 << 20}) {
            const std::optional<ImportFile> scanned = ImportExportScan::read(text, 0, stretchBytes);
            QVERIFY2(scanned.has_value(), qPrintable(QString::number(stretchBytes)));
            compareFiles(*scanned, general);
        }
    }

    // A fault in the middle of a large file is found whichever stretch holds it.
    void refusesAFaultInAnyStretch_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray journal = exportedJournal();
        QTest::newRow("a member missing")
            << replacedOnce(journal, "\"2025-05-02\"", "\"score\": ", "\"mood\": ");
        // This puts unescaped line breaks into a note, which JSON forbids, followed by what looks
        // like the start of an entry. The journal already has the same words properly escaped in
        // some notes, and there they have to be read as text.
        QTest::newRow("an entry start inside a text") << replacedOnce(
            journal, "\"2025-04-25\"", "\"note\": \"", "\"note\": \"\n    {\n      \"id\": \"");
        QTest::newRow("a comma missing between entries")
            << replacedOnce(journal, "\"2025-04-12\"", "},\n", "}\n");
        // The byte 0xFF does not occur in valid UTF-8.
        QTest::newRow("not UTF-8 late in the file")
            << replacedOnce(journal, "\"2025-04-02\"", "\"note\": \"", "\"note\": \"\xff");
    }

    void refusesAFaultInAnyStretch()
    {
        QFETCH(QByteArray, text);
        // The refusal has to be the same for every size, so a stretch that reads well must not
        // hide the fault in another.
        for (const qsizetype stretchBytes : {1, 700, 4000, 1 << 20})
            QVERIFY2(!ImportExportScan::read(text, 0, stretchBytes).has_value(),
                     qPrintable(QString::number(stretchBytes)));
    }

    void leavesOtherFormsToTheGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("another app")
            << QByteArray(withEntry(entry(R"("2025-06-10")", "7"))).replace("Velto", "Other");
        // Still the number seven, but not written as a plain whole number, so the scan steps back
        // instead of judging it.
        QTest::newRow("score as a fraction") << withEntry(entry(R"("2025-06-10")", "7.0"));
        QTest::newRow("score as a text") << withEntry(entry(R"("2025-06-10")", R"("7")"));
        QTest::newRow("negative score") << withEntry(entry(R"("2025-06-10")", "-3"));
        QTest::newRow("note of another type") << withEntry(entry(R"("2025-06-10")", "7", "null"));
        QTest::newRow("lone surrogate half")
            << withEntry(entry(R"("2025-06-10")", "7", R"("\ud83d")"));
        // Valid JSON with the same members, but "exportedAt" comes before "app"; the scan relies
        // on the order the program writes.
        QTest::newRow("members in another order")
            << QByteArray(R"({"exportedAt":"x","app":"Velto","entries":[],"customTags":[]})");
        QTest::newRow("a member more")
            << QByteArray(withEntry(entry(R"("2025-06-10")", "7"))).replace("}]}", "}],\"x\":1}");
        QTest::newRow("not UTF-8") << withEntry(entry(R"("2025-06-10")", "7", "\"\xff\""));
        // Dropping the last three bytes removes "}]}", which leaves the tag, its list and the
        // whole object open.
        QTest::newRow("text left open") << withEntry(entry(R"("2025-06-10")", "7")).chopped(3);
        QTest::newRow("trailing text") << withEntry(entry(R"("2025-06-10")", "7")) + " x";
    }

    void leavesOtherFormsToTheGeneralReader()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!ImportExportScan::read(text).has_value());
        // The import still reads it as before.
        const ImportFile general = parseJson(text).is_discarded()
                                       ? refusal(ImportJson::syntaxError(text))
                                       : generalRead(text);
        // Whatever the scan leaves has to come out of the full import unchanged: the general
        // reader's days and error for valid JSON, and the syntax error for text that does not
        // parse.
        const ImportFile read = JournalImport::read(text);
        QCOMPARE(read.error, general.error);
        QCOMPARE(read.days, general.days);
    }
};

QTEST_MAIN(TestImportExportScan)
#include "tst_importexportscan.moc"
