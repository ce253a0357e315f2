/*
 * Holds the conversation's rows and turns each new message list into the smallest change it can
 * report to the view. setMessages compares the new list with the rows held: one that continues
 * them is an insertion, one that is cut short is a removal, and an identical one is silent.
 */
#include "ChatMessageListModel.h"

#include <algorithm>

namespace {

// Whether `longer` begins with all of `shorter`.
bool startsWith(const QList<ChatMessage> &longer, const QList<ChatMessage> &shorter)
{
    // The size test must come first: std::equal reads as many items from the longer list as the
    // shorter one has.
    return longer.size() >= shorter.size()
           && std::equal(shorter.cbegin(), shorter.cend(), longer.cbegin());
}

} // namespace

ChatMessageListModel::ChatMessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &message = m_rows.at(index.row());
    switch (role) {
    case RoleRole:
        return message.role;
    case Qt::DisplayRole:
    case ContentRole:
        return message.content;
    case FromUserRole:
        return message.role == u"user";
    case HasAvatarRole:
        return message.role == u"assistant";
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    return {{RoleRole, "role"},
            {ContentRole, "content"},
            {FromUserRole, "fromUser"},
            {HasAvatarRole, "hasAvatar"}};
}

void ChatMessageListModel::setMessages(QList<ChatMessage> messages)
{
    const qsizetype kept = m_rows.size();
    if (messages.size() > kept && startsWith(messages, m_rows)) {
        // Growing from 3 messages to 5 announces rows 3 to 4, both ends included. The first 3
        // compared equal, so replacing the whole list leaves them unchanged.
        beginInsertRows({}, int(kept), int(messages.size() - 1));
        m_rows = std::move(messages);
        endInsertRows();
    } else if (messages.size() < kept && startsWith(m_rows, messages)) {
        // Shrinking from 5 to 2 removes rows 2 to 4; an empty list is a prefix too, so clearing
        // ends here and not in the reset.
        beginRemoveRows({}, int(messages.size()), int(kept - 1));
        m_rows = std::move(messages);
        endRemoveRows();
    } else if (messages != m_rows) {
        beginResetModel();
        m_rows = std::move(messages);
        endResetModel();
    }
}
