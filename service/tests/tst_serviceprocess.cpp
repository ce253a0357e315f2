// The service as a process: its command line, TLS, and stopping on SIGTERM after the requests
// under way.
#include "ServiceProcess.h"

#include <QFile>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

// Runs the service binary as a child process and judges it only from outside, by its exit code,
// its printed output and its answers on real sockets. Command lines that should end by themselves
// go through runToEnd, while tests that need a running service create a ServiceProcess of their
// own, start it and then connect to its port. The class has no fields, so the tests share nothing
// and do not depend on their order. The systemd unit is checked as plain text, with no service
// started.
class TestServiceProcess : public QObject
{
    Q_OBJECT

private:
    // Gives the exit code, with standard output followed by standard error in `output`, whatever
    // order they were printed in. On -1 `output` is left as it was.
    static int runToEnd(const QStringList &arguments, QString *output)
    {
        QProcess process;
        process.start(QStringLiteral(AURELO_SERVICE_BINARY), arguments);
        // False both when the binary could not be started and when it is still running after 20
        // seconds. The tests expect 0 or 2, so -1 fails them in either case.
        if (!process.waitForFinished(20000))
            return -1;
        *output =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    }

private Q_SLOTS:
    // A skip in initTestCase skips every test of the class, not just this function.
    void initTestCase()
    {
        // Nothing here depends on the engine; one run is enough.
        if (engine::postgres())
            QSKIP("engine-independent; runs on SQLite");
    }

    void helpExplainsTheFlags()
    {
        QString output;
        QCOMPARE(runToEnd({QStringLiteral("--help")}, &output), 0);
        // The flag doubles as the failure message, so a failure names the one missing from the
        // help.
        for (const char *flag :
             {"--listen", "--data-dir", "--database", "--tls-cert", "--smtp-url"})
            QVERIFY2(output.contains(QLatin1String(flag)), flag);
    }

