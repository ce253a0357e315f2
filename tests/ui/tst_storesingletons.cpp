/*
 * Checks that the SettingsStore named in QML is the store of the AppContext the harness was given.
 * One test goes both ways, reading a value in QML, changing it from there and looking at it in
 * C++. The other runs two contexts side by side, so that a store shared between engines would
 * show.
 */
#include "base/RandomSource.h"
#include "program/AppContext.h"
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
        // Declared after the context, so the harness is destroyed first, while the stores its QML
        // uses still exist.
        QmlHarness harness(context);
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
        // The call made in QML has reached the C++ store; the next line shows that the binding
        // followed.
        QCOMPARE(context.settings().reminderMinute(), 5);
        QCOMPARE(root->property("hour").toInt(), 7);
    }

    void eachEngineSeesItsOwnStores()
    {
        MemoryStorage firstStorage;
        MemoryStorage secondStorage;
        const FixedClock clock = clockAt("2025-01-01T08:00:00");
        SeededRandom random(1);
        AppContext first(firstStorage, clock, random);
        AppContext second(secondStorage, clock, random);
        // Both stores finish loading before the change, so it is not made in the middle of a load.
        QTRY_VERIFY(first.settings().hasHydrated() && second.settings().hasHydrated());
        second.settings().setReminderTime(6, 30);

        const QByteArray qml = R"(
            import QtQuick
            import Aurelo
            Item { property int hour: SettingsStore.reminderHour })";
        QmlHarness firstHarness(first);
        QmlHarness secondHarness(second);
        QQuickItem *firstRoot = firstHarness.load(qml);
        QQuickItem *secondRoot = secondHarness.load(qml);
        QVERIFY(firstRoot && secondRoot);
        QCOMPARE(firstRoot->property("hour").toInt(), 21);
        QCOMPARE(secondRoot->property("hour").toInt(), 6);
    }
};

QTEST_MAIN(TestStoreSingletons)
#include "tst_storesingletons.moc"
