/*
 * Connects the client and a fake service to one private bus under separate names, so that calls
 * and signals travel between them as on a real desktop. Replies are fetched with answerOf, while
 * presses and closings come back as signals and are caught by spies. The bus is replaced for each
 * test, which leaves no service behind.
 */
#include "desktop/DesktopNotifications.h"
#include "support/FakeNotificationService.h"
#include "support/KeepAnswer.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

// The client of the desktop's notification service, against a fake service on a bus of the
// test's own.
class TestDesktopNotifications : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY(m_bus->isUp());
    }
    void cleanup() { m_bus.reset(); }

    void availableExactlyWhileAServiceAnswers()
    {
        // One client is kept through all three questions, so each answer must reflect the bus at
        // that moment and not an earlier reply.
        DesktopNotifications client(m_bus->connect(u"client"_qs));
        QCOMPARE(answerOf(client.isAvailable()), std::optional(false));

        FakeNotificationService service;
        QVERIFY(service.registerOn(m_bus->connect(u"service"_qs)));
        QCOMPARE(answerOf(client.isAvailable()), std::optional(true));

        service.unregister();
        QCOMPARE(answerOf(client.isAvailable()), std::optional(false));
    }

    void showsWithADefaultAction()
    {
        FakeNotificationService service;
        QVERIFY(service.registerOn(m_bus->connect(u"service"_qs)));
        DesktopNotifications client(m_bus->connect(u"client"_qs));
        // The outer optional is empty when no reply came, the inner one when the reply brought no
        // id. Both are checked before the id is read.
        const std::optional<std::optional<uint>> id =
            answerOf(client.show(u"Aurelo"_qs, u"今天过得怎么样？"_qs));
        QVERIFY(id);
        QVERIFY(*id);
        QCOMPARE(service.shown.size(), 1);
        const FakeNotificationService::Shown &shown = service.shown.constFirst();
        QCOMPARE(**id, shown.id);
        QCOMPARE(shown.appName, u"Aurelo"_qs);
        QCOMPARE(shown.summary, u"Aurelo"_qs);
        QCOMPARE(shown.body, u"今天过得怎么样？"_qs);
        // Actions travel as a flat list of keys and labels in turn, so two strings make one
        // action.
        QCOMPARE(shown.actions.size(), 2);
        QCOMPARE(shown.actions.constFirst(), u"default"_qs);
        QCOMPARE(shown.hints.value(u"desktop-entry"_qs).toString(), QStringLiteral(AURELO_APP_ID));
    }

    // Only the default action of a notification shown here counts as a press.
    void passesOnOnlyItsOwnAnswers()
    {
        FakeNotificationService service;
        QVERIFY(service.registerOn(m_bus->connect(u"service"_qs)));
        DesktopNotifications client(m_bus->connect(u"client"_qs));
        const std::optional<std::optional<uint>> id =
            answerOf(client.show(u"Aurelo"_qs, u"body"_qs));
        QVERIFY(id && *id);
        const uint own = **id;
        // The spies have to listen before the service sends, or an early signal would be missed.
        QSignalSpy activated(&client, &DesktopNotifications::activated);
        QSignalSpy closed(&client, &DesktopNotifications::closed);

        // This call has a foreign id and the next one the right id with another action. Both go
        // out before the real press, so had they been passed on, they would already be counted
        // when it arrives.
        service.invoke(own + 100, u"default"_qs); // another program's
        service.invoke(own, u"snooze"_qs);
        service.press(own);
        QVERIFY(activated.wait());
        // The closing is a signal of its own and may come after the press, so it is waited for.
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.constFirst().constFirst().toUInt(), own);
        QCOMPARE(closed.constFirst().constFirst().toUInt(), own);
    }
};

QTEST_MAIN(TestDesktopNotifications)
#include "tst_desktopnotifications.moc"
