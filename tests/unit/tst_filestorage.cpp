/*
 * Checks the file storage on a real file system, alone and beneath the stores that load from it
 * and save to it. The tests follow one value through reading, replacing, keeping aside and
 * failing, and look at the folder afterwards, since a stray or missing file matters as much as the
 * text. Expected warnings are announced with ignoreMessage before the step that logs them, and a
 * warning that does not come fails the test. The program also defines fsync and fdatasync itself,
 * so that every sync is noted in one shared list before it is passed on.
 */
#include "base/RandomSource.h"
#include "storage/FileStorage.h"
#include "storage/StorageKeys.h"
#include "program/AppContext.h"
#include "program/DataFolderLock.h"
#include "desktop/SettingsStore.h"
#include "support/LoadStep.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file and an empty one both give an empty array, so callers compare with text that is
// not empty.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the permission bits with the set-id and sticky bits, or -1 when stat fails, which equals
// no mode. Links are followed.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every path the program syncs to disk, in order.
QStringList &syncedPaths()
{
    // Made at the first call, so it is ready however early a sync happens.
    static QStringList paths;
    return paths;
}

void noteSync(int fd)
{
    // The link in /proc names the file the descriptor has open at this moment. A later rename does
    // not change the entry already noted.
    syncedPaths().append(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget());
}

} // namespace

