/*
 * Loads a LockGate in QML and follows it through a wrong PIN and then the right one. The gate asks
 * through a PinAppLockAdapter, and the digits go into a PinPadModel driven directly from the test.
 * The two meet in one PinLock: a PIN accepted from the pad is what lets the gate take its cover
 * away. Run sets all this up in its constructor, with the PIN in place before the gate is loaded.
 */
#include "ui/gates/LockGateModel.h"
#include "ui/components/PinPadModel.h"
#include "base/RandomSource.h"
#include "desktop/PinAppLockAdapter.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QQmlContext>
#include <QTest>

#include <memory>
#include <sodium.h>

// The real lock gate on the PIN check: the cover stays until the PIN is entered on a pad.
class TestPinLockGate : public QObject
{
    Q_OBJECT

    struct Run
    {
        // With a PIN, pinSet tells whether it was accepted. With null, the app lock is switched on
        // without one and pinSet stays false.
        explicit Run(const char *pin)
        {
            context = std::make_unique<AppContext>(storage, clock, random);
            context->exposeTo(harness.engine());
            // libsodium's lowest hashing cost keeps setting and checking the PIN quick.
            lock = std::make_unique<PinLock>(
                context->settings(), clock,
                PinLock::HashCost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
            adapter = std::make_unique<PinAppLockAdapter>(*lock);
            context->settings().setOnboarded(true);
            // waitFor runs an event loop until the coroutine ends, so the lines after this find
            // the PIN already set.
            if (pin)
                pinSet = QCoro::waitFor(lock->setPin(PinDigits::fromText(QString::fromLatin1(pin))))
                             .outcome == PinAnswer::Outcome::Accepted;
            else
                context->settings().setAppLockEnabled(true);
            pad.setPinLock(lock.get());
            // Set before the load, because the QML below binds appLock to this name.
            harness.engine().rootContext()->setContextProperty(QStringLiteral("pinAppLock"),
                                                               adapter.get());
            root = harness.load(R"(
                import QtQuick
                import Aurelo
                LockGate {
                    width: 430; height: 920
                    appLock: pinAppLock
                    Item { objectName: "content" }
                })");
        }
        // A missing overlay also counts as unlocked, so a test has to see this true once before a
        // false means anything.
        [[nodiscard]] bool locked() const
        {
            const QQuickItem *overlay = QmlHarness::findItem(root, QStringLiteral("lockOverlay"));
            return overlay && overlay->isVisible();
        }
        [[nodiscard]] LockGateModel *gate() const { return root->findChild<LockGateModel *>(); }
        // Takes digits only: '8' − '0' gives 8. The check ends after submit() has returned, so
        // callers wait for its result.
        void enter(const char *digits)
        {
            for (const char *c = digits; *c; ++c)
                pad.press(*c - '0');
            pad.submit();
        }

        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random{1};
        std::unique_ptr<AppContext> context;
        std::unique_ptr<PinLock> lock;
        std::unique_ptr<PinAppLockAdapter> adapter;
        PinPadModel pad;
        bool pinSet = false;
        // Declared after the objects its QML uses, so it is destroyed before them.
        QmlHarness harness;
        QQuickItem *root = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void coverStaysUntilTheRightPin()
    {
        Run run("8080");
        QVERIFY(run.pinSet);
        QVERIFY(run.root);
        QTRY_VERIFY(run.locked());
        QVERIFY(run.gate()->appLock()->hasPin());
        QVERIFY(run.gate()->attemptRunning());
        QVERIFY(run.adapter->pinRequested());

        run.enter("8081");
        // A wrong PIN does not end the gate's attempt: the same one goes on and takes the next
        // entry.
        QTRY_COMPARE(run.pad.state(), PinPadModel::State::Wrong);
        QVERIFY(run.locked());
        QVERIFY(run.gate()->attemptRunning());

        // Nothing is erased in between, so the pad must have dropped the wrong digits itself;
        // otherwise it would now hold 80818080.
        run.enter("8080");
        QTRY_VERIFY(!run.locked());
        QCOMPARE(run.pad.state(), PinPadModel::State::Done);
        QVERIFY(!run.gate()->attemptRunning());
    }
};

QTEST_MAIN(TestPinLockGate)
#include "tst_pinlockgate.moc"
