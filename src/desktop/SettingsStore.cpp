#include "SettingsStore.h"

#include "storage/StorageKeys.h"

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
