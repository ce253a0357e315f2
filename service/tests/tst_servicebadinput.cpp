// Hostile and malformed requests: each gets a clear failing envelope, and nothing is stored.
#include "ServiceProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Sends malformed, oversized and misdirected requests to a running service process and checks how
// it refuses them. init gives each test, and each data row, a fresh database, a fresh process and
// an access token for Alice; the _data functions list requests and the functions they pair with
// send them. A refusal goes through expectRefusal, which checks the failing envelope, and then in
// most tests through expectNothingStored, which pulls Alice's entries to show that the store is
// still empty. The two tests that let a good record in count the kept entries themselves instead.
class TestServiceBadInput : public QObject
{
    Q_OBJECT

private:
    // Declared before the service so that, even without cleanup, it is destroyed after the process
    // that was given its URL.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    // Sent along to the auth routes too, so a row needs no word on whether its path wants a login.
    QString m_token;

    // A failed check returns from this helper only, and the calling test runs on. Comparing with
    // QJsonValue(false) also catches an envelope without "success", since an undefined value does
    // not equal false.
    void expectRefusal(const HttpAnswer &answer, int status)
    {
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.envelope()[QLatin1String("success")], QJsonValue(false));
        QVERIFY2(!answer.error().isEmpty(), answer.body.constData());
        QVERIFY(answer.header("content-type").startsWith("application/json"));
    }

    // Holds only for tests in which Alice has stored nothing. "password-n" is the password that
    // well-formed registration rows use, so had such a registration gone through, this login would
    // succeed.
    void expectNothingStored()
    {
        const HttpAnswer pulled = m_service->call("POST", "/sync/pull", "{}", m_token);
        // The status comes first because a failed pull has no entries either and would pass the
        // size check below.
        QCOMPARE(pulled.status, 200);
        QCOMPARE(pulled.data()[QLatin1String("entries")].toArray().size(), 0);
        // No account was made by a refused registration either.
        QCOMPARE(
            m_service
                ->post("/auth/login", {{QStringLiteral("email"), QStringLiteral("new@example.com")},
                                       {QStringLiteral("password"), QStringLiteral("password-n")}})
                .status,
            400);
    }

