#include "AppStartup.h"

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "desktop/DailyReminder.h"
#include "cloud/KeychainCredentialStore.h"
#include "storage/FileStorage.h"
#include "AppConfiguration.h"
#include "AppContext.h"
#include "DataFolderLock.h"
#include "FirstFrameFonts.h"
#include "FirstFramePreload.h"
#include "LaunchOptions.h"
#include "MainWindow.h"
#include "SingleInstance.h"
#include "StartupWarmUp.h"
#include "ui/app/AppFonts.h"
#include "ui/app/IconImageProvider.h"
#include "ui/app/RouteRequests.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScopeGuard>

#include <cstdio>
#include <future>
#include <memory>

namespace {

constexpr int kStartupFailure = 101;

int fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    return kStartupFailure;
}

void watchFrames(QQuickWindow *window, const StartupOptions &options)
{
    if (!options.quitAfterFrame)
        return;
    // Direct: the check must see the scene as it was in the frame just swapped.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [window, check = options.quitAfterFrame] {
            if (check(*window))
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });
}

} // namespace

int runApplication(int argc, char **argv, const StartupOptions &options)
{
    // Before the application object, which needs a display: a start asked for something it
    // cannot do says so even when another instance runs, and --help raises no window.
    const LaunchOptions launch = LaunchOptions::read(LaunchOptions::withoutQtOptions(argc, argv),
                                                     QProcessEnvironment::systemEnvironment());
    switch (launch.outcome) {
    case LaunchOptions::Outcome::Run: break;
    case LaunchOptions::Outcome::Help: std::fputs(qPrintable(launch.text), stdout); return 0;
    case LaunchOptions::Outcome::Refused: return fail(qPrintable(launch.text));
    }
    // Named in the environment rather than through QQuickStyle, so the controls' library loads
    // with the first screen that uses a control, not before the first frame. Set before any
    // thread that might read the environment starts.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    StartupWarmUp warmUp;
    QGuiApplication app(argc, argv);
    // Its work uses the application object: it ends before that object does.
    const auto warmUpFirst = qScopeGuard([&warmUp] { warmUp.finish(); });

    warmUp.applicationReady();

    AppConfiguration config;
    if (!AppConfiguration::build(config))
        return fail("error: the generated application context failed during its creation");
    QGuiApplication::setApplicationName(config.productName);
    QGuiApplication::setApplicationVersion(config.version);
    QGuiApplication::setDesktopFileName(config.identifier);

    // A second start raises the first one's window, opens its record screen when asked to, and
    // leaves the data folder alone.
    const QString folder = FileStorage::defaultFolder();
    SingleInstance instance(folder);
    SingleInstance::Requests asked = SingleInstance::Request::Raise;
    if (launch.record)
        asked |= SingleInstance::Request::Record;
    if (instance.askRunning(asked)) {
        if (launch.record)
            std::fputs("note: Aurelo is already running: its window was raised and its record "
                       "screen opened.\n",
                       stderr);
        if (launch.apiBaseSource == LaunchOptions::ApiBaseSource::CommandLine)
            std::fputs("note: --api-base applies to a new start only; the running Aurelo, whose "
                       "window was raised, keeps the service it started with.\n",
                       stderr);
        return 0;
    }
    // Taking the lock writes its file through to the disk, which can take milliseconds: it is
    // taken beside the engine's construction.
    DataFolderLock lock(folder);
    auto locking = std::async(std::launch::async, [&lock] { return lock.acquire(); });
    // Made this early so its loader thread reads the first frame's QML beside the lock and the
    // stores.
    auto engine = std::make_unique<QQmlApplicationEngine>();
    auto preload = std::make_unique<FirstFramePreload>(*engine);
    switch (locking.get()) {
    case DataFolderLock::Outcome::Acquired: break;
    case DataFolderLock::Outcome::HeldByAnother:
        std::fputs("Aurelo is already running with this data folder.\n", stderr);
        return 0;
    case DataFolderLock::Outcome::Unusable:
        std::fprintf(stderr, "error: the data folder %s cannot be used: %s\n",
                     qPrintable(QDir::toNativeSeparators(folder)), qPrintable(lock.problem()));
        return kStartupFailure;
    }
    instance.listen();

    FileStorage storage(folder, Clock::system());
    // The session's tokens live in the system's credential store, filed under the app's id.
    KeychainCredentialStore credentials(config.identifier);
    AppContext context(storage, Clock::system(), RandomSource::system(),
                       launch.serviceSetup(&credentials));
    // The engine's objects use the stores until they are destroyed: the engine goes first.
    const auto engineFirst = qScopeGuard([&engine, &preload] {
        preload.reset();
        engine.reset();
    });

    registerIconProvider(*engine);
    context.exposeTo(*engine);
    // While the loader thread still reads the window's types.
    warmUp.waitForFonts();
    applyAppFonts();
    FirstFrameFonts::prepare();
    warmUp.mainFontsMade();
    QString error;
    QQuickWindow *window = openMainWindow(*engine, config, &error);
    preload.reset();
    // Before the first frame, which the gamma table is for.
    warmUp.finish();
    if (!window) {
        std::fprintf(stderr, "error while running application: %s\n", qPrintable(error));
        return kStartupFailure;
    }
    watchFrames(window, options);
    const auto raise = [window] {
        window->showNormal();
        window->raise();
        window->requestActivate();
    };
    QObject::connect(&instance, &SingleInstance::raiseRequested, window, raise);
    // Back in front after a while away (hidden, minimised or another window focused), the
    // journal syncs, so what another machine changed meanwhile shows.
    const auto followPresence = [window, &schedule = context.syncSchedule()] {
        schedule.setWindowPresent(window->isVisible() && window->isActive() &&
                                  window->visibility() != QWindow::Minimized);
    };
    QObject::connect(window, &QWindow::activeChanged, window, followPresence);
    QObject::connect(window, &QWindow::visibilityChanged, window, followPresence);
    // A pressed reminder, or a start from one, opens the record screen.
    RouteRequests *routes = RouteRequests::of(*engine);
    if (launch.record && routes)
        routes->open(QStringLiteral("/record"));
    const auto openRecord = [routes, raise] {
        if (routes)
            routes->open(QStringLiteral("/record"));
        raise();
    };
    QObject::connect(&context.notifications().reminder(), &DailyReminder::openRecordRequested,
                     window, openRecord);
    QObject::connect(&instance, &SingleInstance::recordRequested, window, openRecord);
    return QGuiApplication::exec();
}
