/*
 * Keeps the conversation as JSON records in one `messages` field; each change hands set() a whole
 * new list. The length cut is applied only on reading, so stored text stays whole.
 */
#include "ChatStore.h"

#include "storage/StorageKeys.h"

namespace {

OrderedJson toRecord(const ChatMessage &message)
{
    return {{"role", toJson(message.role)}, {"content", toJson(message.content)}};
}

} // namespace

ChatStore::ChatStore(KeyValueStorage &storage, QObject *parent)
    : JsonStore(StorageKeys::chat, storage, {{"messages", OrderedJson::array()}}, parent)
{ }

OrderedJson ChatStore::storedMessages() const
{
    // The field may hold something other than an array; reading that as empty lets add() push onto
    // the result.
    const OrderedJson &messages = field("messages");
    return messages.is_array() ? messages : OrderedJson::array();
}

namespace {

QString bounded(QString content)
{
    if (content.size() <= ChatStore::kLongestMessage)
        return content;
    qsizetype kept = ChatStore::kLongestMessage;
    // A character outside the basic plane takes two UTF-16 units. When unit 7999 is the first half
    // of such a pair, only 7999 units stay, so no lone half precedes the "…".
    if (content.at(kept - 1).isHighSurrogate())
        --kept;
    content.truncate(kept);
    return content + u'…';
}

} // namespace

QList<ChatMessage> ChatStore::messages() const
{
    QList<ChatMessage> messages;
    for (const OrderedJson &record : storedMessages()) {
        // Records that are not objects are skipped here, yet add() carries them along in the
        // store.
        if (record.is_object()) {
            messages.append({fromJson(record.value("role", OrderedJson())),
                             bounded(fromJson(record.value("content", OrderedJson())))});
        }
    }
    return messages;
}

void ChatStore::setMessages(const QList<ChatMessage> &messages)
{
    OrderedJson records = OrderedJson::array();
    for (const ChatMessage &message : messages)
        records.push_back(toRecord(message));
    set({{"messages", std::move(records)}});
}

void ChatStore::setMessages(OrderedJson messages)
{
    if (!messages.is_array())
        messages = OrderedJson::array();
    set({{"messages", std::move(messages)}});
}

void ChatStore::add(const ChatMessage &message)
{
    OrderedJson records = storedMessages();
    records.push_back(toRecord(message));
    // Only add() counts; replacing or clearing the conversation leaves the number alone.
    ++m_additions;
    set({{"messages", std::move(records)}});
}

void ChatStore::clear()
{
    set({{"messages", OrderedJson::array()}});
}
