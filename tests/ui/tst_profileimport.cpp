#include "journal/JournalImport.h"
#include "support/ProfileWithPortal.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <optional>
#include <sys/stat.h>

namespace {

QString fixture(const QString &name)
{
    // The macro must expand to a string literal, because it is joined with the text after it at
    // compile time.
    return QStringLiteral(AURELO_TEST_DATA "/import/") + name;
}

// The profile model with a day already recorded (2025-06-09, score 3, a day our CSV fixture
// also has), picking files to import.
struct Fixture : ProfileWithPortal
{
    explicit Fixture(bool withPortal = true)
        : ProfileWithPortal(withPortal)
    {
        context.mood().upsert({QStringLiteral("2025-06-09"), 3, QStringLiteral("我的"), {}});
    }

    // Presses "导入数据" with the portal answering `path`; true once the preview or a refusal
    // is shown.
    bool importThroughPortal(const QString &path)
    {
        // The answer has to be set before the press, which sends the request.
        answerWith(path);
        model.activate(QStringLiteral("import"));
        // Reading goes on after the portal has answered, so this waits for either outcome. A
        // refusal also returns true, so callers must check which one they got. It needs to start
        // with no dialog showing, or the wait would end at once.
        return QTest::qWaitFor(
            [&] { return model.importSheet()->isOpen() || !model.dialogs()->title().isEmpty(); });
    }

    // Gives 0 when the day has no entry, which differs from the scores expected here (3, 6 and 9),
    // so a missing day fails the comparison.
    [[nodiscard]] int scoreOn(const char *date)
    {
        const MoodEntry *entry = context.mood().entries().find(QString::fromLatin1(date));
        return entry ? entry->score() : 0;
    }
};

} // namespace

