/*
 * Runs ApiClient over loopback HTTP against a scripted service and compares both the resulting
 * ServiceResult and the requests the service recorded. Most tests build a FakeService, point a
 * client at its base(), queue or hold answers by method and path, and then let fetch() drive
 * apiFetch to its end. Answers queued for one path are used up in order, so the order of script()
 * calls is part of a test's meaning. Tests about overlapping calls keep the QCoro task and steer
 * it through holds or through GatedHandler, which plays the token renewal.
 */
#include "base/RandomSource.h"
#include "cloud/AnswerReader.h"
#include "cloud/ApiBase.h"
#include "cloud/ApiClient.h"
#include "cloud/ChatCalls.h"
#include "cloud/PathSegment.h"
#include "cloud/InsightCalls.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/Golden.h"
#include "support/KeepAnswer.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <set>

using namespace std::chrono_literals;

namespace {

// Relative to the API base. The same text goes to apiFetch and to the fake's script() and hold(),
// so both sides must agree for a prepared answer to reach the call.
const QString kPath = QStringLiteral("/chat/history");

OrderedJson parsed(const char *text)
{
    return OrderedJson::parse(text);
}

RequestOptions withToken(const QString &token)
{
    RequestOptions options;
    options.token = token;
    return options;
}

// QCoro::waitFor runs an event loop until the task ends, so sockets and timers of this thread keep
// working while the test appears to block. It has no time limit of its own; the call has to end by
// itself.
ServiceResult fetch(ApiClient &api, const QString &path, RequestOptions options = {})
{
    return QCoro::waitFor(api.apiFetch(path, std::move(options)));
}

// A port on loopback that nobody listens on.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read while the server still listens: serverPort() is 0 once it has been closed.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// `depth` lists inside each other around `inner`.
QByteArray nested(int depth, QByteArrayView inner = "1")
{
    // nested(2) gives [[1]]. The depth counts only the lists, not whatever the caller wraps around
    // them.
    return QByteArray(depth, '[') + inner.toByteArray() + QByteArray(depth, ']');
}

// {"success":true,"data":<data>}
QByteArray dataOf(const QByteArray &data)
{
    // The envelope object is itself one level of nesting, which the tests at the nesting bound
    // have to count.
    return "{\"success\":true,\"data\":" + data + '}';
}

// A refresh handler the test opens when it likes, counting its runs.
class GatedHandler : public QObject
{
    Q_OBJECT

public:
    // The token a run hands back. Unset means the renewal brought no token, which is distinct from
    // one that is set but empty.
    std::optional<QString> yields;
    // False plays a renewal that got no reply, which the client reports as a lost connection and
    // not as the original 401.
    bool answered = true;
    // Looked at once in each run, so it must be set before the renewal starts.
    bool gated = false;
    int runs = 0;

    // The lambda is no coroutine itself; it only calls run(). The suspended code therefore depends
    // on this object and not on the lambda's captures, and the object must be alive for as long as
    // a renewal can run.
    ApiClient::RefreshHandler handler()
    {
        return [this](QString) -> QCoro::Task<RenewalOutcome> { return run(); };
    }
    // Wakes only runs that are already suspended. The signal is not remembered, so a run that
    // reaches the gate later waits for another open().
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();

private:
    QCoro::Task<RenewalOutcome> run()
    {
        // Counted before the gate, so a test can see that a renewal has begun while it is still
        // held.
        ++runs;
        if (gated)
            co_await qCoro(this, &GatedHandler::opened);
        co_return RenewalOutcome{yields, answered}; // a copy: co_return moves from a member
    }
};

} // namespace

