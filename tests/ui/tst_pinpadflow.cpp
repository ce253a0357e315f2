/*
 * Drives the PIN lock from key presses and clicks down to the stored settings, using the real
 * frame with its lock gate. Each test builds a Run, which joins a program context to a QML
 * harness, then looks items up by object name and compares what they show with the state of the
 * pad model, the lock and the router. Storage and clock belong to the test class and are lent to
 * the Run, so a second Run on them acts as a restart. PIN checks finish later on the event loop,
 * so their results are polled with the QTRY macros.
 */
#include "base/RandomSource.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "program/AppContext.h"
#include "storage/StorageKeys.h"
#include "ui/app/RouteRequests.h"
#include "ui/app/Router.h"
#include "ui/components/PinPadModel.h"

#include <QAccessible>
#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

// The PIN in the real QML, typed on the keyboard: setting it up from the profile's switch,
// unlocking the window with it, the wait after wrong ones (also after a restart), removing it.
class TestPinPadFlow : public QObject
{
    Q_OBJECT

    // One run of the program on storage that outlives it, so a second run is a restart.
    struct Run
    {
        Run(MemoryStorage &storage, FixedClock &clock)
            : context(storage, clock, random)
            , harness(context)
        {
        }

        // Settings load asynchronously, so this spins the event loop until they are in, and gives
        // false if the wait times out.
        bool hydrate()
        {
            return QTest::qWaitFor([this] { return context.settings().hasHydrated(); });
        }
        QQuickItem *loadFrame()
        {
            root = harness.loadFrame({.routeRequests = true, .lockGate = true});
            return root;
        }
        // Gives null both for an item that does not exist and for one that is hidden, itself or
        // through a parent, so a test can use it to assert absence as well as presence.
        [[nodiscard]] QQuickItem *shown(const char *objectName) const
        {
            QQuickItem *item = harness.find(QString::fromLatin1(objectName));
            return item && item->isVisible() ? item : nullptr;
        }
        [[nodiscard]] QString text(const char *objectName) const
        {
            QQuickItem *item = shown(objectName);
            return item ? item->property("text").toString() : QString();
        }
        // Null while the item is hidden, so waiting for a pad also waits for its sheet or overlay
        // to show. The pointer belongs to the QML side and should be fetched again once the pad
        // has been closed.
        [[nodiscard]] PinPadModel *pad(const char *objectName) const
        {
            QQuickItem *item = shown(objectName);
            return item ? item->property("model").value<PinPadModel *>() : nullptr;
        }
        [[nodiscard]] bool locked() const { return shown("lockOverlay") != nullptr; }
        // Whether the keyboard is inside the lock's overlay.
        [[nodiscard]] bool focusInOverlay()
        {
            // Having no focused item counts as outside. The overlay itself is compared separately
            // because isAncestorOf does not count an item as its own ancestor.
            QQuickItem *overlay = shown("lockOverlay");
            QQuickItem *focused = harness.window().activeFocusItem();
            return overlay && focused && (focused == overlay || overlay->isAncestorOf(focused));
        }
        bool click(const char *objectName) { return harness.click(shown(objectName)); }
        void press(const char *digits)
        {
            // Sends the digits only; type() adds the Return that submits them. Keys go to the
            // window, not to an item, so they land wherever the focus is.
            for (const char *c = digits; *c; ++c)
                QTest::keyClick(&harness.window(), *c);
        }
        void type(const char *digits)
        {
            press(digits);
            QTest::keyClick(&harness.window(), Qt::Key_Return);
        }
        bool setPin(const char *pin)
        {
            // Setting a PIN is a coroutine; waitFor runs the event loop until it ends, so callers
            // can go on as if it were an ordinary call.
            return QCoro::waitFor(
                       context.pinLock().setPin(PinDigits::fromText(QString::fromLatin1(pin))))
                       .outcome == PinAnswer::Outcome::Accepted;
        }

        // Loads the frame for a user past the onboarding, with `pin` set when one is given.
        bool start(const char *pin = nullptr)
        {
            // The order matters: settings are loaded first, then the user is marked as onboarded
            // and the PIN is stored, and the frame comes last, so its lock gate finds the PIN in
            // place. A failed setPin leaves the frame unloaded.
            if (!hydrate())
                return false;
            context.settings().setOnboarded(true);
            return (!pin || setPin(pin)) && loadFrame();
        }

        // Members are built in this order and destroyed in reverse: the context takes the random
        // source and the harness takes the context, so moving one above what it uses would hand
        // over an object not yet built.
        SeededRandom random{1};
        AppContext context;
        QmlHarness harness;
        QQuickItem *root = nullptr;
    };

