#include "base/RandomSource.h"
#include "cloud/KeychainCredentialStore.h"
#include "storage/FileStorage.h"
#include "storage/StorageKeys.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/TestSetup.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The session against the real Secret Service: scripts/test runs every test inside a private
// session bus with an unlocked gnome-keyring, and asks for this one to run there
// (AURELO_REQUIRE_SECRET_SERVICE); anywhere else without a reachable Secret Service it skips.
class TestSecretServiceSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        const QString probeKey = QStringLiteral("probe");
        const CredentialStore::Status status =
            QCoro::waitFor(m_keychain.write(probeKey, QByteArrayLiteral("probe")));
        if (status != CredentialStore::Status::Ok) {
            if (qEnvironmentVariableIsSet("AURELO_REQUIRE_SECRET_SERVICE"))
                QFAIL("the Secret Service of this session bus refused a write");
            QSKIP("No Secret Service is reachable on the session bus (scripts/test provides one "
                  "through dbus-run-session and gnome-keyring)");
        }
        QCOMPARE(QCoro::waitFor(m_keychain.read(probeKey)).secret, QByteArrayLiteral("probe"));
        QCOMPARE(QCoro::waitFor(m_keychain.remove(probeKey)), CredentialStore::Status::Ok);
    }

    // Signed in once, the next start is signed in again without signing in at the service (it
    // only syncs), and no file of the data folder holds a token.
    void sessionSurvivesARestart()
    {
        QTemporaryDir folder;
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(3);
        FileStorage storage(folder.path(), clock);
        FakeService fake;
        fake.addAccount(QStringLiteral("mei@example.com"), QStringLiteral("secret"));
        const ServiceSetup service{.apiBase = fake.base(), .credentials = &m_keychain};

        auto first = std::make_unique<AppContext>(storage, clock, random, service);
        QTRY_VERIFY(first->auth().hasHydrated());
        QVERIFY(!QCoro::waitFor(
            first->auth().login(QStringLiteral("Mei@example.com"), QStringLiteral("secret"))));
        QTRY_VERIFY(first->auth().sessionIsKept());
        const std::optional<AuthTokens> tokens = first->auth().tokens();
        QVERIFY(tokens && !tokens->accessToken.isEmpty() && !tokens->refreshToken.isEmpty());
        first.reset();
        const qsizetype requests = fake.requests().size();

        AppContext second(storage, clock, random, service);
        QVERIFY(!second.auth().isAuthed());
        QTRY_VERIFY(second.auth().hasHydrated());
        QVERIFY(second.auth().isAuthed());
        QCOMPARE(second.auth().tokens(), tokens);
        QCOMPARE(second.auth().email(), QStringLiteral("mei@example.com"));
        for (const RecordedRequest &sent : fake.requests().mid(requests))
            QVERIFY2(!sent.path.startsWith(u"/auth/"), qPrintable(sent.path));

        int files = 0;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(tokens->accessToken.toUtf8()), qPrintable(file.fileName()));
            QVERIFY2(!bytes.contains(tokens->refreshToken.toUtf8()), qPrintable(file.fileName()));
            ++files;
        }
        QVERIFY(files > 0);
        QVERIFY(QFile::exists(storage.pathOf(StorageKeys::auth)));

        // Signing out takes the pair out of the credential store.
        second.auth().logout();
        QTRY_COMPARE(QCoro::waitFor(m_keychain.read(StorageKeys::auth)).status,
                     CredentialStore::Status::NotFound);
    }

private:
    // A service name of this run alone, so a developer's own keyring keeps its sessions.
    KeychainCredentialStore m_keychain{
        QStringLiteral("app.aurelo.velto.test-%1").arg(QCoreApplication::applicationPid())};
};

QTEST_GUILESS_MAIN(TestSecretServiceSession)
#include "tst_secretservicesession.moc"
