/*
 * Runs the importer over sample files and short in-memory texts and compares its answers with
 * values written out by hand. Whole files go through JournalImport::read, whose result holds days,
 * problems, mood words and warnings; several tests pass it on to JournalImport::preview to check
 * the lines shown to the user. Date and score conversion are also tested on their own, one data
 * row per case. The tests share no state: each reads its own bytes and, where a preview needs a
 * journal, creates a new JournalContext.
 */
#include "journal/ImportDates.h"
#include "journal/ImportScores.h"
#include "journal/JournalImport.h"
#include "support/JournalContext.h"
#include "support/TestSetup.h"

#include <QFile>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A missing file ends the whole run through qFatal. The helper returns a value, so QVERIFY, which
// returns nothing on failure, can't be used in it.
QByteArray fixture(const QString &name)
{
    // The path is joined by the compiler, so AURELO_TEST_DATA has to be defined as a string
    // literal.
    QFile file(QStringLiteral(AURELO_TEST_DATA "/import/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The date passes through fromLatin1, so it must be plain ASCII; notes and tags are QString and
// can hold any script.
ImportedDay day(const char *date, int score, const QString &note = {}, const QStringList &tags = {})
{
    return {QString::fromLatin1(date), score, note, tags};
}

ImportOptions inShanghai()
{
    ImportOptions options;
    // A fixed zone keeps the expected days the same on every machine: an epoch stamp late in the
    // UTC evening already belongs to the next day in Shanghai, eight hours ahead.
    options.zone = QTimeZone("Asia/Shanghai");
    return options;
}

} // namespace

// The files other journals really write: their separators, dates, scales, mood words and stray
// quotes, the choices the user makes over them, and how one day's rows are joined.
class TestImportFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void readsFiles_data()
    {
        // Values in each row are streamed in the order of these columns, and QFETCH later looks
        // them up by the same name and type.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<ImportedDay>>("days");
        QTest::addColumn<QStringList>("problems");
        // Newest first within a day, as such files are: the notes still read in time order.
        QTest::newRow("older five-level csv with a year column")
            << u"older-five-level.csv"_s
            << QList<ImportedDay>{day("2013-10-28", 2, u"Lluvia"_s),
                                  day("2014-02-25", 10, {}, {u"friends"_s}),
                                  day("2014-06-22", 7,
                                      u"Morning coffee\n\nEvening walk by the river"_s,
                                      {u"work"_s, u"friends"_s})}
            << QStringList{u"第 6 行：日期「July 4」没有年份"_s};
        // The second note contains the separator itself, so splitting the line at every semicolon
        // would cut it short.
        QTest::newRow("semicolons, offsets, half points")
            << u"semicolon.csv"_s
            << QList<ImportedDay>{day("2025-03-01", 8, u"Morgens\n\nAbends"_s,
                                      {u"Familie"_s, u"Sport"_s}),
                                  day("2025-03-02", 9, u"Mittag; kurz"_s)}
            << QStringList{u"第 5 行：没有心情或分数"_s};
        QTest::newRow("tabs, epoch milliseconds, 0 to 100")
            << u"tabs-hundred.csv"_s
            << QList<ImportedDay>{day("2025-03-06", 6, u"first"_s),
                                  day("2025-03-07", 10, u"second"_s),
                                  day("2025-03-08", 1, u"third"_s)}
            << QStringList{};
        // Problems in the JSON backup count items (项) where the CSV cases count lines (行). A score
        // outside the scale is reported and its item gives no day.
        QTest::newRow("older pixels backup with mood")
            << u"older-pixels.json"_s
            << QList<ImportedDay>{day("2019-01-01", 6, u"Neujahr"_s),
                                  day("2019-01-02", 9, u"ok\n\nbesser"_s), day("2019-01-03", 5)}
            << QStringList{u"第 4 项：分数「6」不在 1–5 之间"_s};
    }

    void readsFiles()
    {
        QFETCH(QString, name);
        QFETCH(QList<ImportedDay>, days);
        QFETCH(QStringList, problems);
        // No scale or columns are set in the options, so the reader has to work out both from the
        // file.
        const ImportFile file = JournalImport::read(fixture(name), inShanghai());
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.days, days);
        QCOMPARE(file.problems, problems);
        // In these files each skipped row leaves exactly one problem text, so the two counts must
        // agree.
        QCOMPARE(file.skipped, int(problems.size()));
    }

    void writtenDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        // The date is packed as year·10000 + month·100 + day, so 22 June 2014 is 20140622; 0 means
        // no date was read.
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("seconds"); // of the day, -1 for no time
        // True marks a text that would be a date if a year were supplied. Unreadable text also
        // gives date 0, but with this flag false.
        QTest::addColumn<bool>("needsYear");
        QTest::newRow("month and day, year given")
            << u"June 22"_s << 2014 << 20140622 << -1 << false;
        QTest::newRow("month and day, no year") << u"June 22"_s << 0 << 0 << -1 << true;
        QTest::newRow("day, short month, year") << u"25 Feb 2014"_s << 0 << 20140225 << -1 << false;
        QTest::newRow("the text's year wins")
            << u"25 Feb 2014"_s << 2020 << 20140225 << -1 << false;
        QTest::newRow("spanish") << u"28 de octubre"_s << 2013 << 20131028 << -1 << false;
        // 20·3600 + 30·60 = 73800 seconds; the weekday and the "nd" ending are passed over.
        QTest::newRow("weekday, ordinal, time")
            << u"Monday, June 22nd 2015 8:30 pm"_s << 0 << 20150622 << 20 * 3600 + 30 * 60 << false;
        QTest::newRow("a short form not in the table")
            << u"3 févr. 2020"_s << 0 << 0 << -1 << false;
        QTest::newRow("german") << u"3. März 2020"_s << 0 << 20200303 << -1 << false;
        QTest::newRow("chinese month and day") << u"6月22日"_s << 2019 << 20190622 << -1 << false;
        // The written clock time is kept, not converted: 23:30 at +02:00 is already 05:30 on 11
        // June in Shanghai, yet the entry stays on 10 June.
        QTest::newRow("iso with an offset")
            << u"2025-06-10T23:30:00+02:00"_s << 0 << 20250610 << 23 * 3600 + 30 * 60 << false;
        // Z is handled like an offset, with no shift to Shanghai, and the fraction of a second is
        // dropped.
        QTest::newRow("iso with a fraction and Z")
            << u"2025-06-10T07:05:09.123Z"_s << 0 << 20250610 << 7 * 3600 + 5 * 60 + 9 << false;
        // 2025-03-06T08:00:00Z, four in the afternoon in Shanghai.
        QTest::newRow("epoch milliseconds")
            << u"1741248000000"_s << 0 << 20250306 << 16 * 3600 << false;
        // The same instant as the row above with three digits fewer, so the size of the number has
        // to decide between seconds and milliseconds.
        QTest::newRow("epoch seconds") << u"1741248000"_s << 0 << 20250306 << 16 * 3600 << false;
        QTest::newRow("no such day") << u"February 30"_s << 2025 << 0 << -1 << false;
        QTest::newRow("two months") << u"June July 3"_s << 2025 << 0 << -1 << false;
        // This could be 5 January or 1 May. The date stays 0, and needsYear stays false because a
        // year would not settle it.
        QTest::newRow("numbers alone stay ambiguous") << u"05/01/2025"_s << 0 << 0 << -1 << false;
        QTest::newRow("a word that is no date") << u"yesterday"_s << 2025 << 0 << -1 << false;
    }

    void writtenDates()
    {
        QFETCH(QString, text);
        QFETCH(int, year);
        QFETCH(int, number);
        QFETCH(int, seconds);
        QFETCH(bool, needsYear);
        const ImportDates::Read read = ImportDates::read(text, year, QTimeZone("Asia/Shanghai"));
        QCOMPARE(read.date, number);
        // QCOMPARE wants both sides of one type, hence the cast from the int column.
        QCOMPARE(read.time, qint64(seconds));
        QCOMPARE(read.needsYear, needsYear);
        // The UTF-8 entry point must find the same date as the QString one; March with an umlaut
        // and the Chinese row exercise the multi-byte characters.
        QCOMPARE(ImportDates::readUtf8(text.toUtf8(), year, QTimeZone("Asia/Shanghai")).date,
                 number);
    }

    void scales_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("score"); // 0: outside the scale
        // A scale is stretched onto 1..10 by 1 + (value − low)·9/(high − low), then rounded half
        // up: 1 + 2·9/4 = 5.5, which gives 6.
        QTest::newRow("five 3") << int(ScoreScale::FiveLevel) << 3.0 << 6;
        // 1 + 2.5·9/4 = 6.625 gives 7. Rounding 3.5 to 4 first would give 7.75 and so 8.
        QTest::newRow("five 3.5 rounds after scaling") << int(ScoreScale::FiveLevel) << 3.5 << 7;
        // Values beyond the ends are refused, not clamped to the nearest score.
        QTest::newRow("five 6") << int(ScoreScale::FiveLevel) << 6.0 << 0;
        QTest::newRow("ten 7.5 half up") << int(ScoreScale::TenLevel) << 7.5 << 8;
        QTest::newRow("ten 7.49") << int(ScoreScale::TenLevel) << 7.49 << 7;
        QTest::newRow("ten 0") << int(ScoreScale::TenLevel) << 0.0 << 0;
        // Zero is the valid low end here and maps to 1, while on the ten-level scale just above it
        // lies outside.
        QTest::newRow("hundred 0") << int(ScoreScale::Hundred) << 0.0 << 1;
        QTest::newRow("hundred 50 is 5.5") << int(ScoreScale::Hundred) << 50.0 << 6;
        QTest::newRow("hundred 100") << int(ScoreScale::Hundred) << 100.0 << 10;
        QTest::newRow("hundred 101") << int(ScoreScale::Hundred) << 101.0 << 0;
        QTest::newRow("custom -2 of -2..2") << int(ScoreScale::Custom) << -2.0 << 1;
        QTest::newRow("custom 0 of -2..2") << int(ScoreScale::Custom) << 0.0 << 6;
        QTest::newRow("custom 2 of -2..2") << int(ScoreScale::Custom) << 2.0 << 10;
        QTest::newRow("custom 3 of -2..2") << int(ScoreScale::Custom) << 3.0 << 0;
    }

    void scales()
    {
        // The scale travels as an int and is cast back below, so the enum needs no metatype
        // declaration for the data table.
        QFETCH(int, scale);
        QFETCH(double, value);
        QFETCH(int, score);
        // The range −2..2 is passed for every row, yet the expected scores of the fixed scales
        // don't depend on it. 0 can stand for "no value" because the lowest real score is 1.
        QCOMPARE(ImportScores::scaled(value, ScoreScale(scale), -2, 2).value_or(0), score);
    }

    // Every word the built-in table does not know is listed with its rows; the user's score
    // counts for all of them, a skipped word's rows stay out, and the skips come first.
    void moodWordsScoredByTheUser()
    {
        JournalContext journal;
        const QByteArray bytes = fixture(u"mood-words.csv"_s);
        const ImportFile first = JournalImport::read(bytes);
        QVERIFY2(first.ok(), qPrintable(first.error));
        // Without user scores, just the row whose mood is already understood becomes a day; the
        // other six wait under their words, 2 + 1 + 2 + 1.
        QCOMPARE(first.days, (QList<ImportedDay>{day("2025-05-05", 8, u"five"_s)}));
        QCOMPARE(
            first.moodWords,
            (QList<MoodWord>{
                {u"Medium [-]"_s, 2}, {u"Not so good"_s, 1}, {u"bene"_s, 2}, {u"sleepy"_s, 1}}));
        const ImportPreview preview = JournalImport::preview(
            first, journal.context.mood(), journal.context.tags(), ConflictChoice::KeepMine);
        QCOMPARE(preview.unscoredRows(), 6);
        const QStringList lines = preview.lines();
        // Checked by index, so the position of the summary line in the preview is part of what is
        // tested.
        QCOMPARE(lines.value(2), u"跳过 6 行：6 行的心情词还没有分数"_s);
        QVERIFY(lines.contains(u"心情「Medium [-]」：2 行，还没有分数，暂不导入"_s));

        ImportOptions options;
        options.moodWordScores.insert(MoodWord::keyOf(u"Medium [-]"), 5);
        // Keys ignore case: the file's "Not so good" and "bene" are matched by "not so good" and
        // "BENE".
        options.moodWordScores.insert(MoodWord::keyOf(u"not so good"), 3);
        // A score of 0 means the user chose to skip the word, which differs from giving it no
        // score. "sleepy" is left out of the map so that both kinds of skipped row occur.
        options.moodWordScores.insert(MoodWord::keyOf(u"BENE"), 0);
        const ImportFile scored = JournalImport::read(bytes, options);
        QVERIFY2(scored.ok(), qPrintable(scored.error));
        QCOMPARE(scored.days, (QList<ImportedDay>{day("2025-05-01", 5, u"one"_s, {u"work"_s}),
                                                  day("2025-05-02", 3, u"two"_s),
                                                  day("2025-05-04", 5, u"four"_s),
                                                  day("2025-05-05", 8, u"five"_s)}));
        // Two rows of "bene" skipped by choice plus one of "sleepy" still unscored.
        QCOMPARE(scored.skipped, 3);
        QCOMPARE(scored.problems.first(), u"第 4 行：心情「bene」已选择跳过"_s);
        const QStringList again =
            JournalImport::preview(scored, journal.context.mood(), journal.context.tags(),
                                   ConflictChoice::KeepMine)
                .lines();
        QCOMPARE(again.value(2), u"跳过 3 行：1 行的心情词还没有分数，2 行的心情词已选择跳过"_s);
        QVERIFY(again.contains(u"心情「Medium [-]」：2 行 → 5 分"_s));
        QVERIFY(again.contains(u"心情「bene」：2 行，已选择跳过"_s));
    }

    // A file whose columns are named otherwise is refused, and read once the user points at
    // them; a 1..10 file whose numbers all happen to be 5 or less reads as the user says.
    void columnsAndScaleChosen()
    {
        const QByteArray bytes = fixture(u"own-names.csv"_s);
        const ImportFile refused = JournalImport::read(bytes);
        QCOMPARE(refused.error, u"第 1 行：表头里没有日期列（如 date、日期）"_s);
        // The columns are filled in even though the read failed, so the user can be shown the
        // header; checking them first also guards the dereference below.
        QVERIFY(refused.columns);
        QCOMPARE(refused.columns->header,
                 (QStringList{u"When"_s, u"How"_s, u"Labels"_s, u"Diary"_s}));

        ImportOptions options;
        options.columns = refused.columns;
        // Column numbers are zero-based positions in the header checked above: When, How, Labels,
        // Diary.
        options.columns->date = 0;
        options.columns->score = 1;
        options.columns->tags = 2;
        options.columns->note = 3;
        const ImportFile guessed = JournalImport::read(bytes, options);
        QVERIFY2(guessed.ok(), qPrintable(guessed.error));
        // The file's values are 3 and 5, so the guess falls on five levels and the 3 becomes 6.
        // With TenLevel chosen below, the same values stay 3 and 5.
        QCOMPARE(guessed.scale, ScoreScale::FiveLevel);
        QCOMPARE(guessed.days.first(), day("2025-05-11", 6, u"first"_s, {u"a"_s, u"b"_s}));

        options.scale = ScoreScale::TenLevel;
        const ImportFile ten = JournalImport::read(bytes, options);
        QCOMPARE(ten.days, (QList<ImportedDay>{day("2025-05-11", 3, u"first"_s, {u"a"_s, u"b"_s}),
                                               day("2025-05-12", 5, u"second"_s)}));

        options.scale = ScoreScale::Custom;
        options.customLow = 1;
        options.customHigh = 5;
        const ImportFile custom = JournalImport::read(bytes, options);
        QCOMPARE(custom.days.first().score, 6); // 1 + 2·9/4 = 5.5
        // The top of the custom range reaches the top score: 1 + 4·9/4 = 10.
        QCOMPARE(custom.days.last().score, 10);
        // Both temporary contexts live until the end of this full expression, so the stores they
        // own are still there while preview and lines run.
        QVERIFY(JournalImport::preview(custom, JournalContext().context.mood(),
                                       JournalContext().context.tags(), ConflictChoice::KeepMine)
                    .lines()
                    .contains(u"分数按 1–5 读取，换算为 1–10 分"_s));
    }

    // A quote that neither doubles nor ends a field keeps the note whole, and the row is named.
    void strayQuoteReadWithAWarning()
    {
        JournalContext journal;
        const ImportFile file = JournalImport::read(fixture(u"stray-quote.csv"_s));
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.days, (QList<ImportedDay>{day("2025-07-01", 6, u"Hey, I missed \" it"_s),
                                                day("2025-07-02", 8, u"plain"_s),
                                                day("2025-07-03", 4, u"5 \"inch\" nails"_s)}));
        QCOMPARE(file.warnedCount, 2);
        QCOMPARE(file.warned, (QStringList{u"第 2 行：有不成对的引号，已按原样读取"_s,
                                           u"第 4 行：有不成对的引号，已按原样读取"_s}));
        QVERIFY(
            JournalImport::preview(file, journal.context.mood(), journal.context.tags(),
                                   ConflictChoice::KeepMine)
                .lines()
                .contains(
                    u"有 2 行含有不成对的引号，已按原样读取，请核对，如 第 2 行：有不成对的引号，已按原样读取"_s));
    }

    // "使用导入的" replaces the notes written here: the preview counts those that would change.
    void previewCountsNotesReplaced()
    {
        JournalContext journal;
        // The three saved days cover the three cases: a different note, which would be lost; the
        // same note as in the file; and no note at all. Just the first counts as replaced,
        // although the scores differ as well.
        journal.context.mood().upsert({u"2025-07-01"_s, 5, u"mine"_s, {}});
        journal.context.mood().upsert({u"2025-07-02"_s, 5, u"plain"_s, {}});
        journal.context.mood().upsert({u"2025-07-03"_s, 5, {}, {}});
        const ImportFile file = JournalImport::read(fixture(u"stray-quote.csv"_s));
        const ImportPreview preview = JournalImport::preview(
            file, journal.context.mood(), journal.context.tags(), ConflictChoice::KeepMine);
        QCOMPARE(preview.existingCount, 3);
        // The count is made even under KeepMine, so the user sees the cost of the other choice
        // before taking it.
        QCOMPARE(preview.replacedNotes, 1);
        QVERIFY(preview.lines().contains(u"选「使用导入的」会替换这里的 1 条备注"_s));
    }

    // Rows without any time keep the file's order; a separate time column orders them too.
    void notesOfOneDayInTimeOrder()
    {
        // The times mix 24-hour and am/pm forms, so they have to be parsed: compared as text,
        // "7:30 am" would sort after "21:00".
        const ImportFile file = JournalImport::read("date,time,mood,note\n"
                                                    "2025-01-02,21:00,4,late\n"
                                                    "2025-01-02,7:30 am,4,early\n"
                                                    "2025-01-02,12:00,4,noon\n"
                                                    "2025-01-03,,4,first\n"
                                                    "2025-01-03,,4,second\n");
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.days.first().note, u"early\n\nnoon\n\nlate"_s);
        // With equal, empty times the rows must not change places, so sorting has to keep the
        // file's order for ties.
        QCOMPARE(file.days.last().note, u"first\n\nsecond"_s);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestImportFormats)
#include "tst_importformats.moc"
