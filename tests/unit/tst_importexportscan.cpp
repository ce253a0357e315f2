#include "journal/ImportExportScan.h"
#include "journal/ImportJson.h"
#include "journal/JournalImport.h"
#include "storage/json/JsonParse.h"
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
    return R"({"app":"Velto","exportedAt":"2025-06-15T01:30:00.250Z","entries":[)" + entry +
           R"(],"customTags":[{"id":"c_1","name":"猫","category":"custom"}]})";
}

QByteArray entry(const QByteArray &date, const QByteArray &score, const QByteArray &note = "\"\"",
                 const QByteArray &tags = "[]")
{
    return R"({"id":"m1","entryDate":)" + date + R"(,"score":)" + score + R"(,"note":)" + note +
           R"(,"tagIds":)" + tags +
           R"(,"createdAt":"2025-06-10T13:16:01.000Z","updatedAt":"2025-06-10T13:16:01.000Z"})";
}

// What the general reader makes of `text`.
ImportFile generalRead(const QByteArray &text)
{
    const OrderedJson root = parseJson(text);
    return ImportJson::isExport(root) ? ImportJson::readExport(root) : ImportJson::readBackup(root);
}

ImportFile refusal(QString error)
{
    ImportFile file;
    file.error = std::move(error);
    return file;
}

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
        QTest::newRow("compact, escapes, emoji, leading U+FEFF") << withEntry(
            entry(R"("2025-06-10")", "7", "\"\\ufeff第一行\\n\\\"引号\\\" \\u00e9 😀 \\/ \\t\"",
                  R"(["c_1","p_rest","c_missing","c_1"])"));
        QTest::newRow("no such day")
            << withEntry(entry(R"("2025-02-30")", "7") + "," + entry(R"("2025-06-11")", "3"));
        QTest::newRow("date too long to show whole")
            << withEntry(entry(R"("这不是日期，这是一段很长很长很长很长很长的文字")", "7") + "," +
                         entry(R"("2025-06-11")", "3"));
        QTest::newRow("scores outside 1..10")
            << withEntry(entry(R"("2025-06-10")", "0") + "," + entry(R"("2025-06-11")", "11") +
                         "," + entry(R"("2025-06-12")", "10"));
        QTest::newRow("only bad entries") << withEntry(entry(R"("2025-13-01")", "5"));
        QTest::newRow("no entries") << withEntry({});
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
        QVERIFY(scanned.has_value());
        compareFiles(*scanned, generalRead(text));
    }

    void leavesOtherFormsToTheGeneralReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("another app")
            << QByteArray(withEntry(entry(R"("2025-06-10")", "7"))).replace("Velto", "Other");
        QTest::newRow("score as a fraction") << withEntry(entry(R"("2025-06-10")", "7.0"));
        QTest::newRow("score as a text") << withEntry(entry(R"("2025-06-10")", R"("7")"));
        QTest::newRow("negative score") << withEntry(entry(R"("2025-06-10")", "-3"));
        QTest::newRow("note of another type") << withEntry(entry(R"("2025-06-10")", "7", "null"));
        QTest::newRow("lone surrogate half")
            << withEntry(entry(R"("2025-06-10")", "7", R"("\ud83d")"));
        QTest::newRow("members in another order")
            << QByteArray(R"({"exportedAt":"x","app":"Velto","entries":[],"customTags":[]})");
        QTest::newRow("a member more")
            << QByteArray(withEntry(entry(R"("2025-06-10")", "7"))).replace("}]}", "}],\"x\":1}");
        QTest::newRow("not UTF-8") << withEntry(entry(R"("2025-06-10")", "7", "\"\xff\""));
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
        const ImportFile read = JournalImport::read(text);
        QCOMPARE(read.error, general.error);
        QCOMPARE(read.days, general.days);
    }
};

QTEST_MAIN(TestImportExportScan)
#include "tst_importexportscan.moc"
