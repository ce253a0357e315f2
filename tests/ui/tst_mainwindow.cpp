#include "base/RandomSource.h"
#include "program/AppConfiguration.h"
#include "program/AppContext.h"
#include "program/MainWindow.h"
#include "program/StartupThread.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>

#include <pthread.h>

// The window the program opens, and the start-up work before it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void opensAtPhoneSizeWithItsTitle()
    {
        AppConfiguration config;
        QVERIFY(AppConfiguration::build(config));
        QCOMPARE(config.productName, QStringLiteral("Aurelo"));
        QCOMPARE(config.version, QStringLiteral("1.0.0"));

        // The window's gates read the settings store.
        MemoryStorage storage;
        const FixedClock clock = clockAt("2025-01-01T08:00:00");
        SeededRandom random(1);
        AppContext context(storage, clock, random);
        QQmlApplicationEngine engine;
        context.exposeTo(engine);
        QString error;
        QQuickWindow *window = openMainWindow(engine, config, &error);
        QVERIFY2(window, qPrintable(error));
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Aurelo Velto"));
        QCOMPARE(window->size(), QSize(430, 920));
        QCOMPARE(window->minimumSize(), QSize(360, 640));
        QVERIFY(window->maximumSize().width() >= 16777215); // no upper limit of our own
    }

    void startupWorkRunsOnALargeStack()
    {
        std::size_t stack = 0;
        bool otherThread = false;
        const pthread_t caller = pthread_self();
        const auto result = StartupThread::run([&] {
            pthread_attr_t attributes;
            pthread_getattr_np(pthread_self(), &attributes);
            pthread_attr_getstacksize(&attributes, &stack);
            pthread_attr_destroy(&attributes);
            otherThread = !pthread_equal(caller, pthread_self());
            return true;
        });
        QCOMPARE(result, StartupThread::Result::Done);
        QVERIFY(otherThread);
        QCOMPARE(stack, StartupThread::kStackBytes);

        QCOMPARE(StartupThread::run([] { return false; }), StartupThread::Result::Failed);
        QCOMPARE(StartupThread::run([]() -> bool { throw 1; }), StartupThread::Result::Failed);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
