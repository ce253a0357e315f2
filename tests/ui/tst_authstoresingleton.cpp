/*
 * Binds three properties of a small QML item to the AuthStore singleton, signs in from C++ and out
 * from QML, and checks after each step that the properties follow. This works because the harness
 * is built on the same AppContext whose store the test changes.
 */
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QTest>

// QML binds to the session of the composition root's AuthStore and follows signing in and out.
class TestAuthStoreSingleton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void bindingsFollowTheSession()
    {
        // Declared before the context that uses them, the storage, the keys and the service are
        // destroyed after it.
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(QStringLiteral("mei@example.com"), QStringLiteral("pw"));
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(1);
        AppContext context(storage, clock, random, {.apiBase = fake.base(), .credentials = &keys});
        QmlHarness harness(context);
        QQuickItem *root = harness.load(R"(
            import QtQuick
            import Aurelo
            Item {
                property bool known: AuthStore.hasHydrated
                property bool authed: AuthStore.isAuthed
                property string name: AuthStore.accountName
                function signOut() { AuthStore.logout() }
            })");
        QVERIFY(root);
        // Waits until the stored session has been looked up, as being signed out means little
        // before that.
        QTRY_VERIFY(root->property("known").toBool());
        QVERIFY(!root->property("authed").toBool());

        // `login` yields an error or nothing, so the negation means success. `waitFor` returns
        // once the coroutine has ended, so the bindings can be read without polling.
        QVERIFY(!QCoro::waitFor(
            context.auth().login(QStringLiteral("mei@example.com"), QStringLiteral("pw"))));
        QVERIFY(root->property("authed").toBool());
        // The account was added without a name, so its address stands in.
        QCOMPARE(root->property("name").toString(), QStringLiteral("mei@example.com"));

        QMetaObject::invokeMethod(root, "signOut");
        QVERIFY(!context.auth().isAuthed());
        QVERIFY(!root->property("authed").toBool());
        QCOMPARE(root->property("name").toString(), QString());
    }
};

QTEST_MAIN(TestAuthStoreSingleton)
#include "tst_authstoresingleton.moc"
