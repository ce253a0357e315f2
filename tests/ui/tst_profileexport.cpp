#include "journal/JournalCsv.h"
#include "journal/JournalExport.h"
#include "support/ProfileWithPortal.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

namespace {

// The profile model with a day recorded, asking where to save.
struct Fixture : ProfileWithPortal
{
    // With false there is no portal to answer, so such tests must not touch the portal member.
    explicit Fixture(bool withPortal = true)
        : ProfileWithPortal(withPortal)
    {
        // The note holds a comma and double quotes, the characters that CSV has to quote.
        context.mood().upsert({QStringLiteral("2025-06-14"),
                               8,
                               QStringLiteral("爬山, \"很累\""),
                               {QStringLiteral("p_sport")}});
    }

    // Presses the export row and waits for the dialog's answer to be dealt with.
    bool exportAndWait()
    {
        // exporting() is false before the start as well as after the end, so two changes, on and
        // off, are required too. True means only that the export ended: a cancel or a failed write
        // also gives true, and false means the wait timed out.
        QSignalSpy busy(&model, &ProfileViewModel::exportingChanged);
        model.activate(QStringLiteral("export"));
        return QTest::qWaitFor([&] { return busy.size() >= 2 && !model.exporting(); });
    }

    // Only builds the path; the file does not exist until an export writes it.
    QString chosen(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

// A file that cannot be opened gives an empty array, so a missing export fails the comparison with
// the expected text.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the desktop's file manager: takes the addresses Qt would hand it.
class FolderOpener : public QObject
{
    Q_OBJECT

public:
    // Qt finds the slot by the name "open", so the name here and the slot's single QUrl parameter
    // have to stay in step.
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The handler is set for the whole process, so it must be removed before the object it calls
    // is gone.
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// The export row through the desktop's save dialog: the format follows the chosen file, a
// cancel does nothing, and without a usable portal the program's own chooser is asked for.
class TestProfileExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void chosenFileGetsItsFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("csv");
        QTest::newRow("json") << QStringLiteral("心情.json") << QStringLiteral("JSON 文件")
                              << false;
        // The suffix wins over the filter: a .csv name gives CSV even with the JSON filter chosen.
        QTest::newRow("csv") << QStringLiteral("心情.csv") << QStringLiteral("JSON 文件") << true;
        // With no suffix to go by the filter decides. The file is then read back under the bare
        // name, so no suffix may be added.
        QTest::newRow("no suffix, csv chosen")
            << QStringLiteral("心情") << QStringLiteral("CSV 表格") << true;
    }
    void chosenFileGetsItsFormat()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(bool, csv);
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        f.answerWith(f.chosen(name));
        f.portal->next.filter = {filter, {}};
        QSignalSpy fallback(&f.model, &ProfileViewModel::exportRequested);

        QVERIFY(f.exportAndWait());
        QCOMPARE(f.portal->calls.size(), 1);
        QCOMPARE(f.portal->calls.constFirst().title, QStringLiteral("导出数据"));
        // The date is the test clock's day, not that of the entry (2025-06-14), and the proposal
        // ends in .json in the CSV cases too.
        QCOMPARE(f.portal->calls.constFirst().currentName,
                 QStringLiteral("aurelo-export-2025-06-15.json"));
        const QByteArray expected =
            csv ? JournalCsv::text(f.context.mood(), f.context.tags())
                : JournalExport::text(f.context.mood(), f.context.tags(), f.context.clock());
        QCOMPARE(contents(f.chosen(name)), expected);
        QCOMPARE(f.model.dialogs()->title(), QString());
        QCOMPARE(fallback.size(), 0);
    }

    void cancelDoesNothing()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        f.portal->next.response = 1u;
        QSignalSpy fallback(&f.model, &ProfileViewModel::exportRequested);
        QSignalSpy dialogs(f.model.dialogs(), &DialogQueue::requested);
        // A cancelled export still has to end, with exporting() back to false, or the row would
        // stay busy.
        QVERIFY(f.exportAndWait());
        QCOMPARE(f.portal->calls.size(), 1);
        QCOMPARE(fallback.size(), 0);
        QCOMPARE(dialogs.size(), 0);
        // Not even an empty or partly written file may be left behind.
        QVERIFY(QDir(f.folder.path()).isEmpty());
    }

