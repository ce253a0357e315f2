// The connection loop against slow, greedy and malformed clients: one client cannot take the
// service from the others, bodies are judged by their headers first, and every request line
// the service cannot read gets an answer.
#include "ServiceProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

// Asks for the connection to be closed after the answer, so a reader that waits for the close ends
// soon.
const QByteArray health = "GET /api/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

// A figure of /proc/PID/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 memoryKiB(qint64 pid, QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read in one go and then split, not read
    // up to a known size.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmRSS:   1234 kB" and the field VmRSS, the character at index 5 is the colon, the
        // rest trims to "1234 kB" and the part before the space gives 1234. The colon keeps a
        // field from matching a longer name that begins with it, and the size check keeps the
        // index in range.
        if (line.startsWith(field) && line.size() > field.size() && line[field.size()] == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Opens `count` connections from `local` and writes `opening` on each.
Sockets openMany(int count, quint16 port, const QByteArray &opening,
                 const QHostAddress &local = QHostAddress(QStringLiteral("127.0.0.1")))
{
    // Two passes: the first starts all the connections without waiting, so that they reach the
    // service close together, and the second waits for each in turn.
    Sockets sockets;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(local);
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        sockets.push_back(std::move(socket));
    }
    for (auto &socket : sockets) {
        // A socket that fails to connect stays in the list, so the result has `count` entries and
        // an index means the same connection throughout a test. write() just buffers; the bytes go
        // out once the event loop runs, as in settle().
        if (socket->waitForConnected(5000) && !opening.isEmpty())
            socket->write(opening);
    }
    return sockets;
}

// Lets the sockets run for `ms`, keeping what each received.
void settle(Sockets &sockets, QList<QByteArray> *received, int ms)
{
    // Resizing keeps what is already there, so a second call with the same list adds to the
    // earlier bytes.
    received->resize(qsizetype(sockets.size()));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        // qWait runs the event loop, which sends buffered writes, takes in data and notices closed
        // connections. Sleeping would do none of this.
        QTest::qWait(50);
        for (std::size_t i = 0; i < sockets.size(); ++i)
            (*received)[qsizetype(i)] += sockets[i]->readAll();
    }
}

// Tells the state as Qt last saw it, so settle() has to run first for closes by the service to
// show.
int connectedCount(const Sockets &sockets)
{
    int open = 0;
    for (const auto &socket : sockets)
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

// Every answer on a connection, in order, until the service closes it or `ms` pass.
QByteArray readUntilClosed(QTcpSocket &socket, int ms)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < ms) {
        // Works without the event loop and also pushes out what was written before. The short wait
        // lets the loop look at the clock again.
        socket.waitForReadyRead(100);
        got += socket.readAll();
    }
    // If the socket was closed before the call the loop does not run at all, yet bytes still in
    // its buffer are returned.
    got += socket.readAll();
    return got;
}

} // namespace

