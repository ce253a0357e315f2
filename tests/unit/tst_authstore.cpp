#include "journal/StorageKeys.h"
#include "shell/AppContext.h"
#include "shell/RandomSource.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QNetworkAccessManager>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(std::optional<ServiceError>)
Q_DECLARE_METATYPE(std::optional<FakeAnswer>)

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral(" 月亮 moon ");
const QByteArray kSignedOut = R"({"state":{"user":null,"tokens":null},"version":0})";

// One run of the program: every store on the given storage, credential store and service.
struct Run
{
    Run(MemoryStorage &storage, MemoryCredentialStore &keys, FakeService &fake,
        QNetworkAccessManager *network = nullptr)
        : context(storage, clock, random,
                  {.apiBase = fake.base(), .credentials = &keys, .network = network})
    { }

    AuthStore &auth() { return context.auth(); }

    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{7};
    AppContext context;
};

std::optional<ServiceError> login(AuthStore &auth, const QString &email = kEmail,
                                  const QString &password = kPassword)
{
    return QCoro::waitFor(auth.login(email, password));
}

ServiceResult chatHistory(Run &run)
{
    RequestOptions options;
    options.token = run.auth().token().value_or(QString());
    return QCoro::waitFor(run.context.api().apiFetch(QStringLiteral("/chat/history"), options));
}

// Fills the journal, the tags, the insights and the chat, to see what signing out keeps.
void fillStores(AppContext &context)
{
    context.mood().upsert({QStringLiteral("2025-06-14"), 7, QStringLiteral("散步"), {}});
    context.tags().addTag(QStringLiteral("猫"));
    context.insights().setInsight(QStringLiteral("week"), {{"insight", "平稳"}});
    context.chat().add({QStringLiteral("user"), QStringLiteral("你好")});
}

bool containsAny(const QByteArray &text, const QStringList &secrets)
{
    return std::any_of(secrets.cbegin(), secrets.cend(),
                       [&text](const QString &secret) { return text.contains(secret.toUtf8()); });
}

} // namespace

class TestAuthStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signingInSendsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("registering");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("accountName");

        QTest::newRow("login trims and lowers the address, keeps the password")
            << false << QStringLiteral(" \u3000Mei@Example.COM\n\u00a0") << QString()
            << QByteArray(R"({"email":"mei@example.com","password":" 月亮 moon "})")
            << QStringLiteral("小美");
        QTest::newRow("register without a nickname leaves it out")
            << true << QStringLiteral("MEI@example.com ") << QString()
            << QByteArray(R"({"email":"mei@example.com","password":" 月亮 moon ",)"
                          R"("code":"246810"})")
            << kEmail;
        QTest::newRow("register with a nickname")
            << true << kEmail << QStringLiteral("小美")
            << QByteArray(R"({"email":"mei@example.com","password":" 月亮 moon ",)"
                          R"("displayName":"小美","code":"246810"})")
            << QStringLiteral("小美");
    }
    void signingInSendsWhatWasTyped()
    {
        QFETCH(bool, registering);
        QFETCH(QString, email);
        QFETCH(QString, displayName);
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        if (!registering)
            fake.addAccount(kEmail, kPassword, QStringLiteral("小美"));
        Run run(storage, keys, fake);
        QTRY_VERIFY(run.auth().hasHydrated());
        QSignalSpy changed(&run.auth(), &AuthStore::changed);

        const std::optional<ServiceError> error =
            registering ? QCoro::waitFor(run.auth().registerAccount(
                              email, kPassword, displayName,
                              QString::fromLatin1(FakeService::registrationCode)))
                        : login(run.auth(), email);
        QVERIFY(!error);
        QCOMPARE(fake.requests().size(), 1);
        const RecordedRequest &sent = fake.requests()[0];
        QCOMPARE(sent.path,
                 registering ? QStringLiteral("/auth/register") : QStringLiteral("/auth/login"));
        QTEST(sent.body, "body");
        QVERIFY(!sent.hasHeader("Authorization"));

        QVERIFY(run.auth().isAuthed());
        QCOMPARE(run.auth().token(), fake.latestAccessToken());
        QCOMPARE(run.auth().email(), kEmail);
        QTEST(run.auth().accountName(), "accountName");
        QVERIFY(!changed.isEmpty());
        // The password is nowhere but in the request.
        QVERIFY(!containsAny(storage.values.value(StorageKeys::auth), {kPassword}));
    }

    // "velto-auth" keeps the user record as sent and only a session id for the tokens; no
    // write of any store ever held a token.
    void storedSessionHoldsNoTokens()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        Run run(storage, keys, fake);
        QVERIFY(!login(run.auth()));
        QStringList tokens = {fake.latestAccessToken(), fake.latestRefreshToken()};

        const OrderedJson stored = OrderedJson::parse(storage.values.value(StorageKeys::auth));
        QCOMPARE(dumpJson(stored["state"]["user"]),
                 QByteArray(R"({"id":"u-mei@example.com","email":"mei@example.com",)"
                            R"("displayName":"","createdAt":"2025-01-01T00:00:00.000Z"})"));
        const OrderedJson &reference = stored["state"]["tokens"];
        QVERIFY(reference.is_object());
        QCOMPARE(reference.size(), size_t(1));
        QVERIFY(reference.contains("keychain"));
        QVERIFY(containsAny(keys.secrets.value(StorageKeys::auth), tokens));

        fake.expireAccessTokens();
        QVERIFY(chatHistory(run).ok());
        QCOMPARE(run.auth().token(), fake.latestAccessToken());
        tokens << fake.latestAccessToken() << fake.latestRefreshToken();
        QVERIFY(keys.secrets.value(StorageKeys::auth).contains(fake.latestRefreshToken().toUtf8()));
        run.auth().logout();

        QVERIFY(storage.writes.size() >= 3);
        for (const auto &[key, text] : std::as_const(storage.writes))
            QVERIFY2(!containsAny(text, tokens), qPrintable(key));
    }

    void signInOutcomes_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<std::optional<ServiceError>>("error");
        QTest::addColumn<bool>("authed");

        QTest::newRow("refused") << FakeAnswer::failure(401, QStringLiteral("邮箱或密码错误"))
                                 << std::optional<ServiceError>(
                                        {QStringLiteral("邮箱或密码错误"), 401})
                                 << false;
        QTest::newRow("no connection")
            << FakeAnswer::cutOff() << std::optional<ServiceError>(ServiceError::noConnection())
            << false;
        QTest::newRow("success without tokens signs nobody in")
            << FakeAnswer::ok({{"user", {{"email", "mei@example.com"}}}})
            << std::optional<ServiceError>({QStringLiteral("出错了，请稍后再试"), 200}) << false;
        QTest::newRow("success without user still signs in")
            << FakeAnswer::ok({{"tokens", {{"accessToken", "a-1"}, {"refreshToken", "r-1"}}}})
            << std::optional<ServiceError>() << true;
    }
    void signInOutcomes()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, authed);
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        Run run(storage, keys, fake);
        QTRY_VERIFY(run.auth().hasHydrated());
        fake.script("POST", QStringLiteral("/auth/login"), answer);

        QTEST(login(run.auth()), "error");
        QCOMPARE(run.auth().isAuthed(), authed);
        QCOMPARE(storage.values.contains(StorageKeys::auth), authed);
        if (authed) {
            QVERIFY(run.auth().user().is_null());
            QCOMPARE(run.auth().token(), QStringLiteral("a-1"));
            QCOMPARE(run.auth().accountName(), QString());
        }
    }

    void logoutKeepsTheJournal()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        Run run(storage, keys, fake);
        QVERIFY(!login(run.auth()));
        fillStores(run.context);
        const qsizetype requests = fake.requests().size();

        run.auth().logout();
        QVERIFY(!run.auth().isAuthed());
        QVERIFY(!run.auth().token());
        QVERIFY(run.auth().user().is_null());
        QCOMPARE(storage.values.value(StorageKeys::auth), kSignedOut);
        QVERIFY(!keys.secrets.contains(StorageKeys::auth));
        QVERIFY(!run.context.insights().insight(QStringLiteral("week")));
        QVERIFY(run.context.chat().messages().isEmpty());
        QCOMPARE(run.context.mood().all().size(), 1);
        QCOMPARE(run.context.tags().customTags().size(), 1);
        QCOMPARE(fake.requests().size(), requests);

        // Signed out, a renewal sends nothing.
        QVERIFY(!QCoro::waitFor(run.auth().refresh()));
        QCOMPARE(fake.requests().size(), requests);
    }

    void failedRenewalSignsOut_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::newRow("refresh token refused")
            << FakeAnswer::failure(401, QStringLiteral("登录已过期，请重新登录"));
        QTest::newRow("server error") << FakeAnswer::text(500, "<html>");
        QTest::newRow("no connection") << FakeAnswer::cutOff();
        QTest::newRow("success without tokens") << FakeAnswer::ok(OrderedJson::object());
    }
    void failedRenewalSignsOut()
    {
        QFETCH(FakeAnswer, answer);
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        Run run(storage, keys, fake);
        QVERIFY(!login(run.auth()));
        fillStores(run.context);
        fake.expireAccessTokens();
        fake.script("POST", QStringLiteral("/auth/refresh"), answer);

        // The call that met the 401 fails with it.
        QCOMPARE(chatHistory(run).error(),
                 (ServiceError{QStringLiteral("登录已过期，请重新登录"), 401}));
        QCOMPARE(fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QCOMPARE(fake.count("GET", QStringLiteral("/chat/history")), 1);
        QVERIFY(!run.auth().isAuthed());
        QCOMPARE(storage.values.value(StorageKeys::auth), kSignedOut);
        QVERIFY(!run.context.insights().insight(QStringLiteral("week")));
        QVERIFY(run.context.chat().messages().isEmpty());
        QCOMPARE(run.context.mood().all().size(), 1);
    }

    void renewalReplacesTheTokensOnly()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword, QStringLiteral("小美"));
        Run run(storage, keys, fake);
        QVERIFY(!login(run.auth()));
        const QByteArray storedBefore = storage.values.value(StorageKeys::auth);
        const OrderedJson user = run.auth().user();
        fake.expireAccessTokens();

        QVERIFY(chatHistory(run).ok());
        const QList<RecordedRequest> calls = fake.requests("GET", QStringLiteral("/chat/history"));
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].bearer(), fake.latestAccessToken());
        QCOMPARE(fake.requests("POST", QStringLiteral("/auth/refresh"))[0].body,
                 QByteArray(R"({"refreshToken":"fake-refresh-1-k2Wv"})"));
        QCOMPARE(run.auth().token(), fake.latestAccessToken());
        QCOMPARE(run.auth().tokens()->refreshToken, fake.latestRefreshToken());
        QCOMPARE(run.auth().user(), user);
        QCOMPARE(storage.values.value(StorageKeys::auth), storedBefore);
    }

    // With a service that rotates refresh tokens, two calls that meet an expired token at once
    // renew once and both go through; the user stays signed in.
    void racingCallsRenewOnce()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        QNetworkAccessManager network;
        Run run(storage, keys, fake, &network);
        QVERIFY(!login(run.auth()));
        fake.expireAccessTokens();
        fake.hold("POST", QStringLiteral("/auth/refresh"));
        int finished = 0;
        connect(&network, &QNetworkAccessManager::finished, this, [&finished] { ++finished; });

        RequestOptions options;
        options.token = *run.auth().token();
        QCoro::Task<ServiceResult> one =
            run.context.api().apiFetch(QStringLiteral("/chat/history"), options);
        QCoro::Task<ServiceResult> two =
            run.context.api().apiFetch(QStringLiteral("/notifications"), options);
        // Both 401s have been dealt with once their replies report finished.
        QTRY_COMPARE(finished, 2);
        QCOMPARE(fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        fake.release("POST", QStringLiteral("/auth/refresh"));

        QVERIFY(QCoro::waitFor(one).ok());
        QVERIFY(QCoro::waitFor(two).ok());
        QCOMPARE(fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QVERIFY(run.auth().isAuthed());
        QCOMPARE(run.auth().token(), fake.latestAccessToken());
        QCOMPARE(fake.requests("GET", QStringLiteral("/chat/history")).last().bearer(),
                 fake.latestAccessToken());
        QCOMPARE(fake.requests("GET", QStringLiteral("/notifications")).last().bearer(),
                 fake.latestAccessToken());
    }

    void deleteAccount_data()
    {
        QTest::addColumn<std::optional<FakeAnswer>>("answer"); // none: the service's own
        QTest::addColumn<std::optional<ServiceError>>("error");
        QTest::newRow("deleted") << std::optional<FakeAnswer>() << std::optional<ServiceError>();
        QTest::newRow("refused") << std::optional<FakeAnswer>(
                                        FakeAnswer::failure(500, QStringLiteral("稍后再试")))
                                 << std::optional<ServiceError>({QStringLiteral("稍后再试"), 500});
    }
    void deleteAccount()
    {
        QFETCH(std::optional<FakeAnswer>, answer);
        QFETCH(std::optional<ServiceError>, error);
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        Run run(storage, keys, fake);
        QVERIFY(!login(run.auth()));
        fillStores(run.context);
        const QString token = *run.auth().token();
        const QByteArray stored = storage.values.value(StorageKeys::auth);
        if (answer)
            fake.script("DELETE", QStringLiteral("/account"), *answer);

        QCOMPARE(QCoro::waitFor(run.auth().deleteAccount()), error);
        QCOMPARE(fake.requests("DELETE", QStringLiteral("/account"))[0].bearer(), token);
        QCOMPARE(run.auth().isAuthed(), bool(error));
        QCOMPARE(run.context.chat().messages().isEmpty(), !error);
        if (error) {
            QCOMPARE(run.auth().token(), token);
            QCOMPARE(storage.values.value(StorageKeys::auth), stored);
        } else {
            QCOMPARE(storage.values.value(StorageKeys::auth), kSignedOut);
        }
        QCOMPARE(run.context.mood().all().size(), 1);
    }

    // A restart finds the session again from "velto-auth" and the credential store, and asks
    // the service nothing; until the credential store answers it reads as signed out.
    void restartKeepsTheSession()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        auto first = std::make_unique<Run>(storage, keys, fake);
        QVERIFY(!login(first->auth()));
        QTRY_VERIFY(first->auth().sessionIsKept());
        const std::optional<AuthTokens> tokens = first->auth().tokens();
        const OrderedJson user = first->auth().user();
        first.reset();
        fake.clearRequests();
        keys.hold = true;
        const qsizetype writes = storage.writes.size();

        Run second(storage, keys, fake);
        int finished = 0;
        const auto unregister = second.auth().onFinishHydration([&finished] { ++finished; });
        QTRY_COMPARE(keys.reads, 1);
        QVERIFY(!second.auth().hasHydrated());
        QVERIFY(!second.auth().isAuthed());
        QVERIFY(!second.auth().token());
        QVERIFY(second.auth().user().is_null());

        keys.release();
        QTRY_VERIFY(second.auth().hasHydrated());
        QCOMPARE(finished, 1);
        QVERIFY(second.auth().isAuthed());
        QCOMPARE(second.auth().tokens(), tokens);
        QCOMPARE(second.auth().user(), user);
        QVERIFY(fake.requests().isEmpty());
        QCOMPARE(storage.writes.size(), writes); // hydration writes nothing back
    }

    void restartWithoutItsPair_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("entry gone") << 0;
        QTest::newRow("another session's entry") << 1;
        QTest::newRow("unreadable entry") << 2;
        QTest::newRow("credential store unreachable") << 3;
    }
    void restartWithoutItsPair()
    {
        QFETCH(int, change);
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        {
            Run first(storage, keys, fake);
            QVERIFY(!login(first.auth()));
            QTRY_VERIFY(first.auth().sessionIsKept());
        }
        QByteArray &entry = keys.secrets[StorageKeys::auth];
        switch (change) {
        case 0: keys.secrets.clear(); break;
        case 1: entry.replace("\"session\":\"", "\"session\":\"x"); break;
        case 2: entry = "not json"; break;
        case 3: keys.reachable = false; break;
        }

        Run second(storage, keys, fake);
        QTRY_VERIFY(second.auth().hasHydrated());
        QVERIFY(!second.auth().isAuthed());
        QVERIFY(second.auth().user().is_null());
        QVERIFY(fake.count("POST", QStringLiteral("/auth/refresh")) == 0);
    }

    // Without a credential store the session lives for this run only, and nothing of it is
    // left in storage.
    void noCredentialStoreKeepsTheSessionInMemory()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        keys.reachable = false;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        {
            Run first(storage, keys, fake);
            QVERIFY(!login(first.auth()));
            QVERIFY(first.auth().isAuthed());
            QVERIFY(chatHistory(first).ok());
            QVERIFY(!first.auth().sessionIsKept());
            QCOMPARE(storage.values.value(StorageKeys::auth), kSignedOut);
            for (const auto &[key, text] : std::as_const(storage.writes))
                QVERIFY(!containsAny(text, {fake.latestAccessToken(), fake.latestRefreshToken()}));
        }
        keys.reachable = true;
        Run second(storage, keys, fake);
        QTRY_VERIFY(second.auth().hasHydrated());
        QVERIFY(!second.auth().isAuthed());
    }

    void firstStartAsksNoCredentialStore()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        Run run(storage, keys, fake);
        QTRY_VERIFY(run.auth().hasHydrated());
        QCOMPARE(keys.reads, 0);
        QVERIFY(!storage.values.contains(StorageKeys::auth));
    }

    // Signing in while the stored session is still being read: the new session wins.
    void signInDuringHydrationWins()
    {
        MemoryStorage storage;
        MemoryCredentialStore keys;
        FakeService fake;
        fake.addAccount(kEmail, kPassword);
        fake.addAccount(QStringLiteral("lan@example.com"), kPassword, QStringLiteral("小蓝"));
        {
            Run first(storage, keys, fake);
            QVERIFY(!login(first.auth()));
            QTRY_VERIFY(first.auth().sessionIsKept());
        }
        keys.hold = true;
        Run second(storage, keys, fake);
        QTRY_COMPARE(keys.reads, 1);
        QVERIFY(!login(second.auth(), QStringLiteral("lan@example.com")));
        keys.release();
        QTRY_VERIFY(second.auth().hasHydrated());
        QTRY_VERIFY(second.auth().sessionIsKept());
        QCOMPARE(second.auth().accountName(), QStringLiteral("小蓝"));
        QCOMPARE(second.auth().token(), fake.latestAccessToken());
    }
};

QTEST_GUILESS_MAIN(TestAuthStore)
#include "tst_authstore.moc"