private Q_SLOTS:
    // QtTest runs this before each data row as well, so one row cannot leave an account or entry
    // behind for the next. When a check here fails, the test function itself is not run.
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_service = std::make_unique<ServiceProcess>(m_database->url());
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        m_token = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        // Without a token the push and pull rows would test a missing login and not their bodies.
        QVERIFY(!m_token.isEmpty());
        // A code waits for new@example.com, so a refused registration is refused for its body.
        m_service->post("/auth/register/send-code",
                        {{QStringLiteral("email"), QStringLiteral("new@example.com")}});
    }

    // Runs after a failed test too. The process goes first, while the database it was started on
    // still exists.
    void cleanup()
    {
        m_service.reset();
        m_database.reset();
    }

    void malformedBodies_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // The members of one good record, without the braces, so that a row can add members of its
        // own. In the UTF-8 row the extra member's single byte 0xff is then the only thing wrong.
        const QByteArray entry =
            "\"entryDate\":\"2025-01-01\",\"score\":5,\"note\":\"n\",\"tagNames\":[]";
        // The return type is spelled out so that a real QByteArray comes back even where string
        // concatenation yields a QStringBuilder, which would refer to operands that are gone after
        // the return.
        const auto push = [&](const QByteArray &record) -> QByteArray {
            return "{\"entries\":[" + record + "]}";
        };
        const struct
        {
            const char *name;
            const char *path;
            // A QByteArray and not a plain pointer, because the UTF-8 row is put together at run
            // time and the struct must own the result.
            QByteArray body;
        } rows[] = {
            {"not JSON", "/sync/push", "{\"entries\":[}"},
            {"empty body", "/sync/push", ""},
            {"a list, not an object", "/sync/push", "[]"},
            {"trailing garbage", "/sync/push", "{\"entries\":[]} x"},
            {"invalid UTF-8", "/sync/push", push("{" + entry + ",\"x\":\"\xff\"}")},
            {"entries missing", "/sync/push", "{}"},
            {"entries a text", "/sync/push", "{\"entries\":\"all\"}"},
            {"entries an object", "/sync/push", "{\"entries\":{}}"},
            {"send-code email a number", "/auth/register/send-code", "{\"email\":1}"},
            {"send-code email not an address", "/auth/register/send-code",
             "{\"email\":\"nobody\"}"},
            {"register email missing", "/auth/register",
             "{\"password\":\"password-n\",\"code\":\"123456\"}"},
            {"register password a number", "/auth/register",
             "{\"email\":\"new@example.com\",\"password\":12345678,\"code\":\"123456\"}"},
            {"register password short", "/auth/register",
             "{\"email\":\"new@example.com\",\"password\":\"short\",\"code\":\"123456\"}"},
            {"register code a number", "/auth/register",
             "{\"email\":\"new@example.com\",\"password\":\"password-n\",\"code\":123456}"},
            {"register displayName a list", "/auth/register",
             "{\"email\":\"new@example.com\",\"password\":\"password-n\",\"code\":\"123456\","
             "\"displayName\":[]}"},
            {"login password missing", "/auth/login", "{\"email\":\"alice@example.com\"}"},
            {"login email an object", "/auth/login", "{\"email\":{},\"password\":\"password-a\"}"},
            {"refresh token a number", "/auth/refresh", "{\"refreshToken\":7}"},
            {"forgot email a boolean", "/auth/forgot-password", "{\"email\":true}"},
            {"reset code missing", "/auth/reset-password",
             "{\"email\":\"alice@example.com\",\"password\":\"password-z\"}"},
            {"reset password a list", "/auth/reset-password",
             "{\"email\":\"alice@example.com\",\"code\":\"123456\",\"password\":[\"password-z\"]}"},
        };
        // The path is wrapped because QtTest stores a bare const char * as a QString, which would
        // not match the QByteArray column.
        for (const auto &row : rows)
            QTest::newRow(row.name) << QByteArray(row.path) << row.body;
    }
    void malformedBodies()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        // The body goes through call as raw bytes; something like {"entries":[} could not be built
        // from a JSON object.
        expectRefusal(m_service->call("POST", path, body, m_token), 400);
        expectNothingStored();
        // Alice's password still works: no refused reset changed it.
        QCOMPARE(m_service
                     ->post("/auth/login",
                            {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                             {QStringLiteral("password"), QStringLiteral("password-a")}})
                     .status,
                 200);
    }

    // A record the service cannot keep is answered by its date and why; the push stores the
    // rest, and a body that is not a push at all is still refused whole, above.
    void badRecordsAreRefusedOneByOne_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The date the refusal must name, which is null where the record has no text to quote.
        QTest::addColumn<QJsonValue>("date");
        const QByteArray entry =
            "\"entryDate\":\"2025-01-01\",\"score\":5,\"note\":\"n\",\"tagNames\":[]";
        const auto push = [&](const QByteArray &record) -> QByteArray {
            return "{\"entries\":[" + record + "]}";
        };
        // entry ends in "[]", so entry.left(entry.size() - 2) stops right after "tagNames": and
        // the row puts the text "x" there. Every row holds exactly one bad record, and it must be
        // the last one, since the loop below takes the expected date from there.
        const struct
        {
            const char *name;
            QByteArray body;
        } rows[] = {
            {"record a number", push("5")},
            {"entryDate missing", push("{\"score\":5}")},
            {"entryDate a number", push("{\"entryDate\":20250101,\"score\":5}")},
            {"entryDate not a day", push("{\"entryDate\":\"2025-02-30\",\"score\":5}")},
            {"entryDate with time", push("{\"entryDate\":\"2025-01-01T00:00\",\"score\":5}")},
            {"score a text", push("{\"entryDate\":\"2025-01-01\",\"score\":\"5\"}")},
            {"score a fraction", push("{\"entryDate\":\"2025-01-01\",\"score\":5.5}")},
            {"score out of range", push("{\"entryDate\":\"2025-01-01\",\"score\":11}")},
            {"score missing", push("{\"entryDate\":\"2025-01-01\"}")},
            {"note a number", push("{\"entryDate\":\"2025-01-01\",\"score\":5,\"note\":1}")},
            {"tagNames a text", push("{" + entry.left(entry.size() - 2) + "\"x\"}")},
            {"tagNames holding a number",
             push("{\"entryDate\":\"2025-01-01\",\"score\":5,\"tagNames\":[1]}")},
            {"deleted a text", push("{" + entry + ",\"deleted\":\"no\"}")},
            {"updatedAt a number", push("{" + entry + ",\"updatedAt\":1}")},
            {"updatedAt not a time", push("{" + entry + ",\"updatedAt\":\"yesterday\"}")},
            {"one bad record among good",
             "{\"entries\":[{" + entry + "},{\"entryDate\":\"2025-01-02\",\"score\":\"x\"}]}"},
        };
        for (const auto &row : rows) {
            // The expected date is read back from the body itself, so a new row needs no date
            // column of its own.
            const QJsonArray records =
                QJsonDocument::fromJson(row.body)[QLatin1String("entries")].toArray();
            // For the record 5, which is no object, the lookup gives an undefined value and does
            // not fail.
            const QJsonValue date = records.last()[QLatin1String("entryDate")];
            // A text is expected back just as it was sent, even "2025-02-30"; the number 20250101
            // or a missing date is expected as null.
            QTest::newRow(row.name)
                << row.body << (date.isString() ? date : QJsonValue(QJsonValue::Null));
        }
    }
    void badRecordsAreRefusedOneByOne()
    {
        QFETCH(QByteArray, body);
        QFETCH(QJsonValue, date);
        const HttpAnswer answer = m_service->call("POST", "/sync/push", body, m_token);
        // The push as a whole succeeds, so the fault shows only in the "refused" list.
        QCOMPARE(answer.status, 200);
        const QJsonArray refused = answer.data()[QLatin1String("refused")].toArray();
        QCOMPARE(refused.size(), 1);
        // An undefined value does not equal null, so an answer that leaves entryDate out fails
        // here. The member must be there, holding null.
        QCOMPARE(refused[0][QLatin1String("entryDate")], date);
        QCOMPARE(refused[0][QLatin1String("reason")].toString(), QStringLiteral("invalid"));
        QVERIFY(!refused[0][QLatin1String("message")].toString().isEmpty());
        // Pulled from the service and not taken from the push answer, so this shows what was
        // really stored. With one bad record per body, one record sent leaves 0 and the two of the
        // last row leave 1.
        const QJsonArray kept = m_service->call("POST", "/sync/pull", "{}", m_token)
                                    .data()[QLatin1String("entries")]
                                    .toArray();
        // Only the good record of the last row is kept.
        QCOMPARE(kept.size(),
                 QJsonDocument::fromJson(body)[QLatin1String("entries")].toArray().size() - 1);
    }

    // PostgreSQL would cut a text at a NUL where SQLite keeps it whole: any NUL in any text
    // of any request is refused alike, with nothing stored or changed.
    void refusesNulInEveryText_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        const struct
        {
            const char *name;
            const char *method;
            const char *path;
            const char *body;
        } rows[] = {
            {"push note", "POST", "/sync/push",
             R"({"entries":[{"entryDate":"2025-01-01","score":5,"note":"前\u0000后","tagNames":[]}]})"},
            {"push tag", "POST", "/sync/push",
             R"({"entries":[{"entryDate":"2025-01-01","score":5,"note":"n","tagNames":["a\u0000"]}]})"},
            {"push date", "POST", "/sync/push",
             R"({"entries":[{"entryDate":"2025-01-01\u0000","score":5,"note":"n","tagNames":[]}]})"},
            {"push member name", "POST", "/sync/push",
             R"({"entries":[{"entryDate":"2025-01-01","score":5,"no\u0000te":"n","tagNames":[]}]})"},
            {"send-code email", "POST", "/auth/register/send-code",
             R"({"email":"new@example.com\u0000"})"},
            {"register display name", "POST", "/auth/register",
             R"({"email":"new@example.com","password":"password-n","code":"123456","displayName":"小\u0000爱"})"},
            {"register password", "POST", "/auth/register",
             R"({"email":"new@example.com","password":"password-n\u0000","code":"123456"})"},
            {"login email", "POST", "/auth/login",
             R"({"email":"alice@example.com\u0000","password":"password-a"})"},
            {"login password", "POST", "/auth/login",
             R"({"email":"alice@example.com","password":"password-a\u0000"})"},
            {"refresh token", "POST", "/auth/refresh", R"({"refreshToken":"\u0000"})"},
            {"logout token", "POST", "/auth/logout", R"({"refreshToken":"x\u0000"})"},
            {"forgot email", "POST", "/auth/forgot-password",
             R"({"email":"alice@example.com\u0000"})"},
            {"reset password", "POST", "/auth/reset-password",
             R"({"email":"alice@example.com","code":"123456","password":"password-z\u0000"})"},
            {"chat message", "POST", "/chat", R"({"message":"你好\u0000"})"},
            {"bottle content", "POST", "/bottles", R"({"content":"今天\u0000很好"})"},
            {"report reason", "POST", "/report",
             R"({"targetType":"bottle","targetId":"x","reason":"\u0000"})"},
            {"insight time zone", "POST", "/insights/generate?period=week",
             R"({"timeZone":"Asia/Shanghai\u0000"})"},
            {"pull, nested in an unread member", "POST", "/sync/pull",
             R"({"cursor":0,"extra":[{"deep":["\u0000"]}]})"},
        };
        // The wrapping keeps the values in QByteArray columns; bare pointers would be stored as
        // QString.
        for (const auto &row : rows)
            QTest::newRow(row.name)
                << QByteArray(row.method) << QByteArray(row.path) << QByteArray(row.body);
    }
    void refusesNulInEveryText()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        const HttpAnswer answer = m_service->call(method, path, body, m_token);
        expectRefusal(answer, 400);
        // The exact text matters, because status 400 alone proves little: a login that fails for
        // its credentials answers 400 as well.
        QCOMPARE(answer.error(), QStringLiteral("请求格式不正确：文本不能包含空字符"));
        expectNothingStored();
        // Entries do not show a stored chat message, so the history is asked separately for the
        // "chat message" row.
        QCOMPARE(m_service->call("GET", "/chat/history", {}, m_token)
                     .data()[QLatin1String("messages")]
                     .toArray()
                     .size(),
                 0);
        // Shows that the "reset password" row left the old password in force.
        QCOMPARE(m_service
                     ->post("/auth/login",
                            {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                             {QStringLiteral("password"), QStringLiteral("password-a")}})
                     .status,
                 200);
    }

    // A backslash before "u0000" is text like any other, and a raw NUL is no JSON at all.
    void nulLookalikesAreNotNul()
    {
        const QByteArray escaped =
            R"({"entries":[{"entryDate":"2025-01-01","score":5,"note":"\\u0000","tagNames":[]}]})";
        QCOMPARE(m_service->call("POST", "/sync/push", escaped, m_token).status, 200);
        const QJsonArray kept = m_service->call("POST", "/sync/pull", "{}", m_token)
                                    .data()[QLatin1String("entries")]
                                    .toArray();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0][QLatin1String("note")].toString(), QStringLiteral("\\u0000"));

        // The underscore holds the place of the NUL, since a QByteArray made from a literal ends
        // at the first zero byte. It must stay the only underscore in the body, because replace
        // changes each one.
        QByteArray raw = R"({"entries":[{"entryDate":"2025-01-02","score":5,"note":"a_b"}]})";
        raw.replace('_', '\0');
        const HttpAnswer refused = m_service->call("POST", "/sync/push", raw, m_token);
        expectRefusal(refused, 400);
        // The message differs from the one for an escaped NUL: here parsing fails before there is
        // any text to look at.
        QCOMPARE(refused.error(), QStringLiteral("请求格式不正确：不是有效的 JSON"));
    }

    void deepNesting()
    {
        // The brackets are balanced, so the depth of 5000 is what sets this body apart. A merely
        // bad record would be answered with 200 and a "refused" list, while 400 turns down the
        // whole body.
        const QByteArray deep =
            QByteArray("{\"entries\":") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
        expectRefusal(m_service->call("POST", "/sync/push", deep, m_token), 400);
        // Each brace becomes {"a": and gets its closing brace at the end; with 2 in place of 40
        // this gives {"a":{"a":1}}. replace does not search the text it has put in, so the braces
        // do not multiply.
        const QByteArray deepObject =
            QByteArray(40, '{').replace("{", "{\"a\":") + "1" + QByteArray(40, '}');
        expectRefusal(m_service->call("POST", "/auth/login", deepObject), 400);
        expectNothingStored();
    }

    void oversizedBodies()
    {
        // A good push but for its size: the note alone is 5 MiB, so nothing except the length can
        // be the reason for the 413.
        const QByteArray huge =
            "{\"entries\":[{\"entryDate\":\"2025-01-01\",\"score\":5,\"note\":\"" +
            QByteArray(5 * 1024 * 1024, 'x') + "\"}]}";
        expectRefusal(m_service->call("POST", "/sync/push", huge, m_token), 413);
        // Announced small, sent large: the same limit by what arrives (chunked).
        QByteArray chunked = "POST /api/sync/push HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                             m_token.toUtf8() + "\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are written in hexadecimal: 100000 is 0x100000 bytes, or 1 MiB, and five of
        // them make 5 MiB. The size line and the QByteArray length must change together, or the
        // framing breaks. The data is no JSON, so a 413 also shows that the size is judged before
        // the content.
        for (int i = 0; i < 5; ++i)
            chunked += "100000\r\n" + QByteArray(0x100000, 'x') + "\r\n";
        // A chunk of size zero ends the body.
        chunked += "0\r\n\r\n";
        expectRefusal(exchange(m_service->port(), chunked), 413);
        QByteArray header =
            "GET /api/health HTTP/1.1\r\nHost: x\r\nX-Long: " + QByteArray(20000, 'y') + "\r\n\r\n";
        // The long line is in the header of a request without a body, so the answer is 431 and not
        // 413.
        expectRefusal(exchange(m_service->port(), header), 431);
        expectNothingStored();
    }

    void unknownPathsAndMethods_data()
    {
        // These paths carry the /api base themselves, unlike those given to call, so that a row
        // can also leave the base. A path without a route expects 404; a known path with the wrong
        // method expects 405.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << QByteArray("POST") << QByteArray("/api/nothing") << 404;
        QTest::newRow("outside the base") << QByteArray("GET") << QByteArray("/") << 404;
        // Begins with the letters of the base and ends in a real route, so it would get through if
        // the base were compared as a bare prefix without its slash.
        QTest::newRow("base look-alike")
            << QByteArray("POST") << QByteArray("/apix/auth/login") << 404;
        QTest::newRow("dot segment")
            << QByteArray("POST") << QByteArray("/api/bottles/../like") << 404;
        QTest::newRow("GET on a POST row")
            << QByteArray("GET") << QByteArray("/api/auth/login") << 405;
        QTest::newRow("PUT on sync") << QByteArray("PUT") << QByteArray("/api/sync/push") << 405;
        // A method nobody knows is treated on a known path like any other wrong one.
        QTest::newRow("made-up method")
            << QByteArray("BREW") << QByteArray("/api/sync/pull") << 405;
    }
    void unknownPathsAndMethods()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        const HttpAnswer answer =
            exchange(m_service->port(), httpRequest(method, path, "{}", m_token));
        expectRefusal(answer, status);
        // HTTP requires a 405 to list the methods the path does take.
        if (status == 405)
            QVERIFY(!answer.header("allow").isEmpty());
        expectNothingStored();
    }

    void notHttpAtAll()
    {
        const HttpAnswer answer = exchange(m_service->port(), "\x16\x03\x01 hello\r\n\r\n");
        // Two outcomes are accepted, no status or a 400; the test is mainly about the health
        // request that follows.
        QVERIFY(answer.status == 0 || answer.status == 400);
        // The service is still there.
        QCOMPARE(exchange(m_service->port(), httpRequest("GET", "/api/health", {})).status, 200);
    }

    void keepsAConnectionForSeveralRequests()
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_service->port());
        QVERIFY(socket.waitForConnected(5000));
        // HTTP/1.1 keeps a connection open unless told otherwise, so no Connection header is
        // needed.
        const QByteArray one = "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
        // Both requests leave in one write, so the second may already be waiting while the first
        // is answered and must not be dropped with it.
        socket.write(one + one);
        QByteArray got;
        // A read can end in the middle of a status line, so the count runs over everything
        // received so far. The wait gives up after 10 seconds of silence or when the connection
        // closes.
        while (got.count("HTTP/1.1 200") < 2 && socket.waitForReadyRead(10000))
            got += socket.readAll();
        QCOMPARE(got.count("HTTP/1.1 200"), 2);
    }
};

// Needs no display, as it makes a QCoreApplication. The .moc include below is required because a
// class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(TestServiceBadInput)
#include "tst_servicebadinput.moc"