    // PIN 2468 as the program stores it, and one this lock does not check: at its cost a try
    // would take minutes and gigabytes.
    static QByteArray pin2468()
    {
        // A ready-made hash lets a test fill the storage before any Run exists, where setPin()
        // would need a running context.
        return "$argon2id$v=19$m=65536,t=3,p=1$AobtAoc9lZF9GDchO09FCA"
               "$sWQGL0pgJoWi+SJsuIdznZOLrkcnn7USxh3ZoJC6loY";
    }
    static QByteArray absurdHash()
    {
        // Salt and digest are those of pin2468(); only the cost differs. Argon2 counts m in KiB,
        // so 4194304 means 4 GiB for one try, and t is the largest 32-bit value.
        return "$argon2id$v=19$m=4194304,t=4294967295,p=1$AobtAoc9lZF9GDchO09FCA"
               "$sWQGL0pgJoWi+SJsuIdznZOLrkcnn7USxh3ZoJC6loY";
    }
    // Stored settings past the introduction with the lock on that hash.
    static QByteArray storedLock(const QByteArray &hash)
    {
        // The hash is pasted in unescaped, which works because its characters need no escaping in
        // JSON. Zero failures and a null retry time mean that no wait is running at the start.
        return "{\"state\":{\"appLockEnabled\":true,\"onboarded\":true,\"pinHash\":\"" + hash
            + "\",\"pinFailures\":0,\"pinRetryAt\":null},\"version\":0}";
    }

    static QString accessibleName(QQuickItem *item)
    {
        // A missing item or one without an accessible interface gives an empty name, so a
        // comparison fails with a readable message instead of crashing.
        QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return face ? face->text(QAccessible::Name) : QString();
    }

