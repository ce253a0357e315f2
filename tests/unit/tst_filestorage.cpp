#include "journal/FileStorage.h"
#include "journal/StorageKeys.h"
#include "shell/AppContext.h"
#include "shell/DataFolderLock.h"
#include "shell/RandomSource.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
        const QString folder = dir.path() + u"/not/yet";
        FileStorage storage(folder, m_clock);
        QVERIFY(!storage.read(StorageKeys::mood));
        QVERIFY(storage.write(StorageKeys::mood, "{\"a\":\"一\"}"));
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
        const bool wrote = storage.write(StorageKeys::chat, "new");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (wrote)
            QSKIP("running with rights that ignore folder permissions");
        QCOMPARE(*storage.read(StorageKeys::chat), QByteArray("old"));
    }

    void unreadableTextIsKeptAsideWithOneLine()
    {
        QTemporaryDir dir;
        FileStorage storage(dir.path(), m_clock);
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
        QTest::qWait(10);
        QVERIFY(!settings.hasHydrated());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept a copy at")));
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
        QVERIFY(QTest::qWaitFor([&] {
            return context.mood().hasHydrated() && context.tags().hasHydrated() &&
                   context.settings().hasHydrated() && context.insights().hasHydrated() &&
                   context.chat().hasHydrated();
        }));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(context.tags().allTags().size(), 16);
        QCOMPARE(context.settings().reminderHour(), 21);
    }

    void oneOwnerAtATime()
    {
        QTemporaryDir dir;
        DataFolderLock first(dir.path());
        QVERIFY(first.acquire());
        DataFolderLock second(dir.path());
        QVERIFY(!second.acquire());
    }

    void dataFolderIsNamedAfterTheApplication()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Aurelo"));
        QVERIFY(FileStorage::defaultFolder().endsWith(u"/Aurelo"));
    }
};

QTEST_GUILESS_MAIN(TestFileStorage)
#include "tst_filestorage.moc"
