#include "desktop/AppLockAdapter.h"
#include "desktop/NotificationAdapter.h"
#include "support/TestSetup.h"

#include <QTest>

#include <optional>

// The desktop variants of the notification and identity-check adapters.
class TestShellAdapters : public QObject
{
    Q_OBJECT

    template <typename T> static QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T> &answer)
    {
        answer = co_await std::move(task);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void notificationsAreNeverAllowed()
    {
        DesktopNotificationAdapter adapter;
        adapter.configureNotifications();
        std::optional<bool> allowed;
        keep(adapter.ensureNotificationPermission(), allowed);
        QCOMPARE(allowed, std::optional(false));
        // Nothing to schedule or cancel: both are done at once.
        QVERIFY(adapter.scheduleDailyReminder(7, 5).isReady());
        QVERIFY(adapter.cancelDailyReminder().isReady());
    }

    void identityCheckPassesInALaterStep()
    {
        DesktopAppLockAdapter adapter;
        std::optional<bool> passed;
        keep(adapter.authenticate(), passed);
        QVERIFY(!passed);
        QTRY_COMPARE(passed, std::optional(true));

        std::optional<bool> usable;
        keep(adapter.canUseAppLock(), usable);
        QCOMPARE(usable, std::optional(false));
    }
};

QTEST_MAIN(TestShellAdapters)
#include "tst_shelladapters.moc"
