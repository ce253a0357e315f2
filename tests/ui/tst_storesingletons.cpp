#include "ui/app/StoreSingletons.h"
#include "base/RandomSource.h"
#include "ui/app/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QTest>

// QML sees the very stores the composition root built, and their changes.
class TestStoreSingletons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void qmlReadsAndCallsTheContextsStores()
    {
        MemoryStorage storage;
        const FixedClock clock = clockAt("2025-01-01T08:00:00");
        SeededRandom random(1);
        AppContext context(storage, clock, random);
        StoreSingletons::setContext(&context);

        QmlHarness harness;
        QQuickItem *root = harness.load(R"(
            import QtQuick
            import Aurelo
            Item {
                property int hour: SettingsStore.reminderHour
                function setTime() { SettingsStore.setReminderTime(7, 5) }
            })");
        QVERIFY(root);
        QCOMPARE(root->property("hour").toInt(), 21);
        QMetaObject::invokeMethod(root, "setTime");
        QCOMPARE(context.settings().reminderMinute(), 5);
        QCOMPARE(root->property("hour").toInt(), 7);
        StoreSingletons::setContext(nullptr);
    }
};

QTEST_MAIN(TestStoreSingletons)
#include "tst_storesingletons.moc"
