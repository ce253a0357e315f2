/*
 * Drives PinAppLockAdapter on top of a real PinLock whose settings live in memory and whose clock
 * stands still. Each test builds its own Machine, so no PIN or failure count passes from one test
 * to the next. An authenticate() call with a PIN set stays suspended while pinRequested() is true;
 * the right PIN given to the lock, or cancelPinRequest(), resumes it, and its answer lands in an
 * optional that the test watches.
 */
#include "desktop/PinAppLockAdapter.h"
#include "desktop/SettingsStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <sodium.h>

using Outcome = PinAnswer::Outcome;

// The desktop's identity check on a real PinLock: open without a PIN, waiting for it with one.
class TestPinAppLockAdapter : public QObject
{
    Q_OBJECT

    struct Machine
    {
        // Members are built from top to bottom and destroyed in reverse, so storage and clock
        // outlive the settings, lock and adapter that are handed them.
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SettingsStore settings{storage};
        PinLock lock{settings, clock, {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}};
        PinAppLockAdapter adapter{lock};

        bool setPin(const char *text)
        {
            return QCoro::waitFor(lock.setPin(PinDigits::fromText(QString::fromLatin1(text))))
                       .outcome == Outcome::Accepted;
        }
    };

    // Starts authenticate() and keeps its answer once it comes.
    static QCoro::Task<> authenticateInto(AppLockAdapter &adapter, std::optional<bool> &answer)
    {
        // The optional stays empty while suspended, which tells "no answer yet" from an answer of
        // false. Both references must outlive the coroutine.
        answer = co_await adapter.authenticate();
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void withoutAPinOpensAtOnce()
    {
        Machine m;
        QVERIFY(QCoro::waitFor(m.adapter.canUseAppLock()));
        QVERIFY(!m.adapter.hasPin());
        QVERIFY(QCoro::waitFor(m.adapter.authenticate()));
        QVERIFY(!m.adapter.pinRequested());
    }

    void waitsForTheRightPin()
    {
        Machine m;
        QSignalSpy pinChanges(&m.adapter, &AppLockAdapter::hasPinChanged);
        QVERIFY(m.setPin("5090"));
        QCOMPARE(pinChanges.count(), 1);
        QVERIFY(m.adapter.hasPin());

        std::optional<bool> answer;
        authenticateInto(m.adapter, answer);
        QVERIFY(m.adapter.pinRequested());
        QCOMPARE(m.adapter.pinPrompt(), AppLockAdapter::defaultPrompt());

        QCOMPARE(QCoro::waitFor(m.adapter.verifyPin(QStringLiteral("5091"))).outcome,
                 Outcome::Wrong);
        // Gives a queued resumption its chance to run, so an empty answer below means the request
        // is still open.
        QCoreApplication::processEvents();
        QVERIFY(!answer);
        QVERIFY(m.adapter.pinRequested());

        // Entered on a pad on the same lock rather than through the adapter.
        QCOMPARE(QCoro::waitFor(m.lock.verify(PinDigits::fromText(u"5090"))).outcome,
                 Outcome::Accepted);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(*answer);
        QVERIFY(!m.adapter.pinRequested());
    }

    void cancelledRequestAnswersFalse()
    {
        Machine m;
        QVERIFY(m.setPin("5090"));
        std::optional<bool> first;
        std::optional<bool> second;
        authenticateInto(m.adapter, first);
        // Two requests wait at once here, and a single cancel has to answer both.
        authenticateInto(m.adapter, second);
        m.adapter.cancelPinRequest();
        QTRY_VERIFY(first.has_value() && second.has_value());
        QVERIFY(!*first);
        QVERIFY(!*second);
        QVERIFY(!m.adapter.pinRequested());
    }
};

QTEST_GUILESS_MAIN(TestPinAppLockAdapter)
#include "tst_pinapplockadapter.moc"
