#pragma once

#include "storage/JsonStore.h"

#include <QDateTime>

// The user's preferences, persisted under "velto-settings": the daily reminder, the app lock and
// whether the first-run introduction has been seen.
class SettingsStore final : public JsonStore
{
    Q_OBJECT
    Q_PROPERTY(bool reminderEnabled READ reminderEnabled NOTIFY changed)
    Q_PROPERTY(int reminderHour READ reminderHour NOTIFY changed)
    Q_PROPERTY(int reminderMinute READ reminderMinute NOTIFY changed)
    Q_PROPERTY(bool appLockEnabled READ appLockEnabled NOTIFY changed)
    Q_PROPERTY(bool onboarded READ onboarded NOTIFY changed)

public:
    explicit SettingsStore(KeyValueStorage &storage, QObject *parent = nullptr);

    [[nodiscard]] bool reminderEnabled() const { return boolField("reminderEnabled"); }
    [[nodiscard]] int reminderHour() const { return intField("reminderHour"); }
    [[nodiscard]] int reminderMinute() const { return intField("reminderMinute"); }
    [[nodiscard]] bool appLockEnabled() const { return boolField("appLockEnabled"); }
    [[nodiscard]] bool onboarded() const { return boolField("onboarded"); }

    Q_INVOKABLE void setReminderEnabled(bool enabled);
    // Hour and minute change together, so a reminder is never scheduled at a half-set time.
    Q_INVOKABLE void setReminderTime(int hour, int minute);
    Q_INVOKABLE void setAppLockEnabled(bool enabled);
    Q_INVOKABLE void setOnboarded(bool onboarded);

    // The app lock's PIN, kept only as its hash, and the wrong tries that hold the next one back.
    // They have no defaults, so they are written only once a PIN has been set.
    [[nodiscard]] QString pinHash() const;
    [[nodiscard]] int pinFailures() const;
    [[nodiscard]] QDateTime pinRetryAt() const;
    // An empty hash removes the PIN. Either way the wrong tries start again from none.
    void setPinHash(const QString &hash);
    void setPinFailures(int failures, const QDateTime &retryAt);
};