// The storage's syncs reach the disk through these, so the test sees which files and folders are
// made durable.
extern "C" int fsync(int fd)
{
    noteSync(fd);
    // RTLD_NEXT finds the definition that comes after this program's, the one in the C library.
    // Calling fsync by its name here would call this function again without end. The static keeps
    // the address after the first lookup.
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}
// Syncs of either kind land in the same list, so the test does not depend on which of the two
// calls the storage uses.
extern "C" int fdatasync(int fd)
{
    noteSync(fd);
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

// The files behind the stores, and the one-owner rule for their folder.
class TestFileStorage : public QObject
{
    Q_OBJECT

    FixedClock m_clock = clockAt("2026-12-20T09:08:07.654", "UTC");

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void oneFilePerKeyReplacedWhole()
    {
        QTemporaryDir dir;
        // Neither level of this folder exists yet, so the storage has to create the parents too.
        const QString folder = dir.path() + u"/not/yet";
        FileStorage storage(folder, m_clock);
        QVERIFY(!storage.read(StorageKeys::mood));
        QVERIFY(storage.write(StorageKeys::mood, "{\"a\":\"一\"}"));
        // The new text is shorter than the old one; writing over the old bytes in place would
        // leave a tail behind.
        QVERIFY(storage.write(StorageKeys::mood, "{}"));
        QVERIFY(storage.write(StorageKeys::tags, "[]"));
        QCOMPARE(*storage.read(StorageKeys::mood), QByteArray("{}"));
        QCOMPARE(fileText(folder + u"/velto-tags.json"), QByteArray("[]"));
        // Nothing but the two files: the atomic writes leave no temporary behind.
        QCOMPARE(
            QDir(folder).entryList(QDir::Files),
            QStringList({QStringLiteral("velto-mood.json"), QStringLiteral("velto-tags.json")}));
    }

    void failedWriteLeavesTheOldText()
    {
        QTemporaryDir dir;
        FileStorage storage(dir.path(), m_clock);
        QVERIFY(storage.write(StorageKeys::chat, "old"));
        // A folder that cannot be written to makes the replacement fail.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // The result is only stored here, because the folder must get its rights back before a
        // check can leave the function; otherwise the temporary folder could not be emptied.
        const bool wrote = bool(storage.write(StorageKeys::chat, "new"));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Root, for one, may write whatever the mode says, and then there is no failure to
        // examine.
        if (wrote)
            QSKIP("running with rights that ignore folder permissions");
        QCOMPARE(*storage.read(StorageKeys::chat), QByteArray("old"));
    }

    void unreadableTextIsKeptAsideWithOneLine()
    {
        QTemporaryDir dir;
        FileStorage storage(dir.path(), m_clock);
        // The stamp is the fixed clock's time down to the millisecond, without separators:
        // 09:08:07.654 becomes T090807654Z.
        const QString aside = dir.path() + u"/velto-mood.unreadable-20261220T090807654Z.json";
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"kept a copy at " +
                                                              QRegularExpression::escape(aside)));
        QVERIFY(storage.keepAside(StorageKeys::mood, "{broken"));
        QCOMPARE(fileText(aside), QByteArray("{broken"));
    }

    void storeKeepsAnUnreadableFileBeforeReplacingIt()
    {
        QTemporaryDir dir;
        FileStorage storage(dir.path(), m_clock);
        QVERIFY(storage.write(StorageKeys::settings, "{\"state\":"));
        SettingsStore settings(storage);
        runLoadStep(settings);
        // The broken text leaves the store unhydrated, and up to here the file is untouched.
        QVERIFY(!settings.hasHydrated());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept a copy at")));
        // The first change triggers the save, which must copy the old text aside before the new
        // file takes its name. In the other order the user's data would be lost.
        settings.setOnboarded(true);
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        QCOMPARE(fileText(dir.path() + u"/velto-settings.unreadable-20261220T090807654Z.json"),
                 QByteArray("{\"state\":"));
        QVERIFY(fileText(dir.path() + u"/velto-settings.json").contains("\"onboarded\":true"));
    }

    void firstStartWritesNothing()
    {
        QTemporaryDir dir;
        FileStorage storage(dir.path(), m_clock);
        SeededRandom random(1);
        AppContext context(storage, m_clock, random);
        // Each store loads on its own, so all five are awaited; an earlier look at the folder
        // could miss a late write.
        QVERIFY(QTest::qWaitFor([&] {
            return context.mood().hasHydrated() && context.tags().hasHydrated() &&
                   context.settings().hasHydrated() && context.insights().hasHydrated() &&
                   context.chat().hasHydrated();
        }));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        // The defaults exist in memory even though nothing was saved.
        QCOMPARE(context.tags().allTags().size(), 16);
        QCOMPARE(context.settings().reminderHour(), 21);
    }

    void oneOwnerAtATime()
    {
        QTemporaryDir dir;
        DataFolderLock first(dir.path());
        QCOMPARE(first.acquire(), DataFolderLock::Outcome::Acquired);
        // Both locks live in one process, so the lock belongs to the object that took it, not to
        // the process.
        DataFolderLock second(dir.path());
        QCOMPARE(second.acquire(), DataFolderLock::Outcome::HeldByAnother);
    }

    // Anything but a regular file under a store's name is a value that cannot be read: said on
    // standard error, never read (a pipe would block), never replaced, every save failing.
    void valueThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // In the user's language: the reason stands inside a Chinese sentence.
        const QString notAFile = QStringLiteral("这里不是普通文件，而是文件夹或其他特殊文件");
        QTest::newRow("a folder") << QStringLiteral("folder") << notAFile;
        QTest::newRow("a pipe") << QStringLiteral("pipe") << notAFile;
        // Reading this file fails with an I/O error whoever reads it.
        QTest::newRow("a read error")
            << QStringLiteral("read error") << QStringLiteral("读写磁盘时出错");
        QTest::newRow("no read permission")
            << QStringLiteral("no permission") << QStringLiteral("没有在这里读写的权限");
    }
    void valueThatCannotBeRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.path() + u"/velto-settings.json";
        const QByteArray native = QFile::encodeName(path);
        if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"pipe") {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == u"read error") {
            // To stat this is a regular file, so the check of the file's kind lets it through. The
            // read starts at address 0, which is not mapped, and fails with EIO.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        } else {
            // The unnamed QFile creates an empty file and closes it at the end of the statement.
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            QFile::setPermissions(path, QFile::WriteOwner);
            if (::access(native.constData(), R_OK) == 0)
                QSKIP("running with rights that ignore file permissions");
        }
        FileStorage storage(dir.path(), m_clock);
        // The failed read carries its reason, which sets it apart from a value that was simply
        // never saved.
        const StoredRead read = storage.read(StorageKeys::settings);
        QVERIFY(!read);
        QCOMPARE(read.failure, reason);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"velto-settings cannot be read \\(" + reason));
        SettingsStore settings(storage);
        runLoadStep(settings);
        QVERIFY(!settings.hasHydrated());
        // The store never learned what the file holds, so this save has to fail rather than
        // replace it.
        settings.setOnboarded(true);
        QVERIFY(settings.writeFailure());
        QVERIFY2(settings.writeFailure()->contains(reason), qPrintable(*settings.writeFailure()));
        QVERIFY(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
        // QDir::System is needed for the pipe to be listed. The single name also shows that no
        // copy was put aside and no temporary left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList(QStringLiteral("velto-settings.json")));
        // The other two kinds count as regular files, so for them only the store's refusal is
        // checked.
        if (kind == u"folder" || kind == u"pipe") {
            const WriteOutcome written = storage.write(StorageKeys::settings, "{}");
            QVERIFY(!written); // the storage itself refuses
            QCOMPARE(written.failure, reason);
        }
    }

    // A save the system refuses says why in the sentence the record screen shows.
    void aRefusedSaveSaysWhyInChinese()
    {
        const QString folder =
            u"/sys/aurelo-test-"_qs + QString::number(QCoreApplication::applicationPid());
        // Tries the very folder the storage will need. If creating it works, it is removed again
        // and the test is skipped, since no refusal would follow.
        if (!QFileInfo(u"/sys"_qs).isDir() || QDir().mkdir(folder)) {
            QDir().rmdir(folder);
            QSKIP("no folder here refuses a new folder");
        }
        FileStorage storage(folder, m_clock);
        SettingsStore settings(storage);
        runLoadStep(settings);
        // A folder that does not exist counts as nothing saved yet, not as a failed read, so the
        // store hydrates and the later save is really attempted.
        QVERIFY(settings.hasHydrated());
        settings.setOnboarded(true);
        QVERIFY(settings.writeFailure());
        QCOMPARE(*settings.writeFailure(),
                 QStringLiteral("无法写入本机的存储（没有在这里读写的权限）。"));
    }

    void onlyThisUserMayReadTheData()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u"/Aurelo";
        // With an empty mask the system takes no rights away, so the modes seen below are those
        // the storage asks for itself. The old mask is put back afterwards because it applies to
        // the whole process.
        const mode_t umask = ::umask(0);
        FileStorage fresh(folder, m_clock);
        QVERIFY(fresh.write(StorageKeys::mood, "{}"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept a copy at")));
        QVERIFY(fresh.keepAside(StorageKeys::mood, "{broken"));
        ::umask(umask);
        QCOMPARE(modeOf(folder), 0700);
        // Covers both the store's file and the copy kept aside.
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QCOMPARE(modeOf(folder + u'/' + name), 0600);

        // A folder and files an older version left open are narrowed when the storage starts.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
        // The folder is now 0705 and the file 0604; constructing the second storage must bring
        // them to 0700 and 0600 without any save.
        QVERIFY(QFile::setPermissions(fresh.pathOf(StorageKeys::mood),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        FileStorage later(folder, m_clock);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(later.pathOf(StorageKeys::mood)), 0600);
    }

    void staleTemporariesAreRemovedAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("an unfinished save") << QStringLiteral("velto-mood.json.saving") << true;
        QTest::newRow("an older version's") << QStringLiteral("velto-chat.json.QkTzWa") << true;
        QTest::newRow("an unfinished copy")
            << QStringLiteral("velto-tags.unreadable-20261220T090807654Z.json.saving") << true;
        QTest::newRow("a store file") << QStringLiteral("velto-mood.json") << false;
        QTest::newRow("a kept-aside copy")
            << QStringLiteral("velto-mood.unreadable-20261220T090807654Z.json") << false;
        // "backup" has six letters just like "QkTzWa", so the length of the ending alone cannot
        // decide what is removed.
        QTest::newRow("a copy the user made") << QStringLiteral("velto-mood.json.backup") << false;
        QTest::newRow("another program's") << QStringLiteral("notes.json.QkTzWa") << false;
        QTest::newRow("the lock") << QStringLiteral("aurelo.lock") << false;
    }
    void staleTemporariesAreRemovedAtStart()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QFile file(dir.path() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is the same in every row, so only the name can make the difference.
        file.write(R"({"state":{},"version":0})");
        file.close();
        if (removed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Removed " + name));
        FileStorage storage(dir.path(), m_clock);
        QCOMPARE(!file.exists(), removed);
    }

    void aSaveIsDurableOnceDone()
    {
        QTemporaryDir dir;
        FileStorage storage(dir.path(), m_clock);
        // Drops the syncs of earlier tests and of the constructor, so that just this one save is
        // counted.
        syncedPaths().clear();
        QVERIFY(storage.write(StorageKeys::mood, "{}"));
        // The file's bytes, then the folder's entry that now names them.
        QCOMPARE(syncedPaths().size(), 2);
        // The noted path has its links resolved, so the temporary folder's path must be resolved
        // too before they are compared.
        QCOMPARE(syncedPaths().last(), QFileInfo(dir.path()).canonicalFilePath());
    }

    void dataFolderIsNamedAfterTheApplication()
    {
        // The name applies to the whole process; this is the last test, so no other one runs under
        // it.
        QCoreApplication::setApplicationName(QStringLiteral("Aurelo"));
        QVERIFY(FileStorage::defaultFolder().endsWith(u"/Aurelo"));
    }
};

QTEST_GUILESS_MAIN(TestFileStorage)
#include "tst_filestorage.moc"
