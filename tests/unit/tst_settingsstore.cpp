/*
 * Drives a real SettingsStore over an in-memory storage and checks what it reads, what it writes
 * and what it signals. Loading is not done when the constructor returns: it finishes in the event
 * loop, so most tests wait for hasHydrated() before they call a setter or look at a value. Setters
 * then write the whole envelope, a "state" object with a "version" beside it, under the settings
 * key. The tests compare those bytes, the number of writes and the number of changed signals. Each
 * test has its own storage and store, so no state passes between them.
 */
#include "storage/StorageKeys.h"
#include "desktop/SettingsStore.h"
#include "support/Golden.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void envelopeAfterOperations()
    {
        // Declared before the store that writes to it, so that it is destroyed after the store.
        MemoryStorage storage;
        SettingsStore store(storage);
        // Storage with nothing in it still hydrates; the store then stands at its defaults.
        QTRY_VERIFY(store.hasHydrated());
        store.setOnboarded(true);
        store.setReminderTime(7, 5);
        store.setReminderEnabled(true);
        QCOMPARE_GOLDEN(QStringLiteral("settings-envelope.json"),
                        storage.values.value(StorageKeys::settings));
    }

    void hydratesAfterTheEventLoop_data()
    {
        // Holds the inner "state" object only; the test puts the envelope around it.
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<bool>("reminderEnabled");
        QTest::addColumn<int>("reminderHour");
        QTest::addColumn<int>("reminderMinute");
        QTest::addColumn<bool>("appLockEnabled");
        QTest::addColumn<bool>("onboarded");

        QTest::newRow("every field")
            << QByteArray(R"({"reminderEnabled":true,"reminderHour":6,"reminderMinute":30,)"
                          R"("appLockEnabled":true,"onboarded":true})")
            << true << 6 << 30 << true << true;
        // Only the hour is present, so it alone moves, from 21 to 8.
        QTest::newRow("missing fields keep defaults")
            << QByteArray(R"({"reminderHour":8})") << false << 8 << 0 << false << false;
        // Nothing is converted: the text "8" leaves the hour at 21, 1.5 leaves the minute at 0 and
        // is not cut to 1, and the number 1 does not count as true.
        QTest::newRow("other types read as defaults")
            << QByteArray(R"({"reminderEnabled":"yes","reminderHour":"8","reminderMinute":1.5,)"
                          R"("appLockEnabled":1,"onboarded":null})")
            << false << 21 << 0 << false << false;
    }

    void hydratesAfterTheEventLoop()
    {
        QFETCH(QByteArray, state);
        MemoryStorage storage;
        storage.values.insert(StorageKeys::settings, "{\"state\":" + state + ",\"version\":0}");
        SettingsStore store(storage);

        // No event loop has run since the constructor, so the defaults show although the storage
        // already holds other values.
        QVERIFY(!store.hasHydrated());
        QCOMPARE(store.reminderEnabled(), false);
        QCOMPARE(store.reminderHour(), 21);
        QCOMPARE(store.reminderMinute(), 0);
        QCOMPARE(store.appLockEnabled(), false);
        QCOMPARE(store.onboarded(), false);

        QTRY_VERIFY(store.hasHydrated());
        // QTEST compares with the column of that name in the current row.
        QTEST(store.reminderEnabled(), "reminderEnabled");
        QTEST(store.reminderHour(), "reminderHour");
        QTEST(store.reminderMinute(), "reminderMinute");
        QTEST(store.appLockEnabled(), "appLockEnabled");
        QTEST(store.onboarded(), "onboarded");
    }

    // Members the store has no field for survive a load and a write. "theme" came before
    // "onboarded" in the input but is written after the five fields, with "extra" and its nested
    // list intact behind it; the comparison is on exact bytes, so order counts.
    void unknownMembersWrittenBackAfterFields()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::settings,
                              R"({"state":{"theme":"dark","onboarded":true,"extra":{"a":[1,2]}},)"
                              R"("version":0})");
        SettingsStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.setAppLockEnabled(true);
        QCOMPARE(storage.values.value(StorageKeys::settings),
                 QByteArray(R"({"state":{"reminderEnabled":false,"reminderHour":21,)"
                            R"("reminderMinute":0,"appLockEnabled":true,"onboarded":true,)"
                            R"("theme":"dark","extra":{"a":[1,2]}},"version":0})"));
    }

    void unreadableTextNeverHydrates()
    {
        MemoryStorage storage;
        // The text breaks off inside the word true, so it is not valid JSON.
        storage.values.insert(StorageKeys::settings, "{\"state\":{\"onboarded\":tru");
        SettingsStore store(storage);
        // There is no event to wait for when something must not happen, so the loop is given two
        // rounds before the check.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!store.hasHydrated());
        QCOMPARE(store.onboarded(), false);
        QCOMPARE(store.reminderHour(), 21);

        // A setter still changes the value in memory, but does not make the store count as
        // hydrated.
        store.setOnboarded(true);
        QCoreApplication::processEvents();
        QVERIFY(!store.hasHydrated());
        QCOMPARE(store.onboarded(), true);
    }

    void everyOperationWritesOnce()
    {
        // Each call sets the value the field already has by default, so a store that skipped equal
        // values would write nothing here.
        const QList<std::function<void(SettingsStore &)>> unchanging = {
            [](SettingsStore &s) { s.setReminderEnabled(false); },
            [](SettingsStore &s) { s.setReminderTime(21, 0); },
            [](SettingsStore &s) { s.setAppLockEnabled(false); },
            [](SettingsStore &s) { s.setOnboarded(false); },
        };
        MemoryStorage storage;
        SettingsStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        QSignalSpy changes(&store, &PersistedStore::changed);
        for (qsizetype i = 0; i < unchanging.size(); ++i) {
            unchanging.at(i)(store);
            // With one write and one signal a call, the totals after the third call are 3 and 3.
            QCOMPARE(storage.writes.size(), i + 1);
            QCOMPARE(changes.size(), i + 1);
        }

        // Hour and minute change together under a single signal: four from the loop and this one
        // make 5.
        store.setReminderTime(7, 5);
        QCOMPARE(changes.size(), unchanging.size() + 1);
        QCOMPARE(store.reminderHour(), 7);
        QCOMPARE(store.reminderMinute(), 5);
    }

    void propertiesNotifyOnChange_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        // The values all differ from the defaults, so a property that ignored its setter would
        // fail its row.
        QTest::newRow("reminderEnabled") << QByteArray("reminderEnabled") << QVariant(true);
        QTest::newRow("reminderHour") << QByteArray("reminderHour") << QVariant(7);
        QTest::newRow("reminderMinute") << QByteArray("reminderMinute") << QVariant(5);
        QTest::newRow("appLockEnabled") << QByteArray("appLockEnabled") << QVariant(true);
        QTest::newRow("onboarded") << QByteArray("onboarded") << QVariant(true);
    }

    void propertiesNotifyOnChange()
    {
        QFETCH(QByteArray, name);
        MemoryStorage storage;
        SettingsStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.setReminderEnabled(true);
        store.setReminderTime(7, 5);
        store.setAppLockEnabled(true);
        store.setOnboarded(true);

        const QMetaObject *meta = store.metaObject();
        // An unknown name gives index -1 and with it an invalid property, which the next check
        // reports.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name.constData()));
        QVERIFY(property.isValid());
        QVERIFY(property.hasNotifySignal());
        // The five properties share one notify signal, so a change to one of them also announces
        // the others.
        QCOMPARE(property.notifySignal().name(), QByteArray("changed"));
        QTEST(property.read(&store), "value");
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
