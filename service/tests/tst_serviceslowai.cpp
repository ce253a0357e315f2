// Slow AI answers hold back no one: with more chats waiting on the provider than the service has
// request workers, health, sign-in and pull still answer at once, and every waiting chat is
// with the provider at the same time.
#include "FakeAiEndpoint.h"
#include "ServiceProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

namespace {

constexpr int workers = 2;
// More than the workers, fewer than the service's AI slots.
constexpr int waitingChats = 8;
// Each of these answers in well under this while the chats wait.
constexpr int promptMs = 1000;

} // namespace

class TestServiceSlowAi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<FakeAiEndpoint> m_ai;
    std::unique_ptr<ServiceProcess> m_service;
    std::vector<std::unique_ptr<QTcpSocket>> m_chats;

    // Sends a chat and leaves its connection open, its answer unread.
    bool startChat(const QString &token)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_service->port());
        if (!socket->waitForConnected(2000))
            return false;
        socket->write(httpRequest("POST", "/api/chat", R"({"message":"你在吗"})", token));
        if (!socket->waitForBytesWritten(2000))
            return false;
        m_chats.push_back(std::move(socket));
        return true;
    }

    bool awaitProviderRequests(qsizetype count, std::chrono::milliseconds limit)
    {
        QDeadlineTimer deadline(limit);
        while (m_ai->requests().size() < count) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(10);
        }
        return true;
    }

    // One request on a connection of its own, bounded in time; its status and how long it took.
    std::pair<int, qint64> timed(const QByteArray &method, const QByteArray &path,
                                 const QByteArray &body, const QString &token = {})
    {
        QElapsedTimer timer;
        timer.start();
        const HttpAnswer answer = exchangeFrom(QHostAddress::LocalHost, m_service->port(),
                                               httpRequest(method, "/api" + path, body, token),
                                               3 * promptMs);
        return {answer.status, timer.elapsed()};
    }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_ai = std::make_unique<FakeAiEndpoint>();
        m_ai->setMode(FakeAiEndpoint::Mode::slow);
        // The provider's time limit outlasts the test: the chats stay waiting throughout.
        m_service = std::make_unique<ServiceProcess>(
            m_database->url(),
            QStringList{QStringLiteral("--ai-url"), QString::fromLatin1(m_ai->baseUrl()),
                        QStringLiteral("--ai-model"), QStringLiteral("companion-small"),
                        QStringLiteral("--ai-timeout"), QStringLiteral("30"),
                        QStringLiteral("--threads"), QString::number(workers)});
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
    }

    void cleanup()
    {
        m_chats.clear();
        m_service.reset();
        m_ai.reset();
        m_database.reset();
    }

    void healthSignInAndPullAnswerWhileChatsWait()
    {
        const QString alice = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        QVERIFY(!alice.isEmpty());
        const QString bob = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("bob@example.com"), QStringLiteral("password-b")));
        QVERIFY(!bob.isEmpty());
        QCOMPARE(m_service
                     ->call("POST", "/sync/push",
                            R"({"entries":[{"entryDate":"2025-03-01","score":6,"note":"x",)"
                            R"("tagNames":[],"deleted":false}]})",
                            bob)
                     .status,
                 200);

        for (int i = 0; i < waitingChats; ++i)
            QVERIFY(startChat(alice));
        // At least as many as there are workers are with the provider now.
        QVERIFY(awaitProviderRequests(workers, 5s));

        const QByteArray signIn = QJsonDocument(QJsonObject{
                                                    {QStringLiteral("email"),
                                                     QStringLiteral("bob@example.com")},
                                                    {QStringLiteral("password"),
                                                     QStringLiteral("password-b")},
                                                })
                                      .toJson(QJsonDocument::Compact);
        for (int round = 0; round < 3; ++round) {
            const auto health = timed("GET", "/health", {});
            const auto login = timed("POST", "/auth/login", signIn);
            const auto pull = timed("POST", "/sync/pull", "{}", bob);
            const QString took = QStringLiteral("health %1 (%2 ms), sign-in %3 (%4 ms), pull %5 "
                                                "(%6 ms)")
                                     .arg(health.first)
                                     .arg(health.second)
                                     .arg(login.first)
                                     .arg(login.second)
                                     .arg(pull.first)
                                     .arg(pull.second);
            QVERIFY2(health.first == 200 && login.first == 200 && pull.first == 200,
                     qPrintable(took));
            QVERIFY2(health.second < promptMs && login.second < promptMs &&
                         pull.second < promptMs,
                     qPrintable(took));
        }
        // Every chat is with the provider at once, not queued behind the workers.
        QVERIFY2(awaitProviderRequests(waitingChats, 5s),
                 qPrintable(QStringLiteral("%1 of %2 chats reached the provider")
                                .arg(m_ai->requests().size())
                                .arg(waitingChats)));
    }
};

QTEST_GUILESS_MAIN(TestServiceSlowAi)
#include "tst_serviceslowai.moc"
