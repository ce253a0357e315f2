#include "ui/app/Router.h"
#include "support/ChatTestContext.h"
#include "support/QmlHarness.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

// The chat tab in the real frame, against the fake service.
class TestChatScreen : public QObject
{
    Q_OBJECT

    // The frame on the chat tab.
    struct Screen
    {
        explicit Screen(ChatTestContext &chat)
            : harness(chat.context())
        {
            root = harness.loadFrame();
            if (root) {
                router = harness.router();
                if (!press("tabButton-chat"))
                    root = nullptr;
            }
        }

        [[nodiscard]] QQuickItem *visible(const char *objectName) const
        {
            return QmlHarness::findVisible(harness.window().contentItem(),
                                           QString::fromUtf8(objectName));
        }
        // False, naming it, when no such item is on view.
        [[nodiscard]] bool press(const char *objectName)
        {
            QQuickItem *item = visible(objectName);
            if (!item)
                qWarning() << "nothing on view is called" << objectName;
            return harness.click(item);
        }
        // Types into the message field as the input method delivers Chinese: committed text.
        [[nodiscard]] bool type(const QString &text)
        {
            if (!press("chatField"))
                return false;
            QQuickItem *field = visible("chatField");
            if (!field || !QTest::qWaitFor([field] { return field->hasActiveFocus(); }))
                return false;
            QInputMethodEvent typed;
            typed.setCommitString(text);
            QCoreApplication::sendEvent(field, &typed);
            return true;
        }
        // The texts of the list's rows, top to bottom (every row is on view in these tests).
        [[nodiscard]] QStringList shownMessages() const
        {
            QStringList texts;
            QQuickItem *list = visible("chatList");
            const int count = list ? list->property("count").toInt() : 0;
            for (int i = 0; i < count; ++i) {
                QQuickItem *row = nullptr;
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                          Q_ARG(int, i));
                QQuickItem *text =
                    row ? QmlHarness::findVisible(row, QStringLiteral("chatMessageText")) : nullptr;
                texts.append(text ? text->property("text").toString() : QString());
            }
            return texts;
        }
        [[nodiscard]] bool sendEnabled() const
        {
            QQuickItem *area = visible("chatSendArea");
            return area && area->property("enabled").toBool();
        }

        mutable QmlHarness harness;
        QQuickItem *root = nullptr;
        Router *router = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signedOutInvitesToSignIn()
    {
        ChatTestContext chat;
        Screen screen(chat);
        QVERIFY(screen.root);
        if (QTest::currentTestFailed()) // the constructor's press on the chat tab
            return;
        QTRY_VERIFY(screen.visible("chatSignedOut"));
        QVERIFY(!screen.visible("chatConversation"));
        QCOMPARE(screen.visible("chatSignedOutTitle")->property("text").toString(),
                 QStringLiteral("登录后，找个人说说话"));
        QCOMPARE(screen.visible("chatSignedOutMessage")->property("text").toString(),
                 QStringLiteral("AI 陪伴需要登录使用，对话会跟随你的账号云端保存。"));
        QVERIFY(screen.press("chatSignIn"));
        QCOMPARE(screen.router->topPath(), QStringLiteral("/auth"));
        QVERIFY(chat.fake.requests().isEmpty());
    }

