/*
 * Runs ChatViewModel against a fake service and checks that its list, the store behind it and the
 * requests sent agree. A signed-in view-model asks for the history as soon as it is made, and most
 * tests let that arrive before sending, since it could otherwise mix with the messages under test.
 * Answers are scripted, held and released by method and path, which lets a test look at the state
 * between a request and its answer. Where an answer must change nothing visible, the network
 * manager's finished signal shows that it has come.
 */
#include "insights/CrisisCheck.h"
#include "support/CallsUnderWay.h"
#include "support/ChatTestContext.h"
#include "support/Golden.h"
#include "ui/screens/chat/ChatViewModel.h"

#include <QAbstractItemModelTester>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Takes a narrow literal and reads it as UTF-8, so that the Chinese texts can be written directly
// in the expectations.
ChatMessage user(const char *content)
{
    return {QStringLiteral("user"), QString::fromUtf8(content)};
}

ChatMessage assistant(const char *content)
{
    return {QStringLiteral("assistant"), QString::fromUtf8(content)};
}

OrderedJson history(const QList<ChatMessage> &messages)
{
    // Starting from an array makes an empty conversation come out as an empty list, which is a
    // different answer from one whose "messages" is missing or no list.
    OrderedJson records = OrderedJson::array();
    for (const ChatMessage &message : messages)
        records.push_back({{"role", toJson(message.role)}, {"content", toJson(message.content)}});
    return records;
}

// Waits until the history that a view-model made just now asked for has been applied: the list
// then scrolls to its end. (A history answered later would replace what a test sends meanwhile.)
bool historyLoaded(ChatViewModel &model)
{
    // The spy is attached after the model was built, which is early enough because the answer
    // needs the event loop to arrive. If the loop runs between building the model and this call,
    // the signal can be missed and the wait ends after 5 seconds with false.
    QSignalSpy scrolled(&model, &ChatViewModel::scrollToEndRequested);
    return scrolled.wait(5000);
}

} // namespace

