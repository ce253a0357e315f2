/*
 * Starts a D-Bus daemon of its own in a temporary folder and opens three named connections to it,
 * so a test can play both sides of a call away from the session bus. The constructor gives up
 * silently at the first step that fails, which leaves the address empty; callers learn of it
 * through isUp(). The destructor closes the connections before it stops the daemon.
 */
#include "PrivateBus.h"

#include <QFile>
#include <QTest>

namespace {

int busNumber()
{
    // Qt keeps connection names per process, so a second bus needs names of its own or it would
    // get the first one's connections.
    static int count = 0;
    return ++count;
}

} // namespace

PrivateBus::PrivateBus()
{
    const int number = busNumber();
    m_clientName = u"private-bus-client-" % QString::number(number);
    m_serverName = u"private-bus-server-" % QString::number(number);
    m_otherName = u"private-bus-other-" % QString::number(number);
    if (!m_folder.isValid())
        return;
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=" +
        QFile::encodeName(m_folder.path()) +
        "</listen>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    // The daemon reads this file as it starts, so its text must be on disk by then.
    file.close();

    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {u"--config-file="_qs + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted())
        return;
    // The daemon prints its address once it listens; the event loop turns for up to ten seconds
    // until that line is there.
    if (!QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 10'000))
        return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QDBusConnection::connectToBus(m_address, m_clientName);
    QDBusConnection::connectToBus(m_address, m_serverName);
    QDBusConnection::connectToBus(m_address, m_otherName);
}

PrivateBus::~PrivateBus()
{
    QDBusConnection::disconnectFromBus(m_clientName);
    QDBusConnection::disconnectFromBus(m_serverName);
    QDBusConnection::disconnectFromBus(m_otherName);
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // A daemon that ignores the polite request for five seconds is killed.
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
    }
}

bool PrivateBus::isUp() const
{
    return !m_address.isEmpty() && client().isConnected() && server().isConnected() &&
           other().isConnected();
}

QDBusConnection PrivateBus::client() const
{
    return QDBusConnection(m_clientName);
}

QDBusConnection PrivateBus::server() const
{
    return QDBusConnection(m_serverName);
}

QDBusConnection PrivateBus::other() const
{
    return QDBusConnection(m_otherName);
}

// The name is noted so the destructor can close the connection. It must be new: Qt hands back the
// existing connection for a name in use.
QDBusConnection PrivateBus::connect(const QString &name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
