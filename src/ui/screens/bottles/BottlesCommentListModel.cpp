/*
 * Feeds a bottle's comments to QML as a flat list that is swapped whole: replace() resets the
 * model, and data() then serves each row's id or text by role.
 */
#include "BottlesCommentListModel.h"

BottlesCommentListModel::BottlesCommentListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int BottlesCommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariant BottlesCommentListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BottleComment &comment = m_comments[index.row()];
    switch (role) {
    case IdRole: return comment.id;
    case Qt::DisplayRole:
    case ContentRole: return comment.content;
    default: return {};
    }
}

QHash<int, QByteArray> BottlesCommentListModel::roleNames() const
{
    return {{IdRole, "commentId"}, {ContentRole, "content"}};
}

void BottlesCommentListModel::replace(QList<BottleComment> comments)
{
    if (comments == m_comments)
        return;
    // Taken before the move empties the argument. Going from three comments to three others resets
    // the rows but leaves the count, so countChanged stays quiet.
    const bool countChanges = comments.size() != m_comments.size();
    beginResetModel();
    m_comments = std::move(comments);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}
