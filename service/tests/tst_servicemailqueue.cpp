// Mail through a relay of our own that goes down and comes back: a request never waits on it,
// never tells by its answer whether an address has an account, and its mail arrives once the
// relay is back, after a restart too.
#include "FakeSmtpRelay.h"
#include "ServiceProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace std::chrono_literals;

namespace {

const QString alice = QStringLiteral("alice@example.com");
const QString ghost = QStringLiteral("ghost@example.com");
const QString password = QStringLiteral("correct horse");
// A request answers in well under this, whatever the relay does.
constexpr qint64 promptMs = 1000;

QJsonObject emailOnly(const QString &email)
{
    return {{QStringLiteral("email"), email}};
}

QString codeIn(const QByteArray &mail)
{
    static const QRegularExpression code(QStringLiteral("验证码是 (\\d{6})"));
    return code.match(QString::fromUtf8(mail)).captured(1);
}

} // namespace

class TestServiceMailQueue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<FakeSmtpRelay> m_relay;
    std::unique_ptr<ServiceProcess> m_service;

    // The mails the relay has taken for `email`, waiting at most `limit` for there to be `count`.
    QList<QByteArray> awaitMails(const QString &email, qsizetype count,
                                 std::chrono::milliseconds limit)
    {
        QDeadlineTimer deadline(limit);
        QList<QByteArray> mails = m_relay->mailsTo(email.toUtf8());
        while (mails.size() < count && !deadline.hasExpired()) {
            QThread::msleep(20);
            mails = m_relay->mailsTo(email.toUtf8());
        }
        return mails;
    }

    // Registers alice with the code the relay received.
    bool registerAlice()
    {
        if (m_service->post("/auth/register/send-code", emailOnly(alice)).status != 200)
            return false;
        const QList<QByteArray> mails = awaitMails(alice, 1, 5s);
        if (mails.isEmpty())
            return false;
        return m_service
                   ->post("/auth/register", {{QStringLiteral("email"), alice},
                                             {QStringLiteral("password"), password},
                                             {QStringLiteral("code"), codeIn(mails.last())}})
                   .status == 200;
    }

    // forgot-password for `email`, timed.
    HttpAnswer forgot(const QString &email, qint64 *elapsedMs)
    {
        QElapsedTimer timer;
        timer.start();
        HttpAnswer answer = m_service->post("/auth/forgot-password", emailOnly(email));
        *elapsedMs = timer.elapsed();
        return answer;
    }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_relay = std::make_unique<FakeSmtpRelay>();
        m_service = std::make_unique<ServiceProcess>(
            m_database->url(),
            QStringList{QStringLiteral("--smtp-url"), QString::fromLatin1(m_relay->url()),
                        QStringLiteral("--smtp-from"),
                        QStringLiteral("Aurelo <no-reply@example.com>")});
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        QVERIFY2(registerAlice(), qPrintable(m_service->output()));
    }

    void cleanup()
    {
        m_service.reset();
        m_relay.reset();
        m_database.reset();
    }

    void forgotPasswordAnswersAlikeWhileTheRelayIsDown()
    {
        m_relay->stop();
        m_service->advanceClock(61s); // past the limit on codes per address
        qint64 known = 0;
        qint64 unknown = 0;
        const HttpAnswer forAlice = forgot(alice, &known);
        const HttpAnswer forGhost = forgot(ghost, &unknown);
        QCOMPARE(forAlice.status, 200);
        QCOMPARE(forGhost.status, 200);
        QCOMPARE(forAlice.body, forGhost.body);
        QVERIFY2(known < promptMs && unknown < promptMs,
                 qPrintable(QStringLiteral("%1 ms and %2 ms").arg(known).arg(unknown)));

        // Back up, the relay gets alice's code (and nothing for the address without an account),
        // and the code resets the password.
        QThread::msleep(1500);
        QVERIFY(m_relay->start());
        const QList<QByteArray> mails = awaitMails(alice, 2, 15s);
        QCOMPARE(mails.size(), 2);
        QVERIFY(QString::fromUtf8(mails.last()).contains(QStringLiteral("密码重置验证码")));
        QCOMPARE(m_relay->mailsTo(ghost.toUtf8()).size(), 0);
        QCOMPARE(m_service
                     ->post("/auth/reset-password", {{QStringLiteral("email"), alice},
                                                     {QStringLiteral("code"), codeIn(mails.last())},
                                                     {QStringLiteral("password"),
                                                      QStringLiteral("a new password")}})
                     .status,
                 200);
        QVERIFY(m_service->waitForMailQueue(5s));
        // Delivered once: it is not sent again.
        QThread::msleep(1500);
        QCOMPARE(m_relay->mailsTo(alice.toUtf8()).size(), 2);
    }

    void aRegistrationCodeWaitsOutARestart()
    {
        m_relay->stop();
        const QString bob = QStringLiteral("bob@example.com");
        QCOMPARE(m_service->post("/auth/register/send-code", emailOnly(bob)).status, 200);
        QCOMPARE(m_service->terminate(), 0);
        QCOMPARE(m_service->queuedMails(), 1);

        QVERIFY(m_relay->start());
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        const QList<QByteArray> mails = awaitMails(bob, 1, 10s);
        QCOMPARE(mails.size(), 1);
        QCOMPARE(m_service
                     ->post("/auth/register", {{QStringLiteral("email"), bob},
                                               {QStringLiteral("password"), password},
                                               {QStringLiteral("code"), codeIn(mails.first())}})
                     .status,
                 200);
        QVERIFY(m_service->waitForMailQueue(5s));
    }
};

QTEST_GUILESS_MAIN(TestServiceMailQueue)
#include "tst_servicemailqueue.moc"