    // No portal, or one whose dialog failed: the view's own chooser, proposing the same file.
    void withoutAUsablePortalTheViewChooses_data()
    {
        QTest::addColumn<bool>("withPortal");
        QTest::newRow("no portal") << false;
        QTest::newRow("portal failed") << true;
    }
    void withoutAUsablePortalTheViewChooses()
    {
        QFETCH(bool, withPortal);
        Fixture f(withPortal);
        QVERIFY(f.bus.isUp());
        // The portal is touched only in the case that has one; there it answers, but with a
        // failure.
        if (withPortal)
            f.portal->next.response = 2u;
        QSignalSpy fallback(&f.model, &ProfileViewModel::exportRequested);
        QVERIFY(f.exportAndWait());
        QCOMPARE(fallback.size(), 1);
        // The signal carries the folder to start in first, then the proposed file.
        QCOMPARE(fallback.at(0).at(0).toUrl(),
                 QUrl::fromLocalFile(ProfileViewModel::exportFolder()));
        QCOMPARE(fallback.at(0).at(1).toUrl().fileName(),
                 QStringLiteral("aurelo-export-2025-06-15.json"));
    }

    void failedWriteSaysWhyInChinese()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        // The folder "没有" was never created inside the temporary one, so the write has to fail.
        // The message names the file alone, without its path.
        f.answerWith(f.chosen(QStringLiteral("没有/导出.csv")));
        QVERIFY(f.exportAndWait());
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("导出失败"));
        QCOMPARE(f.model.dialogs()->message(),
                 QStringLiteral("无法写入「导出.csv」：所选的文件夹不存在。"));
    }

    // A saved export names its file where the export row is, and its button shows the folder;
    // nothing is said before a file was written.
    void savedFileIsNamedAndItsFolderOpens()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        QSignalSpy noticed(&f.model, &ProfileViewModel::exportNoticeChanged);
        // In place before the first call, so that no folder is opened on the real desktop.
        FolderOpener opener;
        f.model.openExportFolder();
        QVERIFY(opener.opened.isEmpty());

        f.portal->next.response = 1u; // cancelled
        QVERIFY(f.exportAndWait());
        QCOMPARE(f.model.exportNotice(), QString());
        // Takes back the cancel, so that this time the chosen path is used and the write itself
        // fails.
        f.portal->next.response = 0u;
        f.answerWith(f.chosen(QStringLiteral("没有/导出.csv")));
        QVERIFY(f.exportAndWait());
        QCOMPARE(f.model.exportNotice(), QString());
        QCOMPARE(noticed.size(), 0);
        // Closes the failure notice; otherwise the empty title expected at the end would not speak
        // for the successful export.
        f.model.dialogs()->choose(0);

        const QString path = f.chosen(QStringLiteral("我的心情.json"));
        f.answerWith(path);
        QVERIFY(f.exportAndWait());
        QCOMPARE(noticed.size(), 1);
        QCOMPARE(f.model.exportNotice(), u"已保存到 " + QDir::toNativeSeparators(path));
        QCOMPARE(f.model.openFolderLabel(), QStringLiteral("打开文件夹"));
        f.model.openExportFolder();
        // The folder is opened, not the file, and just once: the call made before anything was
        // saved added nothing.
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(f.folder.path())});
        QCOMPARE(f.model.dialogs()->title(), QString());
    }

    // Here the method fixes the format, not the name: table.txt still receives CSV. The call
    // writes directly, so no portal is needed.
    void csvByName()
    {
        Fixture f(false);
        const QString path = f.chosen(QStringLiteral("table.txt"));
        QVERIFY(f.model.exportCsvTo(QUrl::fromLocalFile(path)));
        QCOMPARE(contents(path), JournalCsv::text(f.context.mood(), f.context.tags()));
    }
};

QTEST_MAIN(TestProfileExport)
#include "tst_profileexport.moc"
