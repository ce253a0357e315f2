/*
 * Reads and writes the preferences and the app lock's retry state as members of one JSON object
 * held by the base class. The five preferences get their defaults in the constructor, while the
 * PIN getters look in state() themselves and supply a fallback for a missing member. Each setter
 * makes a single set() call, so values that belong together change together.
 */
#include "SettingsStore.h"

#include "storage/StorageKeys.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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
    const auto it = state().find("pinFailures");
    if (it == state().end())
        return 0;
    // Saturated rather than wrapped: a count past int must not come back as a small one.
    if (it->is_number_unsigned())
        return int(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT_MAX));
    // Signed values, so a stored -3 reads as 0. The unsigned test has to come first:
    // is_number_integer() holds for unsigned values too, and one past the int64 range would turn
    // negative here and end as 0.
    if (it->is_number_integer())
        return int(std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, INT_MAX));
    // Compared before the cast, since casting a double outside int's range is undefined; 2.7 reads
    // as 2, a negative count or NaN as 0.
    if (it->is_number_float()) {
        const double count = it->get<double>();
        return count >= double(INT_MAX) ? INT_MAX : count > 0 ? int(count) : 0;
    }
    return 0;
}

QDateTime SettingsStore::pinRetryAt() const
{
    const auto it = state().find("pinRetryAt");
    return it != state().end() ? QDateTime::fromString(fromJson(*it), Qt::ISODateWithMs)
                               : QDateTime();
}

void SettingsStore::setPinHash(const QString &hash)
{
    set({{"pinHash", hash.isEmpty() ? OrderedJson() : OrderedJson(toJson(hash))},
         {"pinFailures", 0},
         {"pinRetryAt", nullptr}});
}

void SettingsStore::setPinFailures(int failures, const QDateTime &retryAt)
{
    // Written in UTC, so the moment stays the same when the machine's time zone changes; an
    // invalid time is stored as null.
    const QString retry = retryAt.toUTC().toString(Qt::ISODateWithMs);
    set({{"pinFailures", failures},
         {"pinRetryAt", retryAt.isValid() ? OrderedJson(toJson(retry)) : OrderedJson()}});
}
