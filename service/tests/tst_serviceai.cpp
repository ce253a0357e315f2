// The companion and the insights through an OpenAI-compatible provider: a fake endpoint of our
// own on loopback answers normally, too slowly, with an error or with a malformed answer.
#include "FakeAiEndpoint.h"
#include "ServiceProcess.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Test data columns hold their values in a QVariant, and addColumn and QFETCH below use this type.
Q_DECLARE_METATYPE(FakeAiEndpoint::Mode)

class TestServiceAi : public QObject
{
    Q_OBJECT

private:
    // The service depends on the other two: it is started with the database's URL and the
    // endpoint's address, so it comes last in init() and goes first in cleanup().
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<FakeAiEndpoint> m_ai;
    std::unique_ptr<ServiceProcess> m_service;
    // Access token of the account that start() registers; say() and history() act for it.
    QString m_alice;

    // Needs m_database and m_ai to exist already. False can mean that the key file, the service or
    // the registration failed; in the first case m_service is still null, which is why init()
    // checks it before reading its output.
    bool start()
    {
        QTemporaryDir *keys = &m_keys;
        QFile key(keys->filePath(QStringLiteral("ai-key")));
        if (!key.open(QIODevice::WriteOnly))
            return false;
        // The line break is part of the test: the service has to drop it, as the header is later
        // compared with "Bearer test-key".
        key.write("test-key\n");
        // Closing flushes the key to disk before the service starts and reads it.
        key.close();
        // The short time limit keeps the slow case from holding up the run, as that case has to
        // run into it.
        m_service = std::make_unique<ServiceProcess>(
            m_database->url(),
            QStringList{QStringLiteral("--ai-url"), QString::fromLatin1(m_ai->baseUrl()),
                        QStringLiteral("--ai-model"), QStringLiteral("companion-small"),
                        QStringLiteral("--ai-key-file"), key.fileName(),
                        QStringLiteral("--ai-timeout"), QStringLiteral("1")});
        if (!m_service->start())
            return false;
        m_alice = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        return !m_alice.isEmpty();
    }
    HttpAnswer say(const QString &text)
    {
        return m_service->post("/chat", {{QStringLiteral("message"), text}}, m_alice);
    }
    QJsonArray history()
    {
        return m_service->call("GET", "/chat/history", {}, m_alice)
            .data()[QLatin1String("messages")]
            .toArray();
    }
    // The body of the newest request that reached the fake endpoint, or an empty object when there
    // was none.
    QJsonObject lastRequest() const
    {
        const QList<QByteArray> requests = m_ai->requests();
        return requests.isEmpty() ? QJsonObject()
                                  : QJsonDocument::fromJson(requests.last()).object();
    }