    void sendThenReply()
    {
        ChatTestContext chat;
        chat.signIn();
        QSignalSpy loaded(&chat.context().chat(), &ChatStore::changed);
        Screen screen(chat);
        QVERIFY(screen.root);
        if (QTest::currentTestFailed()) // the constructor's press on the chat tab
            return;
        QTRY_VERIFY(screen.visible("chatWelcome"));
        QTRY_COMPARE(loaded.size(), 1); // the service's history is in
        QVERIFY(!screen.visible("chatClear"));
        QVERIFY(!screen.sendEnabled());

        chat.fake.hold("POST", QStringLiteral("/chat"));
        QVERIFY(screen.type(QStringLiteral(" 今天升职了！ ")));
        QTRY_VERIFY(screen.sendEnabled());
        QVERIFY(screen.press("chatSend"));
        // Sent off: the message on the right, the companion typing, the field empty.
        QTRY_COMPARE(screen.shownMessages(), QStringList{QStringLiteral("今天升职了！")});
        QVERIFY(screen.visible("chatTyping"));
        QVERIFY(!screen.visible("chatWelcome"));
        QVERIFY(screen.visible("chatClear"));
        QCOMPARE(screen.visible("chatField")->property("text").toString(), QString());
        QVERIFY(screen.type(QStringLiteral("还有")));
        QVERIFY(!screen.sendEnabled());

        chat.fake.release("POST", QStringLiteral("/chat"));
        QTRY_COMPARE(screen.shownMessages(),
                     (QStringList{QStringLiteral("今天升职了！"), QStringLiteral("我在这里，慢慢说。")}));
        QTRY_VERIFY(!screen.visible("chatTyping"));
        QVERIFY(screen.sendEnabled());
        QQuickItem *mine = screen.visible("chatMessage-0");
        QQuickItem *reply = screen.visible("chatMessage-1");
        QQuickItem *list = screen.visible("chatList");
        // Mine on the right, the companion's on the left behind its avatar.
        QQuickItem *myBubble = QmlHarness::findItem(mine, QStringLiteral("chatBubble"));
        QQuickItem *replyBubble = QmlHarness::findItem(reply, QStringLiteral("chatBubble"));
        QCOMPARE(myBubble->mapToItem(list, QPointF(myBubble->width(), 0)).x(), list->width() - 16);
        QCOMPARE(replyBubble->mapToItem(list, QPointF()).x(), 16 + 32 + 8);
        QVERIFY(QmlHarness::findVisible(reply, QStringLiteral("chatAvatar")));
        QVERIFY(!QmlHarness::findVisible(mine, QStringLiteral("chatAvatar")));

        // "清空" empties it at once and brings the welcome back.
        QVERIFY(screen.press("chatClear"));
        QVERIFY(screen.shownMessages().isEmpty());
        QTRY_VERIFY(screen.visible("chatWelcome"));
        QVERIFY(!screen.visible("chatClear"));
        QTRY_COMPARE(chat.fake.count("DELETE", QStringLiteral("/chat/history")), 1);
    }

    // Enter sends, as the button does; Shift+Enter starts a new line instead.
    void enterSendsAndShiftEnterBreaksTheLine()
    {
        ChatTestContext chat;
        chat.signIn();
        QSignalSpy loaded(&chat.context().chat(), &ChatStore::changed);
        Screen screen(chat);
        QVERIFY(screen.root);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(screen.visible("chatWelcome"));
        // The service's history in first: arriving later, it would replace the sent message.
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(screen.type(QStringLiteral("今天")));
        QTest::keyClick(&screen.harness.window(), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(screen.type(QStringLiteral("升职了")));
        QTRY_COMPARE(screen.visible("chatField")->property("text").toString(),
                     QStringLiteral("今天\n升职了"));
        QVERIFY(screen.shownMessages().isEmpty());

        // The reply is held, so the sent message is the only one to read.
        chat.fake.hold("POST", QStringLiteral("/chat"));
        QTest::keyClick(&screen.harness.window(), Qt::Key_Return);
        QTRY_COMPARE(screen.shownMessages(), QStringList{QStringLiteral("今天\n升职了")});
        // A screen reader reads the message as a text.
        QAccessible::setActive(true);
        QAccessibleInterface *message =
            QAccessible::queryAccessibleInterface(screen.visible("chatMessageText"));
        QVERIFY(message);
        QCOMPARE(message->role(), QAccessible::StaticText);
        QCOMPARE(message->text(QAccessible::Name), QStringLiteral("今天\n升职了"));
        QCOMPARE(screen.visible("chatField")->property("text").toString(), QString());
        QTRY_COMPARE(chat.fake.count("POST", QStringLiteral("/chat")), 1);
    }

    void failedSendShowsTheErrorAsTheReply()
    {
        ChatTestContext chat;
        chat.signIn();
        QSignalSpy loaded(&chat.context().chat(), &ChatStore::changed);
        Screen screen(chat);
        QVERIFY(screen.root);
        if (QTest::currentTestFailed()) // the constructor's press on the chat tab
            return;
        QTRY_COMPARE(loaded.size(), 1); // the service's history is in
        chat.fake.script("POST", QStringLiteral("/chat"), FakeAnswer::cutOff());
        QVERIFY(screen.type(QStringLiteral("在吗")));
        QVERIFY(screen.press("chatSend"));
        QTRY_COMPARE(screen.shownMessages(),
                     (QStringList{QStringLiteral("在吗"),
                                  QStringLiteral("无法连接服务器，请检查后端是否启动")}));
        QVERIFY(!screen.visible("chatTyping"));

        // Signing out switches the tab to the invitation, with nothing of the conversation left.
        chat.context().auth().logout();
        QTRY_VERIFY(screen.visible("chatSignedOut"));
        QVERIFY(!screen.visible("chatConversation"));
        QVERIFY(chat.context().chat().messages().isEmpty());
    }
};

QTEST_MAIN(TestChatScreen)
#include "tst_chatscreen.moc"
