/*
 * Subscribes to the Response signal of one request path and settles on a single answer. Responses
 * that arrive before acceptFrom() names the portal wait in m_early with their senders; later ones
 * are compared with that name at once. A matching response and the portal's leaving both end in
 * settle(), which stores the answer, unsubscribes and emits answered().
 */
#include "PortalRequest.h"

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");

} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, const QString &service, QString path)
    : m_bus(std::move(bus))
    , m_path(std::move(path))
    , m_watcher(service, m_bus, QDBusServiceWatcher::WatchForUnregistration)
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

// The old subscription must go before m_path changes, since disconnecting needs the same path that
// was connected. Early answers and the accepted portal name are kept.
bool PortalRequest::moveTo(const QString &path)
{
    stopListening();
    m_path = path;
    return listen();
}

// May settle the request, and so emit answered(), before it returns.
void PortalRequest::acceptFrom(const QString &portal)
{
    m_portal = portal;
    for (const auto &[sender, answer] : std::as_const(m_early)) {
        if (sender == m_portal) {
            settle(answer);
            break;
        }
    }
    m_early.clear();
}

// Any sender: naming the portal's well-known name here would make the bus library look up its
// owner with a call that blocks. The sender is checked against the call's reply instead.
bool PortalRequest::listen()
{
    m_listening = m_bus.connect(QString(), m_path, kRequestInterface, kResponse, this,
                                SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    return m_listening;
}

void PortalRequest::stopListening()
{
    if (m_listening)
        m_bus.disconnect(QString(), m_path, kRequestInterface, kResponse, this,
                         SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    m_listening = false;
}

void PortalRequest::onResponse(uint response, const QVariantMap &results,
                               const QDBusMessage &message)
{
    if (m_portal.isEmpty())
        m_early.append({message.service(), Answer{response, results}});
    else if (message.service() == m_portal)
        settle({response, results});
}

void PortalRequest::settle(Answer answer)
{
    if (m_answer)
        return; // the first answer counts
    m_answer = std::move(answer);
    // Unsubscribed before the signal, so slots of answered() see isListening() as false.
    stopListening();
    Q_EMIT answered();
}
