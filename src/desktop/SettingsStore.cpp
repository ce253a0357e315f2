/*
 * Keeps the preferences as fields of a JsonStore, with defaults for the ordinary ones. Setters
 * hand set() only the fields they change. The PIN fields have no defaults, so their getters look
 * in state() directly and cope with a missing field.
 */
#include "SettingsStore.h"

#include "storage/StorageKeys.h"

#include <algorithm>

SettingsStore::SettingsStore(KeyValueStorage &storage, QObject *parent)
    : JsonStore(StorageKeys::settings, storage,
                {{"reminderEnabled", false},
                 {"reminderHour", 21},
                 {"reminderMinute", 0},
                 {"appLockEnabled", false},
                 {"onboarded", false}},
                parent)
{ }

void SettingsStore::setReminderEnabled(bool enabled)
{
    set({{"reminderEnabled", enabled}});
}

void SettingsStore::setReminderTime(int hour, int minute)
{
    set({{"reminderHour", hour}, {"reminderMinute", minute}});
}

void SettingsStore::setAppLockEnabled(bool enabled)
{
    set({{"appLockEnabled", enabled}});
}

void SettingsStore::setOnboarded(bool onboarded)
{
    set({{"onboarded", onboarded}});
}

QString SettingsStore::pinHash() const
{
    const auto it = state().find("pinHash");
    return it != state().end() ? fromJson(*it) : QString();
}

int SettingsStore::pinFailures() const
{
    // A missing or non-integer value counts as no failures, and a negative one is raised to zero.
    const auto it = state().find("pinFailures");
    return it != state().end() && it->is_number_integer() ? std::max(0, it->get<int>()) : 0;
}

QDateTime SettingsStore::pinRetryAt() const
{
    // Without a stored time the result is an invalid QDateTime.
    const auto it = state().find("pinRetryAt");
    return it != state().end() ? QDateTime::fromString(fromJson(*it), Qt::ISODateWithMs)
                               : QDateTime();
}

// All three fields go in one set() call, so a new PIN does not inherit the old one's failures or
// waiting time. The appLockEnabled field is left alone.
void SettingsStore::setPinHash(const QString &hash)
{
    set({{"pinHash", hash.isEmpty() ? OrderedJson() : OrderedJson(toJson(hash))},
         {"pinFailures", 0},
         {"pinRetryAt", nullptr}});
}

void SettingsStore::setPinFailures(int failures, const QDateTime &retryAt)
{
    // Stored in UTC, so the text names the same instant if the time zone changes. An invalid
    // retryAt is stored as null.
    const QString retry = retryAt.toUTC().toString(Qt::ISODateWithMs);
    set({{"pinFailures", failures},
         {"pinRetryAt", retryAt.isValid() ? OrderedJson(toJson(retry)) : OrderedJson()}});
}
