#pragma once

#include "PortalFileFilter.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariantMap>

// What the user did with the save dialog.
struct PortalSaveChoice
{
    enum class Outcome { Chosen, Cancelled, Failed };

    Outcome outcome = Outcome::Failed;
    // Chosen: the local file to write.
    QString path;
    // The file type that was selected in the dialog, when the portal says.
    QString filterLabel;
};

// The desktop's own save dialog, through the XDG desktop portal's FileChooser on the session
// bus: it looks like the rest of the desktop and speaks its language, unlike the toolkit's
// fallback. Every step is asynchronous; nothing here waits on the bus.
class PortalFileChooser
{
public:
    static constexpr auto kService = u"org.freedesktop.portal.Desktop";
    static constexpr auto kPath = u"/org/freedesktop/portal/desktop";
    static constexpr auto kInterface = u"org.freedesktop.portal.FileChooser";

    explicit PortalFileChooser(QDBusConnection bus = QDBusConnection::sessionBus());

    // Whether a portal answers on the bus and offers the FileChooser interface.
    [[nodiscard]] QCoro::Task<bool> isAvailable() const;
    // Asks where to save, proposing `suggestedName` in `folder`; the first filter is selected.
    [[nodiscard]] QCoro::Task<PortalSaveChoice> saveFile(QString title, QString suggestedName,
                                                         QString folder,
                                                         QList<PortalFileFilter> filters) const;
    // Asks for one existing file to open, starting in `folder`; the first filter is selected.
    [[nodiscard]] QCoro::Task<PortalSaveChoice> openFile(QString title, QString folder,
                                                         QList<PortalFileFilter> filters) const;

    // The export's dialog: its title and its two file types, JSON first.
    [[nodiscard]] static QString exportTitle();
    [[nodiscard]] static QList<PortalFileFilter> exportFilters();
    // The import's dialog: both kinds of file together first, then each on its own.
    [[nodiscard]] static QString importTitle();
    [[nodiscard]] static QList<PortalFileFilter> importFilters();

    // The path of the request object the portal makes for `token` on behalf of the caller with
    // the unique bus name `uniqueName` (":1.42" → …/request/1_42/<token>).
    [[nodiscard]] static QString requestPath(const QString &uniqueName, const QString &token);

private:
    // One FileChooser request: `method` with `options` (the handle token added here), waited
    // for until the portal answers on the request object.
    [[nodiscard]] QCoro::Task<PortalSaveChoice> ask(QString method, QString title,
                                                    QVariantMap options) const;

    QDBusConnection m_bus;
};
