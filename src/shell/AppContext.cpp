#include "AppContext.h"

AppContext::AppContext(KeyValueStorage &storage, const Clock &clock, RandomSource &random)
    : m_clock(clock)
    , m_random(random)
    , m_mood(storage, clock, random)
    , m_tags(storage, clock, random)
    , m_settings(storage)
    , m_insights(storage)
    , m_chat(storage)
{ }
