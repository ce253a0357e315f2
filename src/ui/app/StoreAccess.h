#pragma once

#include <QObject>

class AppLockAdapter;
class ApiClient;
class AuthStore;
class ChatStore;
class Clock;
class CloudSync;
class DesktopNotificationAdapter;
class InsightStore;
class MoodStore;
class QQmlEngine;
class RandomSource;
class SettingsStore;
class SyncSchedule;
class TagStore;

// The stores one QML engine's objects work on, installed on the engine by whoever builds it (the
// program, a test, the screenshot renderer). View-models made by QML read theirs from it in
// classBegin(), the store singletons in create(); nothing is shared between engines.
class StoreAccess : public QObject
{
    Q_OBJECT

public:
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        SettingsStore &settings;
        InsightStore &insights;
        ChatStore &chat;
        ApiClient &api;
        AuthStore &auth;
        CloudSync &sync;
        SyncSchedule &syncSchedule;
        DesktopNotificationAdapter &notifications;
        AppLockAdapter &appLock;
        const Clock &clock;
        RandomSource &random;
    };

    // Becomes the engine's child, in place of any earlier one.
    StoreAccess(QQmlEngine &engine, Stores stores);

    // The access installed on the engine that made `object`; a program error when there is none.
    [[nodiscard]] static StoreAccess &of(const QObject *object);
    [[nodiscard]] static StoreAccess &of(QQmlEngine *engine);

    [[nodiscard]] MoodStore &mood() const { return m_stores.mood; }
    [[nodiscard]] TagStore &tags() const { return m_stores.tags; }
    [[nodiscard]] SettingsStore &settings() const { return m_stores.settings; }
    [[nodiscard]] InsightStore &insights() const { return m_stores.insights; }
    [[nodiscard]] ChatStore &chat() const { return m_stores.chat; }
    [[nodiscard]] ApiClient &api() const { return m_stores.api; }
    [[nodiscard]] AuthStore &auth() const { return m_stores.auth; }
    [[nodiscard]] CloudSync &sync() const { return m_stores.sync; }
    [[nodiscard]] SyncSchedule &syncSchedule() const { return m_stores.syncSchedule; }
    [[nodiscard]] AppLockAdapter &appLock() const { return m_stores.appLock; }
    [[nodiscard]] DesktopNotificationAdapter &notifications() const
    {
        return m_stores.notifications;
    }
    [[nodiscard]] const Clock &clock() const { return m_stores.clock; }
    [[nodiscard]] RandomSource &random() const { return m_stores.random; }

private:
    Stores m_stores;
};