    // Shared by all tests and handed to each Run by reference, so both must outlive it; init()
    // resets them before every test.
    MemoryStorage m_storage;
    FixedClock m_clock = clockAt("2025-06-15T09:30:00");

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }
    void init()
    {
        m_storage.values.clear();
        // The clock needs the reset too, since the test of the wait moves it forward by 30
        // seconds.
        m_clock = clockAt("2025-06-15T09:30:00");
    }

    void switchingOnSetsThePinTwiceAndSwitchingOffRemovesIt()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start());
        QVERIFY(run.click("tabButton-profile"));
        QTRY_VERIFY(run.shown("profileAppLockSwitch"));

        QVERIFY(run.click("profileAppLockSwitch"));
        QTRY_VERIFY(run.pad("profilePinPad"));
        PinPadModel *pad = run.pad("profilePinPad");
        QCOMPARE(pad->purpose(), PinPadModel::Purpose::Create);
        QCOMPARE(run.text("pinPadTitle"), QStringLiteral("设置 PIN"));
        QVERIFY(!run.shown("pinPadForgot"));
        QTRY_VERIFY(run.shown("profilePinPad")->hasActiveFocus());

        // Backspace takes back a digit: 1235 ⌫ 4 is 1234.
        run.press("1235");
        QCOMPARE(pad->length(), 4);
        QTest::keyClick(&run.harness.window(), Qt::Key_Backspace);
        QCOMPARE(pad->length(), 3);
        run.type("4");
        QCOMPARE(run.text("pinPadTitle"), QStringLiteral("再次输入 PIN"));
        run.type("4321");
        // The two entries are compared at once, without a stored hash, so no polling is needed
        // here. A mismatch drops the first entry as well and goes back to the first step, which is
        // why 1234 is typed twice below.
        QCOMPARE(run.text("pinPadMessage"), QStringLiteral("两次输入的 PIN 不一致"));
        QCOMPARE(run.text("pinPadTitle"), QStringLiteral("设置 PIN"));
        QVERIFY(!run.context.settings().appLockEnabled());

        run.type("1234");
        run.type("1234");
        QTRY_VERIFY(run.context.settings().appLockEnabled());
        QVERIFY(run.context.pinLock().hasPin());
        QTRY_VERIFY(!run.shown("profilePinPad"));
        // Switching the lock on does not lock the window already in use.
        QVERIFY(!run.locked());

        QVERIFY(run.click("profileAppLockSwitch"));
        QTRY_VERIFY(run.pad("profilePinPad"));
        QCOMPARE(run.pad("profilePinPad")->purpose(), PinPadModel::Purpose::Remove);
        QCOMPARE(run.text("pinPadTitle"), QStringLiteral("输入当前 PIN"));
        QTRY_VERIFY(run.shown("profilePinPad")->hasActiveFocus());
        run.type("9999");
        QTRY_COMPARE(run.text("pinPadMessage"), QStringLiteral("PIN 不正确"));
        // A wrong PIN leaves the lock on and the sheet open for another try; only the right one
        // clears both the setting and the stored PIN.
        QVERIFY(run.context.settings().appLockEnabled());
        run.type("1234");
        QTRY_VERIFY(!run.context.settings().appLockEnabled());
        QVERIFY(!run.context.pinLock().hasPin());
        QTRY_VERIFY(!run.shown("profilePinPad"));
        QVERIFY(!run.shown("profileDialog"));
    }

    void theOverlayTakesThePinFromTheKeyboard()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start("2468"));
        QTRY_VERIFY(run.pad("lockPinPad"));
        QVERIFY(!run.shown("unlockButton"));
        QCOMPARE(run.text("lockTitle"), QStringLiteral("Aurelo已锁定"));
        QCOMPARE(run.text("pinPadTitle"), QStringLiteral("输入 PIN"));
        QCOMPARE(accessibleName(run.shown("pinKey-erase")), QStringLiteral("删除"));
        QCOMPARE(accessibleName(run.shown("pinKey-submit")), QStringLiteral("确定"));
        QCOMPARE(accessibleName(run.shown("pinKey-7")), QStringLiteral("7"));
        QTRY_VERIFY(run.shown("lockPinPad")->hasActiveFocus());

        run.type("1357");
        QTRY_COMPARE(run.text("pinPadMessage"), QStringLiteral("PIN 不正确"));
        QVERIFY(run.locked());
        run.type("2468");
        QTRY_VERIFY(!run.locked());
        // The wrong 1357 was counted as a failure; the right PIN sets the count back to zero.
        QCOMPARE(run.context.pinLock().failures(), 0);
    }

    // The arrows move between the pad's keys as they lie, past "确定" while it cannot be
    // pressed; digits typed meanwhile still reach the pad.
    void arrowsMoveBetweenThePadsKeys()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start("2468"));
        QTRY_VERIFY(run.shown("pinKey-5"));
        QQuickItem *five = run.shown("pinKey-5");
        five->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(five->hasActiveFocus());
        // Each step starts from the key the last one reached, so the order matters. From 5, Up
        // gives 2 and Left gives 1, where a second Left stays at the edge. With nothing typed the
        // submit key is disabled, so Right and End both stop at 0.
        const struct
        {
            Qt::Key key;
            const char *to;
        } steps[] = {{Qt::Key_Up, "pinKey-2"},    {Qt::Key_Left, "pinKey-1"},
                     {Qt::Key_Left, "pinKey-1"},  {Qt::Key_Down, "pinKey-4"},
                     {Qt::Key_Down, "pinKey-7"},  {Qt::Key_Down, "pinKey-erase"},
                     {Qt::Key_Right, "pinKey-0"}, {Qt::Key_Right, "pinKey-0"},
                     {Qt::Key_End, "pinKey-0"},   {Qt::Key_Home, "pinKey-1"}};
        for (const auto &step : steps) {
            QTest::keyClick(&run.harness.window(), step.key);
            QTRY_VERIFY2(run.shown(step.to)->hasActiveFocus(), step.to);
        }
        // The focus is on key 1 here, yet the digits still fill the pad. With four of them the
        // submit key is enabled, so End now goes past 0 to reach it.
        run.press("2468");
        QCOMPARE(run.pad("lockPinPad")->length(), 4);
        QTest::keyClick(&run.harness.window(), Qt::Key_End);
        QTRY_VERIFY(run.shown("pinKey-submit")->hasActiveFocus());
        QTest::keyClick(&run.harness.window(), Qt::Key_Space);
        QTRY_VERIFY(!run.locked());
    }

    void theForgottenPinIsExplained()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start("2468"));
        QTRY_VERIFY(run.shown("pinPadForgot"));
        QCOMPARE(accessibleName(run.shown("pinPadForgot")), QStringLiteral("忘记 PIN？"));
        QVERIFY(run.click("pinPadForgot"));
        // The dialog is searched for as a plain QObject, since the lookups in Run deal only in
        // visual items.
        QObject *dialog = run.root->findChild<QObject *>(u"pinForgotDialog"_qs);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("忘记 PIN？"));
        QCOMPARE(dialog->property("message").toString(), PinPadModel::forgotText());
        // Escape closes just the explanation: the focus returns to the pad and the window stays
        // locked.
        QTest::keyClick(&run.harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(run.shown("lockPinPad")->hasActiveFocus());
        QVERIFY(run.locked());
    }

    void tabNeverReachesTheContentBehindTheOverlay()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start("2468"));
        QTRY_VERIFY(run.pad("lockPinPad"));
        QTRY_VERIFY(run.focusInOverlay());
        // Even turns press Backtab and odd ones Tab, 20 of each, and the focus is checked after
        // every press, so a brief escape from the overlay would be caught too.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(&run.harness.window(), i % 2 ? Qt::Key_Tab : Qt::Key_Backtab);
            QVERIFY2(run.focusInOverlay(),
                     qPrintable(QStringLiteral("press %1 took the keyboard to %2")
                                    .arg(i)
                                    .arg(run.harness.window().activeFocusItem()
                                             ? run.harness.window().activeFocusItem()->objectName()
                                             : QStringLiteral("nothing"))));
        }
        // Keys typed anywhere reach the pad only.
        QTRY_VERIFY(run.shown("lockPinPad")->hasActiveFocus() || run.focusInOverlay());
        run.type("2468");
        QTRY_VERIFY(!run.locked());
        QTest::keyClick(&run.harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(run.harness.window().activeFocusItem());
    }

    void theKeyboardComesBackWhereItWasAfterUnlocking()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start("2468"));
        QTRY_VERIFY(run.shown("lockPinPad"));
        QTRY_VERIFY(run.shown("lockPinPad")->hasActiveFocus());
        run.type("2468");
        QTRY_VERIFY(!run.locked());
        QQuickItem *tab = run.shown("tabButton-history");
        QVERIFY(tab);
        tab->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(tab->hasActiveFocus());

        // Hiding and showing the window brings the lock back. The history tab had the focus before
        // that, so it must lose it to the pad and regain it after the PIN.
        run.harness.window().hide();
        run.harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.harness.window()));
        QTRY_VERIFY(run.locked());
        QTRY_VERIFY(run.shown("lockPinPad")->hasActiveFocus());
        QVERIFY(!tab->hasActiveFocus());
        run.type("2468");
        QTRY_VERIFY(!run.locked());
        QTRY_VERIFY(tab->hasActiveFocus());
    }

    void aSheetOpenBehindTheLockIsCoveredToo()
    {
        Run run(m_storage, m_clock);
        QVERIFY(run.start());
        QVERIFY(run.click("tabButton-profile"));
        QTRY_VERIFY(run.shown("profileAppLockSwitch"));
        QVERIFY(run.click("profileAppLockSwitch"));
        QTRY_VERIFY(run.pad("profilePinPad"));
        run.type("1234");
        run.type("1234");
        QTRY_VERIFY(run.context.settings().appLockEnabled());
        // The first sheet must be gone before the switch is clicked again, or the next wait could
        // be met by the old pad.
        QTRY_VERIFY(!run.shown("profilePinPad"));
        // The switch again: the sheet that asks for the PIN to switch the lock off.
        QVERIFY(run.click("profileAppLockSwitch"));
        QTRY_VERIFY(run.pad("profilePinPad"));

        run.harness.window().hide();
        run.harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.harness.window()));
        QTRY_VERIFY(run.locked());
        // The sheet is hidden while locked, not merely left without focus, so neither its content
        // nor its keys can be reached.
        QTRY_VERIFY(!run.shown("profilePinPad"));
        QTRY_VERIFY(run.focusInOverlay());
        run.type("1234");
        QTRY_VERIFY(!run.locked());
        // Back as it was left, the sheet still asking.
        QTRY_VERIFY(run.pad("profilePinPad"));
    }

    void aRecordRequestOpensOnlyOnceUnlocked()
    {
        // Storage is filled before the Run is built, and start() is not used, because this test
        // needs the frame to load without first waiting for the settings.
        m_storage.values.insert(StorageKeys::settings, storedLock(pin2468()));
        Run run(m_storage, m_clock);
        // Asked for as the program does with --record, right after the window is made and
        // before the settings may have loaded, and again while locked, as a pressed reminder does.
        QVERIFY(run.loadFrame());
        RouteRequests *requests = RouteRequests::of(run.harness.engine());
        QVERIFY(requests);
        requests->open(QStringLiteral("/record"));
        Router *router = run.harness.router();
        QVERIFY(router);
        QTRY_VERIFY(run.pad("lockPinPad"));
        QCOMPARE(router->depth(), 1);
        requests->open(QStringLiteral("/record"));
        // That nothing opens cannot be polled for, so the event loop gets 50 ms in which a wrongly
        // opened screen would appear.
        QTest::qWait(50);
        QCOMPARE(router->depth(), 1);
        QVERIFY(!run.shown("recordScreen"));

        run.type("2468");
        QTRY_VERIFY(!run.locked());
        QTRY_COMPARE(router->topPath(), QStringLiteral("/record"));
        // Both requests were for the same path and lead to one record screen: the tab frame plus
        // one makes a depth of 2.
        QCOMPARE(router->depth(), 2);
        QTRY_VERIFY(run.shown("recordScreen"));
    }

    void anUnusablePinSettingIsSaidSoWithTheWayOut()
    {
        m_storage.values.insert(StorageKeys::settings, storedLock(absurdHash()));
        Run run(m_storage, m_clock);
        QVERIFY(run.loadFrame());
        QTRY_VERIFY(run.pad("lockPinPad"));
        PinPadModel *pad = run.pad("lockPinPad");
        // The pad knows the hash is unusable before anything is typed, so the costly check is not
        // started.
        QCOMPARE(pad->state(), PinPadModel::State::Unusable);
        QCOMPARE(run.text("pinPadMessage"), QStringLiteral("PIN 设置已损坏"));
        QCOMPARE(accessibleName(run.shown("pinPadMessage")), QStringLiteral("PIN 设置已损坏"));
        QVERIFY(!run.shown("pinKey-5")->isEnabled());
        run.type("2468");
        QCOMPARE(pad->length(), 0);
        QCOMPARE(pad->state(), PinPadModel::State::Unusable);
        // Typing on an unusable pad is not a wrong try, so it neither counts as a failure nor
        // brings on a wait.
        QCOMPARE(run.context.pinLock().failures(), 0);
        QVERIFY(run.locked());

        QCOMPARE(accessibleName(run.shown("pinPadForgot")), QStringLiteral("忘记 PIN？"));
        QVERIFY(run.click("pinPadForgot"));
        QObject *dialog = run.root->findChild<QObject *>(u"pinForgotDialog"_qs);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("message").toString(), PinPadModel::forgotText());
    }

    void fiveWrongPinsStartAWaitThatARestartKeeps()
    {
        {
            // The inner block ends this Run before the next is built; only the storage and the
            // clock carry over, as in a real restart.
            Run run(m_storage, m_clock);
            QVERIFY(run.start("2468"));
            QTRY_VERIFY(run.pad("lockPinPad"));
            QTRY_VERIFY(run.shown("lockPinPad")->hasActiveFocus());
            PinPadModel *pad = run.pad("lockPinPad");
            // Covers every free try but the last: with a limit of 5 it runs for i = 1 to 4, each
            // ending in Wrong, and the try after the loop starts the wait. Polling the count makes
            // sure one check has ended before the next PIN is typed.
            for (int i = 1; i < PinLock::freeTries; ++i) {
                run.type("1111");
                QTRY_COMPARE(run.context.pinLock().failures(), i);
                QTRY_COMPARE(pad->state(), PinPadModel::State::Wrong);
            }
            run.type("1111");
            QTRY_COMPARE(pad->state(), PinPadModel::State::Delayed);
            QCOMPARE(run.text("pinPadMessage"), QStringLiteral("请在 30 秒后重试"));
            QVERIFY(!run.shown("pinKey-5")->isEnabled());
            // Even the right PIN is ignored during the wait, as the pad takes no digits.
            run.press("2468");
            QCOMPARE(pad->length(), 0);
            // The countdown follows the clock.
            m_clock.advanceMSecs(10'000);
            QTRY_COMPARE(run.text("pinPadMessage"), QStringLiteral("请在 20 秒后重试"));
            QVERIFY(run.locked());
        }
        // The first Run already stored the PIN and the finished onboarding, so loading the
        // settings and the frame is enough.
        Run again(m_storage, m_clock);
        QVERIFY(again.hydrate());
        QVERIFY(again.loadFrame());
        QTRY_VERIFY(again.pad("lockPinPad"));
        PinPadModel *pad = again.pad("lockPinPad");
        QCOMPARE(pad->state(), PinPadModel::State::Delayed);
        QCOMPARE(again.text("pinPadMessage"), QStringLiteral("请在 20 秒后重试"));
        // Of the 30 seconds, 10 passed before the restart and 20 pass now, so the wait ends
        // exactly here and the pad accepts digits again.
        m_clock.advanceMSecs(20'000);
        QTRY_COMPARE(pad->state(), PinPadModel::State::EnterCurrent);
        QTRY_VERIFY(again.shown("lockPinPad")->hasActiveFocus());
        again.type("2468");
        QTRY_VERIFY(!again.locked());
    }
};

QTEST_MAIN(TestPinPadFlow)
#include "tst_pinpadflow.moc"