// QTest runs the private slots as tests, and a slot named x_data() supplies the rows for x(). Each
// test that talks to a service builds its own service and client, so no queued answer or recorded
// request carries over from one row to the next.
class TestApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // How an answer becomes a result or a failure.
    void envelope_data()
    {
        // The ok column decides which others count: value for a success, status and message for a
        // failure. The rest hold fillers such as 0 or an empty text.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("value"); // compact JSON; empty: nothing
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const auto json = [](int status, const char *body) {
            return FakeAnswer::json(status, parsed(body));
        };
        // The keys are deliberately not in alphabetical order. The value is compared as text, so a
        // client that sorted them would fail here.
        QTest::newRow("data") << json(200, R"({"success":true,"data":{"b":1,"a":2}})") << true
                              << QByteArray(R"({"b":1,"a":2})") << 0 << QString();
        // Present but false is still data. A plain truth test on the field would lose it.
        QTest::newRow("data false is a result") << json(200, R"({"success":true,"data":false})")
                                                << true << QByteArray("false") << 0 << QString();
        // A null counts as no data, so the caller receives the whole envelope, just as when the
        // field is missing.
        QTest::newRow("data null: the envelope")
            << json(200, R"({"success":true,"data":null})") << true
            << QByteArray(R"({"success":true,"data":null})") << 0 << QString();
        QTest::newRow("no data: the envelope")
            << json(201, R"({"success":true})") << true << QByteArray(R"({"success":true})") << 0
            << QString();
        QTest::newRow("no success: judged by status")
            << json(200, R"({"reply":"好"})") << true << QByteArray(R"({"reply":"好"})") << 0
            << QString();
        // Only a boolean counts as a verdict. The text "false" is ignored, the status 200 decides,
        // and the whole body becomes the value.
        QTest::newRow("success as text is no verdict")
            << json(200, R"({"success":"false"})") << true << QByteArray(R"({"success":"false"})")
            << 0 << QString();
        QTest::newRow("a list") << json(200, "[1,2]") << true << QByteArray("[1,2]") << 0
                                << QString();
        // In this row and the next two the call succeeds without a value, so callers have to test
        // value() before using it even when ok() is true.
        QTest::newRow("204") << FakeAnswer::noContent() << true << QByteArray() << 0 << QString();
        QTest::newRow("200 not JSON")
            << FakeAnswer::text(200, "ok") << true << QByteArray() << 0 << QString();
        QTest::newRow("200 empty")
            << FakeAnswer::text(200, {}) << true << QByteArray() << 0 << QString();
        // The body can overrule a good status. The failure keeps the 200 it came with, and the
        // data beside it is dropped.
        QTest::newRow("success false under 200")
            << json(200, R"({"success":false,"error":"昵称已被占用","data":1})") << false
            << QByteArray() << 200 << QStringLiteral("昵称已被占用");
        QTest::newRow("success false without error")
            << json(200, R"({"success":false})") << false << QByteArray() << 200
            << QStringLiteral("请求失败 (200)");
        // An empty error text was given and is kept, while the null in the next row counts as not
        // given and falls back to the message built from the status.
        QTest::newRow("empty error stays empty") << json(400, R"({"success":false,"error":""})")
                                                 << false << QByteArray() << 400 << QString();
        QTest::newRow("error null") << json(400, R"({"error":null})") << false << QByteArray()
                                    << 400 << QStringLiteral("请求失败 (400)");
        // The reverse of a failure under 200: a status of 500 fails the call whatever success
        // says, but the service's own error text is still used.
        QTest::newRow("error beside success true under 500")
            << json(500, R"({"success":true,"error":"服务器忙"})") << false << QByteArray() << 500
            << QStringLiteral("服务器忙");
        QTest::newRow("500 not JSON") << FakeAnswer::text(500, "<html>oops</html>") << false
                                      << QByteArray() << 500 << QStringLiteral("请求失败 (500)");
        // Qt 6 follows redirects unless told otherwise. Here the 302 itself must come back as a
        // failure, and the single recorded request in envelope() shows that the target was not
        // fetched.
        FakeAnswer redirect = json(302, "{}");
        redirect.headers = {{"Location", "/api/auth/login"}};
        QTest::newRow("redirect is not followed")
            << redirect << false << QByteArray() << 302 << QStringLiteral("请求失败 (302)");
    }
    void envelope()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, ok);
        FakeService fake;
        ApiClient api(fake.base());
        fake.script("GET", kPath, answer);

        const ServiceResult result = fetch(api, kPath);
        QCOMPARE(result.ok(), ok);
        if (ok) {
            QFETCH(QByteArray, value);
            // An empty column means that no value is expected. Presence is compared first, so that
            // a missing value fails here and does not slip past the check below.
            QCOMPARE(result.value().has_value(), !value.isEmpty());
            if (result.value())
                QCOMPARE(dumpJson(*result.value()), value);
        } else {
            QFETCH(int, status);
            QFETCH(QString, message);
            QCOMPARE(result.error(), (ServiceError{message, status}));
        }
        QCOMPARE(fake.requests().size(), 1);
    }

    // Each fetch() ends before the next begins, so the recorded requests can be matched by index
    // to the calls in the order they are written.
    void whatARequestCarries()
    {
        FakeService fake;
        ApiClient api(fake.base());

        RequestOptions empty;
        empty.method = "POST";
        // An empty object is still a body and goes out as {}. The GET further down sets no body
        // and must send none.
        empty.body = OrderedJson::object();
        empty.token = QStringLiteral("tok-1");
        fetch(api, QStringLiteral("/insights/generate?period=week"), empty);
        RequestOptions chinese;
        chinese.method = "POST";
        chinese.body = OrderedJson{{"message", "今天有点累"}, {"n", 1}};
        fetch(api, QStringLiteral("/chat"), chinese);
        RequestOptions removal;
        removal.method = "DELETE";
        fetch(api, QStringLiteral("/chat/history"), removal);
        fetch(api, QStringLiteral("/notifications"));

        const QList<RecordedRequest> &requests = fake.requests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].path, QStringLiteral("/insights/generate"));
        QCOMPARE(requests[0].query, QStringLiteral("period=week"));
        QCOMPARE(requests[0].body, QByteArray("{}"));
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(requests[1].body, QByteArray(R"({"message":"今天有点累","n":1})"));
        QVERIFY(!requests[1].hasHeader("Authorization"));
        QCOMPARE(requests[2].method, QByteArray("DELETE"));
        QCOMPARE(requests[3].method, QByteArray("GET"));
        QVERIFY(requests[3].body.isEmpty());
        // The content type goes out with every call, including the DELETE and the GET that have no
        // body.
        for (const RecordedRequest &request : requests)
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!requests[3].hasHeader("Cookie"));
    }

    void withoutAnswer_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("nobody listens") << true;
        QTest::newRow("connection drops mid-answer") << false;
    }
    void withoutAnswer()
    {
        QFETCH(bool, refused);
        FakeService fake;
        // Used only when the connection is meant to drop. In the refused row the base points at
        // another port, and this answer stays queued.
        fake.script("GET", kPath, FakeAnswer::cutOff());
        QUrl base = fake.base();
        if (refused)
            base.setPort(closedPort());
        ApiClient api(base);

        const ServiceResult result = fetch(api, kPath);
        QVERIFY(!result.ok());
        QCOMPARE(result.error(),
                 (ServiceError{QStringLiteral("无法连接服务器，请检查后端是否启动"), 0}));
        // One request in the dropped row shows that the call reached the service and was not
        // repeated. Zero in the other row shows that the fake was not contacted at all.
        QCOMPARE(fake.requests().size(), refused ? 0 : 1);
    }

    // A certificate the system does not trust ends the call: TLS errors are never ignored.
    void untrustedCertificateIsNoAnswer()
    {
        FakeService fake(FakeService::Transport::UntrustedTls);
        ApiClient api(fake.base());
        RequestOptions options;
        options.token = QStringLiteral("tok");

        QCOMPARE(fetch(api, kPath, options).error(), ServiceError::noConnection());
        // The handshake fails before any HTTP is sent, so the bearer token does not leave the
        // client.
        QCOMPARE(fake.requests().size(), 0);
    }

    // The transport's time-out fails like a lost connection; an answer within it arrives.
    void silentServiceTimesOut()
    {
        FakeService fake;
        // Both limits are short so that the test ends quickly. The second call must then be
        // answered within the same 200 ms.
        ApiClient api(fake.base(), {.ordinary = 200ms, .awaitingAi = 200ms});
        fake.hold("GET", kPath);

        QCOMPARE(fetch(api, kPath).error(), ServiceError::noConnection());
        // The hold is lifted before the second call, which shows that a time-out leaves the client
        // usable.
        fake.release("GET", kPath);
        fake.script("GET", kPath, FakeAnswer::ok("in time"));
        const ServiceResult inTime = fetch(api, kPath);
        QVERIFY(inTime.ok());
        QCOMPARE(inTime.data(), OrderedJson("in time"));
    }

    // A service that keeps the answer coming one byte at a time, never silent for long, still
    // meets the call's limit: it counts from the start.
    void aTricklingAnswerEndsAtTheLimit_data()
    {
        QTest::addColumn<bool>("waitsForAi");
        QTest::newRow("ordinary call") << false;
        QTest::newRow("AI call") << true;
    }
    void aTricklingAnswerEndsAtTheLimit()
    {
        QFETCH(bool, waitsForAi);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTimer drip;
        // A byte every 50 ms gives about six within the 300 ms limit and about twelve within 600
        // ms. A timer that restarted with each byte would not fire.
        drip.setInterval(50);
        // Turns null when the socket is deleted, which lets the timer's handler check it before
        // use.
        QPointer<QTcpSocket> client;
        int dripped = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, client, [&] {
                client->readAll();
                // A request may arrive in several pieces, each with its own readyRead. A running
                // timer means the headers are already out and must not be written again.
                if (drip.isActive())
                    return;
                // At 50 ms a byte the promised 100000 bytes would take 5000 seconds, so within the
                // test the answer cannot complete by itself.
                client->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: 100000\r\n\r\n");
                drip.start();
            });
        });
        connect(&drip, &QTimer::timeout, this, [&] {
            // The client closes the connection at its limit. From then on there is nothing to
            // write to, and the timer stops itself.
            if (!client || client->state() != QAbstractSocket::ConnectedState) {
                drip.stop();
                return;
            }
            client->write(" ");
            ++dripped;
        });
        ApiClient api(QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort())),
                      {.ordinary = 300ms, .awaitingAi = 600ms});
        RequestOptions options;
        options.waitsForAi = waitsForAi;

        // Unlike fetch(), answerOf() gives up after a while and returns an empty optional, so a
        // limit that fails to fire shows as a failed check and not as a hanging test.
        const std::optional<ServiceResult> result = answerOf(api.apiFetch(kPath, options));
        QVERIFY2(result, "the call was still waiting after 5 s");
        QCOMPARE(result->error(), ServiceError::noConnection());
        // Each byte came well within the limit, and bytes kept coming up to the end.
        QVERIFY(dripped >= 3);
    }

    // A 429 says how long to wait when the service tells: Retry-After's seconds under a minute
    // (at least one), in minutes rounded up from a minute on.
    void rateLimitedSaysHowLong_data()
    {
        QTest::addColumn<QByteArray>("retryAfter"); // empty: no header
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // 90 seconds are 1.5 minutes and round up to 2, so a user who waits as told is not back
        // too early. The rows for 59 and 60 seconds stand on either side of the switch from
        // seconds to minutes.
        QTest::newRow("90 s") << QByteArray("90") << 429 << u"操作太频繁，请在 2 分钟后再试"_qs;
        QTest::newRow("an hour") << QByteArray("3600") << 429
                                 << u"操作太频繁，请在 60 分钟后再试"_qs;
        QTest::newRow("a minute") << QByteArray("60") << 429 << u"操作太频繁，请在 1 分钟后再试"_qs;
        QTest::newRow("59 s") << QByteArray("59") << 429 << u"操作太频繁，请在 59 秒后再试"_qs;
        QTest::newRow("one second")
            << QByteArray("1") << 429 << u"操作太频繁，请在 1 秒后再试"_qs;
        // Zero is raised to 1, so the message never asks for a wait of 0 seconds.
        QTest::newRow("now") << QByteArray("0") << 429 << u"操作太频繁，请在 1 秒后再试"_qs;
        QTest::newRow("without the header") << QByteArray() << 429 << u"请求太频繁"_qs;
        // HTTP also allows a date in this header. It is left unread, and the service's own message
        // stands.
        QTest::newRow("a date is not read") << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << 429
                                            << u"请求太频繁"_qs;
        // The header alone changes nothing: under a 503 the service's message is kept even though
        // a wait of 90 seconds was given.
        QTest::newRow("not a 429") << QByteArray("90") << 503 << u"请求太频繁"_qs;
    }
    void rateLimitedSaysHowLong()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, status);
        FakeService fake;
        ApiClient api(fake.base());
        FakeAnswer answer = FakeAnswer::failure(status, QStringLiteral("请求太频繁"));
        if (!retryAfter.isEmpty())
            answer.headers = {{"Retry-After", retryAfter}};
        fake.script("GET", kPath, answer);
        const ServiceError error = fetch(api, kPath).error();
        QTEST(error.message, "message");
        QCOMPARE(error.status, status);
    }

    // A call that waits on the service's AI has the longer limit: it is still waiting when an
    // ordinary call sent with it has timed out, and its answer then arrives.
    void aiCallsWaitLonger_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("companion reply") << QStringLiteral("/chat");
        QTest::newRow("insight") << QStringLiteral("/insights/generate");
    }
    void aiCallsWaitLonger()
    {
        QFETCH(QString, path);
        FakeService fake;
        fake.addAccount(QStringLiteral("mei@example.com"), QStringLiteral("pw"));
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(7);
        AppContext context(storage, clock, random,
                           {.apiBase = fake.base(),
                            .credentials = &keys,
                            .limits = {.ordinary = 300ms, .awaitingAi = 60s}});
        QTRY_VERIFY(context.auth().hasHydrated());
        // login() returns something that tests true only on failure, hence the negation.
        QVERIFY(!QCoro::waitFor(
            context.auth().login(QStringLiteral("mei@example.com"), QStringLiteral("pw"))));
        // The holds are set after the login. Both calls are then left without an answer, and only
        // their limits decide which of them ends first.
        fake.hold("POST", path);
        fake.hold("GET", QStringLiteral("/notifications"));

        // Context and path are parameters, not captures. Parameters live in the coroutine's frame,
        // while captures would go with the temporary lambda at the end of this statement. A QCoro
        // task starts at once, so the slow request goes out before the ordinary ones.
        QCoro::Task<bool> slow = [](AppContext &context, QString path) -> QCoro::Task<bool> {
            if (path == u"/chat")
                co_return !(co_await ChatCalls::sendChat(context.api(), context.auth(),
                                                         QStringLiteral("在吗")))
                    .failure;
            co_return (
                co_await generateInsight(context.api(), context.auth(), QStringLiteral("week"),
                                         QByteArrayLiteral("Asia/Shanghai")))
                .ok();
        }(context, path);
        RequestOptions ordinary;
        ordinary.token = *context.auth().token();
        // Two ordinary limits, one after the other, have passed since the slow call went out.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(fetch(context.api(), QStringLiteral("/notifications"), ordinary).error(),
                     ServiceError::noConnection());
        // The two ordinary calls took about 600 ms. Under the 300 ms limit the slow call would
        // have ended by now; under 60 s it has not.
        QVERIFY(!slow.isReady());
        fake.release("POST", path);
        QVERIFY(QCoro::waitFor(slow));
    }

    // Lists and objects nested past the bound fail as a malformed answer, before any recursive
    // code sees them; up to it they are read.
    void deepAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("malformed");

        const int limit = AnswerReader::kAnswerNestingLimit;
        const QByteArray deepError = testData(QStringLiteral("answers/deep-error.json"));
        QTest::newRow("error nested 100,000 deep") << 200 << deepError << true;
        // The nesting is judged before the status gets its usual meaning, so this is a malformed
        // answer that carries 401 and not an ordinary 401 failure.
        QTest::newRow("the same under 401") << 401 << deepError << true;
        QTest::newRow("data nested 100,000 deep") << 200 << dataOf(nested(100000)) << true;
        QTest::newRow("objects nested 60,000 deep")
            << 200 << dataOf(QByteArray("{\"a\":").repeated(60000) + "1" + QByteArray(60000, '}'))
            << true;
        // Without closing brackets this is not valid JSON either. The row expects the depth to be
        // reported, not the plain failure for a 500.
        QTest::newRow("unclosed lists") << 500 << QByteArray(100000, '[') << true;
        // The envelope adds one level: limit lists inside it make limit + 1, which is refused,
        // while limit - 1 lists in the next row make exactly limit and are read.
        QTest::newRow("just past the bound") << 200 << dataOf(nested(limit)) << true;
        QTest::newRow("at the bound") << 200 << dataOf(nested(limit - 1)) << false;
        // Brackets count only outside strings, so whatever measures the depth has to keep track of
        // quotes.
        QTest::newRow("brackets inside a text are no nesting")
            << 200 << dataOf('"' + QByteArray(100000, '[') + '"') << false;
        QTest::newRow("a page that is not JSON") << 502 << "<p>" + QByteArray(1000, '{') << false;
    }
    void deepAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, malformed);
        FakeService fake;
        ApiClient api(fake.base());
        FakeAnswer answer = FakeAnswer::text(status, body);
        // Labels the raw body as JSON, so its content type gives the client no ground for treating
        // it as anything else.
        answer.contentType = "application/json";
        fake.script("GET", kPath, answer);

        const ServiceResult result = fetch(api, kPath);
        if (malformed) {
            QCOMPARE(result.error(), ServiceError::malformedAnswer(status));
        } else if (status >= 300) {
            QCOMPARE(result.error(), ServiceError::requestFailed(status));
        } else {
            QVERIFY(result.ok());
            // ok() alone would not show that the body was read, because a 200 that is not JSON
            // also succeeds, only without a value.
            QVERIFY(result.value());
        }
    }

    // An answer that keeps coming is broken off once it passes the cap and fails as malformed;
    // the service sees the connection close long before it would stop by itself.
    void neverEndingAnswerIsBrokenOff()
    {
        FakeService fake;
        // Long enough that the size cap ends the call and not the clock. A time-out would come
        // back as noConnection().
        ApiClient api(fake.base(), {.ordinary = 10s, .awaitingAi = 10s});
        // Past what the client ever buffers, with room for the sockets' own buffers.
        const qint64 stopsAt = 4 * AnswerReader::kMaxAnswerBytes;
        fake.script("GET", kPath, FakeAnswer::neverEnding(stopsAt));

        QCOMPARE(fetch(api, kPath).error(), ServiceError::malformedAnswer(200));
        // More than the cap was sent, so the client did read up to it. Less than stopsAt was sent,
        // so it was the client that ended the answer.
        QVERIFY(fake.endlessBytesSent() > AnswerReader::kMaxAnswerBytes);
        QVERIFY2(fake.endlessBytesSent() < stopsAt,
                 qPrintable(QString::number(fake.endlessBytesSent())));
    }

    // A token that would break out of its header line is never sent; a plain one is.
    void tokensThatAreNoHeaderTextAreNotSent_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("sent");
        QTest::newRow("line break") << QStringLiteral("x\r\nX-Injected: yes") << false;
        QTest::newRow("lone line feed") << QStringLiteral("x\nX-Injected: yes") << false;
        QTest::newRow("space") << QStringLiteral("two words") << false;
        QTest::newRow("tab") << QStringLiteral("x\ty") << false;
        // The first character above the visible ASCII range. Space, just below that range, is
        // refused in a row of its own.
        QTest::newRow("delete") << QStringLiteral("x\u007fy") << false;
        QTest::newRow("beyond ASCII") << QStringLiteral("tök") << false;
        QTest::newRow("visible ASCII") << QStringLiteral("eyJhbGciOi.J9~_-+/=!#$%&'*^`|") << true;
    }
    void tokensThatAreNoHeaderTextAreNotSent()
    {
        QFETCH(QString, token);
        QFETCH(bool, sent);
        FakeService fake;
        ApiClient api(fake.base());

        const ServiceResult result = fetch(api, kPath, withToken(token));
        // A refused token ends the call before anything is sent, with status 0 and the general
        // message, not the one for a lost connection.
        QCOMPARE(fake.requests().size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(fake.requests()[0].bearer(), token);
        else
            QCOMPARE(result.error(), (ServiceError{QStringLiteral("出错了，请稍后再试"), 0}));
    }

    // A renewal that got no answer fails the call as a lost connection; the request is not
    // repeated.
    void unansweredRenewalIsALostConnection()
    {
        FakeService fake;
        ApiClient api(fake.base());
        GatedHandler handler;
        // No token is set either, yet the failure must differ from a renewal that was answered
        // without one: that keeps the 401, this one becomes a lost connection.
        handler.answered = false;
        api.setRefreshHandler(handler.handler());
        fake.script("GET", kPath, FakeAnswer::failure(401, QStringLiteral("登录已过期")));

        QCOMPARE(fetch(api, kPath, withToken(QStringLiteral("tok-old"))).error(),
                 ServiceError::noConnection());
        QCOMPARE(handler.runs, 1);
        QCOMPARE(fake.requests().size(), 1);
    }

    void callsUnderWayEndWithTheClient()
    {
        FakeService fake;
        fake.hold("GET", kPath);
        auto api = std::make_unique<ApiClient>(fake.base());
        QCoro::Task<ServiceResult> call = api->apiFetch(kPath);
        // Waits until the request has reached the service, so that the client is destroyed in the
        // middle of a call and not before it was sent.
        QTRY_COMPARE(fake.requests().size(), 1);

        api.reset();
        // No event loop runs between the reset and this check, so destroying the client must
        // itself finish the call. The result stays readable because the task holds it, not the
        // client.
        QVERIFY(call.isReady());
        QCOMPARE(QCoro::waitFor(call).error(), ServiceError::noConnection());
    }

    void disallowedBaseSendsNothing()
    {
        // Refused are plain http to a host that is not loopback, a user name and password inside
        // the URL, and any other scheme even on loopback. The second list shows that http is
        // accepted for loopback in each of its usual spellings.
        for (const char *base : {"http://aurelo.example.com/api",
                                 "https://u:p@aurelo.example.com/api", "ftp://127.0.0.1/api"})
            QVERIFY2(!isAllowedApiBase(QUrl(QString::fromLatin1(base))), base);
        for (const char *base : {"https://aurelo.example.com/api", "http://127.0.0.1:8787/api",
                                 "http://[::1]:8787/api", "http://localhost:8787/api"})
            QVERIFY2(isAllowedApiBase(QUrl(QString::fromLatin1(base))), base);
        QVERIFY(isAllowedApiBase(apiBaseUrl()));

        FakeService fake;
        QUrl base = fake.base();
        // Only the scheme changes. Host and port still lead to the running fake, so the refusal
        // cannot come from an unreachable address.
        base.setScheme(QStringLiteral("ftp"));
        ApiClient api(base);
        QVERIFY(!fetch(api, kPath).ok());
        QCOMPARE(fake.requests().size(), 0);
    }

    void renewal_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("handlerSet");
        QTest::addColumn<std::optional<QString>>("renewed");
        QTest::addColumn<FakeAnswer>("second");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("requests");
        // A value of -1 means a lost connection, and 401 means that a 401 failure reaches the
        // caller with its message.
        QTest::addColumn<int>("status"); // 0: success

        const FakeAnswer data = FakeAnswer::ok({{"messages", OrderedJson::array()}});
        const FakeAnswer again = FakeAnswer::failure(401, QStringLiteral("登录已过期"));
        const std::optional<QString> fresh = QStringLiteral("tok-new");
        QTest::newRow("renewed, then the data")
            << QStringLiteral("tok-old") << true << fresh << data << 1 << 2 << 0;
        // One call renews at most once. Without that bound, a service that refuses each new token
        // would keep the call going round for ever.
        QTest::newRow("401 again is not renewed twice")
            << QStringLiteral("tok-old") << true << fresh << again << 1 << 2 << 401;
        QTest::newRow("renewed send without answer")
            << QStringLiteral("tok-old") << true << fresh << FakeAnswer::cutOff() << 1 << 2 << -1;
        QTest::newRow("no token: no renewal")
            << QString() << true << fresh << data << 0 << 1 << 401;
        QTest::newRow("no handler")
            << QStringLiteral("tok-old") << false << fresh << data << 0 << 1 << 401;
        // Without a new token there is nothing to repeat with, so the first 401 is the result and
        // only one request is made.
        QTest::newRow("handler yields nothing")
            << QStringLiteral("tok-old") << true << std::optional<QString>() << data << 1 << 1
            << 401;
        // An empty token counts as none. The request is not repeated with an empty bearer value.
        QTest::newRow("handler yields an empty token")
            << QStringLiteral("tok-old") << true << std::optional<QString>(QString()) << data << 1
            << 1 << 401;
    }
    void renewal()
    {
        QFETCH(QString, token);
        QFETCH(bool, handlerSet);
        QFETCH(std::optional<QString>, renewed);
        QFETCH(FakeAnswer, second);
        QFETCH(int, runs);
        QFETCH(int, requests);
        QFETCH(int, status);

        FakeService fake;
        ApiClient api(fake.base());
        GatedHandler handler;
        handler.yields = renewed;
        if (handlerSet)
            api.setRefreshHandler(handler.handler());
        RequestOptions post;
        post.method = "POST";
        // A POST with a body, so that the check at the end can show that the repeat carries over
        // both method and body.
        post.body = OrderedJson{{"message", "在吗"}};
        post.token = token;
        // The first send takes this 401, and the repeat takes the answer queued after it. In rows
        // that expect one request, the second answer stays unused.
        fake.script("POST", QStringLiteral("/chat"),
                    FakeAnswer::failure(401, QStringLiteral("登录已过期")));
        fake.script("POST", QStringLiteral("/chat"), second);

        const ServiceResult result = fetch(api, QStringLiteral("/chat"), post);
        QCOMPARE(handler.runs, runs);
        QCOMPARE(fake.requests().size(), requests);
        if (status == 0)
            QVERIFY(result.ok());
        else if (status < 0)
            QCOMPARE(result.error(), ServiceError::noConnection());
        else
            QCOMPARE(result.error(), (ServiceError{QStringLiteral("登录已过期"), 401}));
        if (requests == 2) {
            const RecordedRequest &repeat = fake.requests().last();
            QCOMPARE(repeat.header("Authorization"), QByteArray("Bearer tok-new"));
            QCOMPARE(repeat.method, fake.requests().first().method);
            QCOMPARE(repeat.body, fake.requests().first().body);
        }
    }

    // Two calls answered 401 at once share one renewal, and both are repeated with its token.
    void racing401sShareOneRenewal()
    {
        FakeService fake;
        // Passed in so that the test can count finished replies. Declared before the client, it is
        // also destroyed after it.
        QNetworkAccessManager network;
        ApiClient api(fake.base(), {}, &network);
        int finished = 0;
        connect(&network, &QNetworkAccessManager::finished, this, [&finished] { ++finished; });
        GatedHandler handler;
        // Keeps the renewal open until both 401s are in. Ungated, it could end before the second
        // one arrived, and there would be nothing to share.
        handler.gated = true;
        handler.yields = QStringLiteral("tok-new");
        api.setRefreshHandler(handler.handler());
        const FakeAnswer expired = FakeAnswer::failure(401, QStringLiteral("登录已过期"));
        // The two 401s go to the first sends. The repeats cannot start until the gate opens, so
        // they are certain to take the two answers queued after these.
        fake.script("GET", kPath, expired);
        fake.script("GET", kPath, expired);
        fake.script("GET", kPath, FakeAnswer::ok("first"));
        fake.script("GET", kPath, FakeAnswer::ok("second"));

        QCoro::Task<ServiceResult> one = api.apiFetch(kPath, withToken(QStringLiteral("tok-old")));
        QCoro::Task<ServiceResult> two = api.apiFetch(kPath, withToken(QStringLiteral("tok-old")));
        // A call has dealt with its 401 by the time its reply reports finished.
        QTRY_COMPARE(finished, 2);
        QCOMPARE(handler.runs, 1);
        handler.open();

        const ServiceResult first = QCoro::waitFor(one);
        const ServiceResult second = QCoro::waitFor(two);
        // The repeats may reach the service in either order.
        QCOMPARE((std::set<OrderedJson>{first.data(), second.data()}),
                 (std::set<OrderedJson>{"first", "second"}));
        QCOMPARE(handler.runs, 1);
        QCOMPARE(fake.requests().size(), 4);
        // The gate also fixes the indices: requests 0 and 1 are the first sends with the old
        // token, 2 and 3 the repeats with the new one.
        for (int i : {0, 1})
            QCOMPARE(fake.requests()[i].header("Authorization"), QByteArray("Bearer tok-old"));
        for (int i : {2, 3})
            QCOMPARE(fake.requests()[i].header("Authorization"), QByteArray("Bearer tok-new"));
    }

    // A service-given id stays one segment of the path it is put into.
    void idsStayOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path"); // as the service receives it; empty: never sent
        QTest::newRow("plain") << QStringLiteral("b-1_x.y~z")
                               << QStringLiteral("/bottles/b-1_x.y~z/like");
        QTest::newRow("slash and query")
            << QStringLiteral("a/b?x") << QStringLiteral("/bottles/a%2Fb%3Fx/like");
        // Encoding the slash is enough: "..%2Faccount" is one segment, so its dots no longer
        // climb.
        QTest::newRow("climbing") << QStringLiteral("../account")
                                  << QStringLiteral("/bottles/..%2Faccount/like");
        QTest::newRow("fragment and space")
            << QStringLiteral("b 1#x") << QStringLiteral("/bottles/b%201%23x/like");
        // The percent sign is itself encoded, %2E becoming %252E, so that the service decodes back
        // to the exact id and not to a dot.
        QTest::newRow("already encoded")
            << QStringLiteral("%2E%2E") << QStringLiteral("/bottles/%252E%252E/like");
        QTest::newRow("chinese") << QStringLiteral("瓶")
                                 << QStringLiteral("/bottles/%E7%93%B6/like");
        // A segment made only of dots has a meaning of its own in a URL, and encoding does not
        // reliably remove it, so it is refused. An empty id would leave an empty segment and is
        // refused as well.
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
        QTest::newRow("dot") << QStringLiteral(".") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void idsStayOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        FakeService fake;
        ApiClient api(fake.base());
        RequestOptions like;
        like.method = "POST";
        like.token = QStringLiteral("tok");

        const ServiceResult result = fetch(api, u"/bottles/" + pathSegment(id) + u"/like", like);
        if (path.isEmpty()) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error().message, QStringLiteral("出错了，请稍后再试"));
            QCOMPARE(fake.requests().size(), 0);
        } else {
            QCOMPARE(fake.requests().size(), 1);
            QCOMPARE(fake.requests()[0].path, path);
            // The question mark inside an id must not start a query.
            QVERIFY(fake.requests()[0].query.isEmpty());
        }
    }

    void errorMessageOfAnyFailure()
    {
        const ServiceError error{QStringLiteral("邮箱或密码错误"), 401};
        QCOMPARE(errorMessage(error), error.message);
        QCOMPARE(errorMessage(std::optional<ServiceError>(error)), error.message);
        QCOMPARE(errorMessage(QVariant::fromValue(error)), error.message);
        // A message that is not text is converted, so the number 42 reads "42".
        QCOMPARE(errorMessage(QVariant(QVariantMap{{QStringLiteral("message"), 42}})),
                 QStringLiteral("42"));
        // An empty message is still a message and is kept, as with an empty error text in an
        // answer.
        QCOMPARE(errorMessage(QVariant(QVariantMap{{QStringLiteral("message"), QString()}})),
                 QString());
        // The fallback for input that offers no message: an empty optional, an invalid QVariant, a
        // bare string, or a map without that key.
        const QString unknown = QStringLiteral("出错了，请稍后再试");
        QCOMPARE(errorMessage(std::nullopt), unknown);
        QCOMPARE(errorMessage(QVariant()), unknown);
        QCOMPARE(errorMessage(QVariant(QStringLiteral("boom"))), unknown);
        QCOMPARE(errorMessage(QVariant(QVariantMap{{QStringLiteral("status"), 500}})), unknown);
    }
};

// Creates a QCoreApplication, which provides the event loop for sockets and timers without a
// display. The .moc include after it is needed because the Q_OBJECT classes are defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_apiclient.moc"
