/*
 * Takes locks on folders below one temporary directory and checks the outcome of each attempt
 * together with the text in problem(). The directory is filled once, before the first test, with a
 * file, a link to that file and a folder closed to writing. The tests that succeed in taking a
 * lock use folder names of their own, so they do not disturb one another. Paths and messages in
 * the table carry a %dir% mark, because the real directory is known only at run time.
 */
#include "program/DataFolderLock.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Owning the data folder: made when missing, one owner at a time, and a folder that cannot be
// used told apart from one that another start holds.
class TestDataFolderLock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Takes its argument by value because QString::replace changes the string it is called on.
    // "%dir%/file" becomes the temporary directory's path followed by "/file"; text without the
    // mark comes back as it was.
    [[nodiscard]] QString inDir(QString text) const
    {
        return text.replace(QStringLiteral("%dir%"), m_dir.path());
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(file.fileName(), m_dir.filePath(QStringLiteral("link-to-file"))));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("closed")));
        // Reading and entering stay allowed and writing does not, so the folder can be looked into
        // but nothing can be created in it. The two rows marked needsPermissions depend on this.
        QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("closed")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    }

    void aMissingFolderIsMadeForThisUserOnly()
    {
        // Two levels are missing here, "new" and "Aurelo" inside it, so the parent has to be made
        // as well.
        const QString folder = m_dir.filePath(QStringLiteral("new/Aurelo"));
        DataFolderLock lock(folder);
        QCOMPARE(lock.acquire(), DataFolderLock::Outcome::Acquired);
        QVERIFY(lock.problem().isEmpty());
        // The rival is another object in this same process, made while `lock` still holds the
        // folder, so ownership belongs to the object and not to the process.
        QCOMPARE(DataFolderLock(folder).acquire(), DataFolderLock::Outcome::HeldByAnother);
        // The User flags describe whoever runs the test and are masked out. What is left must
        // equal the owner's three rights exactly, so a single group or other bit fails the
        // comparison.
        QCOMPARE(QFileInfo(folder).permissions() &
                     ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aSecondOwnerIsRefused()
    {
        const QString folder = m_dir.filePath(QStringLiteral("shared"));
        DataFolderLock first(folder);
        QCOMPARE(first.acquire(), DataFolderLock::Outcome::Acquired);
        DataFolderLock second(folder);
        QCOMPARE(second.acquire(), DataFolderLock::Outcome::HeldByAnother);
        // A folder held by another owner is no fault of the folder, so there is no problem text to
        // show.
        QVERIFY(second.problem().isEmpty());
    }

    void anUnusableFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("needsPermissions"); // root passes every permission check

        QTest::newRow("a file") << QStringLiteral("%dir%/file")
                                << QStringLiteral("it is not a folder") << false;
        QTest::newRow("inside a file") << QStringLiteral("%dir%/file/Aurelo")
                                       << QStringLiteral("%dir%/file is not a folder") << false;
        // The message names the nearest part of the path that exists, the file, and not the
        // missing "a" or "b" below it.
        QTest::newRow("deep inside a file")
            << QStringLiteral("%dir%/file/a/b/Aurelo")
            << QStringLiteral("%dir%/file is not a folder") << false;
        QTest::newRow("a link to a file") << QStringLiteral("%dir%/link-to-file")
                                          << QStringLiteral("it is not a folder") << false;
        QTest::newRow("inside a link to a file")
            << QStringLiteral("%dir%/link-to-file/Aurelo")
            << QStringLiteral("%dir%/link-to-file is not a folder") << false;
        QTest::newRow("none known")
            << QString() << QStringLiteral("no data folder is known for this user") << false;
        QTest::newRow("inside a folder closed to writing")
            << QStringLiteral("%dir%/closed/Aurelo")
            << QStringLiteral("it cannot be made: Permission denied") << true;
        // Unlike the row before, the folder exists already; what fails is writing inside it, and
        // the message has to say so.
        QTest::newRow("a folder closed to writing")
            << QStringLiteral("%dir%/closed")
            << QStringLiteral("it cannot be written in: Permission denied") << true;
    }
    void anUnusableFolderSaysWhy()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        QFETCH(bool, needsPermissions);
        // The effective user is the one file permissions are checked against. Rows that do not
        // rely on permissions still run for root.
        if (needsPermissions && ::geteuid() == 0)
            QSKIP("permissions do not hold back root");
        DataFolderLock lock(inDir(folder));
        QCOMPARE(lock.acquire(), DataFolderLock::Outcome::Unusable);
        QCOMPARE(lock.problem(), inDir(problem));
        // For the row without a folder this looks at "/aurelo.lock", so a lock file put at the
        // root by mistake would be noticed too.
        QVERIFY(!QFileInfo::exists(inDir(folder) + u"/aurelo.lock")); // nothing taken
    }
};

QTEST_MAIN(TestDataFolderLock)
#include "tst_datafolderlock.moc"