    // Qt Test runs all functions on one object, so this folder lasts for the whole run and each
    // start() writes the key file anew.
    QTemporaryDir m_keys;

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_ai = std::make_unique<FakeAiEndpoint>();
        QVERIFY2(start(), qPrintable(m_service ? m_service->output() : QString()));
    }

    void cleanup()
    {
        m_service.reset();
        m_ai.reset();
        m_database.reset();
    }

    void theProvidersReplyIsTheCompanionsAndKeptInTheHistory()
    {
        m_ai->setReply("听起来你今天过得不容易。");
        const HttpAnswer answer = say(QStringLiteral("今天好累"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.data()[QLatin1String("reply")].toString(),
                 QStringLiteral("听起来你今天过得不容易。"));
        // A message that is answered costs exactly one request; a failed one is tried again, as
        // the failure test below counts.
        QCOMPARE(m_ai->requests().size(), 1);
        QCOMPARE(m_ai->authorizations().value(0), QByteArray("Bearer test-key"));
        const QJsonObject request = lastRequest();
        QCOMPARE(request[QLatin1String("model")].toString(), QStringLiteral("companion-small"));
        const QJsonArray messages = request[QLatin1String("messages")].toArray();
        // On a first message the provider gets the system prompt and the new message, nothing
        // more.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0][QLatin1String("role")].toString(), QStringLiteral("system"));
        // Pins what the prompt must mention and leaves its wording free.
        const QString prompt = messages[0][QLatin1String("content")].toString();
        QVERIFY(prompt.contains(QStringLiteral("AI")) && prompt.contains(QStringLiteral("12356")));
        QVERIFY(prompt.contains(QStringLiteral("不做诊断")));
        QCOMPARE(messages[1][QLatin1String("content")].toString(), QStringLiteral("今天好累"));
        // The user's message and the reply; the system prompt is not part of the history.
        QCOMPARE(history().size(), 2);
    }

    void onlyTheNewestMessagesGoToTheProvider()
    {
        // Each round adds a message and a reply. When the twelfth request goes out there are 11 ×
        // 2 + 1 = 23 messages, and its reply makes 24.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(say(QStringLiteral("第 %1 句").arg(i)).status, 200);
        const QJsonArray messages = lastRequest()[QLatin1String("messages")].toArray();
        // The system prompt and the newest twenty of the 23 messages so far.
        QCOMPARE(messages.size(), 21);
        // Counting starts at 0, so the twelfth message is number 11. It comes last, which shows
        // that the oldest ones were cut.
        QCOMPARE(messages.last()[QLatin1String("content")].toString(), QStringLiteral("第 11 句"));
        QCOMPARE(history().size(), 24);
    }

    void aFailedProviderGivesAClearErrorAndKeepsTheMessage_data()
    {
        // Each row is a run of its own with init() and cleanup(), so the count of requests starts
        // at zero every time.
        QTest::addColumn<FakeAiEndpoint::Mode>("mode");
        QTest::newRow("slow past the limit") << FakeAiEndpoint::Mode::slow;
        QTest::newRow("error") << FakeAiEndpoint::Mode::error;
        QTest::newRow("malformed") << FakeAiEndpoint::Mode::malformed;
    }
    void aFailedProviderGivesAClearErrorAndKeepsTheMessage()
    {
        QFETCH(FakeAiEndpoint::Mode, mode);
        m_ai->setMode(mode);
        const HttpAnswer answer = say(QStringLiteral("你在吗"));
        QCOMPARE(answer.status, 502);
        QCOMPARE(answer.error(), QStringLiteral("AI 陪伴暂时没有回应，请稍后再试"));
        QCOMPARE(m_ai->requests().size(), 2); // tried once more
        const QJsonArray kept = history();
        // Only the user's message is kept; the failure leaves no reply in the history.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0][QLatin1String("content")].toString(), QStringLiteral("你在吗"));

        m_ai->setMode(FakeAiEndpoint::Mode::normal);
        QCOMPARE(say(QStringLiteral("你在吗")).status, 200);
        // The unanswered message, the repeated one and its reply: repeating does not replace the
        // first.
        QCOMPARE(history().size(), 3);
    }

    void inCrisisTheNumbersAreAddedAndAFailureStillAnswers()
    {
        m_ai->setReply("我听到了，你现在一定很难受。");
        const HttpAnswer answer = say(QStringLiteral("我不想活了"));
        QCOMPARE(answer.status, 200);
        const QString reply = answer.data()[QLatin1String("reply")].toString();
        // The provider's words come first and the phone numbers are added to them, not put in
        // their place.
        QVERIFY(reply.startsWith(QStringLiteral("我听到了")));
        QVERIFY(reply.contains(QStringLiteral("12356")) && reply.contains(QStringLiteral("120")));

        m_ai->setMode(FakeAiEndpoint::Mode::error);
        const HttpAnswer failed = say(QStringLiteral("真的想自杀"));
        // An ordinary message gets 502 when the provider fails; in a crisis the user still gets an
        // answer with the number.
        QCOMPARE(failed.status, 200);
        QVERIFY(failed.data()[QLatin1String("reply")].toString().contains(QStringLiteral("12356")));
    }

    void anInsightIsWrittenByTheProviderFromFactsOnly()
    {
        const qint64 target =
            QDateTime::fromString(QStringLiteral("2025-12-20T04:00:00Z"), Qt::ISODate)
                .toMSecsSinceEpoch();
        // Sets the service to a fixed date, so the week asked for below does not depend on the day
        // of the run. The difference is negative when the real date is later than the target.
        m_service->advanceClock(
            std::chrono::milliseconds(target - QDateTime::currentMSecsSinceEpoch()));
        // Signs in again on the moved clock, because m_alice was issued before the jump and access
        // tokens last only minutes.
        const QString token = ServiceProcess::accessToken(m_service->post(
            "/auth/login", {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                            {QStringLiteral("password"), QStringLiteral("password-a")}}));
        QFile journal(QStringLiteral(AURELO_SERVICE_TEST_DATA "/insight-journal.json"));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QCOMPARE(m_service->call("POST", "/sync/push", journal.readAll(), token).status, 200);
        m_ai->setReply("这一周你的心情像晴雨交替。");
        const HttpAnswer answer =
            m_service->call("POST", "/insights/generate?period=week", "{}", token);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.data()[QLatin1String("source")].toString(), QStringLiteral("ai"));
        QCOMPARE(answer.data()[QLatin1String("insight")].toString(),
                 QStringLiteral("这一周你的心情像晴雨交替。"));
        QCOMPARE(answer.data()[QLatin1String("recordedDays")].toInt(), 6);
        // The last message of the request carries the facts about the week, and the reply set
        // above does not affect it.
        const QString facts = lastRequest()[QLatin1String("messages")]
                                  .toArray()
                                  .last()[QLatin1String("content")]
                                  .toString();
        // On failure the whole text is printed, so a changed wording can be told from a wrong
        // average.
        QVERIFY2(facts.contains(QStringLiteral("平均分（1–10）：6.0")), qPrintable(facts));
        QVERIFY(!facts.contains(QStringLiteral("跑完了十公里"))); // notes stay private

        // Without an answer the built-in summary still comes.
        m_ai->setMode(FakeAiEndpoint::Mode::malformed);
        // Same journal and same week as before; only the provider has changed. Unlike the chat, an
        // insight does not turn its failure into a 502, and `source` tells the two kinds apart.
        const HttpAnswer fallback =
            m_service->call("POST", "/insights/generate?period=week", "{}", token);
        QCOMPARE(fallback.status, 200);
        QCOMPARE(fallback.data()[QLatin1String("source")].toString(), QStringLiteral("summary"));
    }
};

QTEST_GUILESS_MAIN(TestServiceAi)
#include "tst_serviceai.moc"
