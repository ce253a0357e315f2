/*
 * Builds journals, renders them with JournalCsv and compares the bytes with a golden file or
 * literals. Whole exports take their entries and tag names from a JournalContext, or from stores
 * hydrated out of a handwritten envelope when odd keys are wanted. The helpers textField and
 * joinTagNames are also driven alone by tables, one case per rule. One test parses its output
 * again with CsvReader to show that guarded cells leave the rows whole.
 */
#include "journal/CsvReader.h"
#include "journal/JournalCsv.h"
#include "storage/StorageKeys.h"
#include "support/HydratedStore.h"
#include "support/Golden.h"
#include "support/JournalContext.h"

#include <QTest>

// The table export, byte for byte: the mark and header, oldest day first, tag names, quoting,
// and cells a spreadsheet would otherwise run as formulas.
class TestJournalCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void journalWithQuotesFormulasAndTags()
    {
        JournalContext j;
        TagStore &tags = j.context.tags();
        // The first name holds the character that separates tag names in a cell, and the next
        // begins with a formula sign, so both the escaping and the guard are exercised through
        // real tags.
        const Tag tea = tags.addTag(QStringLiteral("咖啡|茶"));
        const Tag overtime = tags.addTag(QStringLiteral("-加班"));
        const Tag gone = tags.addTag(QStringLiteral("旧标签"));
        // Saved out of date order; one day deleted, one tag deleted.
        j.record(0, 6, QString(), {QStringLiteral("p_work"), gone.id});
        j.record(3, 9, QStringLiteral("和\"小猫\"晒太阳, 一整个下午🐱\n真好"),
                 {QStringLiteral("p_fun"), tea.id});
        j.record(4, 5, QStringLiteral("删掉的一天"));
        j.record(1, 1, QStringLiteral("@所有人, 今天很糟"));
        j.record(2, 3, QStringLiteral("=SUM(A1:A2)"), {overtime.id, QStringLiteral("p_stress")});
        j.context.mood().remove(j.day(4));
        // Removed only after day 0 was saved with it, so the export meets a tag that existed when
        // the entry was recorded and no longer does.
        tags.removeTag(gone.id);

        QCOMPARE_GOLDEN(QStringLiteral("export.csv"),
                        JournalCsv::text(j.context.mood(), j.context.tags()));
    }

    // Keys an older version could store: each is a cell like any other, guarded and quoted, so
    // no line is split and no formula runs.
    void storedKeysAreGuardedCells()
    {
        // The odd text is both the object key and the entryDate, so the two agree as they do in an
        // ordinary record.
        const auto entry = [](const char *key) -> QByteArray {
            return "\"" + QByteArray(key) + "\":{\"id\":\"a\",\"entryDate\":\"" + key +
                   "\",\"score\":5,\"note\":\"n\",\"tagIds\":[],\"createdAt\":\"t\","
                   "\"updatedAt\":\"t\"}";
        };
        // The doubled backslashes leave JSON escapes in the text, which parsing turns into a real
        // CR and LF inside the key.
        MemoryStorage storage(StorageKeys::mood,
                              "{\"state\":{\"entries\":{" + entry("=1+1") + "," +
                                  entry("2025-06\\r\\n-01") + "," + entry("2025-06-02") +
                                  "},\"deletedDates\":[]},\"version\":0}");
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(1);
        auto mood = hydratedStore<MoodStore>(storage, clock, random);
        auto tags = hydratedStore<TagStore>(storage, clock, random);
        QCOMPARE(mood->entries().size(), 3);
        const QByteArray text = JournalCsv::text(*mood, *tags);
        // The line breaks on both sides tie the match to a complete row. The empty cell between
        // the two commas is the tag list.
        QVERIFY(text.contains("\r\n'=1+1,5,,n\r\n"));
        QVERIFY(text.contains("\r\n\"2025-06\r\n-01\",5,,n\r\n"));
        const CsvReader::Table parsed = CsvReader::parse(text);
        // The header and three entries. A line break that escaped its quotes would add a record or
        // change a count of four fields.
        QCOMPARE(parsed.records.size(), size_t(4));
        for (const CsvReader::Record &record : parsed.records)
            QCOMPARE(record.count, 4);
    }

    void emptyJournalIsTheHeaderAlone()
    {
        JournalContext j;
        // The literal is split after the mark because the d of "date" is a hex digit and would
        // otherwise be read as part of the last escape.
        QCOMPARE(JournalCsv::text(j.context.mood(), j.context.tags()),
                 QByteArrayLiteral("\xEF\xBB\xBF"
                                   "date,score,tags,note\r\n"));
    }

    void textField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("plain Chinese") << u"晴天"_qs << QByteArray("晴天");
        QTest::newRow("comma") << u"累,但开心"_qs << QByteArray("\"累,但开心\"");
        QTest::newRow("quote") << u"他说\"好\""_qs << QByteArray("\"他说\"\"好\"\"\"");
        QTest::newRow("line feed") << u"一\n二"_qs << QByteArray("\"一\n二\"");
        QTest::newRow("CR LF") << u"一\r\n二"_qs << QByteArray("\"一\r\n二\"");
        QTest::newRow("equals") << u"=1+1"_qs << QByteArray("'=1+1");
        QTest::newRow("plus") << u"+86 电话"_qs << QByteArray("'+86 电话");
        QTest::newRow("minus") << u"-_-"_qs << QByteArray("'-_-");
        QTest::newRow("at") << u"@某人"_qs << QByteArray("'@某人");
        QTest::newRow("tab") << u"\t缩进"_qs << QByteArray("'\t缩进");
        // The guard goes on first and the quotes around it, since the cell still contains a CR. A
        // tab, in the row above, is guarded but needs no quotes.
        QTest::newRow("carriage return") << u"\r开头"_qs << QByteArray("\"'\r开头\"");
        QTest::newRow("formula with comma") << u"=A1,B1"_qs << QByteArray("\"'=A1,B1\"");
        QTest::newRow("sign inside only") << u"1+1=2"_qs << QByteArray("1+1=2");
        QTest::newRow("apostrophe first") << u"'引号"_qs << QByteArray("'引号");
        // A second apostrophe is added so that taking one off again gives the original text.
        // Without it "'=1" and "=1" would export alike.
        QTest::newRow("apostrophe before a formula") << u"'=1"_qs << QByteArray("''=1");
    }
    void textField()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, field);
        QCOMPARE(JournalCsv::textField(value), field);
    }

    void joinTagNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("two") << QStringList{u"工作"_qs, u"睡眠"_qs} << u"工作|睡眠"_qs;
        QTest::newRow("separator in a name")
            << QStringList{u"咖啡|茶"_qs, u"猫"_qs} << u"咖啡\\|茶|猫"_qs;
        // The backslash must be doubled as well: left single, the joined text would be a\|b, which
        // reads as one name with an escaped separator.
        QTest::newRow("backslash in a name") << QStringList{u"a\\"_qs, u"b"_qs} << u"a\\\\|b"_qs;
    }
    void joinTagNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, joined);
        QCOMPARE(JournalCsv::joinTagNames(names), joined);
    }
};

QTEST_GUILESS_MAIN(TestJournalCsv)
#include "tst_journalcsv.moc"
