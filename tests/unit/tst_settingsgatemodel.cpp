#include "desktop/SettingsStore.h"
#include "storage/StorageKeys.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"
#include "ui/gates/OnboardingGateModel.h"

#include <QSignalSpy>
#include <QTest>

// A gate follows the hydration of the settings it holds now, not of ones it was given before.
class TestSettingsGateModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void newSettingsBringTheirOwnHydration()
    {
        MemoryStorage unreadable;
        unreadable.unreadable.insert(StorageKeys::settings, QStringLiteral("damaged"));
        SettingsStore stuck(unreadable);
        MemoryStorage fresh;
        SettingsStore first(fresh);

        OnboardingGateModel gate;
        QSignalSpy hydrated(&gate, &OnboardingGateModel::hydratedChanged);
        gate.setSettings(&stuck);
        gate.componentComplete();
        QTRY_VERIFY(first.hasHydrated());
        QVERIFY(!stuck.hasHydrated());
        QVERIFY(!gate.hydrated());

        gate.setSettings(&first);
        QVERIFY(gate.hydrated());
        QCOMPARE(hydrated.size(), 1);
        QVERIFY(gate.showsPages());

        // Once loaded stays loaded: the gate does not wait again for the stuck store.
        gate.setSettings(&stuck);
        QVERIFY(gate.hydrated());
        QCOMPARE(hydrated.size(), 1);
    }

    void waitsOnlyOnceComplete()
    {
        MemoryStorage fresh;
        SettingsStore settings(fresh);
        QTRY_VERIFY(settings.hasHydrated());

        OnboardingGateModel gate;
        gate.setSettings(&settings);
        QVERIFY(!gate.hydrated());
        gate.componentComplete();
        QVERIFY(gate.hydrated());
        QVERIFY(gate.showsPages());
    }
};

QTEST_GUILESS_MAIN(TestSettingsGateModel)
#include "tst_settingsgatemodel.moc"
