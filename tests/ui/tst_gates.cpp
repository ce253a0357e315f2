/*
 * Checks what a start shows, be it the introduction, the lock cover or the frame itself, depending
 * on the settings text found in storage. Run puts that text in place, builds the context and loads
 * a frame inside both gates; the stores then hydrate in the event loop, so tests wait for that
 * before they judge what is on view. FakeAppLock leaves an identity check open until the test
 * emits answered(), which makes the time in between testable. One test loads the program's main
 * window instead and accepts no QML warnings.
 */
#include "ui/app/IconImageProvider.h"
#include "ui/app/RouteRequests.h"
#include "ui/gates/LockGateModel.h"
#include "base/RandomSource.h"
#include "storage/StorageKeys.h"
#include "program/AppContext.h"
#include "desktop/AppLockAdapter.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroSignal>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

#include <memory>
#include <optional>

// An identity check that answers only when the test says so.
class FakeAppLock final : public AppLockAdapter
{
    Q_OBJECT

public:
    // Counts and notes the prompt before it suspends, so a test sees an attempt while it is still
    // unanswered. The prompt is taken by value, which keeps it alive in the coroutine.
    QCoro::Task<bool> authenticate(QString prompt) override
    {
        ++calls;
        lastPrompt = prompt;
        // The signal reaches the waiting check in a later event-loop step.
        const std::optional<bool> passed = co_await qCoro(this, &FakeAppLock::answered);
        // No value from the signal counts as a failed check.
        co_return passed.value_or(false);
    }
    // The lock tests still expect authenticate() to be called, so the cover does not depend on a
    // yes from here.
    QCoro::Task<bool> canUseAppLock() override { co_return false; }

    // Attempts started, whether answered or not.
    int calls = 0;
    QString lastPrompt;

Q_SIGNALS:
    // Reaches only a check that is already waiting; sent earlier, it would be lost.
    void answered(bool passed);
};

// The two start-up gates around a real frame, on stored settings of the test's choosing.
class TestGates : public QObject
{
    Q_OBJECT

