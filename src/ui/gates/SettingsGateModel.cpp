/*
 * Follows one settings store at a time and tells the derived gate when it has loaded. The wait
 * needs both a store and a completed component, so setSettings() and componentComplete() each try
 * to start it. Once hydrated, a gate stays so, and a store set later starts no new wait.
 */
#include "SettingsGateModel.h"

SettingsGateModel::SettingsGateModel(QObject *parent)
    : QObject(parent)
{ }

void SettingsGateModel::setSettings(SettingsStore *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    // Only the store now followed can tell that the settings have loaded.
    m_settingsWait.cancel();
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &SettingsStore::changed, this,
                &SettingsGateModel::settingsStoreChanged);
    Q_EMIT settingsChanged();
    if (m_completed)
        waitForSettings();
}

void SettingsGateModel::componentComplete()
{
    m_completed = true;
    waitForSettings();
}

void SettingsGateModel::waitForSettings()
{
    if (!m_settings || m_hydrated || m_settingsWait.waiting())
        return;
    m_settingsWait.start(*m_settings, [this] { markHydrated(); });
}

void SettingsGateModel::markHydrated()
{
    if (m_hydrated)
        return;
    // Set before the signal and the hook, because a gate's settingsHydrated() may read hydrated(),
    // as the onboarding gate does.
    m_hydrated = true;
    Q_EMIT hydratedChanged();
    settingsHydrated();
}