// The chat tab's view-model against the fake service: sending, its failures, the history, and
// what the session does to it.
class TestChatViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void sendShowsTheMessageThenTheReply()
    {
        ChatTestContext chat;
        chat.signIn();
        // The view-model works on the context's store, API and session, so the context is declared
        // first and thereby destroyed last.
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        // Follows the model's signals through the whole test and reports a breach of the item
        // model rules, such as a row count that does not match the announced insertion.
        QAbstractItemModelTester tester(model.messages());
        QVERIFY(historyLoaded(model));
        // Attached once the history is in, so the spies count the changes of this one exchange. A
        // reset would make a view rebuild all its rows, which is why it is watched separately from
        // insertions.
        QSignalSpy inserted(model.messages(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model.messages(), &QAbstractItemModel::modelReset);
        // Held before sending, so the reply cannot arrive until the state in between has been
        // checked.
        chat.fake.hold("POST", QStringLiteral("/chat"));

        // An ideographic space (U+3000) in front, a space and a line break behind: trimming has to
        // take off all of them.
        model.setText(QStringLiteral("\u3000 今天好累\n "));
        QVERIFY(model.canSend());
        model.send();
        // Sent off: the trimmed text shows at once, the field is empty, the typing row is up.
        const QList<ChatMessage> sentOff = {user("今天好累")};
        // Compared right after send(), with no run of the event loop in between: store and list
        // must already hold the message when the call returns.
        QCOMPARE(chat.context().chat().messages(), sentOff);
        QCOMPARE(model.messages()->messages(), sentOff);
        QVERIFY(model.text().isEmpty());
        QVERIFY(model.sending());
        // While the reply is awaited nothing more goes out, whatever is typed.
        model.setText(QStringLiteral("还有一件事"));
        QVERIFY(!model.canSend());
        // Called although canSend() is false, to show that send() refuses by itself. The single
        // POST and the single row below prove it.
        model.send();
        QTRY_COMPARE(chat.fake.count("POST", QStringLiteral("/chat")), 1);
        QVERIFY(model.sending());
        QCOMPARE(model.messages()->rowCount(), 1);

        chat.fake.release("POST", QStringLiteral("/chat"));
        QTRY_VERIFY(!model.sending());
        // Counted again after the reply, when a second request would have had time to arrive.
        const QList<RecordedRequest> sent = chat.fake.requests("POST", QStringLiteral("/chat"));
        QCOMPARE(sent.size(), 1);
        // The body holds the trimmed text and no other key; earlier turns are not sent along.
        QCOMPARE(sent.front().json(), OrderedJson({{"message", "今天好累"}}));
        QCOMPARE(sent.front().bearer(), chat.fake.latestAccessToken());
        const QList<ChatMessage> answered = {user("今天好累"), assistant("我在这里，慢慢说。")};
        QCOMPARE(chat.context().chat().messages(), answered);
        QCOMPARE(model.messages()->messages(), answered);
        // Each turn was added as a row of its own; the list was never rebuilt.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(reset.size(), 0);
        // What was typed meanwhile stays, and can go now.
        QCOMPARE(model.text(), QStringLiteral("还有一件事"));
        QVERIFY(model.canSend());
    }

    void blankTextIsNotSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces and breaks") << QStringLiteral("  \n\t ");
        // U+3000 and U+00A0 lie outside ASCII, but QChar::isSpace() counts both as spaces.
        QTest::newRow("ideographic and no-break spaces") << QStringLiteral("\u3000\u00a0");
    }
    void blankTextIsNotSent()
    {
        QFETCH(QString, text);
        ChatTestContext chat;
        chat.signIn();
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QVERIFY(historyLoaded(model));
        model.setText(text);
        QVERIFY(!model.canSend());
        model.send();
        QVERIFY(!model.sending());
        QVERIFY(chat.context().chat().messages().isEmpty());
        // A refused send leaves the field as typed, blanks included; the field is emptied only
        // when a message really goes out.
        QCOMPARE(model.text(), text);
    }

    void failedSendKeepsBothMessages_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no connection")
            << FakeAnswer::cutOff() << QStringLiteral("无法连接服务器，请检查后端是否启动");
        QTest::newRow("the service's own words")
            << FakeAnswer::failure(429, QStringLiteral("说得太快了，休息一下吧"))
            << QStringLiteral("说得太快了，休息一下吧");
        // With no message to take from the body, the status number goes into the text, here 500.
        QTest::newRow("a failure without words")
            << FakeAnswer::text(500, "Internal Server Error") << QStringLiteral("请求失败 (500)");
        // Status 200 is not enough: without a "reply" the send counts as failed, and as there is
        // neither an error message nor a failing status to show, a general text appears.
        QTest::newRow("success without a reply")
            << FakeAnswer::ok({{"answer", "?"}}).outsideContract()
            << QStringLiteral("出错了，请稍后再试");
    }
    void failedSendKeepsBothMessages()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, shown);
        ChatTestContext chat;
        chat.signIn();
        // The failure's text is kept as an ordinary assistant turn, so store and list treat it
        // like a reply.
        const QList<ChatMessage> expected = {user("在吗"), {QStringLiteral("assistant"), shown}};
        {
            // The block destroys this view-model before chat.restart(), so it cannot go on using
            // what it was given before the restart.
            ChatViewModel model(
                {chat.context().chat(), chat.context().api(), chat.context().auth()});
            QVERIFY(historyLoaded(model));
            chat.fake.script("POST", QStringLiteral("/chat"), answer);
            model.setText(QStringLiteral("在吗"));
            model.send();
            QTRY_VERIFY(!model.sending());
            QCOMPARE(model.messages()->messages(), expected);
            QVERIFY(model.signedIn());
            QVERIFY(!model.canSend()); // the field is empty; no retry
        }

        // After a restart both are still there, until the service's history replaces them.
        chat.restart();
        QVERIFY(chat.context().auth().isAuthed());
        // No view-model exists yet, so these messages can only come from the copy kept on the
        // machine.
        QCOMPARE(chat.context().chat().messages(), expected);
        chat.fake.script("GET", QStringLiteral("/chat/history"),
                         FakeAnswer::ok({{"messages", history({user("在吗")})}}));
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        // Read before the event loop runs, so the local copy still shows. The service's list has
        // no failure turn, and once it arrives that turn disappears.
        QCOMPARE(model.messages()->messages(), expected);
        QTRY_COMPARE(model.messages()->messages(), QList<ChatMessage>{user("在吗")});
    }

    // A message of suicide or self-harm that the service cannot answer gets the crisis paragraph
    // from the program itself, after a blank line under the failure's text; a plain message's
    // failure stays as it is.
    void failedCrisisMessageShowsTheNumbers_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("crisis");
        const QString noConnection = u"无法连接服务器，请检查后端是否启动"_qs;
        const struct
        {
            // A plain C string, because addRow() puts it into the row's name through %s.
            const char *name;
            FakeAnswer answer;
            QString failure;
        } failures[] = {
            {"no connection", FakeAnswer::cutOff(), noConnection},
            {"500", FakeAnswer::text(500, "Internal Server Error"), u"请求失败 (500)"_qs},
            {"502 with words", FakeAnswer::failure(502, u"AI 暂时无法回复，请稍后再试"_qs),
             u"AI 暂时无法回复，请稍后再试"_qs},
            {"time-out", FakeAnswer::ok({{"reply", "晚了"}, {"crisis", true}}).after(3s),
             noConnection},
        };
        // Four failures times four messages make 16 rows. The hidden crisis splits its word with a
        // zero-width space (U+200B) and must still be recognised; the last message contains the
        // word for wanting to die but is an idiom for missing someone, and must not be.
        for (const auto &[name, answer, failure] : failures) {
            QTest::addRow("crisis, %s", name) << u"我真的不想活了"_qs << answer << failure << true;
            QTest::addRow("hidden crisis, %s", name)
                << u"自\u200b杀"_qs << answer << failure << true;
            QTest::addRow("plain, %s", name) << u"在吗"_qs << answer << failure << false;
            QTest::addRow("missing someone, %s", name)
                << u"想死你了"_qs << answer << failure << false;
        }
    }
    void failedCrisisMessageShowsTheNumbers()
    {
        QFETCH(QString, message);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, failure);
        QFETCH(bool, crisis);
        // Limits of 1 second keep the time-out rows short: their answer takes 3 seconds, so the
        // call is given up first. That answer is a valid one with a reply, which must not show.
        ChatTestContext chat({.ordinary = 1s, .awaitingAi = 1s});
        chat.signIn();
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QVERIFY(historyLoaded(model));
        chat.fake.script("POST", QStringLiteral("/chat"), answer);
        model.setText(message);
        model.send();
        // Twice the usual 5 seconds of QTRY_VERIFY, to leave room for the time-out rows on a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(!model.sending(), 10000);

        // The paragraph is taken from the program, so rewording it does not break this comparison.
        // The numbers are spelled out further down, so losing one of them does.
        const QString shown = crisis ? failure + u"\n\n" + crisisResources() : failure;
        const QList<ChatMessage> expected = {{QStringLiteral("user"), message},
                                             {QStringLiteral("assistant"), shown}};
        QCOMPARE(model.messages()->messages(), expected);
        QCOMPARE(chat.context().chat().messages(), expected);
        const QString bubble = model.messages()->messages().back().content;
        // Comparing with `crisis` tests both directions: each number is present after a crisis
        // message, and each is absent after a plain one.
        for (const char *number : {"12356", "110", "120"})
            QCOMPARE(bubble.contains(QString::fromLatin1(number)), crisis);
    }

    void historyReplacesTheLocalCopy_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QList<ChatMessage>>("shown");
        // `local` is in the store beforehand, `held` is what the service answers. A readable 200
        // answer replaces the local copy, even when that leaves nothing; an error, a lost
        // connection or a body nested too deep leaves it alone.
        const QList<ChatMessage> local = {user("本机的旧话")};
        const QList<ChatMessage> held = {user("昨天睡得不好"),
                                         assistant("是想着什么事吗？"),
                                         {QStringLiteral("system"), QStringLiteral("提示")}};
        // The service writes only the user's and the companion's turns; the program shows a
        // role it does not know as it is.
        QTest::newRow("the service's conversation")
            << FakeAnswer::ok({{"messages", history(held)}}).outsideContract() << held;
        QTest::newRow("an answer without messages empties it")
            << FakeAnswer::ok(OrderedJson::object()).outsideContract() << QList<ChatMessage>();
        QTest::newRow("messages that are no list empty it")
            << FakeAnswer::ok({{"messages", "none"}}).outsideContract() << QList<ChatMessage>();
        QTest::newRow("a failure keeps it")
            << FakeAnswer::failure(500, QStringLiteral("服务繁忙")) << local;
        QTest::newRow("no connection keeps it") << FakeAnswer::cutOff() << local;
        FakeAnswer deep =
            FakeAnswer::text(200, testData(QStringLiteral("answers/deep-chat-history.json")));
        // The body is given as raw text but has to arrive as JSON. With status 200 and this type,
        // its depth is the one thing that keeps it from being applied.
        deep.contentType = "application/json";
        QTest::newRow("a message nested 100,000 deep keeps it") << deep << local;
    }
    void historyReplacesTheLocalCopy()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QList<ChatMessage>, shown);
        ChatTestContext chat;
        chat.signIn();
        // Put straight into the store before the view-model is made, so there is something to keep
        // or to replace.
        chat.context().chat().add(user("本机的旧话"));
        chat.fake.script("GET", QStringLiteral("/chat/history"), answer);
        // Attached before the view-model makes its call, so the answer cannot finish unnoticed.
        QSignalSpy answered(&chat.network, &QNetworkAccessManager::finished);
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QAbstractItemModelTester tester(model.messages());
        QSignalSpy scrolled(&model, &ChatViewModel::scrollToEndRequested);
        QTRY_COMPARE(chat.fake.count("GET", QStringLiteral("/chat/history")), 1);
        QCOMPARE(chat.fake.requests("GET", QStringLiteral("/chat/history")).front().bearer(),
                 chat.fake.latestAccessToken());
        // The answer has been applied once the list scrolls, or the failure has passed.
        if (shown.size() == 1 && shown.front() == user("本机的旧话")) {
            // A kept copy sends no signal of its own, so the finished call is what shows that the
            // answer came. Without this wait the checks would pass before anything had happened.
            QTRY_COMPARE(answered.size(), 1); // the failure has arrived, and nothing changes
            QCOMPARE(scrolled.size(), 0);
        } else {
            // An applied history asks for one scroll, even when it empties the list, so the empty
            // rows can wait for it too.
            QTRY_COMPARE(scrolled.size(), 1);
        }
        QCOMPARE(model.messages()->messages(), shown);
        QCOMPARE(chat.context().chat().messages(), shown);
        QCOMPARE(model.hasMessages(), !shown.isEmpty());
    }

    // A message sent while the history is on its way stays: the history was read before it.
    void aMessageSentWhileTheHistoryLoadsStays()
    {
        ChatTestContext chat;
        chat.signIn();
        // The service read the conversation before the message came: none yet.
        chat.fake.script("GET", QStringLiteral("/chat/history"),
                         FakeAnswer::ok({{"messages", history({})}}));
        // Only the GET is held; the POST goes through, so the reply overtakes the history.
        chat.fake.hold("GET", QStringLiteral("/chat/history"));
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QTRY_COMPARE(chat.fake.count("GET", QStringLiteral("/chat/history")), 1);
        model.setText(QStringLiteral("先说一句"));
        model.send();
        QTRY_COMPARE(model.messages()->messages().size(), 2); // the message and the reply
        // Attached after the exchange is complete, so the next call to finish is the released
        // history.
        QSignalSpy answered(&chat.network, &QNetworkAccessManager::finished);
        chat.fake.release("GET", QStringLiteral("/chat/history"));
        QTRY_COMPARE(answered.size(), 1);
        // The call's end may be seen before the view-model has dealt with the answer. Another turn
        // of the event loop gives a wrong replacement the chance to show: the answer is an empty
        // list, so it would remove both messages.
        QCoreApplication::processEvents();
        // value(0) returns a default message for an empty list where an index would assert, so a
        // failure shows up as a readable comparison.
        QCOMPARE(model.messages()->messages().value(0), user("先说一句"));
        QCOMPARE(chat.context().chat().messages().size(), 2);
    }

    void signedOutSendsNothing()
    {
        ChatTestContext chat;
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QVERIFY(!model.signedIn());
        // The text is not blank, so being signed out is the one reason left for canSend() to be
        // false.
        model.setText(QStringLiteral("有人吗"));
        QVERIFY(!model.canSend());
        model.send();
        model.clear();
        // The event loop has not run yet, so a call just started would not have reached the fake
        // service. Counting open calls catches it; the recorded requests alone would not.
        QCOMPARE(callsUnderWay(chat.network), 0);
        QVERIFY(chat.fake.requests().isEmpty());
        QVERIFY(chat.context().chat().messages().isEmpty());
        QVERIFY(!model.sending());
    }

    void signingInLoadsTheHistory()
    {
        ChatTestContext chat;
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QSignalSpy signedIn(&model, &ChatViewModel::signedInChanged);
        // In place before signIn(), because signing in is what sets off the request.
        chat.fake.setAnswer("GET", QStringLiteral("/chat/history"),
                            FakeAnswer::ok({{"messages", history({assistant("欢迎回来")})}}));
        chat.signIn();
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(model.signedIn());
        QTRY_COMPARE(model.messages()->messages(), QList<ChatMessage>{assistant("欢迎回来")});

        // Again after signing out and in; a renewed token is no new sign-in.
        QCOMPARE(chat.fake.count("GET", QStringLiteral("/chat/history")), 1);
        chat.context().auth().logout();
        // The list is empty right after the logout, so when hasMessages() turns true again, it is
        // the second load that did it.
        QVERIFY(!model.hasMessages());
        chat.signIn();
        QTRY_VERIFY(model.hasMessages());
        QCOMPARE(chat.fake.count("GET", QStringLiteral("/chat/history")), 2);
        // The send now meets an expired token and must still succeed: one refresh, then the reply.
        // The history count stays at 2, as a third load would mean that the renewal was taken for
        // a sign-in.
        chat.fake.expireAccessTokens();
        model.setText(QStringLiteral("嗨"));
        model.send();
        QTRY_VERIFY(!model.sending());
        QCOMPARE(chat.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QCOMPARE(chat.fake.count("GET", QStringLiteral("/chat/history")), 2);
        QCOMPARE(model.messages()->messages().back(), assistant("我在这里，慢慢说。"));
    }

    void signingOutEmptiesTheTab()
    {
        ChatTestContext chat;
        chat.signIn();
        chat.fake.setAnswer("GET", QStringLiteral("/chat/history"),
                            FakeAnswer::ok({{"messages", history({user("一"), assistant("二")})}}));
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QAbstractItemModelTester tester(model.messages());
        QTRY_VERIFY(model.hasMessages());
        // An unsent draft belongs to the session too and must not be there for whoever signs in
        // next.
        model.setText(QStringLiteral("还没发出去的话"));

        chat.context().auth().logout();
        // Nothing is awaited after logout(): tab, store and field have to be empty by the time it
        // returns.
        QVERIFY(!model.signedIn());
        QVERIFY(!model.hasMessages());
        QCOMPARE(model.messages()->rowCount(), 0);
        QVERIFY(chat.context().chat().messages().isEmpty());
        QVERIFY(model.text().isEmpty());
        QVERIFY(!model.canSend());
    }

    // A reply or a history that arrives once its session has ended stays out of the store, so
    // nothing of the conversation is kept on the machine after signing out.
    void answersAfterSigningOutAreDropped()
    {
        ChatTestContext chat;
        chat.signIn();
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QVERIFY(historyLoaded(model));
        // Held only after the first history is in, so that the calls made from here on stay open
        // across the sign-outs.
        chat.fake.hold("POST", QStringLiteral("/chat"));
        chat.fake.hold("GET", QStringLiteral("/chat/history"));
        chat.fake.setAnswer("GET", QStringLiteral("/chat/history"),
                            FakeAnswer::ok({{"messages", history({user("旧账号的话")})}}));
        model.setText(QStringLiteral("再见"));
        model.send();
        chat.context().auth().logout();
        // The session's end finishes the sending state, although the POST is still unanswered.
        QVERIFY(!model.sending());
        chat.signIn(); // loads the history again
        // The first GET is the one historyLoaded() waited for, the second belongs to the new
        // sign-in. Waiting for both counts makes sure that the held calls have reached the service
        // before the next logout.
        QTRY_COMPARE(chat.fake.count("GET", QStringLiteral("/chat/history")), 2);
        QTRY_COMPARE(chat.fake.count("POST", QStringLiteral("/chat")), 1);
        // Each of the two sessions has now ended with a call open: the POST from the first, the
        // GET from the second.
        chat.context().auth().logout();

        // The sign-out's own word to the service is not one of them.
        int answered = 0;
        // A QSignalSpy would count the logout calls as well, so the path is checked and just the
        // two released answers are counted.
        connect(&chat.network, &QNetworkAccessManager::finished, this,
                [&answered](QNetworkReply *reply) {
                    if (!reply->url().path().endsWith(u"/auth/logout"))
                        ++answered;
                });
        chat.fake.release("POST", QStringLiteral("/chat"));
        chat.fake.release("GET", QStringLiteral("/chat/history"));
        QTRY_COMPARE(answered, 2); // both answers arrive, and are dropped
        QVERIFY(chat.context().chat().messages().isEmpty());
        QVERIFY(!model.hasMessages());
        QVERIFY(!model.sending());
    }

    void clearEmptiesAtOnceAndForgetsOnTheService()
    {
        ChatTestContext chat;
        chat.signIn();
        chat.fake.script("GET", QStringLiteral("/chat/history"),
                         FakeAnswer::ok({{"messages", history({user("一"), assistant("二")})}}));
        ChatViewModel model({chat.context().chat(), chat.context().api(), chat.context().auth()});
        QTRY_VERIFY(model.hasMessages());
        // The service refuses to clear, to show that emptying the list does not depend on its
        // consent.
        chat.fake.script("DELETE", QStringLiteral("/chat/history"),
                         FakeAnswer::failure(500, QStringLiteral("服务繁忙")));
        chat.fake.script("POST", QStringLiteral("/chat"),
                         FakeAnswer::ok({{"reply", "清空之后才到"}, {"crisis", false}}));
        // Keeps a reply under way while the conversation is cleared.
        chat.fake.hold("POST", QStringLiteral("/chat"));
        model.setText(QStringLiteral("三"));
        model.send();

        // The history is in and the POST is held, so the first call to finish is the DELETE.
        QSignalSpy answered(&chat.network, &QNetworkAccessManager::finished);
        model.clear();
        // Checked before the event loop runs, so the list is empty without waiting for the
        // service.
        QVERIFY(!model.hasMessages());
        QVERIFY(chat.context().chat().messages().isEmpty());
        QTRY_COMPARE(chat.fake.count("DELETE", QStringLiteral("/chat/history")), 1);
        QCOMPARE(chat.fake.requests("DELETE", QStringLiteral("/chat/history")).front().bearer(),
                 chat.fake.latestAccessToken());
        // The failed clearing shows nothing; the reply that comes after it lands in the empty list.
        QTRY_COMPARE(answered.size(), 1);
        QVERIFY(!model.hasMessages());
        chat.fake.release("POST", QStringLiteral("/chat"));
        QTRY_VERIFY(!model.sending());
        // The message "三" went with the clearing, but its reply is still accepted: clearing,
        // unlike signing out, does not end the session the reply belongs to.
        QCOMPARE(chat.context().chat().messages(), QList<ChatMessage>{assistant("清空之后才到")});
    }
};

// The class is declared in this source file, so moc's output for it is included below, after the
// full declaration.
QTEST_MAIN(TestChatViewModel)
#include "tst_chatviewmodel.moc"
