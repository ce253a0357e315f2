/*
 * Checks the helpers that name, format and write an export, then the SaveLocation object that
 * walks through folders. ExportFile::write answers with an empty QString on success and otherwise
 * with the sentence shown to the user, so failures are compared word for word. The sentence comes
 * from ExportFile::reason for system errors, which a table tests on its own before real failures
 * are provoked on disk. Files are written to temporary folders that go away with each test; only
 * the Documents test works on a standard location.
 */
#include "desktop/ExportFile.h"
#include "desktop/SaveLocation.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// Where the export is proposed to go, how a failed write is explained, and the folder browsing
// an in-app save sheet stands on.
class TestExportFile : public QObject
{
    Q_OBJECT

    QString m_documents;

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        // Asked for only after setUpTestEnvironment, so that anything it changes about the
        // standard paths already applies.
        m_documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // A failure here stops the whole run. That matters because QDir takes an empty path for
        // the current directory, which the next test would then delete with all its contents.
        QVERIFY(!m_documents.isEmpty());
    }

    // Deletes the folder that m_documents names, with everything in it: first to see the fall back
    // to the home folder, and at the end so that the folder is left absent again.
    void proposesDocumentsOnlyWhenItExists()
    {
        QDir(m_documents).removeRecursively();
        QCOMPARE(ExportFile::defaultFolder(), QDir::homePath());
        QVERIFY(QDir().mkpath(m_documents));
        QCOMPARE(ExportFile::defaultFolder(), m_documents);
        QCOMPARE(SaveLocation().folder(), QDir::cleanPath(m_documents));
        QVERIFY(QDir(m_documents).removeRecursively());
    }

    void suggestedNames()
    {
        QCOMPARE(ExportFile::suggestedName(u"2025-06-15"_qs, ExportFormat::Json),
                 u"aurelo-export-2025-06-15.json"_qs);
        QCOMPARE(ExportFile::suggestedName(u"2025-06-15"_qs, ExportFormat::Csv),
                 u"aurelo-export-2025-06-15.csv"_qs);
    }

    // A json or csv suffix decides, whatever its case; the chosen filter counts when there is no
    // suffix, and with neither the answer is JSON. So "/a/b.json" with the CSV filter stays JSON,
    // while "/a/b" with the same filter becomes CSV.
    void formatFor_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("csv");
        QTest::newRow("json") << u"/a/心情.json"_qs << QString() << false;
        QTest::newRow("csv") << u"/a/心情.csv"_qs << QString() << true;
        QTest::newRow("upper case") << u"/a/心情.CSV"_qs << QString() << true;
        QTest::newRow("suffix wins over filter") << u"/a/b.json"_qs << u"CSV 表格"_qs << false;
        QTest::newRow("no suffix, csv chosen") << u"/a/b"_qs << u"CSV 表格"_qs << true;
        QTest::newRow("no suffix, nothing chosen") << u"/a/b"_qs << QString() << false;
        QTest::newRow("other suffix") << u"/a/b.txt"_qs << u"JSON 文件"_qs << false;
    }
    void formatFor()
    {
        QFETCH(QString, path);
        QFETCH(QString, filter);
        QFETCH(bool, csv);
        QCOMPARE(ExportFile::formatFor(path, filter) == ExportFormat::Csv, csv);
    }

    // A known errno decides first, and the device's own error is asked only when errno is 0 or has
    // no sentence. ENOSPC with WriteError therefore reports the full disk, while EPROTO with the
    // same WriteError gives the general sentence about writing.
    void reasons_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        const int none = QFileDevice::NoError;
        const QString space = u"磁盘空间不足，请清理出一些空间后再试。"_qs;
        const QString permission = u"没有在这个位置写入文件的权限，请换一个文件夹。"_qs;
        QTest::newRow("no space") << ENOSPC << int(QFileDevice::WriteError) << space;
        QTest::newRow("quota") << EDQUOT << none << space;
        QTest::newRow("access") << EACCES << int(QFileDevice::OpenError) << permission;
        QTest::newRow("not permitted") << EPERM << none << permission;
        QTest::newRow("read-only") << EROFS << none << u"这个位置是只读的，请换一个文件夹。"_qs;
        QTest::newRow("missing folder") << ENOENT << none << u"所选的文件夹不存在。"_qs;
        QTest::newRow("not a folder") << ENOTDIR << none << u"所选的位置不是文件夹。"_qs;
        QTest::newRow("name too long")
            << ENAMETOOLONG << none << u"文件名太长，请起个短一些的名字。"_qs;
        QTest::newRow("disk") << EIO << none << u"读写磁盘时出错，请检查磁盘或换一个位置。"_qs;
        QTest::newRow("device says permission")
            << 0 << int(QFileDevice::PermissionsError) << permission;
        QTest::newRow("device says rename")
            << 0 << int(QFileDevice::RenameError)
            << u"无法用新文件替换原来的文件，原来的文件保持不变。"_qs;
        QTest::newRow("unknown errno falls to the device")
            << EPROTO << int(QFileDevice::WriteError) << u"写入文件时出错，文件没有保存。"_qs;
        QTest::newRow("nothing known") << 0 << none << u"文件没有保存，原因未知。"_qs;
    }
    void reasons()
    {
        QFETCH(int, errorNumber);
        QFETCH(int, error);
        QFETCH(QString, reason);
        // The table carries plain ints, which are turned back into the enum here.
        QCOMPARE(ExportFile::reason(errorNumber, QFileDevice::FileError(error)), reason);
    }

    void writesTheBytesForThisUserAlone()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"导出.csv"_qs);
        QCOMPARE(ExportFile::write(path, "a,b\r\n"), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a,b\r\n"));
        // Qt keeps the group's rights in 0x0070 and everyone else's in 0x0007, so the mask covers
        // both. A file of mode 0640 would leave 0x0040 here and fail.
        QCOMPARE(int(file.permissions() & 0x00ff), 0);
    }

    // A link at the chosen name, planted by someone else in a shared folder, would have the
    // journal replace its target elsewhere, or create one: the write is refused and nothing
    // outside the chosen name changes.
    void linksAreNeverWrittenThrough_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("to a file of this user") << false;
        QTest::newRow("dangling") << true;
    }
    void linksAreNeverWrittenThrough()
    {
        QFETCH(bool, dangling);
        QTemporaryDir elsewhere;
        QTemporaryDir shared;
        const QString target = elsewhere.filePath(u"mine.txt"_qs);
        // The block closes the file, so its four bytes are on disk before the write is tried. In
        // the dangling row nothing is made and the link points nowhere.
        if (!dangling) {
            QFile mine(target);
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("mine");
        }
        const QString chosen = shared.filePath(u"导出.json"_qs);
        QVERIFY(QFile::link(target, chosen));

        QCOMPARE(ExportFile::write(chosen, "{}"),
                 u"所选的文件是一个链接，为安全起见不会替换它，请换一个文件名。"_qs);
        // The link itself must survive as well: replacing it with a regular file would lose its
        // target.
        QCOMPARE(QFileInfo(chosen).symLinkTarget(), target);
        // Qt lists a dangling link only with QDir::System, and QDir::Hidden brings out a temporary
        // whose name starts with a dot. Without these flags the listing could miss what it is
        // meant to show.
        QCOMPARE(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot),
                 QStringList{u"导出.json"_qs});
        QFile mine(target);
        // In the dangling row this proves that the target was not created through the link.
        QCOMPARE(mine.exists(), !dangling);
        if (!dangling) {
            QVERIFY(mine.open(QIODevice::ReadOnly));
            QCOMPARE(mine.readAll(), QByteArray("mine"));
        }
    }

    // Replacing a file there before leaves only the new one, and no temporary beside it.
    void replacesAFileInPlace()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"导出.json"_qs);
        QCOMPARE(ExportFile::write(path, "old"), QString());
        // The second write meets an existing regular file, which unlike a link is replaced without
        // complaint.
        QCOMPARE(ExportFile::write(path, "new"), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot),
                 QStringList{u"导出.json"_qs});
    }

    void realFailuresNameTheirReason_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << u"不存在/导出.json"_qs << u"所选的文件夹不存在。"_qs;
        QTest::newRow("file as folder") << u"blocker/导出.json"_qs << u"所选的位置不是文件夹。"_qs;
        QTest::newRow("folder as file") << u"sub"_qs << u"这是一个文件夹，请给文件起个名字。"_qs;
    }
    // Every row gets the same folder, holding an empty file "blocker" and a folder "sub". The path
    // "blocker/导出.json" thus runs through a regular file, and "sub" names a folder where a file is
    // wanted.
    void realFailuresNameTheirReason()
    {
        QFETCH(QString, relative);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QFile blocker(folder.filePath(u"blocker"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir(folder.path()).mkdir(u"sub"_qs));
        QCOMPARE(ExportFile::write(folder.filePath(relative), "{}"), reason);
    }

    void locationBrowsesFolders()
    {
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(u"文档/日记"_qs));
        QVERIFY(dir.mkdir(u"b"_qs));
        QVERIFY(dir.mkdir(u".hidden"_qs));
        QFile file(dir.filePath(u"a.json"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        SaveLocation location(root.path());
        // Neither the hidden folder nor the file a.json is listed, and the order is fixed: "b"
        // comes before "文档".
        QCOMPARE(location.subfolders(), (QStringList{u"b"_qs, u"文档"_qs}));
        QVERIFY(location.exists(u"a.json"_qs));
        QVERIFY(!location.exists(u"b.json"_qs));
        QVERIFY(!location.enter(u"a.json"_qs));
        // ".." does exist on disk, but enter takes only real subfolders; the way up is goUp.
        QVERIFY(!location.enter(u".."_qs));
        QVERIFY(location.enter(u"文档"_qs));
        QCOMPARE(location.folderName(), u"文档"_qs);
        QCOMPARE(location.subfolders(), QStringList{u"日记"_qs});
        QCOMPARE(location.filePath(u"x.csv"_qs), dir.filePath(u"文档/x.csv"_qs));
        QVERIFY(location.goUp());
        QCOMPARE(location.folder(), QDir::cleanPath(root.path()));

        // The root has no last path component to show, so its name is "/" itself, and going up is
        // refused and reported as false.
        SaveLocation top(u"/"_qs);
        QCOMPARE(top.folderName(), u"/"_qs);
        QVERIFY(!top.canGoUp());
        QVERIFY(!top.goUp());
    }

    // Neither "gone" nor "deeper" exists, so the search climbs two levels to the temporary folder.
    // A remembered folder that has since been deleted is handled the same way.
    void locationStartsAtTheNearestFolderThatExists()
    {
        QTemporaryDir root;
        const SaveLocation location(root.filePath(u"gone/deeper"_qs));
        QCOMPARE(location.folder(), QDir::cleanPath(root.path()));
    }

    // A name must be a single path component without spaces at its ends. Its length is measured in
    // encoded bytes, not characters: 85 characters of 3 bytes make 255 and pass, 86 make 258 and
    // fail.
    void validFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"aurelo-export-2025-06-15.json"_qs << true;
        QTest::newRow("Chinese and emoji") << u"我的心情🌞.csv"_qs << true;
        QTest::newRow("inner space") << u"心情 记录.csv"_qs << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << u"."_qs << false;
        QTest::newRow("dot dot") << u".."_qs << false;
        QTest::newRow("slash") << u"a/b.json"_qs << false;
        // The literal knows its own length, so the string really has three characters; built from
        // a bare pointer it would end at the NUL and be the valid name "a".
        QTest::newRow("NUL") << QString(u"a\0b"_qs) << false;
        QTest::newRow("leading space") << u" a.json"_qs << false;
        QTest::newRow("trailing space") << u"a.json "_qs << false;
        QTest::newRow("255 bytes") << QString(85, u'文') << true; // 3 bytes each
        QTest::newRow("258 bytes") << QString(86, u'文') << false;
    }
    void validFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(SaveLocation::isValidFileName(name), valid);
    }
};

// Runs on QCoreApplication alone, so the test needs no display.
QTEST_GUILESS_MAIN(TestExportFile)
#include "tst_exportfile.moc"
