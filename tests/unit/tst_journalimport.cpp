/*
 * Reads journal files of several kinds through JournalImport and checks what arrives. Reading
 * gives an ImportFile with days, problems and guessed columns, and touches no journal; preview
 * then compares it with the mood and tag stores, and apply writes it into them under a
 * ConflictChoice. Tests of the formats stop at the ImportFile, later ones go on to preview or
 * apply, and the round trips start from the program's own CSV or JSON export. A file that failed
 * to read may still be handed to apply, which passes the error on and leaves the stores unchanged.
 */
#include "base/RandomSource.h"
#include "journal/CsvReader.h"
#include "storage/FileStorage.h"
#include "journal/ImportDays.h"
#include "journal/JournalCsv.h"
#include "journal/JournalExport.h"
#include "journal/JournalImport.h"
#include "storage/StorageKeys.h"
#include "program/AppContext.h"
#include "support/Draws.h"
#include "support/JournalContext.h"
#include "support/TestSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets the enum be a column type in detectsFromContent_data. The macro has to stand outside any
// namespace and before that use.
Q_DECLARE_METATYPE(ImportFormat)

using namespace Qt::Literals::StringLiterals;

namespace {

// AURELO_TEST_DATA must be a string literal, because it is joined to "/import/" by literal
// concatenation at compile time.
QString fixturePath(const QString &name)
{
    return QStringLiteral(AURELO_TEST_DATA "/import/") + name;
}

// Ends the whole run when the file cannot be opened. An empty result would look like an empty
// import, which has an error of its own, and QVERIFY cannot be used in a function that returns a
// value.
QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Tags are given by name, not id, since that is how a file's days carry them before apply matches
// them to the journal's tags.
ImportedDay day(const char *date, int score, const QString &note = {}, const QStringList &tags = {})
{
    return {QString::fromLatin1(date), score, note, tags};
}

// Each entry as date, score, note and tag names: what an import promises to bring over.
QStringList describe(const MoodStore &mood, const TagStore &tags)
{
    QStringList rows;
    for (const MoodEntry &entry : mood.all()) {
        QStringList names;
        // An id without a tag is shown with a question mark in front, so a lost tag makes the rows
        // differ instead of vanishing from both sides.
        for (const QString &id : entry.tagIds())
            names.append(tags.byId(id) ? tags.byId(id)->name : QStringLiteral("?") + id);
        // Note and tag names go in through one arg call, which fills both places at once; a note
        // containing "%4" is therefore not taken for a placeholder.
        rows.append(QStringLiteral("%1 %2 %3 [%4]")
                        .arg(entry.entryDate())
                        .arg(entry.score())
                        .arg(entry.note(), names.join(u',')));
    }
    return rows;
}

QStringList customNames(const TagStore &tags)
{
    QStringList names;
    for (const Tag &tag : tags.customTags())
        names.append(tag.name);
    return names;
}

// Counts from the moment the storage was made, so callers take the number before the step they
// test and compare the difference.
int writesOf(const MemoryStorage &storage, const QString &key)
{
    return int(std::count_if(storage.writes.cbegin(), storage.writes.cend(),
                             [&key](const auto &write) { return write.first == key; }));
}

} // namespace