    // Loaders and repeaters make items outside the QObject tree, so search the item tree.
    static QQuickItem *findItem(QQuickItem *from, const QString &name)
    {
        // Depth first, and a child is compared before its own children are searched. The first
        // match wins, and null means there is none below `from`.
        for (QQuickItem *child : from->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    // One start of the program. The constructor does its work in a fixed order: storage, context,
    // engine properties, an early route request, then the frame.
    struct Run
    {
        // `stored` is the text under the settings key; null leaves the storage empty.
        // `opening`: a screen asked for from outside before the window is up, as --record does.
        explicit Run(const QByteArray &stored, bool fakeLock = true, const QString &opening = {})
        {
            // Has to be in storage before the context is made, whose stores load from there.
            // isNull() and not isEmpty(), so a test can also store an empty text.
            if (!stored.isNull())
                storage.values.insert(StorageKeys::settings, stored);
            context = std::make_unique<AppContext>(storage, clock, random);
            context->exposeTo(harness.engine());
            // The name is set in either case. With fakeLock false it holds null, which leaves the
            // gate with the desktop's own check.
            harness.engine().rootContext()->setContextProperty(QStringLiteral("fakeAppLock"),
                                                               fakeLock ? &appLock : nullptr);
            if (!opening.isEmpty()) {
                QQmlComponent module(&harness.engine()); // registers the module's types
                module.setData("import Aurelo\nimport QtQml\nQtObject {}", {});
                // Asked for before loadFrame(), so the request has to be kept until there is a
                // frame to take it.
                if (RouteRequests *requests = RouteRequests::of(harness.engine()))
                    requests->open(opening);
            }
            // The lock is passed as the name of the context property set above.
            root = harness.loadFrame({.routeRequests = !opening.isEmpty(),
                                      .lockGate = true,
                                      .appLock = "fakeAppLock",
                                      .onboardingGate = true});
        }
        SettingsStore &settings() { return context->settings(); }
        // Searches below root, so it finds nothing that is out of the item tree, such as the
        // content while the lock covers it.
        QQuickItem *item(const QString &name) const { return findItem(root, name); }
        bool shows(const QString &name) const
        {
            const QQuickItem *found = item(name);
            return found && found->isVisible();
        }
        // The today screen stands for the frame, being the page it opens on.
        bool showsFrame() const { return shows(QStringLiteral("todayScreen")); }
        bool showsPages() const { return shows(QStringLiteral("onboardingPages")); }
        bool locked() const { return shows(QStringLiteral("lockOverlay")); }
        // Looks the model up on each call and needs the loaded frame to hold one.
        bool attemptRunning() const { return root->findChild<LockGateModel *>()->attemptRunning(); }
        QString buttonText() const
        {
            return item(QStringLiteral("onboardingNext"))->property("text").toString();
        }
        // True says that a click was sent, not that it did something. It goes to the window at the
        // item's centre, so an item lying on top would get it, as with a real user.
        [[nodiscard]] bool press(const QString &name)
        {
            QQuickItem *target = item(name);
            if (!target || !target->isVisible()) {
                qWarning() << "nothing on view is called" << name;
                return false;
            }
            // Lets layout and pending changes finish first, so the centre is worked out from the
            // final position.
            harness.settle();
            const QPointF centre(target->width() / 2, target->height() / 2);
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                              target->mapToScene(centre).toPoint());
            return true;
        }

        // Members are destroyed from the bottom up: the harness with its engine goes before
        // appLock and the context, which its QML uses, and storage goes last.
        MemoryStorage storage;
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random{1};
        // A pointer, so that the constructor can fill the storage before the context is built.
        std::unique_ptr<AppContext> context;
        FakeAppLock appLock;
        QmlHarness harness;
        QQuickItem *root = nullptr;
    };

    // Wraps the settings in the stored form: {"onboarded":true} becomes
    // {"state":{"onboarded":true},"version":0}.
    static QByteArray stored(const char *state)
    {
        return QByteArray(R"({"state":)") + state + R"(,"version":0})";
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void aFirstStartWithRecordOpensItAfterTheIntroduction()
    {
        Run run({}, true, QStringLiteral("/record"));
        QVERIFY(run.root);
        QTRY_VERIFY(run.showsPages());
        QVERIFY(run.press(QStringLiteral("onboardingSkip")));
        // The request made before the window was up has outlasted the introduction.
        QTRY_VERIFY(run.shows(QStringLiteral("recordScreen")));
    }

    void firstStartWalksThroughTheIntroduction()
    {
        Run run({});
        QVERIFY(run.root);
        QTRY_VERIFY(run.showsPages());
        // The frame is not there at all during the introduction, rather than there and hidden.
        QVERIFY(!run.item(QStringLiteral("appFrame")));
        QVERIFY(run.shows(QStringLiteral("onboardingSkip")));
        QCOMPARE(run.buttonText(), QStringLiteral("下一步"));
        QCOMPARE(run.item(QStringLiteral("onboardingTitle"))->property("text").toString(),
                 QStringLiteral("记录每天的心情"));

        // Two presses lead from the first page to the last, where the skip button is gone and the
        // main button has a new text.
        QVERIFY(run.press(QStringLiteral("onboardingNext")));
        QVERIFY(run.press(QStringLiteral("onboardingNext")));
        QCOMPARE(run.item(QStringLiteral("onboardingTitle"))->property("text").toString(),
                 QStringLiteral("你的心情，只属于你"));
        QVERIFY(!run.shows(QStringLiteral("onboardingSkip")));
        QCOMPARE(run.buttonText(), QStringLiteral("开始记录"));

        QVERIFY(run.press(QStringLiteral("onboardingNext")));
        QVERIFY(run.showsFrame());
        QVERIFY(!run.showsPages());
        // The flag has to reach the storage, not just the store, or the next start would show the
        // introduction again.
        QVERIFY(run.storage.values.value(StorageKeys::settings).contains(R"("onboarded":true)"));
    }

    void skipOnPageTwoEndsTheIntroduction()
    {
        Run run({});
        QTRY_VERIFY(run.showsPages());
        QVERIFY(run.press(QStringLiteral("onboardingNext")));
        QVERIFY(run.press(QStringLiteral("onboardingSkip")));
        QVERIFY(run.showsFrame());
        // Skipping sets the same flag as going through to the end.
        QVERIFY(run.settings().onboarded());
    }

    void onboardedGoesStraightToTheFrame()
    {
        Run run(stored(R"({"onboarded":true})"));
        // Without this wait the checks below could pass or fail on the state before the settings
        // were read.
        QTRY_VERIFY(run.settings().hasHydrated());
        QVERIFY(run.showsFrame());
        QVERIFY(!run.showsPages());
        QVERIFY(!run.locked());
    }

    void storedLockCoversUntilTheAnswer()
    {
        Run run(stored(R"({"appLockEnabled":true,"onboarded":true})"));
        QTRY_VERIFY(run.locked());
        // The gate starts this first attempt by itself; no button was pressed.
        QCOMPARE(run.appLock.calls, 1);
        QCOMPARE(run.appLock.lastPrompt, QStringLiteral("验证身份以解锁Aurelo"));
        // The content is kept, with its state, but out of the window while covered.
        auto *content = run.root->findChild<QQuickItem *>(QStringLiteral("lockGateContent"));
        QVERIFY(content);
        QQuickItem *today = findItem(content, QStringLiteral("todayScreen"));
        QVERIFY(today);
        // An item taken out of the scene has no window. That is stronger than being hidden behind
        // the cover.
        QVERIFY(!today->window());

        Q_EMIT run.appLock.answered(true);
        QTRY_VERIFY(!run.locked());
        QVERIFY(!run.attemptRunning());
        // The same pointer as before, so the screen was put back and not built again.
        QCOMPARE(run.item(QStringLiteral("todayScreen")), today);
        QVERIFY(run.showsFrame());
    }

    void desktopCheckOpensTheStoredLock()
    {
        Run run(stored(R"({"appLockEnabled":true,"onboarded":true})"), false);
        // Hydration comes first, since an open gate before the settings are read would prove
        // nothing about the lock.
        QTRY_VERIFY(run.settings().hasHydrated());
        QTRY_VERIFY(!run.locked());
        QVERIFY(run.showsFrame());
    }

    void comingBackFromHiddenLocksWhenTheLockIsOn_data()
    {
        QTest::addColumn<bool>("lockOn");
        QTest::newRow("lock on") << true;
        QTest::newRow("lock off") << false;
    }

    void comingBackFromHiddenLocksWhenTheLockIsOn()
    {
        QFETCH(bool, lockOn);
        Run run(stored(R"({"onboarded":true})"));
        QTRY_VERIFY(run.settings().hasHydrated());
        // Read when the window comes back, not at start.
        run.settings().setAppLockEnabled(lockOn);
        QVERIFY(!run.locked());

        run.harness.window().hide();
        // Hiding does not lock by itself; the cover comes with the window's return.
        QVERIFY(!run.locked());
        run.harness.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.harness.window()));
        QCOMPARE(run.locked(), lockOn);
        // With the lock on, coming back also starts one attempt unasked.
        QCOMPARE(run.appLock.calls, lockOn ? 1 : 0);
    }

