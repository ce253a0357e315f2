/*
 * Builds the stores first, then the objects that use them: m_auth takes m_api, m_insights and
 * m_chat, and m_sync takes m_auth. Without given credentials, m_noCredentials stands in.
 */
#include "AppContext.h"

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
    , m_auth(storage, m_api, service.credentials ? *service.credentials : m_noCredentials,
             m_insights, m_chat, clock, random)
    , m_sync(m_mood, m_tags, m_auth, m_api)
{ }
