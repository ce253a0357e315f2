#pragma once

#include "desktop/SettingsStore.h"
#include "storage/HydrationWait.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

// What the start-up gates share: the settings they follow, and whether those have loaded yet.
// The wait starts once the gate is complete, so a gate never acts on settings half set up.
class SettingsGateModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(
        SettingsStore *settings READ settings WRITE setSettings NOTIFY settingsChanged REQUIRED)
    Q_PROPERTY(bool hydrated READ hydrated NOTIFY hydratedChanged)

public:
    [[nodiscard]] SettingsStore *settings() const { return m_settings; }
    void setSettings(SettingsStore *settings);
    [[nodiscard]] bool hydrated() const { return m_hydrated; }

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void settingsChanged();
    void hydratedChanged();

protected:
    explicit SettingsGateModel(QObject *parent);

    [[nodiscard]] bool completed() const { return m_completed; }
    // Each change the settings announce, before and after they have loaded.
    virtual void settingsStoreChanged() = 0;
    // Once, right after the settings have first loaded.
    virtual void settingsHydrated() = 0;

private:
    void waitForSettings();
    void markHydrated();

    QPointer<SettingsStore> m_settings;
    HydrationWait m_settingsWait;
    bool m_completed = false;
    bool m_hydrated = false;
};
