#include "AppContext.h"

#include <QQmlEngine>

namespace {

// Whether a store's field holds anything to empty; a value of another type counts.
bool holdsSomething(const OrderedJson &value)
{
    return !value.is_structured() || !value.empty();
}

// Empties a store once it has loaded, or its stored text would come back over the change.
void whenLoaded(PersistedStore &store, std::function<void()> empty)
{
    if (store.hasHydrated())
        empty();
    else [[maybe_unused]]
        const auto once = store.onFinishHydration(std::move(empty));
}

} // namespace

AppContext::AppContext(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
                       ServiceSetup service)
    : m_clock(clock)
    , m_random(random)
    , m_mood(storage, clock, random)
    , m_tags(storage, clock, random)
    , m_settings(storage)
    , m_insights(storage)
    , m_chat(storage)
    , m_api(service.apiBase, service.limits, service.network)
    , m_auth(storage, m_api, service.credentials ? *service.credentials : m_noCredentials, clock,
             random)
    , m_notifications(clock, DesktopNotificationAdapter::recordedIn(m_mood))
    , m_pinLock(m_settings, clock)
    , m_appLock(m_pinLock)
    , m_sync(m_mood, m_tags, m_auth, m_api)
    , m_syncSchedule(m_sync, m_mood, m_tags, m_auth, clock, service.syncDelays)
{
    // The insights and the chat belong to the session; the journal and the tags stay.
    QObject::connect(&m_auth, &AuthStore::sessionEnded, &m_auth, [this] {
        m_insights.clear();
        m_chat.clear();
    });
    // What a start without a session finds is an earlier one's; a store holding nothing is not
    // written.
    QObject::connect(&m_auth, &AuthStore::startedWithoutSession, &m_auth, [this] {
        whenLoaded(m_insights, [this] {
            if (holdsSomething(m_insights.state().value("byPeriod", OrderedJson())))
                m_insights.clear();
        });
        whenLoaded(m_chat, [this] {
            if (holdsSomething(m_chat.state().value("messages", OrderedJson())))
                m_chat.clear();
        });
    });
    // A reminder switched on in an earlier run goes on in this one.
    whenLoaded(m_settings, [this] {
        if (m_settings.reminderEnabled())
            m_notifications.resumeDailyReminder(m_settings.reminderHour(),
                                                m_settings.reminderMinute());
    });
}

StoreAccess::Stores AppContext::stores()
{
    return {m_mood, m_tags,         m_settings,      m_insights, m_chat,  m_api,   m_auth,
            m_sync, m_syncSchedule, m_notifications, m_appLock,  m_clock, m_random};
}

void AppContext::exposeTo(QQmlEngine &engine)
{
    new StoreAccess(engine, stores());
}
