#pragma once

#include "cloud/ChatMessage.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

// The conversation as the chat tab lists it: one row per message, oldest first. Messages that
// arrive at the end become new rows and everything above keeps its delegate, so a long
// conversation does not rebuild its list for every turn; any other change resets the rows.
class ChatMessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ChatViewModel")

public:
    enum Role {
        RoleRole = Qt::UserRole + 1, // "user", "assistant", or whatever the service sent
        ContentRole,
        // The user's own words: on the right, in the brand colour.
        FromUserRole,
        // The companion's words carry its avatar; a message of any other role shows none.
        HasAvatarRole,
    };

    explicit ChatMessageListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<ChatMessage> &messages() const { return m_rows; }
    void setMessages(QList<ChatMessage> messages);

private:
    QList<ChatMessage> m_rows;
};
