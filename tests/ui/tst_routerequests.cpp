#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/RouteRequests.h"
#include "ui/app/Router.h"

#include <QTest>

// Screens asked for from outside (a start with --record, a pressed reminder) open on the stack.
class TestRouteRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void aRequestWaitsForAStack()
    {
        RouteRequests requests;
        requests.open(QStringLiteral("/record"));
        Router router;
        QCOMPARE(router.depth(), 1);
        router.setRequests(&requests);
        QCOMPARE(router.depth(), 2);
        QCOMPARE(router.topPath(), QStringLiteral("/record"));
        QVERIFY(!requests.hasPending());
    }

    // A stack made before the stored settings said the introduction comes is thrown away; what it
    // opened for a request opens on the next one, unless the user closed it already.
    void anOpenRequestOutlivesItsStack()
    {
        RouteRequests requests;
        requests.open(QStringLiteral("/record"));
        {
            Router first;
            first.setRequests(&requests);
            QCOMPARE(first.topPath(), QStringLiteral("/record"));
        }
        QVERIFY(requests.hasPending());
        {
            Router second;
            second.setRequests(&requests);
            QCOMPARE(second.topPath(), QStringLiteral("/record"));
            second.back();
        }
        QVERIFY(!requests.hasPending());
        Router third;
        third.setRequests(&requests);
        QCOMPARE(third.depth(), 1);
    }

    void requestsArePushedAsTheyCome()
    {
        RouteRequests requests;
        Router router;
        router.setRequests(&requests);
        QCOMPARE(router.depth(), 1);
        requests.open(QStringLiteral("/record"));
        QCOMPARE(router.topPath(), QStringLiteral("/record"));
        // A second reminder pressed while recording opens no second record screen.
        requests.open(QStringLiteral("/record"));
        QCOMPARE(router.depth(), 2);
        router.back();
        requests.open(QStringLiteral("/record"));
        QCOMPARE(router.depth(), 2);
    }

    // The lock gate holds them while it covers the window: nothing opens behind it.
    void aHeldRequestWaitsUntilLetGo()
    {
        RouteRequests requests;
        Router router;
        router.setRequests(&requests);
        requests.setHeld(true);
        requests.open(QStringLiteral("/record"));
        QCOMPARE(router.depth(), 1);
        QVERIFY(!requests.hasPending());
        QVERIFY(requests.take().isEmpty());
        requests.setHeld(false);
        QCOMPARE(router.topPath(), QStringLiteral("/record"));
        QVERIFY(!requests.hasPending());

    }

    void aStackMadeWhileHeldTakesTheRequestOnlyOnceLetGo()
    {
        RouteRequests requests;
        requests.setHeld(true);
        requests.open(QStringLiteral("/record"));
        Router router;
        router.setRequests(&requests);
        QCOMPARE(router.depth(), 1);
        requests.setHeld(false);
        QCOMPARE(router.topPath(), QStringLiteral("/record"));
    }

    void theFrameOpensTheRecordScreen()
    {
        JournalContext journal;
        QmlHarness harness{journal.context};
        QQuickItem *root = harness.loadFrame({.routeRequests = true});
        QVERIFY(root);
        // As the program does once its window is up.
        RouteRequests *requests = RouteRequests::of(harness.engine());
        QVERIFY(requests);
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("recordScreen")));
        requests->open(QStringLiteral("/record"));
        QTRY_VERIFY(QmlHarness::findVisible(root, QStringLiteral("recordScreen")));
    }
};

QTEST_MAIN(TestRouteRequests)
#include "tst_routerequests.moc"
