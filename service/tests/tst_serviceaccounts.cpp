// Accounts over HTTP against the real service: registration with a mailed code, sign-in,
// renewal with rotation and reuse detection, password reset, deletion, and the rate limits.
#include "ServiceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {
// Written trimmed and in lower case, the form the service answers with, so it can be compared with
// replies and used to look up mail even where a test typed the address differently.
const QString alice = QStringLiteral("alice@example.com");
// Meets the password rules tested in refusesWeakPasswords: 13 characters with a space inside.
// Where a request carrying it is refused, the reason therefore lies elsewhere, in the code, the
// address or the throttle.
const QString password = QStringLiteral("correct horse");

// Builds a request body from name and value pairs in one expression. Names are read as Latin-1,
// and a name given twice keeps its last value, because QJsonObject::insert replaces.
QJsonObject object(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    QJsonObject out;
    for (const auto &[name, value] : members)
        out.insert(QLatin1String(name), value);
    return out;
}
} // namespace

// Each test function, and each data row of one, runs between its own init() and cleanup(), so
// accounts, mails and throttle counts do not carry over. Time limits are crossed with
// advanceClock() instead of sleeping; steps that advance the clock are part of what a test needs,
// not padding.
class TestServiceAccounts : public QObject
{
    Q_OBJECT

private:
    // Declared before m_service so that it is also destroyed after it: the service is started on
    // this database's URL and must not outlive it.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;

    HttpAnswer login(const QString &email, const QString &secret,
                     const QByteArray &client = "10.0.0.1")
    {
        return m_service->post("/auth/login", object({{"email", email}, {"password", secret}}), {},
                               client);
    }
    // Serves as the probe for an access token: 200 means the token is accepted, 401 that it has
    // expired, was replaced or was revoked.
    HttpAnswer pull(const QString &token) { return m_service->post("/sync/pull", {}, token); }

private Q_SLOTS:
    void init()
    {
        // The database comes first because the service needs its URL, and it is checked before the
        // service is built on it.
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_service = std::make_unique<ServiceProcess>(m_database->url());
        // A failed check returns from init(), and Qt Test then does not run the test function, so
        // tests can rely on a started service.
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
    }

    void cleanup()
    {
        // Service first, database second: in the other order the service would still be there
        // while its database is taken away.
        m_service.reset();
        m_database.reset();
    }

    void registersWithTheMailedCode()
    {
        // Spaces and capitals are typed on purpose. The code is then looked up under the plain
        // lower-case address, which works only if the service normalizes what it was sent.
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
        // Registration signs the user in as well: the answer already carries an access and a
        // refresh token, and the access token is good for a pull without a login in between.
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
        // The guess must differ from the real code, which may itself be 000000. In that case
        // 111111 is sent; without this choice the test would fail on rare runs.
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
        // No account may have come out of the six refused registrations, so the password that was
        // sent with them cannot sign in.
        QCOMPARE(login(alice, password).status, 400);
    }

    void aCodeExpires()
    {
        m_service->post("/auth/register/send-code", object({{"email", alice}}));
        const QString code = m_service->latestCode(alice);
        // Eleven minutes is past the life of a code. The code itself is right and unused, so its
        // age is the only thing left to refuse it for.
        m_service->advanceClock(11min);
        const HttpAnswer late = m_service->post(
            "/auth/register", object({{"email", alice}, {"password", password}, {"code", code}}));
        QCOMPARE(late.status, 400);
    }