// "导入数据": the file comes from the desktop's open dialog or the program's own sheet, the
// preview shows what it brings, and "导入" applies it with the chosen way for days already here.
class TestProfileImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void rowFollowsExport()
    {
        Fixture f;
        QStringList keys;
        for (const ProfileLinkRow &row : f.model.linkRows())
            keys << row.key;
        QCOMPARE(keys.indexOf(QStringLiteral("import")),
                 keys.indexOf(QStringLiteral("export")) + 1);
    }

    void eachFormatImports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        // The format travels as an int, which test columns take without registering the enum as a
        // meta-type, and is cast back where it is used.
        QTest::newRow("our export")
            << QStringLiteral("export.json") << int(ImportFormat::AureloExport);
        QTest::newRow("our csv") << QStringLiteral("aurelo.csv") << int(ImportFormat::AureloCsv);
        QTest::newRow("other csv, mood words")
            << QStringLiteral("other-words.csv") << int(ImportFormat::OtherCsv);
        QTest::newRow("other csv, numbers")
            << QStringLiteral("other-numbers.csv") << int(ImportFormat::OtherCsv);
        QTest::newRow("json backup")
            << QStringLiteral("backup.json") << int(ImportFormat::JsonBackup);
    }
    void eachFormatImports()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        QVERIFY(f.importThroughPortal(fixture(name)));
        ImportSheetModel &sheet = *f.model.importSheet();
        QVERIFY(sheet.isOpen());
        // Tells the open dialog from the save dialog that the export row uses.
        QCOMPARE(f.portal->calls.constLast().method, QStringLiteral("OpenFile"));
        QCOMPARE(sheet.fileName(), name);
        QVERIFY(!sheet.lines().isEmpty());
        QVERIFY(
            sheet.lines().constFirst().contains(JournalImport::formatName(ImportFormat(format))));

        // Reads the same file directly to get the expected preview. This must happen before
        // confirm(), since the preview counts days against the journal as it is now. KeepMine
        // matches the choice the sheet starts with.
        const ImportFile file = JournalImport::readFile(fixture(name));
        const ImportPreview preview = JournalImport::preview(
            file, f.context.mood(), f.context.tags(), ConflictChoice::KeepMine);
        QCOMPARE(sheet.lines(), preview.lines());
        const int before = int(f.context.mood().entries().size());

        sheet.confirm();
        QVERIFY(!sheet.isOpen());
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("导入完成"));
        QVERIFY(!f.model.dialogs()->message().isEmpty());
        // Only days not yet present add entries. With 1 day before, a file of 5 days of which 1 is
        // already here gives 1 + 5 - 1 = 5.
        QCOMPARE(int(f.context.mood().entries().size()),
                 before + preview.dayCount - preview.existingCount);
        // Holds for conflicting days too: whichever side is kept, the date is still in the
        // journal.
        for (const ImportedDay &day : file.days)
            QVERIFY2(f.context.mood().entries().contains(day.date), qPrintable(day.date));
    }

    void conflictChoice_data()
    {
        QTest::addColumn<bool>("takeImported");
        QTest::addColumn<int>("score");
        QTest::newRow("保留我的") << false << 3;
        QTest::newRow("使用导入的") << true << 6;
    }
    void conflictChoice()
    {
        QFETCH(bool, takeImported);
        QFETCH(int, score);
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        QVERIFY(f.importThroughPortal(fixture(QStringLiteral("aurelo.csv"))));
        ImportSheetModel &sheet = *f.model.importSheet();
        QVERIFY(sheet.hasConflicts());
        // The note written here that day would go.
        QCOMPARE(sheet.replacedNotes(), QStringLiteral("「使用导入的」会替换这里的 1 条备注"));
        QVERIFY(!sheet.takeImported()); // keeping one's own is the default
        QSignalSpy preview(&sheet, &ImportSheetModel::previewChanged);
        sheet.setTakeImported(takeImported);
        QCOMPARE(preview.size(), takeImported ? 1 : 0);
        sheet.confirm();
        QCOMPARE(f.scoreOn("2025-06-09"), score);
        QCOMPARE(f.scoreOn("2025-06-10"), 9);
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("导入完成"));
    }

    void cancelChangesNothing()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        QVERIFY(f.importThroughPortal(fixture(QStringLiteral("export.json"))));
        f.model.importSheet()->cancel();
        QVERIFY(!f.model.importSheet()->isOpen());
        // The one entry is the fixture's own day.
        QCOMPARE(f.context.mood().entries().size(), 1);
        QCOMPARE(f.model.dialogs()->title(), QString());
    }

    // A file chosen while another is still being read replaces it: only the later one shows.
    void theLaterOfTwoReadsIsShown()
    {
        Fixture f;
        ImportSheetModel &sheet = *f.model.importSheet();
        QSignalSpy refused(&sheet, &ImportSheetModel::refused);
        // The first read is refused (a pipe is no file to import, and is not waited on), but
        // only after the second was chosen.
        QTemporaryDir folder;
        const QString pipe = folder.filePath(QStringLiteral("pipe.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The readers' threads are held until both files are chosen, so the first read cannot
        // end before the second choice, however the threads are scheduled.
        QThreadPool &pool = *QThreadPool::globalInstance();
        const int threads = pool.maxThreadCount();
        pool.setMaxThreadCount(1);
        QSemaphore held;
        pool.start([&held] { held.acquire(); });
        sheet.load(pipe);
        sheet.load(fixture(QStringLiteral("backup.json")));
        held.release();
        QTRY_VERIFY(sheet.isOpen());
        pool.setMaxThreadCount(threads);
        // Both reads done and delivered: the earlier one's refusal never shows.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(sheet.fileName(), QStringLiteral("backup.json"));
        QVERIFY(refused.isEmpty());
        QCOMPARE(f.model.dialogs()->title(), QString());
    }

    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("broken json") << QStringLiteral("broken.json");
        QTest::newRow("not utf-8") << QStringLiteral("not-utf8.csv");
        QTest::newRow("unclosed quote") << QStringLiteral("unclosed-quote.csv");
        QTest::newRow("missing") << QStringLiteral("not-there.json");
    }
    void refusedFileChangesNothing()
    {
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        const QList<Tag> tags = f.context.tags().customTags();
        const MoodEntry mine = *f.context.mood().entries().find(u"2025-06-09");
        QVERIFY(f.importThroughPortal(fixture(name)));
        QVERIFY(!f.model.importSheet()->isOpen());
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("无法导入"));
        const QString reason = JournalImport::readFile(fixture(name)).error;
        QVERIFY(!reason.isEmpty());
        QCOMPARE(f.model.dialogs()->message(), u"「" % name % u"」：" % reason);
        QCOMPARE(f.context.mood().entries().size(), 1);
        QCOMPARE(*f.context.mood().entries().find(u"2025-06-09"), mine);
        QCOMPARE(f.context.tags().customTags(), tags);
    }

    // A table whose header names no date column opens the sheet with the reason, so the user can
    // point at the columns; until then "导入" changes nothing.
    void noDateColumnOpensThePickers()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        QVERIFY(f.importThroughPortal(fixture(QStringLiteral("no-date-column.csv"))));
        ImportSheetModel &sheet = *f.model.importSheet();
        QVERIFY(sheet.isOpen());
        QCOMPARE(f.model.dialogs()->title(), QString());
        QCOMPARE(sheet.error(), JournalImport::readFile(fixture(QStringLiteral("no-date-column.csv"))).error);
        QVERIFY(!sheet.canConfirm());
        QVERIFY(sheet.hasColumns());
        QCOMPARE(sheet.columnPickers().size(), 4);
        sheet.confirm();
        QVERIFY(sheet.isOpen());
        QCOMPARE(f.context.mood().entries().size(), 1);
    }

    void cancelledDialogDoesNothing()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        f.portal->next.response = 1u;
        f.model.activate(QStringLiteral("import"));
        // Makes sure the first request has reached the portal. The wait after it presses the row
        // again on each poll, which is why it accepts 2 or more calls.
        QTRY_COMPARE(f.portal->calls.size(), 1);
        // A second press asks again only once the first request has ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            (f.model.activate(QStringLiteral("import")), f.portal->calls.size() >= 2), 5000);
        // A cancel must not be taken for a missing portal, which would open the program's own file
        // sheet.
        QVERIFY(!f.model.fileSheet()->isOpen());
        QVERIFY(!f.model.importSheet()->isOpen());
        QCOMPARE(f.model.dialogs()->title(), QString());
    }

    // Without a portal the program's own sheet lists folders and the files it can import.
    void withoutAPortalTheOwnSheetOpens()
    {
        Fixture f(false);
        QVERIFY(f.bus.isUp());
        f.model.activate(QStringLiteral("import"));
        FileSheetModel &files = *f.model.fileSheet();
        // Opening is awaited, as the sheet appears only once it is clear that no portal will
        // answer.
        QTRY_VERIFY(files.isOpen());
        QVERIFY(!files.saving());
        QCOMPARE(files.title(), QStringLiteral("导入数据"));

        // Moves the sheet to the test data, so the listing below does not depend on the folder it
        // opened in.
        files.openForImport(QStringLiteral(AURELO_TEST_DATA "/import"));
        QStringList names;
        for (const FileSheetEntry &entry : files.entries())
            names << entry.name;
        QVERIFY(names.contains(QStringLiteral("aurelo.csv")));
        QVERIFY(names.contains(QStringLiteral("backup.json")));
        // Nothing is picked yet; activating an entry is what makes confirming possible.
        QVERIFY(!files.canConfirm());

        files.activateEntry(QStringLiteral("backup.json"), false);
        QVERIFY(files.canConfirm());
        files.confirm();
        // The file sheet closes at once, while the preview has to wait for the background read.
        QVERIFY(!files.isOpen());
        QTRY_VERIFY(f.model.importSheet()->isOpen()); // once the file is read
        QCOMPARE(f.model.importSheet()->fileName(), QStringLiteral("backup.json"));
    }
};

QTEST_MAIN(TestProfileImport)
#include "tst_profileimport.moc"
