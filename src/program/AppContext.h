#pragma once

#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"
#include "cloud/ChatStore.h"
#include "cloud/CloudSync.h"
#include "cloud/CredentialStore.h"
#include "cloud/ServiceSetup.h"
#include "cloud/SyncSchedule.h"
#include "desktop/DesktopNotificationAdapter.h"
#include "desktop/PinAppLockAdapter.h"
#include "desktop/PinLock.h"
#include "insights/InsightStore.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "desktop/SettingsStore.h"
#include "ui/app/StoreAccess.h"

class Clock;
class KeyValueStorage;
class QQmlEngine;
class RandomSource;

// The composition root: builds every store once, on one storage, clock and random source, and
// owns them for the whole run. Screens reach the stores through it and never build their own:
// exposeTo() hands them to a QML engine.
class AppContext
{
public:
    AppContext(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
               ServiceSetup service = {});
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    [[nodiscard]] const Clock &clock() const { return m_clock; }
    [[nodiscard]] RandomSource &random() const { return m_random; }

    [[nodiscard]] MoodStore &mood() { return m_mood; }
    [[nodiscard]] TagStore &tags() { return m_tags; }
    [[nodiscard]] SettingsStore &settings() { return m_settings; }
    [[nodiscard]] InsightStore &insights() { return m_insights; }
    [[nodiscard]] ChatStore &chat() { return m_chat; }
    [[nodiscard]] ApiClient &api() { return m_api; }
    [[nodiscard]] AuthStore &auth() { return m_auth; }
    [[nodiscard]] CloudSync &sync() { return m_sync; }
    [[nodiscard]] SyncSchedule &syncSchedule() { return m_syncSchedule; }
    [[nodiscard]] DesktopNotificationAdapter &notifications() { return m_notifications; }
    // The app lock's PIN, and the identity check the lock gate and the profile ask.
    [[nodiscard]] PinLock &pinLock() { return m_pinLock; }
    [[nodiscard]] PinAppLockAdapter &appLock() { return m_appLock; }

    [[nodiscard]] StoreAccess::Stores stores();
    // Installs the stores on the engine, for the view-models and singletons it makes.
    void exposeTo(QQmlEngine &engine);

private:
    const Clock &m_clock;
    RandomSource &m_random;
    MoodStore m_mood;
    TagStore m_tags;
    SettingsStore m_settings;
    InsightStore m_insights;
    ChatStore m_chat;
    UnavailableCredentialStore m_noCredentials;
    ApiClient m_api;
    AuthStore m_auth;
    DesktopNotificationAdapter m_notifications;
    PinLock m_pinLock;
    PinAppLockAdapter m_appLock;
    // Last, so they go first: a sync still waiting for the service finds them gone and stops.
    CloudSync m_sync;
    SyncSchedule m_syncSchedule;
};
