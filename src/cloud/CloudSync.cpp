#include "CloudSync.h"

CloudSync::CloudSync(MoodStore &mood, TagStore &tags, AuthStore &auth, ApiClient &api,
                     QObject *parent)
    : QObject(parent)
    , m_mood(mood)
    , m_tags(tags)
    , m_auth(auth)
    , m_api(api)
{ }

QCoro::Task<std::optional<ServiceError>> CloudSync::syncNow()
{
    // The exchange itself lands in the next commit.
    co_return std::nullopt;
}
