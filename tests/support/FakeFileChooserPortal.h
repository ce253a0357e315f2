#pragma once

#include "desktop/PortalFileFilter.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <optional>

// A desktop portal of the test's own: it owns org.freedesktop.portal.Desktop on the connection
// it is given, serves the FileChooser interface, and answers SaveFile as the real one does,
// through a Response signal on the request object named by the caller's handle_token; OpenFile
// is answered the same way.
class FakeFileChooserPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)

public:
    // What the next SaveFile answers. No response: it never answers.
    struct Answer
    {
        std::optional<uint> response = 0u;
        QString uri;
        PortalFileFilter filter;
        // The Response signal goes out before the call's own reply, as a quick portal may.
        bool beforeReply = false;
    };

    // Without the file chooser it serves another portal interface in its place, as a portal
    // with no file-chooser backend does.
    explicit FakeFileChooserPortal(QDBusConnection bus, bool withFileChooser = true);
    ~FakeFileChooserPortal() override;

    [[nodiscard]] bool isServing() const { return m_serving; }
    // Leaves the bus, as a portal that stops does.
    void leave();

    [[nodiscard]] static uint version() { return 4; }

    // The Response to the last SaveFile, sent over `from` (the portal's own connection unless
    // another is given, as an impostor would).
    void respond(uint response, const QString &uri, std::optional<QDBusConnection> from = {});

    Answer next;

    // What the last SaveFile or OpenFile was given.
    struct Call
    {
        QString method;
        QString sender;
        QString title;
        QString handleToken;
        QString requestPath;
        QString currentName;
        QByteArray currentFolder;
        QList<PortalFileFilter> filters;
        std::optional<PortalFileFilter> currentFilter;
        bool modal = false;
        bool multiple = false;
    };
    QList<Call> calls;

public Q_SLOTS:
    QDBusObjectPath SaveFile(const QString &parentWindow, const QString &title,
                             const QVariantMap &options);
    QDBusObjectPath OpenFile(const QString &parentWindow, const QString &title,
                             const QVariantMap &options);

private:
    void answer(const QString &method, const QString &title, const QVariantMap &options);

    QDBusConnection m_bus;
    bool m_serving = false;
};