    // Each row is a command line the service must refuse, with a piece of text its output must
    // contain to show that it was refused for the right reason.
    void refusesPlainHttpOffLoopback_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("why");
        const QTemporaryDir dir;
        QTest::newRow("any address")
            << QStringList{QStringLiteral("--listen"), QStringLiteral("0.0.0.0:8787"),
                           QStringLiteral("--data-dir"), QStringLiteral("/tmp/unused")}
            << QStringLiteral("loopback");
        QTest::newRow("unknown flag")
            << QStringList{QStringLiteral("--frobnicate")} << QStringLiteral("unknown option");
        // 99999 is above 65535, the highest port number. The address is loopback, so this row
        // cannot be refused for plain http instead.
        QTest::newRow("bad port") << QStringList{QStringLiteral("--listen"),
                                                 QStringLiteral("127.0.0.1:99999")}
                                  << QStringLiteral("--listen");
        QTest::newRow("key without cert")
            << QStringList{QStringLiteral("--data-dir"), QStringLiteral("/tmp/unused"),
                           QStringLiteral("--tls-key"), QStringLiteral("k.pem")}
            << QStringLiteral("go together");
    }
    void refusesPlainHttpOffLoopback()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, why);
        QString output;
        // A service that accepted the arguments would keep running, and runToEnd would then give
        // -1 after its wait, so a wrong acceptance fails here and does not hang the test.
        QCOMPARE(runToEnd(arguments, &output), 2);
        QVERIFY2(output.contains(why), qPrintable(output));
    }

    void servesHttpsWithTheGivenCertificate()
    {
        ServiceProcess service(
            {}, {QStringLiteral("--tls-cert"), QStringLiteral(AURELO_TLS_DATA "/selfsigned.crt"),
                 QStringLiteral("--tls-key"), QStringLiteral(AURELO_TLS_DATA "/selfsigned.key")});
        QVERIFY2(service.start(), qPrintable(service.output()));
        QVERIFY(service.output().contains(QLatin1String("listening on https://")));
        // The last argument makes the exchange use TLS; the same request without it, further down,
        // goes out as plain http.
        const HttpAnswer answer =
            exchange(service.port(), httpRequest("GET", "/api/health", {}), true);
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.success());
        // Plain http on a TLS port gets no answer.
        QCOMPARE(exchange(service.port(), httpRequest("GET", "/api/health", {})).status, 0);
    }

    // A suite is taken only if it has both properties. AES256-GCM-SHA384 is AEAD but uses RSA key
    // exchange, without forward secrecy; ECDHE-RSA-AES128-SHA has forward secrecy but uses CBC.
    // All six suites authenticate with RSA, so the test certificate needs an RSA key, or the two
    // `true` rows fail.
    void offersOnlyForwardSecretAeadSuites_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::addColumn<bool>("taken");
        QTest::newRow("RSA key exchange, CBC") << QStringLiteral("AES128-SHA") << false;
        QTest::newRow("RSA key exchange, GCM") << QStringLiteral("AES256-GCM-SHA384") << false;
        QTest::newRow("ECDHE, CBC") << QStringLiteral("ECDHE-RSA-AES128-SHA") << false;
        QTest::newRow("ECDHE, CBC-SHA256") << QStringLiteral("ECDHE-RSA-AES128-SHA256") << false;
        QTest::newRow("ECDHE, GCM") << QStringLiteral("ECDHE-RSA-AES128-GCM-SHA256") << true;
        QTest::newRow("ECDHE, ChaCha20") << QStringLiteral("ECDHE-RSA-CHACHA20-POLY1305") << true;
    }
    void offersOnlyForwardSecretAeadSuites()
    {
        QFETCH(QString, cipher);
        QFETCH(bool, taken);
        ServiceProcess service(
            {}, {QStringLiteral("--tls-cert"), QStringLiteral(AURELO_TLS_DATA "/selfsigned.crt"),
                 QStringLiteral("--tls-key"), QStringLiteral(AURELO_TLS_DATA "/selfsigned.key")});
        QVERIFY2(service.start(), qPrintable(service.output()));
        const QSslCipher offered(cipher);
        // A name the local TLS library does not know gives a null cipher. Without this check a
        // refused row could pass because the client had nothing to offer.
        QVERIFY2(!offered.isNull(), "the test's TLS library cannot offer this suite");
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // TLS 1.3 has its own suites, apart from the ones named in the rows, so the protocol is
        // held at 1.2 for the chosen suite to decide the handshake.
        configuration.setProtocol(QSsl::TlsV1_2);
        configuration.setCiphers({offered});
        // The certificate is self-signed. With verification on, the handshake would fail whatever
        // the suite.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        QSslSocket socket;
        socket.setSslConfiguration(configuration);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), service.port());
        QCOMPARE(socket.waitForEncrypted(5000), taken);
        if (taken)
            QCOMPARE(socket.sessionCipher().name(), cipher);

        // TLS 1.3 as it comes.
        QSslSocket modern;
        modern.setPeerVerifyMode(QSslSocket::VerifyNone);
        // This runs after the refused rows too, and so also shows that the service still takes
        // connections after a failed handshake.
        modern.connectToHostEncrypted(QStringLiteral("127.0.0.1"), service.port());
        QVERIFY(modern.waitForEncrypted(5000));
        QCOMPARE(modern.sessionProtocol(), QSsl::TlsV1_3);
    }

    void theUnitAllowsManyConnections()
    {
        QFile unit(QStringLiteral(AURELO_SERVICE_UNIT));
        QVERIFY2(unit.open(QIODevice::ReadOnly), AURELO_SERVICE_UNIT);
        // Stays 0 when the unit has no such line, which fails the check at the end. If the line is
        // repeated, the last one counts.
        qint64 limit = 0;
        for (const QByteArray &line : unit.readAll().split('\n')) {
            // sizeof counts the closing null as well, so 13 - 1 = 12 characters are cut and
            // "LimitNOFILE=65536" leaves "65536". A value that is not a plain number, such as
            // "infinity", parses as 0 and fails.
            if (line.startsWith("LimitNOFILE="))
                limit = line.mid(int(sizeof "LimitNOFILE=") - 1).trimmed().toLongLong();
        }
        // A systemd service otherwise gets a soft limit of 1,024 descriptors.
        QVERIFY2(limit >= 65536, qPrintable(QString::number(limit)));
    }

    void saysWhereTheCodesGo()
    {
        ServiceProcess service;
        QVERIFY2(service.start(), qPrintable(service.output()));
        QVERIFY(service.output().contains(QLatin1String("no mail relay configured")));
        QVERIFY(service.output().contains(service.dataDir() + QStringLiteral("/data/outbox")));
        service.post("/auth/register/send-code",
                     {{QStringLiteral("email"), QStringLiteral("alice@example.com")}});
        const QString code = service.latestCode(QStringLiteral("alice@example.com"));
        // Also stops the test here if no code was found, before an empty one is used to register.
        QCOMPARE(code.size(), 6);
        const HttpAnswer made = service.post(
            "/auth/register", {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                               {QStringLiteral("password"), QStringLiteral("password-a")},
                               {QStringLiteral("code"), code}});
        QCOMPARE(made.status, 200);
        // The service is stopped before its output is searched, so lines printed during shutdown
        // are covered too.
        QCOMPARE(service.terminate(), 0);
        // The code is printed for the operator; the password and the tokens never are.
        QVERIFY(service.output().contains(QStringLiteral("code ") + code));
        QVERIFY(!service.output().contains(QLatin1String("password-a")));
        // An empty token would fail this check, since every string contains the empty one; a
        // registration answer without tokens cannot slip through.
        QVERIFY(!service.output().contains(ServiceProcess::accessToken(made)));
        QVERIFY(!service.output().contains(ServiceProcess::refreshToken(made)));
    }

    void stopsOnSigtermAfterTheRequestUnderWay()
    {
        // A costly hash keeps the sign-in under way while the signal comes.
        ServiceProcess service({}, {QStringLiteral("--password-cost"), QStringLiteral("4:256")});
        QVERIFY2(service.start(), qPrintable(service.output()));
        QVERIFY(
            service
                .registerAccount(QStringLiteral("alice@example.com"), QStringLiteral("password-a"))
                .success());

        // Nothing is ever written to this socket. The exit code 0 below shows that such a
        // connection does not keep the service from stopping.
        QTcpSocket idle; // a kept-alive connection waiting for its next request
        idle.connectToHost(QStringLiteral("127.0.0.1"), service.port());
        QVERIFY(idle.waitForConnected(5000));

        QTcpSocket busy;
        busy.connectToHost(QStringLiteral("127.0.0.1"), service.port());
        QVERIFY(busy.waitForConnected(5000));
        busy.write(httpRequest("POST", "/api/auth/login",
                               "{\"email\":\"alice@example.com\",\"password\":\"password-a\"}"));
        QVERIFY(busy.waitForBytesWritten(5000));
        // Gives the request time to be read before the signal; the hash then takes about a second,
        // so the signal comes while it is under way. (Nothing the service shows marks the moment.)
        QTest::qWait(100);
        // The service has ended once this returns, so the answer read below was sent before the
        // process exited.
        QCOMPARE(service.terminate(), 0);
        QByteArray answer;
        // The wait fails when the service's side has closed and nothing more comes, or after five
        // silent seconds. The read after the loop takes whatever is still buffered.
        while (busy.waitForReadyRead(5000))
            answer += busy.readAll();
        answer += busy.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        QVERIFY(answer.contains("accessToken"));
        QVERIFY(service.output().contains(QLatin1String("stopped")));
    }
};

QTEST_GUILESS_MAIN(TestServiceProcess)
#include "tst_serviceprocess.moc"
