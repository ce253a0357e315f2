/*
 * Runs a ChatStore on in-memory storage and checks the messages it lists against the JSON envelope
 * it writes under the chat key. Each test makes the storage before the store, so the store is
 * destroyed first, and waits for hasHydrated() before making changes. The two views can differ on
 * purpose: messages() holds only role and content, with long content cut, while the stored text
 * keeps the members and length it was given.
 */
#include "cloud/ChatStore.h"
#include "storage/StorageKeys.h"
#include "support/Golden.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

namespace {

ChatMessage user(const QString &content)
{
    return {QStringLiteral("user"), content};
}

ChatMessage assistant(const QString &content)
{
    return {QStringLiteral("assistant"), content};
}

} // namespace

class TestChatStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void envelopeAfterOperations()
    {
        MemoryStorage storage;
        ChatStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.add(user(QStringLiteral("在吗")));
        // The golden file must show no trace of the message added before this clear, only the
        // three added after it.
        store.clear();
        store.add(user(QStringLiteral("今天有点累")));
        store.add(assistant(QStringLiteral("辛苦了，想聊聊发生了什么吗？")));
        store.add(user(QStringLiteral("他说\"明天再说\"\n算了")));
        QCOMPARE_GOLDEN(QStringLiteral("chat-envelope.json"),
                        storage.values.value(StorageKeys::chat));
    }

    void operationsKeepTheOrder()
    {
        MemoryStorage storage;
        ChatStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        const QList<ChatMessage> earlier = {user(QStringLiteral("一")),
                                            assistant(QStringLiteral("二"))};
        store.add(user(QStringLiteral("旧")));
        store.setMessages(earlier);
        QCOMPARE(store.messages(), earlier);
        store.add(user(QStringLiteral("三")));
        QCOMPARE(store.messages(), earlier + QList<ChatMessage>{user(QStringLiteral("三"))});
        store.clear();
        QVERIFY(store.messages().isEmpty());
        // One write for each of the four changes (add, setMessages, add, clear); hydrating from
        // empty storage writes nothing.
        QCOMPARE(storage.writes.size(), 4);
    }

    void serviceMessagesAreKeptWhole()
    {
        const QByteArray received = R"([{"role":"assistant","content":"你好","id":"m1",)"
                                    R"("meta":{"tokens":3}},{"content":"只有内容"}])";
        MemoryStorage storage;
        ChatStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.setMessages(OrderedJson::parse(received.cbegin(), received.cend()));
        // The second record has no role, so it reads as an empty role instead of being dropped.
        const QList<ChatMessage> read = {assistant(QStringLiteral("你好")),
                                         {QString(), QStringLiteral("只有内容")}};
        QCOMPARE(store.messages(), read);

        store.add(user(QStringLiteral("嗯")));
        // The expected text reuses the received bytes: chop(1) takes off the closing bracket so
        // that the new message can follow, which proves that id and meta survive a later add.
        QByteArray expected = R"({"state":{"messages":)" + received;
        expected.chop(1);
        expected += R"(,{"role":"user","content":"嗯"}]},"version":0})";
        QCOMPARE(storage.values.value(StorageKeys::chat), expected);

        // An object where a list belongs reads as no messages at all.
        store.setMessages(OrderedJson::object());
        QVERIFY(store.messages().isEmpty());
    }

    // A reply past the bound is read back cut, whole characters only; the stored text is the
    // service's, untouched.
    void longMessagesAreReadBackCut_data()
    {
        // QtTest calls this first, then runs the test of the same name once for each row.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("read");
        const qsizetype longest = ChatStore::kLongestMessage;
        const QString bound(longest, u'a');
        QTest::newRow("at the bound") << bound << bound;
        QTest::newRow("a megabyte of one letter") << QString(1024 * 1024, u'a') << bound + u"…";
        // An emoji across the bound is dropped whole rather than split.
        const QString split = QString(longest - 1, u'a') + u"😀" + u"b";
        QTest::newRow("an emoji across the bound") << split << QString(longest - 1, u'a') + u"…";
    }
    void longMessagesAreReadBackCut()
    {
        QFETCH(QString, content);
        QFETCH(QString, read);
        MemoryStorage storage;
        ChatStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.add(assistant(content));
        QCOMPARE(store.messages(), QList<ChatMessage>{assistant(read)});
        // Compares UTF-8 bytes with UTF-16 units. No unit takes less than one byte, so stored text
        // that had been cut to the bound would fail the megabyte row.
        QVERIFY(storage.values.value(StorageKeys::chat).size() >= content.size());
    }

    void hydratesAfterTheEventLoop()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::chat,
                              R"({"state":{"draft":"写到一半","messages":[{"role":"user",)"
                              R"("content":"早"}]},"version":0})");
        ChatStore store(storage);
        // Stored values are not visible straight after construction; they arrive once the event
        // loop has run.
        QVERIFY(store.messages().isEmpty());

        QTRY_VERIFY(store.hasHydrated());
        QCOMPARE(store.messages(), QList<ChatMessage>{user(QStringLiteral("早"))});
        // Clearing empties only the messages. The draft member, which the store does not list, is
        // written back, now behind messages.
        store.clear();
        QCOMPARE(storage.values.value(StorageKeys::chat),
                 QByteArray(R"({"state":{"messages":[],"draft":"写到一半"},"version":0})"));
    }
};

QTEST_GUILESS_MAIN(TestChatStore)
#include "tst_chatstore.moc"
