#pragma once

#include "ChatMessage.h"
#include "storage/JsonStore.h"

#include <QList>

// The conversation with the companion, oldest message first, persisted under "velto-chat".
class ChatStore final : public JsonStore
{
    Q_OBJECT

public:
    // A message is read back cut to this many characters and "…", four times what the service
    // takes from the user: a reply past it (a runaway model) would otherwise be kept and laid out
    // again at every start.
    static constexpr qsizetype kLongestMessage = 8000;

    explicit ChatStore(KeyValueStorage &storage, QObject *parent = nullptr);

    [[nodiscard]] QList<ChatMessage> messages() const;
    void setMessages(const QList<ChatMessage> &messages);
    // Takes the messages as the service sent them, members this program does not read included;
    // anything but an array empties the conversation.
    void setMessages(OrderedJson messages);
    void add(const ChatMessage &message);
    void clear();
    // How many messages add() has added since the store was made: a history asked for before
    // the last of them is older than the conversation here.
    [[nodiscard]] quint64 additions() const { return m_additions; }

private:
    [[nodiscard]] OrderedJson storedMessages() const;

    quint64 m_additions = 0;
};
