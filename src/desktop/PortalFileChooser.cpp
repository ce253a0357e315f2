#include "PortalFileChooser.h"

#include "PortalRequest.h"

#include <QCoro/QCoroDBus>
#include <QCoro/QCoroSignal>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <memory>

namespace {

// A portal that is started on demand needs a moment; one that does not answer by then is as good
// as absent.
constexpr int kProbeTimeoutMs = 5000;

QString service()
{
    return QString::fromUtf16(PortalFileChooser::kService);
}

// Unique within this process, which is all the request path needs: the sender part of the path
// keeps it apart from every other client.
QString nextHandleToken()
{
    static quint64 counter = 0;
    return u"aurelo" % QString::number(++counter);
}

PortalSaveChoice failed()
{
    return {PortalSaveChoice::Outcome::Failed, {}, {}};
}

// The portal answers with file URIs; the export can only write a local file.
PortalSaveChoice chosen(const QVariantMap &results)
{
    const QStringList uris = qdbus_cast<QStringList>(results.value(QStringLiteral("uris")));
    if (uris.isEmpty())
        return failed();
    const QUrl url(uris.constFirst());
    if (!url.isLocalFile())
        return failed();
    PortalSaveChoice choice{PortalSaveChoice::Outcome::Chosen, url.toLocalFile(), {}};
    const QVariant filter = results.value(QStringLiteral("current_filter"));
    if (filter.isValid())
        choice.filterLabel = qdbus_cast<PortalFileFilter>(filter).label;
    return choice;
}

} // namespace

PortalFileChooser::PortalFileChooser(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    PortalFileFilter::registerDBusTypes();
}

QCoro::Task<bool> PortalFileChooser::isAvailable() const
{
    const QDBusConnection bus = m_bus; // `this` may be gone when the answer comes
    if (!bus.isConnected())
        co_return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        service(), QString::fromUtf16(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QString::fromUtf16(kInterface) << QStringLiteral("version");
    const QDBusMessage reply = co_await bus.asyncCall(get, kProbeTimeoutMs);
    co_return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

namespace {

void addFolderAndFilters(QVariantMap &options, const QString &folder,
                         const QList<PortalFileFilter> &filters)
{
    if (!folder.isEmpty()) {
        // A byte string ending in NUL, in the file system's encoding.
        QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
        path.append('\0');
        options.insert(QStringLiteral("current_folder"), path);
    }
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.constFirst()));
    }
}

} // namespace

QCoro::Task<PortalSaveChoice> PortalFileChooser::saveFile(QString title, QString suggestedName,
                                                          QString folder,
                                                          QList<PortalFileFilter> filters) const
{
    QVariantMap options{{QStringLiteral("current_name"), suggestedName}};
    addFolderAndFilters(options, folder, filters);
    co_return co_await ask(QStringLiteral("SaveFile"), std::move(title), std::move(options));
}

QCoro::Task<PortalSaveChoice> PortalFileChooser::openFile(QString title, QString folder,
                                                          QList<PortalFileFilter> filters) const
{
    QVariantMap options{{QStringLiteral("multiple"), false}};
    addFolderAndFilters(options, folder, filters);
    co_return co_await ask(QStringLiteral("OpenFile"), std::move(title), std::move(options));
}

QCoro::Task<PortalSaveChoice> PortalFileChooser::ask(QString method, QString title,
                                                     QVariantMap options) const
{
    const QDBusConnection bus = m_bus;
    if (!bus.isConnected())
        co_return failed();

    // Listening starts before the call, at the path the portal will choose, so an answer that
    // comes before the call's own reply is not lost.
    const QString token = nextHandleToken();
    auto request =
        std::make_unique<PortalRequest>(bus, service(), requestPath(bus.baseService(), token));
    if (!request->isListening())
        co_return failed();

    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);

    QDBusMessage call = QDBusMessage::createMethodCall(service(), QString::fromUtf16(kPath),
                                                       QString::fromUtf16(kInterface), method);
    // No parent window: the program does not know its window's handle on every desktop.
    call << QString() << title << options;
    const QDBusMessage reply = co_await bus.asyncCall(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return failed();
    request->acceptFrom(reply.service());

    // Older portals make up their own path; the answer can only come from there then.
    const QString handle = qdbus_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    if (!request->answer() && !handle.isEmpty() && handle != request->path()) {
        if (!request->moveTo(handle))
            co_return failed();
    }
    if (!request->answer())
        co_await qCoro(request.get(), &PortalRequest::answered);

    const PortalRequest::Answer &answer = *request->answer();
    switch (answer.response) {
    case 0: co_return chosen(answer.results);
    case 1: co_return PortalSaveChoice{PortalSaveChoice::Outcome::Cancelled, {}, {}};
    default: co_return failed();
    }
}

QString PortalFileChooser::exportTitle()
{
    return QStringLiteral("导出数据");
}

QList<PortalFileFilter> PortalFileChooser::exportFilters()
{
    return {{QStringLiteral("JSON 文件"), {QStringLiteral("*.json")}},
            {QStringLiteral("CSV 表格"), {QStringLiteral("*.csv")}}};
}

QString PortalFileChooser::importTitle()
{
    return QStringLiteral("导入数据");
}

QList<PortalFileFilter> PortalFileChooser::importFilters()
{
    return {{QStringLiteral("日记文件"), {QStringLiteral("*.json"), QStringLiteral("*.csv")}},
            {QStringLiteral("JSON 文件"), {QStringLiteral("*.json")}},
            {QStringLiteral("CSV 表格"), {QStringLiteral("*.csv")}}};
}

QString PortalFileChooser::requestPath(const QString &uniqueName, const QString &token)
{
    QString sender = uniqueName;
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QString::fromUtf16(kPath) % u"/request/" % sender % u'/' % token;
}
