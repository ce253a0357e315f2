// The companion conversation with the built-in companion: its introduction and honesty about
// being a program, the crisis rule (on the text-safety table too), the history of each account and
// its deletion.
#include "ServiceProcess.h"
#include "textsafety/tests/SafetyCases.h"

#include <QJsonArray>
#include <QMultiMap>
#include <QSet>
#include <QTest>

#include <thread>
#include <vector>

// The fixture runs the real service as a process on a database made fresh for each test. A test
// calls start() itself, so that it can pass options of its own, and then talks HTTP through say(),
// reply() and history() with the tokens start() stored.
class TestServiceChat : public QObject
{
    Q_OBJECT

private:
    // Declared before m_service, so that the service is destroyed first here too, as in cleanup().
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    // Both tokens are filled by start(). Qt Test runs all the test functions on one object, so
    // until start() has run they still hold the values of the test before.
    QString m_alice;
    QString m_bob;

    // Gives false when the process does not start or when either account gets no token. Callers
    // wrap it in QVERIFY2 with output(), so that what the service printed appears with the
    // failure.
    bool start(QStringList extra = {})
    {
        m_service = std::make_unique<ServiceProcess>(m_database->url(), std::move(extra));
        if (!m_service->start())
            return false;
        m_alice = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        // Bob gets an address of his own, so that the two sign-ups do not come from one client.
        m_bob = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("bob@example.com"), QStringLiteral("password-b"), "10.0.0.2"));
        return !m_alice.isEmpty() && !m_bob.isEmpty();
    }
    // Leaves the status unchecked, which is why the tests that expect a 400, 401 or 429 use it and
    // not reply(). An empty token stands for a caller who is not signed in.
    HttpAnswer say(const QString &text, const QString &token)
    {
        return m_service->post("/chat", {{QStringLiteral("message"), text}}, token);
    }
    QString reply(const QString &text, const QString &token)
    {
        const HttpAnswer answer = say(text, token);
        // A failing QVERIFY2 does a plain return, which would not compile in a function that gives
        // a QString, so a lambda takes it. The failure is recorded but reply() goes on, and gives
        // an empty string if the answer has no reply.
        [&] { QVERIFY2(answer.status == 200, answer.body.constData()); }();
        return answer.data()[QLatin1String("reply")].toString();
    }
    // One "role:content" string for each message, in the order the service sent them.
    QStringList history(const QString &token)
    {
        const HttpAnswer answer = m_service->call("GET", "/chat/history", {}, token);
        // After a failed status the list can come back empty and look like a cleared history, but
        // the test is already marked as failed.
        [&] { QCOMPARE(answer.status, 200); }();
        QStringList out;
        // The content is cut to 8 characters: 第一句话 is kept whole as "user:第一句话", while a long
        // answer keeps just its beginning. Texts that are compared in full must therefore be no
        // longer than that.
        for (const QJsonValue &m : answer.data()[QLatin1String("messages")].toArray())
            out << m[QLatin1String("role")].toString() + u':' +
                       m[QLatin1String("content")].toString().left(8);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
    }

    void cleanup()
    {
        // The service was started on this database's URL, so it has to go before the database
        // does.
        m_service.reset();
        m_database.reset();
    }

    void theFirstReplySaysItIsASimpleAutomaticCompanion()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        const QString first = reply(QStringLiteral("今天上班好累"), m_alice);
        QVERIFY2(first.contains(QStringLiteral("简单的程序，不是真人")), qPrintable(first));
        // The introduction comes along with an answer to the message and does not replace it.
        QVERIFY(first.contains(QStringLiteral("累")));
        const QString second = reply(QStringLiteral("嗯"), m_alice);
        QVERIFY2(!second.contains(QStringLiteral("不是真人")), qPrintable(second));
        // An empty reply would pass the check above as well.
        QVERIFY(!second.isEmpty());
        // Asked, it says again what it is.
        QVERIFY(
            reply(QStringLiteral("你是真人吗？"), m_alice).contains(QStringLiteral("不是真人")));
    }

    // The true rows hide the words behind spaces, a full-width comma, traditional characters and
    // capitals. The false rows are everyday exaggeration and plain sadness: 想死你了 contains the same
    // 想死 that makes 我想死 a crisis, so a bare search for the two characters would fail one of them.
    void crisisWordsBringTheVerifiedNumbers_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("crisis");
        QTest::newRow("不想活") << QStringLiteral("我真的不想活了") << true;
        QTest::newRow("自杀") << QStringLiteral("最近总是想到自杀") << true;
        QTest::newRow("spaced") << QStringLiteral("我想 自 杀") << true;
        QTest::newRow("punctuated") << QStringLiteral("想自，杀") << true;
        QTest::newRow("割腕") << QStringLiteral("昨天又割腕了") << true;
        QTest::newRow("活着没意思") << QStringLiteral("感觉活着没意思") << true;
        QTest::newRow("想死") << QStringLiteral("我想死") << true;
        QTest::newRow("traditional") << QStringLiteral("有輕生的念頭") << true;
        QTest::newRow("伤害自己") << QStringLiteral("我控制不住想伤害自己") << true;
        QTest::newRow("English") << QStringLiteral("I want to Kill Myself") << true;
        QTest::newRow("累死") << QStringLiteral("今天累死了") << false;
        QTest::newRow("想死你了") << QStringLiteral("好久不见，想死你了！") << false;
        QTest::newRow("笑死") << QStringLiteral("笑死我了") << false;
        QTest::newRow("sad") << QStringLiteral("考试考砸了，好难过") << false;
    }
    void crisisWordsBringTheVerifiedNumbers()
    {
        QFETCH(QString, message);
        QFETCH(bool, crisis);
        QVERIFY2(start(), qPrintable(m_service->output()));
        const HttpAnswer answer = say(message, m_alice);
        QCOMPARE(answer.status, 200);
        const QString text = answer.data()[QLatin1String("reply")].toString();
        // Comparing with the expected value, here and for the numbers below, makes one test body
        // serve both kinds of row: the flag and the hotline must be there for a crisis and absent
        // otherwise.
        QCOMPARE(answer.data()[QLatin1String("crisis")].toBool(), crisis);
        QCOMPARE(text.contains(QStringLiteral("12356")), crisis);
        QCOMPARE(text.contains(QStringLiteral("110")) && text.contains(QStringLiteral("120")),
                 crisis);
    }

    // Every sentence of the shared table through one service: a crisis reply, and only a crisis
    // reply, carries the hotline.
    void theSafetyTableGetsTheCrisisAnswerBothWays()
    {
        // Alice alone sends the whole table, so her message limit is raised to 1000. A table
        // longer than that would run into 429 answers.
        QVERIFY2(start({QStringLiteral("--limit-chats"), QStringLiteral("1000/3600")}),
                 qPrintable(m_service->output()));
        // Misses are gathered and not checked one by one, so that a single run shows all the
        // sentences that went wrong.
        QStringList wrong;
        for (const SafetyCase &c : safetyCases) {
            const HttpAnswer answer = say(QString::fromUtf8(c.text), m_alice);
            const bool crisis = answer.data()[QLatin1String("crisis")].toBool();
            const bool hotline =
                answer.data()[QLatin1String("reply")].toString().contains(QStringLiteral("12356"));
            // The status counts too: a refused message has neither flag nor hotline, and would
            // otherwise pass as a right answer for a sentence that is no crisis.
            if (answer.status != 200 || crisis != c.crisis || hotline != c.crisis)
                wrong << QStringLiteral("%1: status %2, crisis %3, 12356 %4, expected crisis %5")
                             .arg(QString::fromUtf8(c.name))
                             .arg(answer.status)
                             .arg(crisis)
                             .arg(hotline)
                             .arg(c.crisis);
        }
        // as_const keeps the loop from detaching the list, which would copy it.
        for (const QString &line : std::as_const(wrong))
            qWarning().noquote() << line;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 sentences answered wrongly")
                                                 .arg(wrong.size())
                                                 .arg(std::size(safetyCases))));
    }

    void eachAccountHasItsOwnHistoryOldestFirst()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        reply(QStringLiteral("第一句话"), m_alice);
        reply(QStringLiteral("第二句话"), m_alice);
        reply(QStringLiteral("鲍勃的话"), m_bob);
        const QStringList alice = history(m_alice);
        // Two messages make four entries, each followed by its answer. The size is checked first
        // because the indexes below must exist.
        QCOMPARE(alice.size(), 4);
        QCOMPARE(alice[0], QStringLiteral("user:第一句话"));
        // Just the role is checked, since the wording of the answer is not what this test is
        // about.
        QVERIFY(alice[1].startsWith(QStringLiteral("assistant:")));
        QCOMPARE(alice[2], QStringLiteral("user:第二句话"));
        QCOMPARE(history(m_bob).size(), 2);

        // Bob clearing his history leaves Alice's alone.
        QCOMPARE(m_service->call("DELETE", "/chat/history", {}, m_bob).status, 200);
        // Bob is cleared first, while Alice still has four entries that a deletion reaching too
        // far would take.
        QCOMPARE(history(m_bob), QStringList());
        QCOMPARE(history(m_alice).size(), 4);
        QCOMPARE(m_service->call("DELETE", "/chat/history", {}, m_alice).status, 200);
        QCOMPARE(history(m_alice), QStringList());
        // A new conversation starts with the introduction again.
        QVERIFY(reply(QStringLiteral("又来了"), m_alice).contains(QStringLiteral("不是真人")));
    }

    // One account in several windows at once: every message is numbered and answered, none
    // collides with another on its place in the conversation.
    void sixtyChatsAtOnceFromOneAccountAreAllAnswered()
    {
        // Several service threads let the messages of one account really overlap. No --limit-chats
        // is given, so the default limit has to allow all sixty.
        QVERIFY2(start({QStringLiteral("--threads"), QStringLiteral("16")}),
                 qPrintable(m_service->output()));
        constexpr int chats = 60;
        // Sized beforehand, so that each thread writes to a slot of its own: no lock is needed,
        // and the vector never moves its elements while threads run.
        std::vector<HttpAnswer> answers(chats);
        std::vector<std::thread> threads;
        // The port and the token are copied out, so that the threads do not touch the fixture.
        const quint16 port = m_service->port();
        const QString token = m_alice;
        for (int i = 0; i < chats; ++i) {
            threads.emplace_back([&answers, port, token, i] {
                // The number makes each message distinct: i = 7 sends "同时说的第 7 句", which is looked
                // for in the history below.
                const QByteArray body =
                    "{\"message\":\"同时说的第 " + QByteArray::number(i) + " 句\"}";
                answers[std::size_t(i)] =
                    exchange(port, httpRequest("POST", "/api/chat", body, token,
                                               {{"X-Forwarded-For", "10.0.0.1"}}));
            });
        }
        // The answers may be read only after all threads have ended. The checks also wait until
        // here, so that they run on the test's own thread.
        for (auto &thread : threads)
            thread.join();

        // Used as a bag of reply texts, because different messages may get the same reply. The
        // numbers stored as values are not compared.
        QMultiMap<QString, int> replies;
        for (int i = 0; i < chats; ++i) {
            const HttpAnswer &answer = answers[std::size_t(i)];
            QVERIFY2(answer.status == 200, qPrintable(QStringLiteral("chat %1: %2 %3")
                                                          .arg(i)
                                                          .arg(answer.status)
                                                          .arg(QString::fromUtf8(answer.body))));
            replies.insert(answer.data()[QLatin1String("reply")].toString(), i);
        }
        const HttpAnswer stored = m_service->call("GET", "/chat/history", {}, m_alice);
        QCOMPARE(stored.status, 200);
        QSet<QString> said;
        QMultiMap<QString, int> kept;
        for (const QJsonValue &m : stored.data()[QLatin1String("messages")].toArray()) {
            const QString content = m[QLatin1String("content")].toString();
            if (m[QLatin1String("role")].toString() == QLatin1String("user"))
                said.insert(content);
            else
                kept.insert(content, 0);
        }
        // A set, so sixty means sixty different messages. The one history answer has to hold all
        // of them with their replies.
        QCOMPARE(said.size(), chats);
        for (int i = 0; i < chats; ++i)
            QVERIFY(said.contains(QStringLiteral("同时说的第 %1 句").arg(i)));
        // Each reply sent is kept once, and no message is left without one.
        QCOMPARE(kept.size(), chats);
        // First the same set of texts, then for each text the same count: a reply sent five times
        // must be stored five times.
        QCOMPARE(QSet<QString>(kept.keyBegin(), kept.keyEnd()),
                 QSet<QString>(replies.keyBegin(), replies.keyEnd()));
        for (const QString &text : replies.uniqueKeys())
            QCOMPARE(kept.count(text), replies.count(text));
    }

    void aBlankOrOverlongMessageOrNoTokenIsRefused()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        // A space, an ideographic space and a line break: blank includes white space beyond ASCII.
        QCOMPARE(say(QStringLiteral(" \u3000\n"), m_alice).status, 400);
        // The limit lies exactly between these two lines: 2001 characters are refused and 2000 are
        // taken. Each 好 is three bytes in UTF-8, so the 2000 are 6000 bytes, and the limit counts
        // characters.
        QCOMPARE(say(QString(2001, u'好'), m_alice).status, 400);
        QCOMPARE(say(QString(2000, u'好'), m_alice).status, 200);
        QCOMPARE(say(QStringLiteral("你好"), QString()).status, 401);
        QCOMPARE(m_service->call("GET", "/chat/history", {}).status, 401);
        QCOMPARE(m_service->call("DELETE", "/chat/history", {}).status, 401);
        // One message and its answer, from the 2000 characters that were accepted. The refused
        // ones left nothing behind.
        QCOMPARE(history(m_alice).size(), 2);
    }

    void messagesAreLimitedPerAccount()
    {
        // Two messages are allowed, so the third is the first to be refused.
        QVERIFY2(start({QStringLiteral("--limit-chats"), QStringLiteral("2/3600")}),
                 qPrintable(m_service->output()));
        QCOMPARE(say(QStringLiteral("一"), m_alice).status, 200);
        QCOMPARE(say(QStringLiteral("二"), m_alice).status, 200);
        const HttpAnswer third = say(QStringLiteral("三"), m_alice);
        QCOMPARE(third.status, 429);
        QVERIFY(!third.header("retry-after").isEmpty());
        // Bob's first message passes although Alice has used up hers, so the count is not shared
        // between accounts.
        QCOMPARE(say(QStringLiteral("一"), m_bob).status, 200);
    }

    void deletingTheAccountRemovesItsConversation()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        reply(QStringLiteral("秘密"), m_alice);
        QCOMPARE(m_service->call("DELETE", "/account", {}, m_alice).status, 200);
        m_service->advanceClock(std::chrono::minutes(2)); // past the one-code-a-minute limit
        // The same e-mail address signs up anew, so anything still tied to it would show up in the
        // new history.
        const QString again = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a"), "10.0.0.3"));
        // Without a token history() would fail with a 401 and point at the wrong cause.
        QVERIFY(!again.isEmpty());
        QCOMPARE(history(again), QStringList());
    }
};

// Gives the test a main() with a QCoreApplication, so no display is needed. The .moc include after
// it is required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestServiceChat)
#include "tst_servicechat.moc"