// Reading other files into the journal: each format, how the kind of file is told, the score
// table, the preview, the two ways with days already recorded, and refusals that change nothing.
class TestJournalImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void readsOwnExport()
    {
        const ImportFile file = JournalImport::read(fixture(QStringLiteral("export.json")));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.format, ImportFormat::AureloExport);
        // The entry tagged with an id no tag of the file has keeps its other tags; the days
        // come in the order the journal held them, by createdAt.
        const QList<ImportedDay> expected = {
            day("2025-06-08", 4, QStringLiteral("早点睡了"), {QStringLiteral("睡眠")}),
            day("2025-06-10", 9, QStringLiteral("和\"小猫\"晒太阳\n一整个下午\\"),
                {QStringLiteral("猫"), QStringLiteral("咖啡"), QStringLiteral("休息")}),
            day("2025-06-09", 6),
        };
        QCOMPARE(file.days, expected);
        // The list holds the file's custom tags whether or not a day uses them: 散步 is on no day
        // above, while 睡眠 and 休息 are used but not listed.
        QCOMPARE(file.listedTagNames, (QStringList{QStringLiteral("咖啡"), QStringLiteral("猫"),
                                                   QStringLiteral("散步")}));
        QCOMPARE(file.skipped, 0);
        // The program's own scores are taken as they stand; through the five-level table the 4
        // above would have become 8.
        QVERIFY(!file.usedScoreTable);
        QVERIFY(!file.columns);
    }

    void readsOwnCsv()
    {
        const ImportFile file = JournalImport::read(fixture(QStringLiteral("aurelo.csv")));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.format, ImportFormat::AureloCsv);
        QCOMPARE(file.scale, ScoreScale::TenLevel);
        QVERIFY(file.columns);
        QCOMPARE(file.columns->header.first(), QStringLiteral("date"));
        // Column positions count from 0, in the order date, score, tags, note.
        QCOMPARE((QList<int>{file.columns->date, file.columns->score, file.columns->tags,
                             file.columns->note}),
                 (QList<int>{0, 1, 2, 3}));
        const QList<ImportedDay> expected = {
            day("2025-06-08", 4, QStringLiteral("早点睡了"),
                {QStringLiteral("睡眠"), QStringLiteral("咖啡")}),
            day("2025-06-09", 6),
            day("2025-06-10", 9, QStringLiteral("和\"小猫\"晒太阳\n一整个下午, 真好"),
                {QStringLiteral("休息"), QStringLiteral("猫")}),
        };
        QCOMPARE(file.days, expected);
    }

    void readsOtherCsvWithMoodWords()
    {
        const ImportFile file = JournalImport::read(fixture(QStringLiteral("other-words.csv")));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.format, ImportFormat::OtherCsv);
        // The guess is checked through the header's text, which is also what the preview shows to
        // the user.
        QCOMPARE(file.columns->nameOf(file.columns->date), QStringLiteral("full_date"));
        QCOMPARE(file.columns->nameOf(file.columns->score), QStringLiteral("mood"));
        QCOMPARE(file.columns->nameOf(file.columns->tags), QStringLiteral("activities"));
        QCOMPARE(file.columns->nameOf(file.columns->note), QStringLiteral("note"));
        QVERIFY(file.usedScoreTable);
        // 2025-05-02 comes twice: meh (6) and good (8) make 7, notes and tags joined.
        const QList<ImportedDay> expected = {
            day("2025-04-30", 2, QStringLiteral("Rough day")),
            day("2025-05-02", 7, QStringLiteral("Early start"),
                {QStringLiteral("work"), QStringLiteral("coffee")}),
            day("2025-05-03", 10, QStringLiteral("Hiked all day"),
                {QStringLiteral("friends"), QStringLiteral("运动"), QStringLiteral("coffee")}),
        };
        QCOMPARE(file.days, expected);
        // Counts rows folded into an earlier one, so two rows of one date give 1, not 2.
        QCOMPARE(file.merged, 1);
        QCOMPARE(file.skipped, 3);
        // Each problem names the row by its place in the file, header included, so the user can
        // find it. These three rows are the ones counted as skipped.
        QCOMPARE(file.problems, (QStringList{QStringLiteral("第 5 行：日期「2025-13-01」无法识别"),
                                             QStringLiteral("第 6 行：日期「05/01/2025」无法识别"),
                                             QStringLiteral("第 7 行：心情「sleepy」无法识别")}));
    }

    void readsOtherCsvWithChineseHeaderAndNumbers()
    {
        const QByteArray bytes = fixture(QStringLiteral("other-numbers.csv"));
        const ImportFile file = JournalImport::read(bytes);
        QVERIFY2(file.ok(), qPrintable(file.error));
        // The scale is worked out from the file itself here, so 5, 1 and 3 turn into 10, 2 and 6.
        QCOMPARE(file.scale, ScoreScale::FiveLevel);
        const QList<ImportedDay> expected = {
            day("2025-04-01", 10, QStringLiteral("第一天"),
                {QStringLiteral("工作"), QStringLiteral("咖啡")}),
            day("2025-04-02", 2),
            day("2025-04-03", 6, {}, {QStringLiteral("朋友")}),
        };
        QCOMPARE(file.days, expected);

        // The user says the numbers are out of ten, and that the diary column is not a note.
        ImportOptions options;
        options.scale = ScoreScale::TenLevel;
        // The columns found by the first read are edited and handed back, so only the changed
        // choice differs from the guess.
        options.columns = file.columns;
        // -1 stands for a column the file does not have or should not use.
        options.columns->note = -1;
        const ImportFile again = JournalImport::read(bytes, options);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QVERIFY(!again.usedScoreTable);
        // The same cell that gave 10 now stays 5, and the note is empty because its column was
        // given up.
        QCOMPARE(again.days.first(),
                 day("2025-04-01", 5, {}, {QStringLiteral("工作"), QStringLiteral("咖啡")}));
        QCOMPARE(again.columns->note, -1);
    }

    void readsJsonBackup()
    {
        const ImportFile file = JournalImport::read(fixture(QStringLiteral("backup.json")));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.format, ImportFormat::JsonBackup);
        // [4, 5] is 8 and 10 on the table, 9 their mean.
        const QList<ImportedDay> expected = {
            day("2025-03-01", 9, QStringLiteral("上午不错\n\n下午更好"),
                {QStringLiteral("朋友"), QStringLiteral("coffee")}),
            day("2025-03-02", 4, QStringLiteral("有点累")),
            day("2025-03-04", 6, {}, {QStringLiteral("工作")}),
        };
        QCOMPARE(file.days, expected);
        // A score outside the table leaves out its whole item, while the items around it are still
        // read. Items count from 1.
        QCOMPARE(file.problems, QStringList{QStringLiteral("第 3 项：分数「7」不在 1–5 之间")});
    }

    // The current backup form groups tags ({"type":…,"entries":[…]}); what cannot be read at
    // all is named in the preview rather than dropped without a word.
    void readsGroupedTagsAndNamesWhatItCannotRead()
    {
        // The second day mixes a plain name, a number and a group without entries. Only the name
        // can be read, and the day is kept with it.
        const ImportFile file = JournalImport::read(
            R"({"version":5,"days":[)"
            R"({"date":"2025-03-01","scores":[4],"notes":["好"],"tags":[)"
            R"({"type":"Emotions","entries":["joy","calm"]},{"type":"Activities","entries":["跑步"]}]},)"
            R"({"date":"2025-03-02","scores":[3],"tags":["旧式", 7, {"type":"x"}]}]})");
        QVERIFY2(file.ok(), qPrintable(file.error));
        const QList<ImportedDay> expected = {
            day("2025-03-01", 8, u"好"_s, {u"joy"_s, u"calm"_s, u"跑步"_s}),
            day("2025-03-02", 6, {}, {u"旧式"_s}),
        };
        QCOMPARE(file.days, expected);
        // Counts items, not tags: two tags of the second item are unreadable, yet the number is 1.
        QCOMPARE(file.unreadCount, 1);
        JournalContext journal;
        const QStringList lines = JournalImport::preview(file, journal.context.mood(),
                                                         journal.context.tags(),
                                                         ConflictChoice::KeepMine)
                                      .lines();
        QVERIFY2(lines.contains(u"有 1 项的部分内容无法读取，已略过，如 第 2 项：有标签无法读取，已略过"_s),
                 qPrintable(lines.join(u'\n')));
    }

    // Days after today are left out of every kind of file, with the reason.
    void leavesOutDaysAfterToday()
    {
        ImportOptions options;
        // Naming the last allowed day here keeps the expectations independent of the date on which
        // the test runs.
        options.latest = QDate(2025, 6, 15);
        const ImportFile csv = JournalImport::read(
            "date,score,tags,note\r\n2025-06-15,7,,\r\n2025-06-16,8,,\r\n9999-12-31,9,,\r\n",
            options);
        QVERIFY2(csv.ok(), qPrintable(csv.error));
        // The bound itself is allowed: the row of 2025-06-15 stays and the one a day later goes.
        QCOMPARE(csv.days, QList<ImportedDay>{day("2025-06-15", 7)});
        QCOMPARE(csv.skipped, 2);
        QCOMPARE(csv.problems, (QStringList{u"日期「2025-06-16」在今天之后"_s,
                                            u"日期「9999-12-31」在今天之后"_s}));

        const ImportFile backup = JournalImport::read(
            R"([{"date":"2030-01-01","scores":[5]},{"date":"2025-06-14","scores":[5]}])", options);
        // The day kept has 10, not 5, because a backup's scores are on the five-level scale.
        QCOMPARE(backup.days, QList<ImportedDay>{day("2025-06-14", 10)});
        const ImportFile later = JournalImport::read(
            R"({"app":"Velto","entries":[{"entryDate":"2030-01-01","score":5}]})", options);
        // When nothing is left to import, reading fails as a whole, and the first problem is added
        // to the message to say why.
        QCOMPARE(later.error, u"文件里没有可以导入的日子。日期「2030-01-01」在今天之后"_s);
        QVERIFY(later.days.isEmpty());
    }

    // Rows of one date are merged in file order, and the joined note stops at the bound a
    // note has on the record screen, saying so.
    void mergedNotesStopAtTheBound()
    {
        QByteArray csv = "date,mood,note\n";
        // With the three-digit row number in front, each note is 102 characters long. The number
        // later shows which rows were joined.
        const QByteArray note(99, 'x');
        for (int row = 0; row < 300; ++row)
            csv += "2025-06-10,4," + QByteArray::number(row).rightJustified(3, '0') + note + "\n";
        const ImportFile file = JournalImport::read(csv);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.days.size(), 1);
        // Each later row of the date counts as merged, including those whose note no longer
        // fitted.
        QCOMPARE(file.merged, 299);
        const QString joined = file.days.first().note;
        QVERIFY(joined.size() <= ImportDays::kMostNoteCharacters);
        // 102 characters each, and the blank line between: 192 rows fit, the rest are named.
        const QStringList pieces = joined.split(u"\n\n"_s);
        // With a two-character break between notes, n of them take 104n - 2 characters: 192 take
        // 19966, and one more would make 20070, over the bound of 20000.
        QCOMPARE(pieces.size(), 192);
        // The numbers must run from 000 without a gap, which shows that the earliest rows of the
        // file were the ones kept, in order.
        for (qsizetype i = 0; i < pieces.size(); ++i)
            QVERIFY(pieces.at(i).startsWith(QString::number(i).rightJustified(3, u'0')));
        QCOMPARE(file.unreadCount, 108);
        QCOMPARE(file.unread.first(), u"2025-06-10：合并后的备注将超过 20000 字，多出的备注没有并入"_s);

        // One note beyond the bound leaves its row out.
        const ImportFile long_ = JournalImport::read("date,mood,note\n2025-06-10,4," +
                                                     QByteArray(20001, 'y') +
                                                     "\n2025-06-11,4,短\n");
        QCOMPARE(long_.days, QList<ImportedDay>{day("2025-06-11", 8, u"短"_s)});
        QCOMPARE(long_.problems, QStringList{u"第 2 行：备注超过 20000 字"_s});
    }

    // Only a regular file of a sensible size is read; anything else is refused with a reason.
    void refusesWhatIsNoJournalFile()
    {
        QTemporaryDir folder;
        const QString large = folder.filePath(u"large.csv"_s);
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that must be refused.
        QVERIFY(file.resize(JournalImport::kMostFileBytes + 1)); // sparse: nothing is written
        file.close();
        QCOMPARE(JournalImport::readFile(large).error,
                 u"文件「%1」超过 64 MB，不像是日记的导出文件，无法导入"_s.arg(large));
        QCOMPARE(JournalImport::readFile(folder.path()).error,
                 u"「%1」不是一个普通文件，无法导入"_s.arg(folder.path()));
        // Reading this device never reaches an end, so the kind of file has to be checked before
        // its content is read.
        QCOMPARE(JournalImport::readFile(u"/dev/zero"_s).error,
                 u"「/dev/zero」不是一个普通文件，无法导入"_s);
    }

    void detectsFromContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImportFormat>("format");
        QTest::newRow("export") << fixture(QStringLiteral("export.json"))
                                << ImportFormat::AureloExport;
        // A list called "entries" is enough to tell an export; the "app" field is not required.
        QTest::newRow("export without app")
            << QByteArray(R"({"entries":[{"entryDate":"2025-01-01","score":5}]})")
            << ImportFormat::AureloExport;
        QTest::newRow("backup list")
            << fixture(QStringLiteral("backup.json")) << ImportFormat::JsonBackup;
        // The list of days may be the whole document, as in the row above, or stand under "days".
        QTest::newRow("backup under days")
            << QByteArray(R"({"version":2,"days":[{"date":"2025-01-01","scores":[3]}]})")
            << ImportFormat::JsonBackup;
        QTest::newRow("own csv") << fixture(QStringLiteral("aurelo.csv"))
                                 << ImportFormat::AureloCsv;
        // The header alone marks the program's own table, so a file that lost its mark or its CRLF
        // in an editor is still recognised.
        QTest::newRow("own csv without bom, LF")
            << QByteArray("date,score,tags,note\n2025-01-01,7,,\n") << ImportFormat::AureloCsv;
        QTest::newRow("other csv")
            << fixture(QStringLiteral("other-words.csv")) << ImportFormat::OtherCsv;
    }

    void detectsFromContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ImportFormat, format);
        // The name says JSON whatever the content: only the content counts.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("journal.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the bytes to disk; readFile opens the path anew and might otherwise find
        // less than was written.
        out.close();
        const ImportFile file = JournalImport::readFile(path);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.format, format);
    }

    void scoreTable()
    {
        const QList<ImportScores::Row> table = ImportScores::table();
        // One row for each level, listed from 5 down to 1, and each score is twice its level.
        QCOMPARE(table.size(), 5);
        QStringList shown;
        for (const ImportScores::Row &row : table)
            shown.append(QStringLiteral("%1 %2 %3").arg(row.level).arg(row.words).arg(row.score));
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("5 rad / 极好 10"), QStringLiteral("4 good / 好 8"),
                              QStringLiteral("3 meh / 一般 6"), QStringLiteral("2 bad / 差 4"),
                              QStringLiteral("1 awful / 极差 2")}));
        // Values just outside 1 to 5 give no score at all; they are not pulled to the nearest
        // level.
        QCOMPARE(ImportScores::fromFiveLevel(0), std::nullopt);
        QCOMPARE(ImportScores::fromFiveLevel(6), std::nullopt);
    }

    void moodWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("level"); // 0: not a mood word
        QTest::newRow("rad") << QStringLiteral("rad") << 5;
        QTest::newRow("capitals, spaces") << QStringLiteral("  Good ") << 4;
        QTest::newRow("meh") << QStringLiteral("meh") << 3;
        QTest::newRow("差") << QStringLiteral("差") << 2;
        // The whole word has to match: 极差 ends in 差, which is level 2 by itself, and a looser
        // match would give the wrong level.
        QTest::newRow("极差") << QStringLiteral("极差") << 1;
        QTest::newRow("极好") << QStringLiteral("极好") << 5;
        QTest::newRow("unknown") << QStringLiteral("sleepy") << 0;
        QTest::newRow("a prefix is not the word") << QStringLiteral("goo") << 0;
    }

    void moodWords()
    {
        QFETCH(QString, word);
        QFETCH(int, level);
        // Levels start at 1, so 0 is free to mean that the word was not recognised.
        QCOMPARE(ImportScores::levelOfWord(word).value_or(0), level);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        // A date is packed as year * 10000 + month * 100 + day, so 2025-06-10 is 20250610; 0 means
        // the text was refused.
        QTest::addColumn<int>("number");
        QTest::newRow("key") << QStringLiteral("2025-06-10") << 20250610;
        QTest::newRow("slashes, one digit") << QStringLiteral("2025/6/1") << 20250601;
        QTest::newRow("dots") << QStringLiteral("2025.06.10") << 20250610;
        QTest::newRow("chinese") << QStringLiteral("2025年6月10日") << 20250610;
        QTest::newRow("with a time") << QStringLiteral("2025-06-10 21:30") << 20250610;
        // The date is taken as written, without a shift of time zone. Moved from UTC to UTC+8,
        // this moment would fall on 11 June.
        QTest::newRow("iso date-time") << QStringLiteral("2025-06-10T23:30:00Z") << 20250610;
        // Only forms with the year first are read. 06/10/2025 can mean 10 June or 6 October, so it
        // is refused instead of guessed.
        QTest::newRow("month first") << QStringLiteral("06/10/2025") << 0;
        QTest::newRow("day first") << QStringLiteral("10.06.2025") << 0;
        // The right shape is not enough; the day must exist in the calendar.
        QTest::newRow("no such day") << QStringLiteral("2025-02-30") << 0;
        QTest::newRow("month 13") << QStringLiteral("2025-13-01") << 0;
        QTest::newRow("mixed separators") << QStringLiteral("2025-06/10") << 0;
        QTest::newRow("no separators") << QStringLiteral("20250610") << 0;
        QTest::newRow("trailing text") << QStringLiteral("2025-06-10x") << 0;
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(ImportDates::dateNumber(text), number);
    }

    void csvRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("records");
        // The line on which each record starts, counting from 1. It differs from the record's own
        // number after a blank line or a quoted line break.
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<bool>>("warned");
        QTest::newRow("plain, CRLF")
            << QStringLiteral("a,b\r\n1,2\r\n")
            << QList<QStringList>{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}} << QList<int>{1, 2}
            << QList<bool>{false, false};
        QTest::newRow("quotes, doubled quotes, commas")
            << QStringLiteral("\"x, y\",\"say \"\"hi\"\"\",\n")
            << QList<QStringList>{{u"x, y"_s, u"say \"hi\""_s, u""_s}} << QList<int>{1}
            << QList<bool>{false};
        QTest::newRow("line break in quotes counts lines")
            << QStringLiteral("n\n\"one\r\ntwo\"\nlast")
            << QList<QStringList>{{u"n"_s}, {u"one\ntwo"_s}, {u"last"_s}} << QList<int>{1, 2, 4}
            << QList<bool>{false, false, false};
        QTest::newRow("blank lines left out, empty fields kept")
            << QStringLiteral("a\n\n,\n") << QList<QStringList>{{u"a"_s}, {u""_s, u""_s}}
            << QList<int>{1, 3} << QList<bool>{false, false};
        // A quote that neither doubles nor ends its field is kept as written, the row marked.
        QTest::newRow("stray quote inside quotes")
            << QStringLiteral("id,note,n\n1,\"Hey, I missed \" it\",3\n2,ok,4\n")
            << QList<QStringList>{{u"id"_s, u"note"_s, u"n"_s},
                                  {u"1"_s, u"Hey, I missed \" it"_s, u"3"_s},
                                  {u"2"_s, u"ok"_s, u"4"_s}}
            << QList<int>{1, 2, 3} << QList<bool>{false, true, false};
        QTest::newRow("stray quote in an unquoted field")
            << QStringLiteral("a,b\n5 \"inch,x\n")
            << QList<QStringList>{{u"a"_s, u"b"_s}, {u"5 \"inch"_s, u"x"_s}} << QList<int>{1, 2}
            << QList<bool>{false, true};
        // White space between a closing quote and the separator is dropped, and the row is not
        // marked for it.
        QTest::newRow("space after a closing quote")
            << QStringLiteral("\"a\" ,b\n") << QList<QStringList>{{u"a"_s, u"b"_s}}
            << QList<int>{1} << QList<bool>{false};
        // Once the header has settled on semicolons, a comma is ordinary text: 4,5 stays one cell,
        // and the quoted semicolon splits nothing.
        QTest::newRow("semicolons told from the header")
            << QStringLiteral("date;mood;note\n2025-01-01;4,5;\"a;b\"\n")
            << QList<QStringList>{{u"date"_s, u"mood"_s, u"note"_s},
                                  {u"2025-01-01"_s, u"4,5"_s, u"a;b"_s}}
            << QList<int>{1, 2} << QList<bool>{false, false};
        // The header has two tabs and one comma; the tabs win, and "mood,x" remains one name.
        QTest::newRow("tabs told from the header")
            << QStringLiteral("date\tmood,x\tnote\n2025-01-01\t4\ta, b\n")
            << QList<QStringList>{{u"date"_s, u"mood,x"_s, u"note"_s},
                                  {u"2025-01-01"_s, u"4"_s, u"a, b"_s}}
            << QList<int>{1, 2} << QList<bool>{false, false};
    }

    void csvRecords()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<int>, lines);
        const QByteArray bytes = text.toUtf8();
        const CsvReader::Table parsed = CsvReader::parse(bytes);
        // Checked before the records, so a refusal shows its own message instead of a puzzling
        // difference in the rows.
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QList<QStringList> fields;
        QList<int> starts;
        QList<bool> lenient;
        for (const CsvReader::Record &record : parsed.records) {
            QStringList row;
            for (int c = 0; c < record.count; ++c)
                row.append(QString::fromUtf8(parsed.field(record, c)));
            fields.append(row);
            starts.append(record.line);
            lenient.append(record.lenient);
        }
        QCOMPARE(fields, records);
        QCOMPARE(starts, lines);
        QFETCH(QList<bool>, warned);
        QCOMPARE(lenient, warned);
    }

    void previewTellsWhatWillHappen()
    {
        JournalContext journal;
        journal.context.tags().addTag(QStringLiteral("coffee"));
        // One of the three days in the file, so the preview has a conflict to count.
        journal.context.mood().upsert({QStringLiteral("2025-05-02"), 5, {}, {}});
        const ImportFile file = JournalImport::read(fixture(QStringLiteral("other-words.csv")));
        QVERIFY2(file.ok(), qPrintable(file.error));

        const ImportPreview taking = JournalImport::preview(
            file, journal.context.mood(), journal.context.tags(), ConflictChoice::TakeImported);
        QCOMPARE(taking.dayCount, 3);
        QCOMPARE(taking.firstDate, QStringLiteral("2025-04-30"));
        QCOMPARE(taking.lastDate, QStringLiteral("2025-05-03"));
        QCOMPARE(taking.existingCount, 1);
        // "coffee" is a tag here already, "运动" is a preset.
        QCOMPARE(taking.newTagNames,
                 (QStringList{QStringLiteral("work"), QStringLiteral("friends")}));
        QCOMPARE(taking.scoreTable, ImportScores::table());
        QCOMPARE(taking.skipped, 3);
        const QStringList lines = taking.lines();
        QVERIFY2(lines.contains(QStringLiteral("共 3 天：2025-04-30 至 2025-05-03")),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(QStringLiteral("其中 1 天这里已有记录")));
        // New tags are named in the order in which the days first use them: work on 2025-05-02,
        // then friends on 2025-05-03.
        QVERIFY(lines.contains(QStringLiteral("将新建 2 个标签：work、friends")));
        QVERIFY(lines.contains(QStringLiteral(
            "对应的列：日期「full_date」，心情「mood」，标签「activities」，备注「note」")));
        QVERIFY(lines.contains(
            QStringLiteral("换算：5 级（rad / 极好）→ 10 分，4 级（good / 好）→ 8 分，"
                           "3 级（meh / 一般）→ 6 分，2 级（bad / 差）→ 4 分，"
                           "1 级（awful / 极差）→ 2 分")));

        // Keeping the recorded day, its tag "work" is not needed.
        const ImportPreview keeping = JournalImport::preview(
            file, journal.context.mood(), journal.context.tags(), ConflictChoice::KeepMine);
        QCOMPARE(keeping.newTagNames, QStringList{QStringLiteral("friends")});
    }

    void conflicts_data()
    {
        QTest::addColumn<bool>("takeImported");
        QTest::newRow("keep mine") << false;
        QTest::newRow("take imported") << true;
    }

    void conflicts()
    {
        QFETCH(bool, takeImported);
        JournalContext journal("2025-06-15T09:30:00");
        MoodStore &mood = journal.context.mood();
        TagStore &tags = journal.context.tags();
        mood.upsert({QStringLiteral("2025-06-09"), 3, QStringLiteral("我的记录"), {}});
        // A copy, taken before the import, so that it still has the old values to compare with
        // when the entry is replaced.
        const MoodEntry mine = *mood.getByDate(QStringLiteral("2025-06-09"));
        // An hour passes, so the time of the import cannot be mistaken for the time at which the
        // entry was made.
        journal.clock.advanceMSecs(3'600'000);
        const QString importTime = journal.clock.isoTimestamp();

        const ImportFile file = JournalImport::read(fixture(QStringLiteral("export.json")));
        const ConflictChoice choice =
            takeImported ? ConflictChoice::TakeImported : ConflictChoice::KeepMine;
        const ImportResult result = JournalImport::apply(file, choice, mood, tags);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // The file has three days and one of them, 2025-06-09, is recorded already; the other two
        // are added under either choice.
        QCOMPARE(result.added, 2);
        QCOMPARE(result.replaced, takeImported ? 1 : 0);
        QCOMPARE(result.kept, takeImported ? 0 : 1);

        const MoodEntry after = *mood.getByDate(QStringLiteral("2025-06-09"));
        if (takeImported) {
            QCOMPARE(after.score(), 6);
            QCOMPARE(after.note(), QString());
            // A replaced day takes score and note from the file but keeps its identity and
            // creation time. Only updatedAt moves, to the time of the import and not to the
            // file's.
            QCOMPARE(after.id(), mine.id());
            QCOMPARE(after.createdAt(), mine.createdAt());
            QCOMPARE(after.updatedAt(), importTime);
        } else {
            QCOMPARE(after, mine);
        }
        // What the restore brought new keeps its own id and times, as the export had them.
        const MoodEntry restored = *mood.getByDate(QStringLiteral("2025-06-08"));
        QCOMPARE(restored.id(), u"mbqjmjnsr"_s);
        QCOMPARE(restored.createdAt(), u"2025-06-10T13:15:01.000Z"_s);
        QCOMPARE(restored.updatedAt(), u"2025-06-10T13:18:01.000Z"_s);
        QCOMPARE(mood.getByDate(QStringLiteral("2025-06-10"))->updatedAt(),
                 u"2025-06-10T13:16:01.000Z"_s);
    }

    void tagsMatchedByNameInOneChange()
    {
        JournalContext journal;
        MoodStore &mood = journal.context.mood();
        TagStore &tags = journal.context.tags();
        // Added before the import under a name the file also has, so the file's 咖啡 must end up
        // with this id.
        const Tag coffee = tags.addTag(QStringLiteral("咖啡"));
        // Taken after the setup, whose own writes must not count.
        const int tagWrites = writesOf(journal.storage, StorageKeys::tags);
        const int moodWrites = writesOf(journal.storage, StorageKeys::mood);

        const ImportFile file = JournalImport::read(fixture(QStringLiteral("export.json")));
        const ImportResult result =
            JournalImport::apply(file, ConflictChoice::TakeImported, mood, tags);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // 猫 and 散步 are new; 咖啡 exists already, and 睡眠 and 休息 are matched to presets.
        QCOMPARE(result.tagsCreated, 2);
        // Two new tags and three days, yet one write for each store: the import goes in as one
        // change, not day by day.
        QCOMPARE(writesOf(journal.storage, StorageKeys::tags), tagWrites + 1);
        QCOMPARE(writesOf(journal.storage, StorageKeys::mood), moodWrites + 1);
        // An unused custom tag of the export comes along; a name that a tag has is not made again.
        QCOMPARE(customNames(tags), (QStringList{QStringLiteral("咖啡"), QStringLiteral("猫"),
                                                 QStringLiteral("散步")}));
        const QStringList ids = mood.getByDate(QStringLiteral("2025-06-10"))->tagIds();
        // The ids keep the order the file gives the names in, 猫, 咖啡, 休息, so the existing tag is
        // second and the preset third.
        QCOMPARE(ids.size(), 3);
        QCOMPARE(ids.at(1), coffee.id);
        QCOMPARE(ids.at(2), QStringLiteral("p_rest"));
        QCOMPARE(mood.getByDate(QStringLiteral("2025-06-08"))->tagIds(),
                 QStringList{QStringLiteral("p_sleep")});
        QCOMPARE(result.summary(),
                 QStringLiteral("已导入 3 天：新增 3 天，覆盖 0 天，保留原有 0 天，新建 2 个标签"));
    }

    void importLeavesTheDeletionQueue()
    {
        JournalContext journal;
        MoodStore &mood = journal.context.mood();
        // Neither day is recorded at this point, yet both dates are put in the queue of deletions.
        mood.remove(QStringLiteral("2025-06-09"));
        mood.remove(QStringLiteral("2025-01-01"));
        const ImportFile file = JournalImport::read(fixture(QStringLiteral("export.json")));
        QVERIFY(
            JournalImport::apply(file, ConflictChoice::TakeImported, mood, journal.context.tags())
                .ok());
        // The imported day leaves the queue, since it is recorded again; the date the file does
        // not have must stay in it.
        QCOMPARE(mood.deletedDates(), QStringList{QStringLiteral("2025-01-01")});
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("quote left open") << fixture(QStringLiteral("unclosed-quote.csv"))
                                         << QStringLiteral("第 2 行：引号没有闭合");
        QTest::newRow("no date column")
            << fixture(QStringLiteral("no-date-column.csv"))
            << QStringLiteral("第 1 行：表头里没有日期列（如 date、日期）");
        QTest::newRow("no usable day")
            << fixture(QStringLiteral("no-usable-day.csv"))
            << QStringLiteral("文件里没有可以导入的日子。第 2 行：日期「2025-13-01」无法识别");
        QTest::newRow("not JSON") << fixture(QStringLiteral("broken.json"))
                                  << QStringLiteral("第 4 行：不是有效的 JSON");
        QTest::newRow("not UTF-8")
            << fixture(QStringLiteral("not-utf8.csv"))
            << QStringLiteral("第 3 行：不是 UTF-8 编码的文字，请将文件另存为 UTF-8 后再导入");
        // A byte order mark and white space alone count as an empty file.
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF \n") << QStringLiteral("文件是空的");
        // No entry was rejected, so the message ends without a reason; the next row has a bad
        // entry and names it.
        QTest::newRow("export without entries") << QByteArray(R"({"app":"Velto","entries":[]})")
                                                << QStringLiteral("文件里没有可以导入的日子");
        QTest::newRow("export with bad entries only")
            << QByteArray(R"({"app":"Velto","entries":[{"entryDate":"2025-13-01","score":5}]})")
            << QStringLiteral(
                   "文件里没有可以导入的日子。entries 第 1 项：日期「2025-13-01」无法识别");
        QTest::newRow("JSON without days")
            << QByteArray(R"({"settings":{}})")
            << QStringLiteral("无法识别的 JSON 文件：找不到日子的列表");
    }

    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir folder;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(3);
        // Real files are used so that the saved bytes themselves can be compared before and after
        // the refused import.
        FileStorage storage(folder.path(), clock);
        QByteArray moodBefore;
        QByteArray tagsBefore;
        {
            // Lives only to the end of this block. The files are read after it is gone, and a
            // second context then starts from what they hold.
            AppContext context(storage, clock, random);
            QTRY_VERIFY(context.mood().hasHydrated() && context.tags().hasHydrated());
            context.tags().addTag(QStringLiteral("咖啡"));
            context.mood().upsert({QStringLiteral("2025-06-09"), 3, QStringLiteral("我的"), {}});
        }
        const auto bytesOf = [&folder](const char *name) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        moodBefore = bytesOf("velto-mood.json");
        tagsBefore = bytesOf("velto-tags.json");
        // bytesOf gives an empty array for a file it cannot open. Without this check, two missing
        // files would pass as unchanged at the end.
        QVERIFY(!moodBefore.isEmpty() && !tagsBefore.isEmpty());

        AppContext context(storage, clock, random);
        // Hydration must be over before apply is called, so that the import meets the recorded day
        // and not a store that is still empty.
        QTRY_VERIFY(context.mood().hasHydrated() && context.tags().hasHydrated());
        const ImportFile file = JournalImport::read(bytes);
        QCOMPARE(file.error, error);
        QVERIFY(file.days.isEmpty());
        // Called on purpose with a file that failed to read: apply has to hand back the same error
        // and write nothing, even when told to take the imported days.
        const ImportResult result = JournalImport::apply(file, ConflictChoice::TakeImported,
                                                         context.mood(), context.tags());
        QCOMPARE(result.error, error);
        QCOMPARE(result.summary(), error);
        QCOMPARE(bytesOf("velto-mood.json"), moodBefore);
        QCOMPARE(bytesOf("velto-tags.json"), tagsBefore);
        QCOMPARE(context.mood().entries().size(), 1);
    }

    // Our own table comes back as it went out, cell for cell: escaped tag names, guarded
    // formulas, white space and line breaks at either end of a note, seeded awkward texts.
    void ownCsvComesBackExactly()
    {
        JournalContext original;
        MoodStore &mood = original.context.mood();
        TagStore &tags = original.context.tags();
        const QStringList awkwardTags = {u"a|b"_s, u"back\\slash"_s, u"semi;colon"_s,
                                         u"=SUM(A1)"_s, u"'=x"_s, u" 空格 "_s};
        QStringList tagIds;
        for (const QString &name : awkwardTags)
            tagIds.append(tags.addTag(name).id);
        const QStringList awkwardNotes = {u"'=SUM(A1)"_s, u"=SUM(A1)"_s, u"''+1"_s,
                                          u"  两头有空格  "_s, u"\u2028开头"_s, u"\t缩进"_s,
                                          u"一\r\n二\r三\n"_s, u"'引号"_s, u"\"\""_s, u"\n"_s};
        // Days 0 to 9 get scores 1 to 10 and two tags each. The second index is two further on,
        // modulo six, so it never equals the first.
        for (qsizetype i = 0; i < awkwardNotes.size(); ++i)
            original.record(int(i), int(1 + i % 10), awkwardNotes.at(i),
                            {tagIds.at(i % tagIds.size()), tagIds.at((i + 2) % tagIds.size())});

        // A set seed makes the drawn names, notes and gaps the same in each run, so a failure can
        // be repeated.
        Draws draws(23);
        QStringList drawnIds;
        while (drawnIds.size() < 40) {
            const QString name = draws.text(8);
            // Empty names and the awkward ones added above are drawn again; the loop goes on until
            // forty ids are collected.
            if (!name.isEmpty() && !awkwardTags.contains(name))
                drawnIds.append(tags.addTag(name).id);
        }
        // Starting at day 20 leaves the ten awkward days alone, and the growing step leaves gaps
        // between the recorded days.
        for (int daysAgo = 20; daysAgo < 620; daysAgo += 1 + draws.below(3)) {
            QStringList dayTags;
            for (int t = draws.below(4); t > 0; --t) {
                const QString id = drawnIds.at(draws.below(int(drawnIds.size())));
                // The same tag may be drawn twice for a day. It is added once, so a day can end up
                // with fewer tags than draws.
                if (!dayTags.contains(id))
                    dayTags.append(id);
            }
            original.record(daysAgo, 1 + draws.below(10), draws.text(40), dayTags);
        }
        const QByteArray exported = JournalCsv::text(mood, tags);

        JournalContext restored;
        const ImportFile file = JournalImport::read(exported);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.format, ImportFormat::AureloCsv);
        QCOMPARE(file.skipped, 0);
        const ImportResult result = JournalImport::apply(
            file, ConflictChoice::KeepMine, restored.context.mood(), restored.context.tags());
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Ids and times are not compared, since the table has no columns for them; dates, scores,
        // notes, tag names and their order are.
        QCOMPARE(describe(restored.context.mood(), restored.context.tags()), describe(mood, tags));
        // The strictest check: exporting the restored journal must give the same bytes again.
        QCOMPARE(JournalCsv::text(restored.context.mood(), restored.context.tags()), exported);
    }

    // Export, clear, import: the journal is what it was, entry for entry in its own order (which
    // breaks the ties of the week's and year's figures), with its ids and times and the custom
    // tags' ids; exporting it again gives the same file.
    void restoreGivesTheJournalBack()
    {
        JournalContext journal;
        MoodStore &mood = journal.context.mood();
        TagStore &tags = journal.context.tags();
        const Tag cat = tags.addTag(QStringLiteral("猫"));
        const Tag walk = tags.addTag(QStringLiteral("散步"));
        // Recorded out of date order, one edited later, two in the same millisecond.
        const QList<std::pair<int, int>> saves = {{2, 8}, {5, 8}, {0, 3}, {9, 8}, {5, 6}, {1, 8}};
        for (const auto &[daysAgo, score] : saves) {
            journal.record(daysAgo, score, QStringLiteral("第 %1 天").arg(daysAgo),
                           {daysAgo % 2 ? cat.id : walk.id, QStringLiteral("p_rest")});
            // The clock stands still after day 9, so the save that follows, the edit of day 5,
            // happens at the same time.
            if (daysAgo != 9)
                journal.clock.advanceMSecs(61'000);
        }
        // A copy of the whole journal, kept because the store is cleared below.
        const MoodJournal before = mood.entries();
        const QByteArray exported = JournalExport::text(mood, tags, journal.clock);

        // With the entries and both tags gone, the ids compared below can come only from the file.
        // Moving the clock on makes any freshly stamped time show up as a difference.
        mood.clearAll();
        tags.removeTag(cat.id);
        tags.removeTag(walk.id);
        journal.clock.advanceMSecs(3'600'000);
        const ImportFile file = JournalImport::read(exported);
        QVERIFY2(file.ok(), qPrintable(file.error));
        const ImportResult result = JournalImport::apply(file, ConflictChoice::KeepMine, mood, tags);
        QVERIFY2(result.ok(), qPrintable(result.error));

        QCOMPARE(customNames(tags), (QStringList{u"猫"_s, u"散步"_s}));
        QCOMPARE(tags.customTags().first().id, cat.id);
        QCOMPARE(tags.customTags().last().id, walk.id);
        QVERIFY(mood.entries() == before);
        // The clock has moved, so the export time differs between the two texts. Dropping its line
        // works only while that field has a line to itself.
        const auto withoutTime = [](const QByteArray &text) {
            QList<QByteArray> lines = text.split('\n');
            lines.removeIf([](const QByteArray &line) { return line.contains("exportedAt"); });
            return lines;
        };
        QCOMPARE(withoutTime(JournalExport::text(mood, tags, journal.clock)), withoutTime(exported));
    }

    // An id the journal has for another day, or one given twice, or one not of an id's form,
    // gives way to a new one; the entry keeps its times.
    void restoreMakesNewIdsWhereNeeded()
    {
        JournalContext journal;
        MoodStore &mood = journal.context.mood();
        journal.record(0, 5);
        // The id of today's entry, which the file below claims for another day.
        const QString taken = mood.getByDate(journal.day(0))->id();
        const auto entry = [](const char *id, const char *date) -> QByteArray {
            return "{\"id\":\"" + QByteArray(id) + "\",\"entryDate\":\"" + date +
                   "\",\"score\":7,\"note\":\"\",\"tagIds\":[],"
                   "\"createdAt\":\"2025-01-01T00:00:00.000Z\","
                   "\"updatedAt\":\"2025-01-02T00:00:00.000Z\"}";
        };
        // Five entries: one with the taken id, two sharing an id, one with a space in its id, and
        // one that can be kept as it is.
        const QByteArray file = "{\"app\":\"Velto\",\"exportedAt\":\"2025-06-15T01:30:00.250Z\","
                                "\"entries\":[" +
                                entry(taken.toUtf8().constData(), "2025-06-01") + "," +
                                entry("twice", "2025-06-02") + "," + entry("twice", "2025-06-03") +
                                "," + entry("bad id", "2025-06-04") + "," +
                                entry("kept", "2025-06-05") + "],\"customTags\":[]}";
        const ImportResult result = JournalImport::apply(
            JournalImport::read(file), ConflictChoice::KeepMine, mood, journal.context.tags());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QSet<QString> ids;
        for (const MoodEntry &e : mood.entries().entries()) {
            ids.insert(e.id());
            // Today's entry was recorded here and has its own time; the imported ones must have
            // the file's, even where the id was replaced.
            if (e.entryDate() != journal.day(0))
                QCOMPARE(e.updatedAt(), u"2025-01-02T00:00:00.000Z"_s);
        }
        // Five imported entries and today's. The set drops repeats, so six means that all ids
        // differ.
        QCOMPARE(ids.size(), 6);
        // The first entry with a repeated id keeps it; only the second gets a new one.
        QCOMPARE(mood.getByDate(u"2025-06-02"_s)->id(), u"twice"_s);
        QCOMPARE(mood.getByDate(u"2025-06-05"_s)->id(), u"kept"_s);
        QVERIFY(mood.getByDate(u"2025-06-01"_s)->id() != taken);
        QVERIFY(mood.getByDate(u"2025-06-03"_s)->id() != u"twice"_s);
        QVERIFY(mood.getByDate(u"2025-06-04"_s)->id() != u"bad id"_s);
    }

    // A restore's days follow createdAt whatever order the file lists them in, times that agree
    // in their first minutes included; a tie goes to the earlier date.
    void restoreOrdersDaysByCreation()
    {
        // The id is e and the day of the month, so the ids are unique and play no part in what is
        // tested.
        const auto entry = [](const char *date, const char *created) -> QByteArray {
            return "{\"id\":\"e" + QByteArray(date).right(2) + "\",\"entryDate\":\"" + date +
                   "\",\"score\":7,\"note\":\"\",\"tagIds\":[],\"createdAt\":\"" + created +
                   "\",\"updatedAt\":\"2025-01-02T00:00:00.000Z\"}";
        };
        const QByteArray text = "{\"app\":\"Velto\",\"exportedAt\":\"2025-06-15T01:30:00.250Z\","
                                "\"entries\":[" +
                                entry("2025-06-05", "2025-01-01T00:00:30.000Z") + "," +
                                entry("2025-06-04", "2025-01-01T00:00:10.000Z") + "," +
                                entry("2025-06-01", "2025-01-01T00:00:10.000Z") + "," +
                                entry("2025-06-03", "2025-01-01T00:00:10.000Z") + "," +
                                entry("2025-06-02", "2024-12-31T23:59:59.000Z") +
                                "],\"customTags\":[]}";
        const ImportFile file = JournalImport::read(text);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QStringList dates;
        for (qsizetype i = 0; i < file.days.size(); ++i)
            dates.append(file.days.at(i).date);
        // 2025-06-02 was created last year and comes first. Days 01, 03 and 04 share one time and
        // follow by date, and 05, made twenty seconds after them, is last.
        QCOMPARE(dates, (QStringList{u"2025-06-02"_s, u"2025-06-01"_s, u"2025-06-03"_s,
                                     u"2025-06-04"_s, u"2025-06-05"_s}));
    }

    void roundTripIntoEmptyJournal()
    {
        JournalContext original;
        MoodStore &mood = original.context.mood();
        TagStore &tags = original.context.tags();
        const Tag cat = tags.addTag(QStringLiteral("猫"));
        const Tag walk = tags.addTag(QStringLiteral("散步"));
        // Used by no entry, so it can reach the other journal only through the export's own list
        // of tags.
        tags.addTag(QStringLiteral("未用"));
        original.record(0, 9, QStringLiteral("和猫\n晒太阳 \"真好\""),
                        {cat.id, QStringLiteral("p_rest")});
        original.record(1, 2, QStringLiteral("很难的一天"), {QStringLiteral("p_stress")});
        // Far enough back to fall in an earlier year.
        original.record(400, 6, {}, {walk.id, cat.id});
        original.record(3, 10, QStringLiteral("😀 emoji"), {});
        const QByteArray exported = JournalExport::text(mood, tags, original.clock);

        // Opened on a later day than the original, so dates that were counted from today instead
        // of read from the file would come out wrong.
        JournalContext restored("2025-07-01T10:00:00");
        const ImportFile file = JournalImport::read(exported);
        QVERIFY2(file.ok(), qPrintable(file.error));
        const ImportResult result = JournalImport::apply(
            file, ConflictChoice::KeepMine, restored.context.mood(), restored.context.tags());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.added, 4);
        QCOMPARE(describe(restored.context.mood(), restored.context.tags()), describe(mood, tags));
        // Covers the unused tag, which describe cannot show because no entry carries it.
        QCOMPARE(customNames(restored.context.tags()), customNames(tags));
    }
};

// Supplies the application object and event loop that the waits for hydration in refusals depend
// on.
QTEST_MAIN(TestJournalImport)
#include "tst_journalimport.moc"
