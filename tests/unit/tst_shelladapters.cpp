/*
 * Checks when the desktop adapter's two coroutines deliver their answers, and what those are.
 */
#include "desktop/AppLockAdapter.h"
#include "support/TestSetup.h"

#include <QTest>

#include <optional>

// The desktop variant of the identity-check adapter.
class TestShellAdapters : public QObject
{
    Q_OBJECT

    template <typename T> static QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T> &answer)
    {
        // The answer is written through a reference once the task ends, so the caller's variable
        // must live until then.
        answer = co_await std::move(task);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void identityCheckPassesInALaterStep()
    {
        DesktopAppLockAdapter adapter;
        std::optional<bool> passed;
        keep(adapter.authenticate(), passed);
        QVERIFY(!passed);
        QTRY_COMPARE(passed, std::optional(true));

        std::optional<bool> usable;
        // No wait follows: this answer must be there as soon as the call returns.
        keep(adapter.canUseAppLock(), usable);
        QCOMPARE(usable, std::optional(false));
    }
};

QTEST_MAIN(TestShellAdapters)
#include "tst_shelladapters.moc"