// These tests mostly write raw bytes to sockets, since an HTTP client would not send such
// requests. Each starts a service with the options it needs and holds it in a local variable, so
// it is gone before cleanup() drops the database.
class TestServiceHttpEdge : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;

    // Returns the process not yet started, because the proxy and descriptor settings have to be in
    // place before start(). Zero descriptors leaves the limit as it is.
    std::unique_ptr<ServiceProcess> service(QStringList arguments, bool trustProxy = true,
                                            int descriptors = 0)
    {
        auto process = std::make_unique<ServiceProcess>(m_database->url(), std::move(arguments));
        if (!trustProxy)
            process->trustNoProxy();
        if (descriptors > 0)
            process->limitDescriptors(descriptors);
        return process;
    }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
    }

    void cleanup() { m_database.reset(); }

    void slowHeadersFromOneClientLeaveRoomForOthers()
    {
        // More slow connections than the service has descriptors: without a cap per client they
        // would take them all for as long as the header time limit lets them live.
        auto s = service({QStringLiteral("--max-connections-per-client"), QStringLiteral("8"),
                          QStringLiteral("--header-timeout"), QStringLiteral("1")},
                         false, 256);
        QVERIFY2(s->start(), qPrintable(s->output()));
        // The request stops inside a header, without the blank line that ends the headers, so the
        // service has to go on waiting. With no proxy trusted, all 300 count as the one client
        // 127.0.0.1.
        Sockets slow = openMany(300, s->port(), "GET /api/health HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        QList<QByteArray> received;
        settle(slow, &received, 300);
        // Those over the cap were closed at once (with a 429 when it could be read).
        QVERIFY2(connectedCount(slow) <= 8, qPrintable(QString::number(connectedCount(slow))));
        for (int i = 0; i < 5; ++i) {
            const HttpAnswer answer =
                exchangeFrom(QHostAddress(QStringLiteral("127.0.0.2")), s->port(), health, 5000);
            QCOMPARE(answer.status, 200);
        }
        // Past the header time limit none of them is left.
        settle(slow, &received, 2500);
        QCOMPARE(connectedCount(slow), 0);
    }

    void aSlowBodyIsCut()
    {
        auto s = service({QStringLiteral("--header-timeout"), QStringLiteral("1"),
                          QStringLiteral("--min-body-rate"), QStringLiteral("1000")});
        QVERIFY2(s->start(), qPrintable(s->output()));
        // 2,000 bytes at 1,000 a second after a second's grace: about 3 s allowed, 10 bytes
        // every 200 ms sent.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), s->port());
        QVERIFY(socket.waitForConnected(5000));
        // The headers are complete, so the header time limit is met and the body rate is what has
        // to end this.
        socket.write("POST /api/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2000\r\n\r\n");
        QElapsedTimer clock;
        clock.start();
        // At 10 bytes every 200 ms the body would need 40 s, so it cannot finish within the loop's
        // 8 s.
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 8000) {
            socket.write(QByteArray(10, ' '));
            // Sends the bytes just written and sets the pace, and returns early when the service
            // closes.
            socket.waitForDisconnected(200);
        }
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        // Well above the 3 s expected, to allow for a busy machine, and below the loop's own 8 s.
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    }

    void behindAProxyTheCapCountsTheForwardedClient()
    {
        auto s = service({QStringLiteral("--max-connections-per-client"), QStringLiteral("4")});
        QVERIFY2(s->start(), qPrintable(s->output()));
        // Headers in, body still to come: each holds its connection.
        Sockets held = openMany(6, s->port(),
                                "POST /api/auth/login HTTP/1.1\r\nHost: x\r\n"
                                "X-Forwarded-For: 10.9.9.9\r\nContent-Length: 100\r\n\r\n");
        QList<QByteArray> received;
        settle(held, &received, 1000);
        int refused = 0;
        for (const QByteArray &bytes : received) {
            // A held connection hears nothing while its body is missing, so silence means accepted
            // and any bytes must be the refusal.
            QVERIFY2(bytes.isEmpty() || bytes.startsWith("HTTP/1.1 429"), bytes.constData());
            refused += bytes.isEmpty() ? 0 : 1;
        }
        // Six connections against a cap of four.
        QCOMPARE(refused, 2);
        // Another client behind the same proxy is served.
        const HttpAnswer other = exchange(
            s->port(), httpRequest("GET", "/api/health", {}, {}, {{"X-Forwarded-For", "10.8.8.8"}}));
        QCOMPARE(other.status, 200);
    }

    void theNewestIsRefusedWhenDescriptorsRunShort()
    {
        // The cap per client is far above the 150 connections, so the descriptors must be what
        // runs out. The service needs some of its 160 for itself.
        auto s = service({QStringLiteral("--max-connections-per-client"), QStringLiteral("1000")},
                         false, 160);
        QVERIFY2(s->start(), qPrintable(s->output()));
        // Nothing is sent yet, so a connection that was taken stays silent and a 503 can only come
        // from the refusal.
        Sockets idle = openMany(150, s->port(), {});
        QList<QByteArray> received;
        settle(idle, &received, 500);
        // Each connection was either taken, and is served, or refused at once: none waits unseen.
        std::vector<std::size_t> taken;
        int refused = 0;
        for (std::size_t i = 0; i < idle.size(); ++i) {
            if (received[qsizetype(i)].startsWith("HTTP/1.1 503")) {
                ++refused;
            } else {
                QVERIFY2(received[qsizetype(i)].isEmpty(), received[qsizetype(i)].constData());
                taken.push_back(i);
                // Written while all the sockets are still open, so the taken ones are served under
                // the shortage.
                idle[i]->write(health);
            }
        }
        QVERIFY2(refused > 0, "the descriptor limit was never reached");
        QVERIFY(!taken.empty());
        // The list goes on from before; it was empty for the taken connections, so their bytes now
        // begin with the answer.
        settle(idle, &received, 1500);
        for (const std::size_t i : taken)
            QVERIFY2(received[qsizetype(i)].startsWith("HTTP/1.1 200"),
                     qPrintable(QStringLiteral("connection %1 of %2 got no answer")
                                    .arg(i)
                                    .arg(idle.size())));
        // With the crowd gone its descriptors are free again, and a new connection must be served.
        idle.clear();
        QCOMPARE(exchange(s->port(), health).status, 200);
    }

    void aBodyWithoutAnAccountIsRefusedBeforeItIsRead()
    {
        auto s = service({});
        QVERIFY2(s->start(), qPrintable(s->output()));
        const qint64 before = memoryKiB(s->pid(), "VmRSS");
        // Catches the -1 of an unreadable figure, which would make the difference below
        // meaningless.
        QVERIFY(before > 0);
        const QByteArray body(4'000'000, 'x');
        Sockets greedy;
        for (int i = 0; i < 30; ++i) {
            const QByteArray path = i % 2 == 0 ? "/api/sync/push" : "/api/auth/login";
            // One connection at a time, because the path changes with each: even indexes push, odd
            // ones sign in.
            auto sockets = openMany(1, s->port(),
                                    "POST " + path +
                                        " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer nobody\r\n"
                                        "Content-Length: 4000000\r\n\r\n" +
                                        body);
            greedy.push_back(std::move(sockets.front()));
        }
        QList<QByteArray> received;
        settle(greedy, &received, 3000);
        // 30 bodies of 4 MB read would be 120 MB at once.
        const qint64 peak = memoryKiB(s->pid(), "VmHWM");
        // 32 MiB over 30 connections is about 1 MiB each, a quarter of a body.
        QVERIFY2(peak - before < 32 * 1024,
                 qPrintable(QStringLiteral("%1 KiB before, peak %2 KiB").arg(before).arg(peak)));
        // No session for a push; far too long for a sign-in.
        for (std::size_t i = 0; i < greedy.size(); ++i)
            QVERIFY2(received[qsizetype(i)].startsWith(i % 2 == 0 ? "HTTP/1.1 401"
                                                                   : "HTTP/1.1 413"),
                     received[qsizetype(i)].left(40).constData());
    }

    void memoryGoesBackAfterLargeBodies()
    {
        auto s = service({});
        QVERIFY2(s->start(), qPrintable(s->output()));
        const QString token = ServiceProcess::accessToken(s->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        QVERIFY(!token.isEmpty());
        // The JSON is cut off inside a string. With a valid token the body is read in full and
        // then refused as malformed, so the test uses the memory without storing entries.
        const QByteArray body = "{\"entries\":[\"" + QByteArray(3'500'000, 'x');
        const QByteArray request = httpRequest("POST", "/api/sync/push", body, token);
        QTest::qWait(200);
        const qint64 before = memoryKiB(s->pid(), "VmRSS");
        // Each round sends 20 bodies of 3.5 MB, 70 MB together. Memory kept from round to round
        // would add up over the three.
        for (int round = 0; round < 3; ++round) {
            Sockets pushes = openMany(20, s->port(), request);
            QList<QByteArray> received;
            settle(pushes, &received, 2000);
            for (const QByteArray &answer : received)
                QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.left(40).constData());
        }
        QTest::qWait(200);
        // The current size and not the peak, which could not go down again. The 8 MiB allowed are
        // little more than two of the sixty bodies.
        const qint64 after = memoryKiB(s->pid(), "VmRSS");
        QVERIFY2(after - before < 8 * 1024,
                 qPrintable(QStringLiteral("%1 KiB before, %2 KiB after").arg(before).arg(after)));
    }

    void headAnswersWithoutABody()
    {
        auto s = service({});
        QVERIFY2(s->start(), qPrintable(s->output()));
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), s->port());
        QVERIFY(socket.waitForConnected(5000));
        // Both requests go out in one write on one connection, and the second asks for the close
        // that ends the reading.
        socket.write("HEAD /api/health HTTP/1.1\r\nHost: x\r\n\r\n" + health);
        const QByteArray got = readUntilClosed(socket, 5000);
        // The position just after the blank line of the first answer. A body sent for the HEAD
        // would stand there in place of the second status line.
        const qsizetype second = got.indexOf("\r\n\r\n") + 4;
        QVERIFY2(got.startsWith("HTTP/1.1 200"), got.constData());
        QVERIFY2(got.mid(second).startsWith("HTTP/1.1 200"), got.constData());
        // The HEAD answer names the length the GET's body has.
        QTcpSocket again;
        again.connectToHost(QStringLiteral("127.0.0.1"), s->port());
        QVERIFY(again.waitForConnected(5000));
        const HttpAnswer head = [&] {
            again.write("HEAD /api/health HTTP/1.1\r\nHost: x\r\n\r\n");
            return readAnswer(again, 5000);
        }();
        const HttpAnswer full = exchange(s->port(), health);
        // Holds as long as the health answer has the same length in both calls.
        QCOMPARE(head.header("content-length"), QByteArray::number(full.body.size()));
        // Makes sure the length was not taken from an error answer.
        QVERIFY(full.success());
    }

    void unknownTransferCodingsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::newRow("made up") << QByteArray("xchunked");
        QTest::newRow("chunked after another") << QByteArray("xchunked, chunked");
        QTest::newRow("compressed") << QByteArray("gzip");
        // The value is pasted into the raw request, so the line break in it adds a second header:
        // a coding and a length together.
        QTest::newRow("chunked with a length") << QByteArray("chunked\r\nContent-Length: 5");
    }
    void unknownTransferCodingsAreRefused()
    {
        QFETCH(QByteArray, coding);
        auto s = service({});
        QVERIFY2(s->start(), qPrintable(s->output()));
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), s->port());
        QVERIFY(socket.waitForConnected(5000));
        // Read as no body, the body would run as a second request.
        socket.write("GET /api/health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + coding +
                     "\r\n\r\n0\r\n\r\n" + health);
        const QByteArray got = readUntilClosed(socket, 5000);
        QVERIFY2(got.startsWith("HTTP/1.1 400"), got.constData());
        // A second status line would mean that the GET behind the body was run.
        QCOMPARE(got.count("HTTP/1.1 "), 1);
        // Where this body ends is unknown, so no later request could be found on the connection
        // and it has to be closed.
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }

    // Covers lines without the expected parts, versions below and above those in use, NUL bytes,
    // line ends without CR and a header without its colon.
    void malformedRequestLinesAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("garbage") << QByteArray("garbage\r\n\r\n");
        QTest::newRow("no target") << QByteArray("GET HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("HTTP/9.9") << QByteArray("GET /api/health HTTP/9.9\r\nHost: x\r\n\r\n");
        QTest::newRow("HTTP/0.9") << QByteArray("GET /api/health HTTP/0.9\r\nHost: x\r\n\r\n");
        // The two NUL rows pass a length, because QByteArray would otherwise end the text at the
        // first NUL and the row would test a cut-off request.
        QTest::newRow("NUL in the target")
            << QByteArray("GET /api/he\0alth HTTP/1.1\r\nHost: x\r\n\r\n", 39);
        QTest::newRow("NUL in a header")
            << QByteArray("GET /api/health HTTP/1.1\r\nHost: x\0y\r\n\r\n", 40);
        QTest::newRow("bare LF") << QByteArray("GET /api/health HTTP/1.1\nHost: x\n\n");
        QTest::newRow("header without a colon")
            << QByteArray("GET /api/health HTTP/1.1\r\nHost x\r\n\r\n");
    }
    void malformedRequestLinesAreAnswered()
    {
        QFETCH(QByteArray, request);
        auto s = service({});
        QVERIFY2(s->start(), qPrintable(s->output()));
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), s->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(request);
        const QByteArray got = readUntilClosed(socket, 5000);
        QVERIFY2(got.startsWith("HTTP/1.1 400"), got.constData());
        // The refusal carries the service's JSON error body, not just a status.
        QVERIFY(got.contains("\"success\":false"));
        // None of the rows asks for a close, so the service has to decide on it. If it kept the
        // connection, the reading above would run its full 5 s and this check would fail.
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }
};

// The tests need sockets and an event loop but no display, which the QCoreApplication made here
// provides.
QTEST_GUILESS_MAIN(TestServiceHttpEdge)
#include "tst_servicehttpedge.moc"
