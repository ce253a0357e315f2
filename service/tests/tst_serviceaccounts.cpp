// Accounts over HTTP against the real service: registration with a mailed code, sign-in,
// renewal with rotation and reuse detection, password reset, deletion, and the rate limits.
#include "ServiceProcess.h"

#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString alice = QStringLiteral("alice@example.com");
const QString password = QStringLiteral("correct horse");

QJsonObject object(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    QJsonObject out;
    for (const auto &[name, value] : members)
        out.insert(QLatin1String(name), value);
    return out;
}
} // namespace

class TestServiceAccounts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;

    HttpAnswer login(const QString &email, const QString &secret,
                     const QByteArray &client = "10.0.0.1")
    {
        return m_service->post("/auth/login", object({{"email", email}, {"password", secret}}), {},
                               client);
    }
    HttpAnswer pull(const QString &token) { return m_service->post("/sync/pull", {}, token); }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_service = std::make_unique<ServiceProcess>(m_database->url());
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
    }

    void cleanup()
    {
        m_service.reset();
        m_database.reset();
    }

    void registersWithTheMailedCode()
    {
        const HttpAnswer sent = m_service->post(
            "/auth/register/send-code", object({{"email", QStringLiteral(" Alice@Example.COM ")}}));
        QCOMPARE(sent.status, 200);
        QVERIFY(sent.success());
        // No relay is configured: the answer says the mail is in the outbox.
        QCOMPARE(sent.data().value(QLatin1String("keptInOutbox")), QJsonValue(true));
        const QString code = m_service->latestCode(alice);
        QCOMPARE(code.size(), 6);

        const HttpAnswer made =
            m_service->post("/auth/register", object({{"email", alice},
                                                      {"password", password},
                                                      {"code", code},
                                                      {"displayName", QStringLiteral("小爱")}}));
        QCOMPARE(made.status, 200);
        const QJsonObject user = made.data()[QLatin1String("user")].toObject();
        QCOMPARE(user[QLatin1String("email")].toString(), alice);
        QCOMPARE(user[QLatin1String("displayName")].toString(), QStringLiteral("小爱"));
        QVERIFY(!user[QLatin1String("id")].toString().isEmpty());
        const QString access = ServiceProcess::accessToken(made);
        QVERIFY(access.size() >= 40);
        QVERIFY(ServiceProcess::refreshToken(made) != access);
        QCOMPARE(pull(access).status, 200);

        // The code was used up.
        const HttpAnswer again = m_service->post(
            "/auth/register", object({{"email", alice}, {"password", password}, {"code", code}}));
        QCOMPARE(again.status, 400);
        QVERIFY(!again.success());
        QVERIFY(!again.error().isEmpty());
    }

    void refusesAWrongCodeAndBoundsTheAttempts()
    {
        m_service->post("/auth/register/send-code", object({{"email", alice}}));
        const QString code = m_service->latestCode(alice);
        const QString wrong =
            code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        for (int i = 0; i < 5; ++i) {
            const HttpAnswer tried = m_service->post(
                "/auth/register",
                object({{"email", alice}, {"password", password}, {"code", wrong}}));
            QCOMPARE(tried.status, 400);
        }
        // After five wrong tries even the right code is no good.
        const HttpAnswer right = m_service->post(
            "/auth/register", object({{"email", alice}, {"password", password}, {"code", code}}));
        QCOMPARE(right.status, 400);
        QCOMPARE(login(alice, password).status, 400);
    }

    void aCodeExpires()
    {
        m_service->post("/auth/register/send-code", object({{"email", alice}}));
        const QString code = m_service->latestCode(alice);
        m_service->advanceClock(11min);
        const HttpAnswer late = m_service->post(
            "/auth/register", object({{"email", alice}, {"password", password}, {"code", code}}));
        QCOMPARE(late.status, 400);
    }

    void aTakenAddressGetsANoticeNotACode()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        m_service->advanceClock(2min);
        const HttpAnswer sent =
            m_service->post("/auth/register/send-code", object({{"email", alice}}));
        QCOMPARE(sent.status, 200); // the same answer as for a new address
        QCOMPARE(sent.body, m_service->post("/auth/register/send-code",
                                            object({{"email", QStringLiteral("new@example.com")}}))
                                .body);
        QCOMPARE(m_service->mailCount(alice), 2);
        QVERIFY(m_service->latestCode(alice).isEmpty());
    }

    void signsInWithThePasswordOnly()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        const HttpAnswer in = login(QStringLiteral("  ALICE@example.com"), password);
        QCOMPARE(in.status, 200);
        QCOMPARE(in.data()[QLatin1String("user")].toObject()[QLatin1String("email")].toString(),
                 alice);
        QCOMPARE(pull(ServiceProcess::accessToken(in)).status, 200);

        const HttpAnswer wrong = login(alice, QStringLiteral("correct horse "));
        QCOMPARE(wrong.status, 400); // 401 belongs to access tokens
        QCOMPARE(wrong.error(), QStringLiteral("邮箱或密码错误"));
        QCOMPARE(login(QStringLiteral("nobody@example.com"), password).error(), wrong.error());
    }

    void anAccessTokenLastsFifteenMinutes()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const QString access = ServiceProcess::accessToken(made);
        m_service->advanceClock(14min);
        QCOMPARE(pull(access).status, 200);
        m_service->advanceClock(2min);
        const HttpAnswer expired = pull(access);
        QCOMPARE(expired.status, 401);
        QVERIFY(!expired.error().isEmpty());

        const HttpAnswer renewed = m_service->post(
            "/auth/refresh", object({{"refreshToken", ServiceProcess::refreshToken(made)}}));
        QCOMPARE(renewed.status, 200);
        QCOMPARE(pull(ServiceProcess::accessToken(renewed)).status, 200);
    }

    void renewalRotatesAndReuseRevokesTheFamily()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const QString firstRefresh = ServiceProcess::refreshToken(made);
        const HttpAnswer second =
            m_service->post("/auth/refresh", object({{"refreshToken", firstRefresh}}));
        QCOMPARE(second.status, 200);
        const QString secondAccess = ServiceProcess::accessToken(second);
        const QString secondRefresh = ServiceProcess::refreshToken(second);
        QVERIFY(secondRefresh != firstRefresh);
        QCOMPARE(pull(ServiceProcess::accessToken(made)).status, 401); // replaced
        QCOMPARE(pull(secondAccess).status, 200);

        // A second sign-in elsewhere is another family and survives.
        const HttpAnswer other = login(alice, password);

        // The first refresh token shown again: someone has a copy; the family ends.
        const HttpAnswer reused =
            m_service->post("/auth/refresh", object({{"refreshToken", firstRefresh}}));
        QCOMPARE(reused.status, 400);
        QCOMPARE(pull(secondAccess).status, 401);
        QCOMPARE(m_service->post("/auth/refresh", object({{"refreshToken", secondRefresh}})).status,
                 400);
        QCOMPARE(pull(ServiceProcess::accessToken(other)).status, 200);
        QCOMPARE(
            m_service->post("/auth/refresh", object({{"refreshToken", QStringLiteral("made-up")}}))
                .status,
            400);
    }

    // Signing out ends the whole family of its refresh token at once, the access token too, and
    // nothing of another sign-in; asked again, it answers the same.
    void signingOutEndsTheSession()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const HttpAnswer renewed = m_service->post(
            "/auth/refresh", object({{"refreshToken", ServiceProcess::refreshToken(made)}}));
        QCOMPARE(renewed.status, 200);
        const HttpAnswer other = login(alice, password);
        QCOMPARE(pull(ServiceProcess::accessToken(renewed)).status, 200);

        const QJsonObject signOut =
            object({{"refreshToken", ServiceProcess::refreshToken(renewed)}});
        QCOMPARE(m_service->post("/auth/logout", signOut).status, 200);
        QCOMPARE(pull(ServiceProcess::accessToken(renewed)).status, 401);
        QCOMPARE(m_service->post("/auth/refresh", signOut).status, 400);
        QCOMPARE(pull(ServiceProcess::accessToken(other)).status, 200);

        // Again, with a spent token of that family, and with one nobody issued.
        QCOMPARE(m_service->post("/auth/logout", signOut).status, 200);
        QCOMPARE(m_service
                     ->post("/auth/logout",
                            object({{"refreshToken", ServiceProcess::refreshToken(made)}}))
                     .status,
                 200);
        QCOMPARE(
            m_service->post("/auth/logout", object({{"refreshToken", QStringLiteral("made-up")}}))
                .status,
            200);
        QCOMPARE(pull(ServiceProcess::accessToken(other)).status, 200);
    }

    void resetsThePasswordWithACode()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        m_service->advanceClock(2min);
        QCOMPARE(m_service->post("/auth/forgot-password", object({{"email", alice}})).status, 200);
        const QString code = m_service->latestCode(alice);
        QCOMPARE(code.size(), 6);
        const QString fresh = QStringLiteral("battery staple");
        QCOMPARE(m_service
                     ->post("/auth/reset-password", object({{"email", alice},
                                                            {"code", code},
                                                            {"password", QStringLiteral("short")}}))
                     .status,
                 400);
        const HttpAnswer reset =
            m_service->post("/auth/reset-password",
                            object({{"email", alice}, {"code", code}, {"password", fresh}}));
        QCOMPARE(reset.status, 200);
        QCOMPARE(login(alice, password).status, 400);
        QCOMPARE(login(alice, fresh).status, 200);
        // Sessions from before the reset are over.
        QCOMPARE(pull(ServiceProcess::accessToken(made)).status, 401);
        QCOMPARE(m_service
                     ->post("/auth/reset-password",
                            object({{"email", alice}, {"code", code}, {"password", password}}))
                     .status,
                 400);
    }

    void forgotPasswordSaysTheSameForUnknownAddresses()
    {
        const HttpAnswer unknown = m_service->post(
            "/auth/forgot-password", object({{"email", QStringLiteral("ghost@example.com")}}));
        QCOMPARE(unknown.status, 200);
        QCOMPARE(m_service->mailCount(QStringLiteral("ghost@example.com")), 0);
    }

    void deletingTheAccountRemovesEverything()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const QString access = ServiceProcess::accessToken(made);
        const QByteArray entries =
            R"({"entries":[{"entryDate":"2025-03-01","score":6,"note":"x","tagNames":[],"deleted":false}]})";
        QCOMPARE(m_service->call("POST", "/sync/push", entries, access).status, 200);
        QCOMPARE(m_service->call("DELETE", "/account", {}, {}).status, 401);
        QCOMPARE(m_service->call("DELETE", "/account", {}, access).status, 200);
        QCOMPARE(pull(access).status, 401);
        QCOMPARE(m_service
                     ->post("/auth/refresh",
                            object({{"refreshToken", ServiceProcess::refreshToken(made)}}))
                     .status,
                 400);
        QCOMPARE(login(alice, password).status, 400);

        // The address can register again, with an empty journal.
        m_service->advanceClock(2min);
        const HttpAnswer again = m_service->registerAccount(alice, password);
        QCOMPARE(again.status, 200);
        QCOMPARE(pull(ServiceProcess::accessToken(again))
                     .data()[QLatin1String("entries")]
                     .toArray()
                     .size(),
                 0);
    }

    void limitsCodesPerAddressAndPerClient()
    {
        QCOMPARE(m_service->post("/auth/register/send-code", object({{"email", alice}})).status,
                 200);
        const HttpAnswer soon =
            m_service->post("/auth/register/send-code", object({{"email", alice}}));
        QCOMPARE(soon.status, 429);
        QVERIFY(soon.header("retry-after").toInt() > 0);
        QCOMPARE(m_service->mailCount(alice), 1);
        m_service->advanceClock(61s);
        QCOMPARE(m_service->post("/auth/register/send-code", object({{"email", alice}})).status,
                 200);

        // One client asking for many addresses: 30 an hour.
        int refused = 0;
        for (int i = 0; i < 32; ++i) {
            const QString address = QStringLiteral("user%1@example.com").arg(i);
            refused +=
                m_service
                    ->post("/auth/register/send-code", object({{"email", address}}), {}, "10.9.9.9")
                    .status == 429;
        }
        QCOMPARE(refused, 2);
        QCOMPARE(m_service
                     ->post("/auth/register/send-code",
                            object({{"email", QStringLiteral("other@example.com")}}), {},
                            "10.9.9.10")
                     .status,
                 200);
    }

    void limitsFailedSignIns()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(login(alice, QStringLiteral("guess %1").arg(i),
                           QByteArray("10.1.0.") + QByteArray::number(i))
                         .status,
                     400);
        // Locked for this account from any address, even with the right password ...
        const HttpAnswer locked = login(alice, password, "10.2.0.1");
        QCOMPARE(locked.status, 429);
        QVERIFY(!locked.error().isEmpty());
        // ... until the window has passed.
        m_service->advanceClock(16min);
        QCOMPARE(login(alice, password, "10.2.0.1").status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServiceAccounts)
#include "tst_serviceaccounts.moc"
