#pragma once

#include "cloud/BottleRecords.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The notifications about the user's own bottles, in the service's order, each as its row reads:
// a like as "有人喜欢了你的漂流瓶" beside a heart, anything else as "有人评论：" and the start of
// the comment beside a speech bubble.
class BottlesNotificationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BottlesNotificationSheetModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, IsLikeRole, GlyphRole, TextRole };

    explicit BottlesNotificationListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void replace(QList<BottleNotification> notifications);

    [[nodiscard]] static QString textOf(const BottleNotification &notification);
    [[nodiscard]] static QString glyphOf(const BottleNotification &notification);

Q_SIGNALS:
    void countChanged();

private:
    QList<BottleNotification> m_notifications;
};
