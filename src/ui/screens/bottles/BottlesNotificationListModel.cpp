/*
 * Turns notifications into rows of text and glyph for QML. data() works both out on each call
 * through textOf() and glyphOf(), which split on isLike(), so nothing derived is stored; replace()
 * swaps the whole list.
 */
#include "BottlesNotificationListModel.h"

BottlesNotificationListModel::BottlesNotificationListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int BottlesNotificationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notifications.size());
}

QString BottlesNotificationListModel::textOf(const BottleNotification &notification)
{
    if (notification.isLike())
        return QStringLiteral("有人喜欢了你的漂流瓶");
    // A preview of "你好" reads "有人评论：你好"; any kind other than a like lands here.
    return u"有人评论：" + notification.preview;
}

QString BottlesNotificationListModel::glyphOf(const BottleNotification &notification)
{
    return notification.isLike() ? QStringLiteral("heart") : QStringLiteral("chatbubble");
}

QVariant BottlesNotificationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BottleNotification &notification = m_notifications[index.row()];
    switch (role) {
    case IdRole: return notification.id;
    case IsLikeRole: return notification.isLike();
    case GlyphRole: return glyphOf(notification);
    // Views asking for the default role get the same text as TextRole.
    case Qt::DisplayRole:
    case TextRole: return textOf(notification);
    default: return {};
    }
}

QHash<int, QByteArray> BottlesNotificationListModel::roleNames() const
{
    return {{IdRole, "notificationId"},
            {IsLikeRole, "isLike"},
            {GlyphRole, "glyph"},
            {TextRole, "text"}};
}

void BottlesNotificationListModel::replace(QList<BottleNotification> notifications)
{
    // Equal lists skip the reset, which would make views rebuild their rows.
    if (notifications == m_notifications)
        return;
    // Compared before the move, while both sizes are still known.
    const bool countChanges = notifications.size() != m_notifications.size();
    beginResetModel();
    m_notifications = std::move(notifications);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}
