/*
 * Serves the portal's D-Bus side for tests: each SaveFile or OpenFile call is recorded in calls,
 * then answered from the plan in next. An answer has two parts, the method reply with the request
 * path and a Response signal sent from that path. When the plan holds no response only the reply
 * goes out, and respond() can send the signal later. The constructor claims the object path and
 * the bus name, and leave() gives both up.
 */
#include "FakeFileChooserPortal.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Written out here as the portal's documentation has it, not taken from the code under test.
QString requestPathFor(QString sender, const QString &token)
{
    // An object path element may hold only letters, digits and underscores, so the unique name has
    // to be rewritten: sender ":1.42" with token "t1" gives
    // "/org/freedesktop/portal/desktop/request/1_42/t1".
    sender.remove(0, 1); // the leading ':'
    sender.replace(u'.', u'_');
    return kPath % u"/request/" % sender % u'/' % token;
}

// A stand-in that serves some other portal interface.
class OtherPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version)

public:
    using QObject::QObject;
    [[nodiscard]] static uint version() { return 1; }
};

QDBusMessage responseFor(const QString &requestPath, uint code, const QString &uri,
                         const PortalFileFilter &filter)
{
    QVariantMap results;
    // Any code other than 0 goes out with an empty map, so a cancelled dialog carries no uris.
    if (code == 0) {
        results.insert(QStringLiteral("uris"), QStringList{uri});
        results.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    }
    QDBusMessage response = QDBusMessage::createSignal(
        requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << code << results;
    return response;
}

} // namespace

void FakeFileChooserPortal::respond(uint response, const QString &uri,
                                    std::optional<QDBusConnection> from)
{
    // The signal's path comes from the last recorded call, so before the first call there is
    // nowhere to send it.
    if (calls.isEmpty())
        return;
    from.value_or(m_bus).send(responseFor(calls.constLast().requestPath, response, uri, {}));
}

FakeFileChooserPortal::FakeFileChooserPortal(QDBusConnection bus, bool withFileChooser)
    : m_bus(std::move(bus))
{
    // Qt D-Bus must know the filter type before it can read one from the options or write one into
    // a Response.
    PortalFileFilter::registerDBusTypes();
    QObject *served = this;
    // A child of this object, so it is deleted along with it. It takes the same path and name, so
    // isServing() is true here too.
    if (!withFileChooser)
        served = new OtherPortal(this);
    // The object goes up before the name, so a client that sees the name appear already finds
    // something at the path.
    m_serving = m_bus.registerObject(kPath, served,
                                     QDBusConnection::ExportAllSlots |
                                         QDBusConnection::ExportAllProperties) &&
                m_bus.registerService(kService);
}

FakeFileChooserPortal::~FakeFileChooserPortal()
{
    leave();
}

void FakeFileChooserPortal::leave()
{
    // Makes a second call harmless, as when a test has called leave() and the destructor then
    // runs.
    if (!m_serving)
        return;
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    m_serving = false;
}

QDBusObjectPath FakeFileChooserPortal::SaveFile(const QString &parentWindow, const QString &title,
                                                const QVariantMap &options)
{
    Q_UNUSED(parentWindow);
    answer(QStringLiteral("SaveFile"), title, options);
    // This value is not sent: answer() has marked the reply as delayed and sends its own.
    return {};
}

QDBusObjectPath FakeFileChooserPortal::OpenFile(const QString &parentWindow, const QString &title,
                                                const QVariantMap &options)
{
    Q_UNUSED(parentWindow);
    answer(QStringLiteral("OpenFile"), title, options);
    return {};
}

void FakeFileChooserPortal::answer(const QString &method, const QString &title,
                                   const QVariantMap &options)
{
    // Only valid while the D-Bus call is being handled, so what is needed later is copied out now.
    const QDBusMessage call = message();
    Call seen;
    seen.method = method;
    seen.sender = call.service();
    seen.title = title;
    seen.handleToken = options.value(QStringLiteral("handle_token")).toString();
    seen.requestPath = requestPathFor(seen.sender, seen.handleToken);
    seen.currentName = options.value(QStringLiteral("current_name")).toString();
    seen.currentFolder = options.value(QStringLiteral("current_folder")).toByteArray();
    seen.modal = options.value(QStringLiteral("modal")).toBool();
    seen.multiple = options.value(QStringLiteral("multiple")).toBool();
    // Filters arrive as raw D-Bus arguments inside the map and need qdbus_cast. A missing option
    // leaves the field empty.
    if (options.contains(QStringLiteral("filters")))
        seen.filters =
            qdbus_cast<QList<PortalFileFilter>>(options.value(QStringLiteral("filters")));
    if (options.contains(QStringLiteral("current_filter")))
        seen.currentFilter =
            qdbus_cast<PortalFileFilter>(options.value(QStringLiteral("current_filter")));
    calls.append(seen);

    // A copy, and next is not reset, so the same plan answers later calls until the test changes
    // it.
    const Answer planned = next;
    // Turns off Qt's automatic reply, which would leave only after this slot returns and so could
    // not be ordered against the signal.
    setDelayedReply(true);
    const QDBusMessage reply =
        call.createReply(QVariant::fromValue(QDBusObjectPath(seen.requestPath)));
    if (!planned.response) {
        m_bus.send(reply);
        return;
    }
    const QDBusMessage response =
        responseFor(seen.requestPath, *planned.response, planned.uri, planned.filter);
    if (planned.beforeReply) {
        m_bus.send(response);
        m_bus.send(reply);
    } else {
        m_bus.send(reply);
        QDBusConnection bus = m_bus;
        // Sent from the event loop, after the slot has returned. With this as context, the signal
        // is dropped if the portal is destroyed first.
        QTimer::singleShot(0, this, [bus, response]() mutable { bus.send(response); });
    }
}

#include "FakeFileChooserPortal.moc"