    void failedAttemptKeepsTheCoverAndAttemptsDoNotOverlap()
    {
        Run run(stored(R"({"appLockEnabled":true,"onboarded":true})"));
        QTRY_VERIFY(run.locked());
        QCOMPARE(run.appLock.calls, 1);
        QVERIFY(run.attemptRunning());

        QVERIFY(run.press(QStringLiteral("unlockButton")));
        // The press landed while the first attempt was unanswered, so no second one was started.
        QCOMPARE(run.appLock.calls, 1);

        Q_EMIT run.appLock.answered(false);
        // Only once the failed attempt has ended can the button start the next.
        QTRY_VERIFY(!run.attemptRunning());
        QVERIFY(run.locked());
        QVERIFY(run.press(QStringLiteral("unlockButton")));
        QCOMPARE(run.appLock.calls, 2);

        // Switching the lock off uncovers at once, even with an attempt still out.
        run.settings().setAppLockEnabled(false);
        QVERIFY(!run.locked());
    }

    // The real window, so a gate that cannot make the stack from there shows up.
    void mainWindowShowsTheFrameInsideTheGates()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::settings, stored(R"({"onboarded":true})"));
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(1);
        AppContext context(storage, clock, random);
        QQmlApplicationEngine engine;
        context.exposeTo(engine);
        // Collected from before the load, so warnings raised while Main.qml is being created count
        // too.
        QStringList warnings;
        connect(&engine, &QQmlApplicationEngine::warnings, this,
                [&warnings](const QList<QQmlError> &list) {
                    for (const QQmlError &warning : list)
                        warnings.append(warning.toString());
                });
        engine.addImportPath(QStringLiteral("qrc:/"));
        registerIconProvider(engine);
        engine.load(QUrl(QStringLiteral("qrc:/Aurelo/app/Main.qml")));
        // Stays empty when the file cannot be loaded.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->show();
        QTRY_VERIFY(context.settings().hasHydrated());
        auto *frame = findItem(window->contentItem(), QStringLiteral("appFrame"));
        QVERIFY(frame && frame->isVisible());
        // Comparing with an empty list, and not just the size, lets a failure print a warning's
        // text.
        QCOMPARE(warnings, QStringList());
    }

    void unreadableSettingsKeepTheContent()
    {
        // The outer brace is never closed, so the text is no valid JSON. Had the flags in it been
        // read, they would call for both the introduction and the lock, so seeing neither shows
        // that they were not.
        Run run(R"({"state":{"onboarded":false,"appLockEnabled":true)");
        // The stores hydrate in the order they were made; the last one done means the settings'
        // turn has passed.
        QTRY_VERIFY(run.context->chat().hasHydrated());
        // The settings store stays unhydrated for good here, and the gates must let the frame
        // through all the same.
        QVERIFY(!run.settings().hasHydrated());
        QVERIFY(run.showsFrame());
        QVERIFY(!run.showsPages());
        QVERIFY(!run.locked());
        QCOMPARE(run.appLock.calls, 0);
    }
};

QTEST_MAIN(TestGates)
#include "tst_gates.moc"