    void aTakenAddressGetsANoticeNotACode()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        // Registering has just mailed a code to this address, and a second request within the same
        // minute would be answered 429, as limitsCodesPerAddressAndPerClient shows. Other tests
        // advance two minutes after registering for the same reason.
        m_service->advanceClock(2min);
        const HttpAnswer sent =
            m_service->post("/auth/register/send-code", object({{"email", alice}}));
        QCOMPARE(sent.status, 200); // the same answer as for a new address
        // The whole body is compared, not just the status: any difference from the answer for a
        // new address would tell the caller that alice has an account.
        QCOMPARE(sent.body, m_service->post("/auth/register/send-code",
                                            object({{"email", QStringLiteral("new@example.com")}}))
                                .body);
        // One mail from registering and one notice. The newest holds no code, which is why
        // latestCode() comes back empty although the first mail had one.
        QCOMPARE(m_service->mailCount(alice), 2);
        QVERIFY(m_service->latestCode(alice).isEmpty());
    }

    void signsInWithThePasswordOnly()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        // The address is normalized at sign-in as at registration. The password is not: below, the
        // same password with one space added at the end is refused.
        const HttpAnswer in = login(QStringLiteral("  ALICE@example.com"), password);
        QCOMPARE(in.status, 200);
        QCOMPARE(in.data()[QLatin1String("user")].toObject()[QLatin1String("email")].toString(),
                 alice);
        QCOMPARE(pull(ServiceProcess::accessToken(in)).status, 200);

        const HttpAnswer wrong = login(alice, QStringLiteral("correct horse "));
        QCOMPARE(wrong.status, 400); // 401 belongs to access tokens
        QCOMPARE(wrong.error(), QStringLiteral("邮箱或密码错误"));
        // An unknown address and a wrong password must give the same text, or sign-in would reveal
        // which addresses have accounts.
        QCOMPARE(login(QStringLiteral("nobody@example.com"), password).error(), wrong.error());
    }

    void anAccessTokenLastsFifteenMinutes()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const QString access = ServiceProcess::accessToken(made);
        // The two steps add up: at 14 minutes the token still works, at 14 + 2 = 16 it has
        // expired. That brackets the fifteen minutes without depending on the exact second.
        m_service->advanceClock(14min);
        QCOMPARE(pull(access).status, 200);
        m_service->advanceClock(2min);
        const HttpAnswer expired = pull(access);
        QCOMPARE(expired.status, 401);
        QVERIFY(!expired.error().isEmpty());

        // The refresh token from registration outlives the access token, so at 16 minutes it can
        // still be traded for a new pair without the password.
        const HttpAnswer renewed = m_service->post(
            "/auth/refresh", object({{"refreshToken", ServiceProcess::refreshToken(made)}}));
        QCOMPARE(renewed.status, 200);
        QCOMPARE(pull(ServiceProcess::accessToken(renewed)).status, 200);
    }

    // A family is the chain of tokens that starts at one sign-in. Here the first chain is
    // registration, then one renewal; the later login starts a second chain. Showing the spent
    // first token again must end the first chain, including its newest tokens, and leave the
    // second alone.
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
        // This token was accepted a few lines up and the clock was not advanced since, so the 401
        // comes from the reuse and not from expiry.
        QCOMPARE(pull(secondAccess).status, 401);
        // The newest refresh token goes too. Otherwise whoever holds it could carry on the chain
        // that was just ended.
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
        // Renewing once before signing out gives the family a spent token, the one from
        // registration, which is used further down to sign out again.
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const HttpAnswer renewed = m_service->post(
            "/auth/refresh", object({{"refreshToken", ServiceProcess::refreshToken(made)}}));
        QCOMPARE(renewed.status, 200);
        const HttpAnswer other = login(alice, password);
        QCOMPARE(pull(ServiceProcess::accessToken(renewed)).status, 200);

        // The same body serves for logout and for refresh, so the refusal to renew is shown for
        // exactly the token that was signed out.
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
        // Checked again after the repeats: signing out with a spent or unknown token answers 200
        // but must not touch the other sign-in.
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
        // The code is right and the password too short. The code must survive this refusal, since
        // the next request succeeds with it.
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
        // The password sent here was good enough at registration, so what is refused is the code,
        // used up by the reset above.
        QCOMPARE(m_service
                     ->post("/auth/reset-password",
                            object({{"email", alice}, {"code", code}, {"password", password}}))
                     .status,
                 400);
    }

    void forgotPasswordSaysTheSameForUnknownAddresses()
    {
        // The status is the one a known address gets; only the outbox tells the two apart, and it
        // must hold nothing for an address without an account.
        const HttpAnswer unknown = m_service->post(
            "/auth/forgot-password", object({{"email", QStringLiteral("ghost@example.com")}}));
        QCOMPARE(unknown.status, 200);
        QCOMPARE(m_service->mailCount(QStringLiteral("ghost@example.com")), 0);
    }

    void deletingTheAccountRemovesEverything()
    {
        const HttpAnswer made = m_service->registerAccount(alice, password);
        const QString access = ServiceProcess::accessToken(made);
        // One entry that is not marked deleted goes in first, so that the empty pull at the end
        // shows the old journal was not handed to the new account.
        const QByteArray entries =
            R"({"entries":[{"entryDate":"2025-03-01","score":6,"note":"x","tagNames":[],"deleted":false}]})";
        QCOMPARE(m_service->call("POST", "/sync/push", entries, access).status, 200);
        // Without a token nothing is deleted: the next call still finds the account and deletes it
        // with the same access token.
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
        // A refused request must not mail: the count still stands at the one code sent before it.
        QCOMPARE(m_service->mailCount(alice), 1);
        m_service->advanceClock(61s);
        QCOMPARE(m_service->post("/auth/register/send-code", object({{"email", alice}})).status,
                 200);

        // One client asking for many addresses: 30 an hour.
        int refused = 0;
        for (int i = 0; i < 32; ++i) {
            const QString address = QStringLiteral("user%1@example.com").arg(i);
            // The comparison adds 1 for each 429. Of 32 requests 30 pass, so 2 are refused. Each
            // asks for a different address, which keeps the per-address wait out of the count.
            refused +=
                m_service
                    ->post("/auth/register/send-code", object({{"email", address}}), {}, "10.9.9.9")
                    .status == 429;
        }
        QCOMPARE(refused, 2);
        // The neighbouring client address has a count of its own and is not held back by 10.9.9.9.
        QCOMPARE(m_service
                     ->post("/auth/register/send-code",
                            object({{"email", QStringLiteral("other@example.com")}}), {},
                            "10.9.9.10")
                     .status,
                 200);
    }

    // Wrong passwords slow the account down instead of locking it: a few are free, then each
    // further try waits a second, doubling up to a minute, from any address; the owner's right
    // password gets in once the wait is over, and that ends the run.
    void slowsSignInsInsteadOfLockingOut()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        int address = 0;
        const auto from = [&address]() -> QByteArray {
            return "10.1.0." + QByteArray::number(++address);
        };
        // The five free tries: wrong, but answered at once with 400. The fifth failure starts the
        // first wait of one second.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(login(alice, QStringLiteral("guess %1").arg(i), from()).status, 400);
        // Each round makes one counted failure, which doubles the next wait: 1, 2, 4, 8, 16, 32,
        // and then 60 in place of 64. The second 60 shows that the wait stays at its ceiling.
        for (const int wait : {1, 2, 4, 8, 16, 32, 60, 60}) {
            // Too soon even for the right password; the answer says how long to wait.
            const HttpAnswer early = login(alice, password, from());
            QCOMPARE(early.status, 429);
            QCOMPARE(early.header("retry-after").toInt(), wait);
            QCOMPARE(early.error(), QStringLiteral("尝试次数过多，请 %1 秒后再试").arg(wait));
            // Half a second short, the account is still closed; half a second later the guess is
            // let through to the password check and gets 400. So the tries refused with 429
            // neither lengthen the wait nor count as failures. The margin also leaves room for the
            // time the requests themselves take.
            m_service->advanceClock(std::chrono::seconds(wait) - 500ms);
            QCOMPARE(login(alice, password, from()).status, 429);
            m_service->advanceClock(500ms);
            QCOMPARE(login(alice, QStringLiteral("guess"), from()).status, 400);
        }
        // The last guess of the loop started another wait. Its length is read from the answer, and
        // after it the right password gets in.
        const HttpAnswer early = login(alice, password, from());
        m_service->advanceClock(std::chrono::seconds(early.header("retry-after").toInt()));
        QCOMPARE(login(alice, password, from()).status, 200);
        // Signed in, the run is over: the free tries are back.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(login(alice, QStringLiteral("typo %1").arg(i), from()).status, 400);
        // Five typos have used up the free tries again, so even the right password must wait.
        QCOMPARE(login(alice, password, from()).status, 429);

        // A quiet quarter of an hour forgets a run too, and a reset ends it at once.
        m_service->advanceClock(15min);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(login(alice, QStringLiteral("again %1").arg(i), from()).status, 400);
        QCOMPARE(login(alice, password, from()).status, 429);
        m_service->advanceClock(2min);
        QCOMPARE(m_service->post("/auth/forgot-password", object({{"email", alice}})).status, 200);
        const QString fresh = QStringLiteral("battery staple");
        QCOMPARE(m_service
                     ->post("/auth/reset-password", object({{"email", alice},
                                                            {"code", m_service->latestCode(alice)},
                                                            {"password", fresh}}))
                     .status,
                 200);
        QCOMPARE(login(alice, fresh, from()).status, 200);
    }

    // Someone guessing without pause, from ever new addresses, waits as told each time: an hour
    // gives them about one try a minute, and the owner still gets in after one wait.
    void guessingStaysBoundedPerHour()
    {
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        int tried = 0;
        int address = 0;
        // Counts simulated time: only a told wait moves it on, so answered guesses cost nothing.
        // With waits kept exactly, 11 guesses are made by second 63, then one each 60 seconds up
        // to second 3543, which is 58 more. The next wait passes the hour, leaving 69.
        for (std::chrono::milliseconds spent{0}; spent < 1h;) {
            const HttpAnswer guess = login(alice, QStringLiteral("guess %1").arg(tried),
                                           "10.4." + QByteArray::number(address / 250) + '.' +
                                               QByteArray::number(address % 250 + 1));
            ++address;
            if (guess.status == 400) {
                ++tried;
                continue;
            }
            QCOMPARE(guess.status, 429);
            const std::chrono::seconds wait(guess.header("retry-after").toInt());
            // The lower bound also guards the loop: a 429 with a wait of 0 would leave the
            // simulated time where it is, and the loop would not end.
            QVERIFY(wait >= 1s && wait <= 60s);
            m_service->advanceClock(wait);
            spent += wait;
        }
        // 5 free, then 1 + 2 + … + 32 seconds for 6 more, then one a minute.
        QVERIFY2(tried >= 60 && tried <= 5 + 6 + 60, qPrintable(QString::number(tried)));
        HttpAnswer owner = login(alice, password, "10.5.0.1");
        // The loop ends after a served wait, so the owner may get in at once. If not, one wait of
        // at most a minute must be enough.
        if (owner.status == 429) {
            QVERIFY(owner.header("retry-after").toInt() <= 60);
            m_service->advanceClock(std::chrono::seconds(owner.header("retry-after").toInt()));
            owner = login(alice, password, "10.5.0.1");
        }
        QCOMPARE(owner.status, 200);
    }

    // One address trying many accounts is slowed down as well, on its own: other addresses
    // and the accounts it tried are not.
    void slowsOneClientTryingManyAccounts()
    {
        QCOMPARE(m_service->registerAccount(alice, password, "10.6.0.1").status, 200);
        // Ten accounts with one failure each: every account stays far below its own five free
        // tries, and only the address collects ten.
        for (int i = 0; i < 10; ++i) {
            const QString someone = QStringLiteral("user%1@example.com").arg(i);
            QCOMPARE(login(someone, password, "10.7.0.1").status, 400);
        }
        // The password is right and alice has no failures, so the wait of one second belongs to
        // the address.
        const HttpAnswer slowed = login(alice, password, "10.7.0.1");
        QCOMPARE(slowed.status, 429);
        QCOMPARE(slowed.header("retry-after").toInt(), 1);
        QCOMPARE(login(QStringLiteral("user0@example.com"), password, "10.7.0.2").status, 400);
        QCOMPARE(login(alice, password, "10.7.0.2").status, 200);
        m_service->advanceClock(1s);
        QCOMPARE(login(alice, password, "10.7.0.1").status, 200);
        // For an address, a success does not clear the run as it does for an account; otherwise
        // signing in to one's own account would buy fresh guesses at others. The next try is
        // therefore still told to wait.
        QCOMPARE(login(QStringLiteral("user9@example.com"), password, "10.7.0.1").status, 429);
        m_service->advanceClock(1s);
        QCOMPARE(login(QStringLiteral("user9@example.com"), password, "10.7.0.1").status, 400);
        // The right password was no failure: it gave its try back, so this is the eleventh.
        QCOMPARE(login(alice, password, "10.7.0.1").header("retry-after").toInt(), 2);
    }

    void theFreeTriesAreASetting()
    {
        // Replaces the service that init() started with one that has other arguments, on the same
        // database. The new object is built first, then the assignment destroys the old one, and
        // only after that is the new one started.
        m_service = std::make_unique<ServiceProcess>(
            m_database->url(),
            QStringList{QStringLiteral("--sign-in-free-tries"), QStringLiteral("2")});
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        QCOMPARE(m_service->registerAccount(alice, password).status, 200);
        QCOMPARE(login(alice, QStringLiteral("guess 1"), "10.11.0.1").status, 400);
        QCOMPARE(login(alice, QStringLiteral("guess 2"), "10.11.0.2").status, 400);
        // The third try, with the right password, meets the first wait of one second, where the
        // default setting would have let it in.
        QCOMPARE(login(alice, password, "10.11.0.3").header("retry-after").toInt(), 1);
    }

    // Tries that arrive together each claim their place before the password is hashed, so no
    // more of them are hashed than the throttle lets through, however many workers run.
    void triesAtOnceCannotPassTheThrottle_data()
    {
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("addresses");
        QTest::addColumn<QString>("threads");
        // With one address both the address and the account limit apply. With 300 addresses each
        // sends a single try, so the account's limit alone has to hold, and 64 workers let many
        // tries run side by side.
        QTest::newRow("60 from one address") << 60 << 1 << QStringLiteral("4");
        QTest::newRow("300 from 300 addresses, 64 workers") << 300 << 300 << QStringLiteral("64");
    }
    void triesAtOnceCannotPassTheThrottle()
    {
        QFETCH(int, tries);
        QFETCH(int, addresses);
        QFETCH(QString, threads);
        m_service = std::make_unique<ServiceProcess>(
            m_database->url(), QStringList{QStringLiteral("--threads"), threads});
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        QCOMPARE(m_service->registerAccount(alice, password, "10.8.0.1").status, 200);

        // Read before the threads start, so that they share a plain number and do not call into
        // m_service at the same time.
        const quint16 port = m_service->port();
        const QByteArray body = R"({"email":"alice@example.com","password":"not the one"})";
        // Sized in advance, with each thread writing to its own element: no lock is needed and no
        // growth can move the elements under another thread.
        std::vector<HttpAnswer> answers(static_cast<std::size_t>(tries));
        std::atomic<int> ready = 0;
        QElapsedTimer clock;
        // Started before the first request, so the measured time covers the whole period in which
        // the service can have let waits run out.
        clock.start();
        {
            std::vector<std::thread> senders;
            for (int i = 0; i < tries; ++i) {
                // The index is captured by value because the loop changes it while threads run;
                // the rest is shared by reference and outlives the threads, which are joined
                // below.
                senders.emplace_back([&, i] {
                    // Division and remainder go from left to right: with 300 addresses, number 299
                    // becomes 10.9.1.50. With one address every sender is 10.9.0.1.
                    const QByteArray client = "10.9." + QByteArray::number(i % addresses / 250) +
                                              '.' + QByteArray::number(i % addresses % 250 + 1);
                    // A starting line: each thread reports in and spins until all have, so the
                    // requests leave as close together as possible instead of in the order the
                    // threads were created.
                    ++ready;
                    while (ready < tries)
                        std::this_thread::yield();
                    answers[std::size_t(i)] =
                        exchange(port, httpRequest("POST", "/api/auth/login", body, {},
                                                   {{"X-Forwarded-For", client}}));
                });
            }
            // Joined before the vector goes out of scope, since destroying a thread that is still
            // joinable ends the program. The checks wait until afterwards too, because a failed
            // QVERIFY2 returns from the function.
            for (std::thread &sender : senders)
                sender.join();
        }
        const qint64 elapsedMs = clock.elapsed();
        int hashed = 0;
        for (const HttpAnswer &answer : answers) {
            QVERIFY2(answer.status == 400 || answer.status == 429, answer.body.constData());
            // A 400 means the password was looked at and found wrong; a 429 was turned away by the
            // throttle before that.
            hashed += answer.status == 400;
        }
        // Five free tries; the clock runs on meanwhile, and each wait that passed lets one more.
        int allowed = 5;
        // Steps through the moments at which a wait has run out, counted from the start: 1000,
        // 3000, 7000, 15000 ms and so on. A run of 3500 ms passes the first two, so 5 + 2 = 7
        // hashed tries are allowed.
        for (qint64 waited = 1000; waited <= elapsedMs; waited = waited * 2 + 1000)
            ++allowed;
        QVERIFY2(hashed >= 1 && hashed <= allowed,
                 qPrintable(QStringLiteral("%1 hashed in %2 ms").arg(hashed).arg(elapsedMs)));
    }

    // A display name is kept trimmed as the program trims what the user typed.
    void keepsTheDisplayNameTrimmedAsTheProgramDoes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("ideographic and no-break spaces") << QStringLiteral("\u3000小爱\u00a0 ");
        QTest::newRow("a line separator after") << QStringLiteral("小爱\u2028");
        // Also has a space between the two characters: trimming takes from the ends and must leave
        // this one in place.
        QTest::newRow("a paragraph separator and a next line before")
            << QStringLiteral("\u2029\u0085小 爱");
    }
    void keepsTheDisplayNameTrimmedAsTheProgramDoes()
    {
        QFETCH(QString, typed);
        m_service->post("/auth/register/send-code", object({{"email", alice}}));
        const HttpAnswer made =
            m_service->post("/auth/register", object({{"email", alice},
                                                      {"password", password},
                                                      {"code", m_service->latestCode(alice)},
                                                      {"displayName", typed}}));
        QCOMPARE(made.status, 200);
        const QJsonObject user = made.data()[QLatin1String("user")].toObject();
        // The expected name comes from QString::trimmed() itself, so the service must agree with
        // Qt on what counts as white space, beyond the plain ASCII space.
        QCOMPARE(user[QLatin1String("displayName")].toString(), typed.trimmed());
    }

    // A new password, at sign-up and at a reset alike: long enough, not blank, no control
    // characters, not the address, not one everyone tries first.
    void refusesWeakPasswords_data()
    {
        QTest::addColumn<QString>("weak");
        QTest::addColumn<QString>("why");
        const QString blank = QStringLiteral("密码不能全是空格");
        const QString control = QStringLiteral("密码不能包含换行、制表符等控制字符");
        const QString common = QStringLiteral("这个密码太常见，容易被猜到，请换一个");
        QTest::newRow("seven characters")
            << QStringLiteral("pass wd") << QStringLiteral("密码至少 8 位");
        // Eight characters, so the length rule is met and the refusal must come from the rule
        // against blank passwords. The next row does the same with wider spaces.
        QTest::newRow("eight spaces") << QString(8, u' ') << blank;
        QTest::newRow("ideographic and no-break spaces")
            << QStringLiteral("\u3000\u3000\u00a0\u00a0\u3000\u3000 \u3000") << blank;
        QTest::newRow("a tab") << QStringLiteral("correct\thorse") << control;
        QTest::newRow("a line break") << QStringLiteral("correct horse\n") << control;
        QTest::newRow("DEL") << QStringLiteral("correct\x7fhorse") << control;
        QTest::newRow("a C1 control") << QStringLiteral("correct\u0085horse") << control;
        // Built by count, since a NUL would end a literal read as a C string. These are refused
        // for the form of the request, before the password rules have their say.
        QTest::newRow("eight NULs")
            << QString(8, QChar(0)) << QStringLiteral("请求格式不正确：文本不能包含空字符");
        QTest::newRow("the address") << alice << QStringLiteral("密码不能与邮箱相同");
        QTest::newRow("the address, other case")
            << QStringLiteral("Alice@Example.com") << QStringLiteral("密码不能与邮箱相同");
        // Each word has at least eight characters, so only the list of common passwords can refuse
        // it. The capital in Password1 shows that changing case does not help.
        for (const char *word : {"password", "Password1", "qwerty123", "11111111", "12345678",
                                 "1qaz2wsx", "qwertyuiop", "woaini1314", "woaini520", "zhangwei123",
                                 "iloveyou", "19901990", "abc123456"})
            QTest::newRow(word) << QString::fromLatin1(word) << common;
    }
    void refusesWeakPasswords()
    {
        QFETCH(QString, weak);
        QFETCH(QString, why);
        m_service->post("/auth/register/send-code", object({{"email", alice}}));
        const QString code = m_service->latestCode(alice);
        const HttpAnswer refused = m_service->post(
            "/auth/register", object({{"email", alice}, {"password", weak}, {"code", code}}));
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.error(), why);
        // The code is still good for a password that will do.
        QCOMPARE(m_service
                     ->post("/auth/register",
                            object({{"email", alice}, {"password", password}, {"code", code}}))
                     .status,
                 200);

        m_service->advanceClock(2min);
        QCOMPARE(m_service->post("/auth/forgot-password", object({{"email", alice}})).status, 200);
        // The code is fetched anew: the one from registration is spent, and the newest mail is now
        // the one for the reset.
        const HttpAnswer reset = m_service->post(
            "/auth/reset-password",
            object({{"email", alice}, {"code", m_service->latestCode(alice)}, {"password", weak}}));
        QCOMPARE(reset.status, 400);
        QCOMPARE(reset.error(), why);
        // A refused reset changes nothing: the password from registration still signs in.
        QCOMPARE(login(alice, password).status, 200);
    }

    void takesPasswordsThatWillDo()
    {
        // Near misses of the rules: spaces at both ends or inside, no Latin letters at all, and a
        // common word within a longer phrase. The sign-in below uses exactly the same text, outer
        // spaces included.
        for (const QString &good :
             {QStringLiteral("correct horse"), QStringLiteral("  月亮 moon-2025 "),
              QStringLiteral("我的日记本很安全"), QStringLiteral("Tr0ub4dor&3x"),
              QStringLiteral("password is long enough now")}) {
            // The hash gives each password an address of its own, in digits that are valid in an
            // address, so no registration has to wait for another's mail.
            const QString email = QStringLiteral("u%1@example.com").arg(qHash(good));
            const HttpAnswer made = m_service->registerAccount(email, good);
            QVERIFY2(made.status == 200, qPrintable(good + u' ' + made.error()));
            QCOMPARE(login(email, good).status, 200);
        }
    }

    // Only addresses of a plain form are taken, and a refused one gets the same answer wherever
    // it is given; nothing is mailed to it.
    void refusesAddressesOfNoSaneForm_data()
    {
        QTest::addColumn<QString>("address");
        for (const char *address : {"alice@example.com'--",
                                    "\"alice\"@example.com",
                                    "ali'ce@example.com",
                                    "ali`ce@example.com",
                                    "alice smith@example.com",
                                    "alice@exa mple.com",
                                    "alice@@example.com",
                                    "alice@bob@example.com",
                                    "alice@example",
                                    "alice@localhost",
                                    "alice@.example.com",
                                    "alice@example..com",
                                    "alice@example.com.",
                                    ".alice@example.com",
                                    "alice.@example.com",
                                    "al..ice@example.com",
                                    "alice@-example.com",
                                    "alice@example-.com",
                                    "alice@exam_ple.com",
                                    "alice@example.c",
                                    "alice@10.0.0.1",
                                    "alice@[10.0.0.1]",
                                    "alice\x01@example.com",
                                    "alice@example.com\x7f",
                                    "alice\u0085@example.com",
                                    "alice<b>@example.com",
                                    "alice,bob@example.com",
                                    "alice\\@example.com",
                                    "@example.com",
                                    "alice@",
                                    "\u7528\u6237@example.com"})
            QTest::newRow(address) << QString::fromUtf8(address);
    }
    void refusesAddressesOfNoSaneForm()
    {
        QFETCH(QString, address);
        const QString badEmail = QStringLiteral("请输入正确的邮箱地址");
        // Each route that takes an address, with the other fields in good form, so that the
        // address is what gets refused.
        const std::pair<const char *, QJsonObject> entries[] = {
            {"/auth/register/send-code", object({{"email", address}})},
            {"/auth/register",
             object(
                 {{"email", address}, {"password", password}, {"code", QStringLiteral("123456")}})},
            {"/auth/login", object({{"email", address}, {"password", password}})},
            {"/auth/forgot-password", object({{"email", address}})},
            {"/auth/reset-password",
             object(
                 {{"email", address}, {"password", password}, {"code", QStringLiteral("123456")}})},
        };
        for (const auto &[path, body] : entries) {
            const HttpAnswer answer = m_service->post(path, body);
            QCOMPARE(answer.status, 400);
            // The text matters as much as the status: login, for one, also answers 400 for a wrong
            // password, and only the message shows that the address was refused for its form.
            QCOMPARE(answer.error(), badEmail);
        }
        QVERIFY(QDir(m_service->dataDir() + QStringLiteral("/data/outbox"))
                    .entryList({QStringLiteral("*.eml")}, QDir::Files)
                    .isEmpty());
    }

    void takesAddressesOfAPlainForm()
    {
        // Gives each request its own client address, so the five do not add up under the limit on
        // codes per client.
        int client = 0;
        for (const QString &address :
             {QStringLiteral("alice+diary@example.com"),
              QStringLiteral("o.brien@mail.example.co.uk"),
              QStringLiteral("user_1@sub-domain.example.cn"), QStringLiteral("12345678@qq.com"),
              QStringLiteral("  MiXed@Example.ORG ")}) {
            const HttpAnswer sent =
                m_service->post("/auth/register/send-code", object({{"email", address}}), {},
                                "10.10.0." + QByteArray::number(++client));
            QVERIFY2(sent.status == 200, qPrintable(address + u' ' + sent.error()));
            QCOMPARE(m_service->latestCode(address.trimmed().toLower()).size(), 6);
        }
    }
};

// Runs on QCoreApplication, so no display is needed. The generated moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServiceAccounts)
#include "tst_serviceaccounts.moc"
