/*
 * Opens and closes the notification sheet and fills its list. Each open() starts a load carrying
 * the current session number; reset() raises that number, so load() can tell on its return whether
 * its answer still belongs here. attach() must come before open().
 */
#include "BottlesNotificationSheetModel.h"

#include "cloud/BottleCalls.h"
#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"

#include <QPointer>

BottlesNotificationSheetModel::BottlesNotificationSheetModel(QObject *parent)
    : QObject(parent)
    , m_list(this)
{ }

void BottlesNotificationSheetModel::attach(Stores stores)
{
    m_stores.emplace(stores);
}

QString BottlesNotificationSheetModel::title()
{
    return QStringLiteral("我的消息");
}

QString BottlesNotificationSheetModel::emptyText()
{
    return QStringLiteral("还没有消息");
}

QString BottlesNotificationSheetModel::closeLabel()
{
    return QStringLiteral("关闭");
}

void BottlesNotificationSheetModel::open()
{
    if (!m_open) {
        m_open = true;
        Q_EMIT openChanged();
    }
    // Runs on an already open sheet too, refreshing the list.
    load(m_session);
}

void BottlesNotificationSheetModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
}

void BottlesNotificationSheetModel::reset()
{
    // A load begun under session 0 finds 1 here on return and leaves the emptied list alone.
    ++m_session;
    close();
    m_list.replace({});
}

QCoro::Task<> BottlesNotificationSheetModel::load(quint64 session)
{
    QPointer<BottlesNotificationSheetModel> self(this);
    const ServiceResult result =
        co_await BottleCalls::listNotifications(m_stores->api, m_stores->auth);
    // close() does not raise the session, so a load outliving it still fills the list.
    if (!self || session != m_session)
        co_return;
    // A failed load shows an empty list.
    const OrderedJson &data = result.data();
    m_list.replace(result.ok() && data.is_object() ? BottleNotification::listFromJson(
                                                         data.value("notifications", OrderedJson()))
                                                   : QList<BottleNotification>());
}
