#include "PortalRequest.h"

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");

} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, QString service, QString path)
    : m_bus(std::move(bus))
    , m_service(std::move(service))
    , m_path(std::move(path))
    , m_watcher(m_service, m_bus, QDBusServiceWatcher::WatchForUnregistration)
{
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        settle({2, {}});
    });
    listen();
}

PortalRequest::~PortalRequest()
{
    stopListening();
}

bool PortalRequest::moveTo(const QString &path)
{
    stopListening();
    m_path = path;
    return listen();
}

bool PortalRequest::listen()
{
    m_listening = m_bus.connect(m_service, m_path, kRequestInterface, kResponse, this,
                                SLOT(onResponse(uint, QVariantMap)));
    return m_listening;
}

void PortalRequest::stopListening()
{
    if (m_listening)
        m_bus.disconnect(m_service, m_path, kRequestInterface, kResponse, this,
                         SLOT(onResponse(uint, QVariantMap)));
    m_listening = false;
}

void PortalRequest::onResponse(uint response, const QVariantMap &results)
{
    settle({response, results});
}

void PortalRequest::settle(Answer answer)
{
    if (m_answer)
        return; // the first answer counts
    m_answer = std::move(answer);
    stopListening();
    Q_EMIT answered();
}
