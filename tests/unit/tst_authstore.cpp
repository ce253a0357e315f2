/*
 * Drives a real AuthStore through sign-in, token renewal, sign-out, account deletion and restart,
 * against an in-memory storage, an in-memory credential store and a fake HTTP service. A Machine
 * holds what survives a restart, and a Run built on it is one start of the program, so a second
 * Run on the same Machine plays the next start. A typical test signs in, disturbs the service or
 * the credential store, makes a call, and then compares the store's state, the exact stored bytes
 * and the recorded requests. Tasks are waited for with QCoro::waitFor, while effects that arrive
 * later are polled with the QTRY macros. Checks made without polling demand that the effect is
 * there as soon as the call returns.
 */
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "storage/StorageKeys.h"
#include "support/FakeService.h"
#include "support/Golden.h"
#include "support/KeepAnswer.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QNetworkAccessManager>
#include <QtTest>

#include <memory>

// QTest passes column values through QMetaType, so the optional types used in addColumn and QFETCH
// are declared here. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<ServiceError>)
Q_DECLARE_METATYPE(std::optional<FakeAnswer>)

namespace {

// Already in trimmed, lower-case form: the tests expect this exact text in requests and from
// email(), however the address was typed.
const QString kEmail = QStringLiteral("mei@example.com");
// The outer spaces and the non-ASCII characters are deliberate parts of the value: trimming or a
// wrong encoding would change the request body that signingInSendsWhatWasTyped compares.
const QString kPassword = QStringLiteral(" 月亮 moon ");
// Compared byte for byte with what is in storage, so key order, spacing and the version number all
// count. A change of the stored format has to be made here too.
const QByteArray kSignedOut = R"({"state":{"user":null,"tokens":null},"version":0})";
// Signed out while the credential store may still hold the last pair.
const QByteArray kSignedOutStale =
    R"({"state":{"user":null,"tokens":null,"staleKeychainEntry":true},"version":0})";

// What outlives one run of the program: its storage, the credential store and the service.
struct Machine
{
    // A Run is given references and pointers to these members, so a Machine must be declared
    // before its Runs and outlive them.
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FakeService fake;
};

// One run of the program: every store on the machine's storage, credential store and service.
struct Run
{
    // A null network passes no manager to the context. Tests override it to watch replies finish,
    // and override limits to make a silent service time out quickly.
    explicit Run(Machine &machine, QNetworkAccessManager *network = nullptr,
                 TransferLimits limits = {})
        : context(machine.storage, clock, random,
                  {.apiBase = machine.fake.base(),
                   .credentials = &machine.keys,
                   .limits = limits,
                   .network = network})
    { }

    // The store belongs to the context, so the reference is good for as long as this Run lives.
    AuthStore &auth() { return context.auth(); }

    // A fixed time and a fixed seed make each start repeatable. Both are handed to the context's
    // constructor, and members are built in the order they are declared, so they must stay above
    // context.
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{7};
    AppContext context;
};

// Runs the event loop until the sign-in has ended. The result is empty on success, so
// "!login(...)" in the tests reads as "signed in without an error".
std::optional<ServiceError> login(AuthStore &auth, const QString &email = kEmail,
                                  const QString &password = kPassword)
{
    return QCoro::waitFor(auth.login(email, password));
}

// The usual way to provoke a renewal: after expireAccessTokens() the store still hands out its old
// token, the service answers 401, and apiFetch renews and repeats before the result comes back.
ServiceResult chatHistory(Run &run)
{
    // The token is read at the moment of the call and sent as it is, even if expired. Signed out,
    // it becomes an empty string.
    RequestOptions options;
    options.token = run.auth().token().value_or(QString());
    return QCoro::waitFor(run.context.api().apiFetch(QStringLiteral("/chat/history"), options));
}

// Fills the journal, the tags, the insights and the chat, to see what signing out keeps.
void fillStores(AppContext &context)
{
    // One entry goes into each store, so tests can expect a size of 1 for the journal and the tags
    // after the session ends, and nothing left of the insight and the message.
    context.mood().upsert({QStringLiteral("2025-06-14"), 7, QStringLiteral("散步"), {}});
    context.tags().addTag(QStringLiteral("猫"));
    context.insights().setInsight(QStringLiteral("week"), {{"insight", "平稳"}});
    context.chat().add({QStringLiteral("user"), QStringLiteral("你好")});
}

// True when both the insight and the messages are gone. Its negation is weaker than it looks:
// "!storesEmptied" already holds when one of the two is left.
bool storesEmptied(AppContext &context)
{
    return !context.insights().insight(QStringLiteral("week")) &&
           context.chat().messages().isEmpty();
}

// A sign-in or renewal answer handing out this pair; the pairs are odd ones the service never
// gives, so the answer is outside the contract.
FakeAnswer handingOut(OrderedJson tokens)
{
    // The user part is always well formed, so a refusal in these rows can be put down to the
    // tokens.
    return FakeAnswer::ok({{"user", {{"email", "mei@example.com"}}}, {"tokens", std::move(tokens)}})
        .outsideContract();
}

// An answer whose body is the text of a fixture.
FakeAnswer fixtureAnswer(int status, const char *name)
{
    // The status is given apart from the text, so one fixture can serve as a refused sign-in (401)
    // and as a seemingly successful renewal (200). The content type is set to JSON so that the
    // body is presented as an ordinary answer of the service.
    FakeAnswer answer = FakeAnswer::text(status, testData(QString::fromLatin1(name)));
    answer.contentType = "application/json";
    return answer;
}

// Looks for the UTF-8 bytes of each secret. An empty list gives false, but an empty secret is
// found in every text, so the list should hold real tokens.
bool containsAny(const QByteArray &text, const QStringList &secrets)
{
    return std::any_of(secrets.cbegin(), secrets.cend(),
                       [&text](const QString &secret) { return text.contains(secret.toUtf8()); });
}

} // namespace

// QtTest calls the private slots in the order they are declared and runs a test once for each row
// of the slot with the same name plus "_data". Each test builds its own Machine, so no stored
// session, scripted answer or recorded request passes from one test or row to the next.
class TestAuthStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once, before the first test.
    void initTestCase() { setUpTestEnvironment(); }

    void signingInSendsWhatWasTyped_data()
    {
        // The body column holds the exact bytes expected on the wire, so the order of the JSON
        // keys is part of the check.
        QTest::addColumn<bool>("registering");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("accountName");

        // The blanks around the address include an ideographic space, a no-break space and a line
        // feed, so trimming ASCII spaces alone would fail this row. The expected name is the one
        // registered with the fake, since a login sends no name.
        QTest::newRow("login trims and lowers the address, keeps the password")
            << false << QStringLiteral(" \u3000Mei@Example.COM\n\u00a0") << QString()
            << QByteArray(R"({"email":"mei@example.com","password":" 月亮 moon "})")
            << QStringLiteral("小美");
        // An empty nickname must not be sent as "displayName":"". With no name on the account,
        // accountName() falls back to the address.
        QTest::newRow("register without a nickname leaves it out")
            << true << QStringLiteral("MEI@example.com ") << QString()
            << QByteArray(R"({"email":"mei@example.com","password":" 月亮 moon ",)"
                          R"("code":"246810"})")
            << kEmail;
        // The name goes between the password and the code, and the same name then comes back as
        // the account name.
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
        Machine machine;
        // A login needs an account to exist; a registration has to create it, so the fake is left
        // empty for those rows.
        if (!registering)
            machine.fake.addAccount(kEmail, kPassword, QStringLiteral("小美"));
        Run run(machine);
        // Waiting for hydration before the spy is attached keeps signals of the start out of it,
        // so a recorded change comes from signing in.
        QTRY_VERIFY(run.auth().hasHydrated());
        QSignalSpy changed(&run.auth(), &AuthStore::changed);

        // Both branches give the same kind of result, empty on success, so the checks below serve
        // logins and registrations alike.
        const std::optional<ServiceError> error =
            registering ? QCoro::waitFor(run.auth().registerAccount(
                              email, kPassword, displayName,
                              QString::fromLatin1(FakeService::registrationCode)))
                        : login(run.auth(), email);
        QVERIFY(!error);
        // Exactly one request: signing in needs no follow-up call for the user or the tokens.
        QCOMPARE(machine.fake.requests().size(), 1);
        const RecordedRequest &sent = machine.fake.requests()[0];
        QCOMPARE(sent.path,
                 registering ? QStringLiteral("/auth/register") : QStringLiteral("/auth/login"));
        // QTEST compares with the column of that name in the current row, which is why "body" and
        // "accountName" are not fetched above.
        QTEST(sent.body, "body");
        // Nobody is signed in yet, so the header must be missing altogether, not sent with an
        // empty token.
        QVERIFY(!sent.hasHeader("Authorization"));

        QVERIFY(run.auth().isAuthed());
        QCOMPARE(run.auth().token(), machine.fake.latestAccessToken());
        QCOMPARE(run.auth().email(), kEmail);
        QTEST(run.auth().accountName(), "accountName");
        QVERIFY(!changed.isEmpty());
        // The password is nowhere but in the request.
        QVERIFY(!containsAny(machine.storage.values.value(StorageKeys::auth), {kPassword}));
    }

    // "velto-auth" keeps the user record as sent and only a session id for the tokens; no
    // write of any store ever held a token.
    void storedSessionHoldsNoTokens()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        Run run(machine);
        QVERIFY(!login(run.auth()));
        // Both tokens of the first pair are noted now, because the renewal below replaces them.
        // The second pair is added before logout(), after which the fake may have no current
        // refresh token to give.
        QStringList tokens = {machine.fake.latestAccessToken(), machine.fake.latestRefreshToken()};

        const OrderedJson stored =
            OrderedJson::parse(machine.storage.values.value(StorageKeys::auth));
        // The record is kept with its empty displayName and its keys in the order sent: nothing is
        // dropped, filled in or sorted.
        QCOMPARE(dumpJson(stored["state"]["user"]),
                 QByteArray(R"({"id":"u-mei@example.com","email":"mei@example.com",)"
                            R"("displayName":"","createdAt":"2025-01-01T00:00:00.000Z"})"));
        // The stored "tokens" object may hold the reference and nothing else. The size check would
        // catch a token written beside it under some other key.
        const OrderedJson &reference = stored["state"]["tokens"];
        QVERIFY(reference.is_object());
        QCOMPARE(reference.size(), size_t(1));
        QVERIFY(reference.contains("keychain"));
        QVERIFY(containsAny(machine.keys.secrets.value(StorageKeys::auth), tokens));

        // Forces a renewal, so that the write of a second pair is covered as well as the first.
        machine.fake.expireAccessTokens();
        QVERIFY(chatHistory(run).ok());
        QCOMPARE(run.auth().token(), machine.fake.latestAccessToken());
        tokens << machine.fake.latestAccessToken() << machine.fake.latestRefreshToken();
        QVERIFY(machine.keys.secrets.value(StorageKeys::auth)
                    .contains(machine.fake.latestRefreshToken().toUtf8()));
        run.auth().logout();

        // Guards the loop below against passing because there was little or nothing to look at.
        QVERIFY(machine.storage.writes.size() >= 3);
        // Goes through the log of writes, not the present values, so a token that was stored
        // briefly and then overwritten would still be found.
        for (const auto &[key, text] : std::as_const(machine.storage.writes))
            QVERIFY2(!containsAny(text, tokens), qPrintable(key));
    }

    void signInOutcomes_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        // An empty optional stands for a sign-in that succeeds.
        QTest::addColumn<std::optional<ServiceError>>("error");
        QTest::addColumn<bool>("authed");

        // The service's own message and status reach the caller unchanged.
        QTest::newRow("refused") << FakeAnswer::failure(400, QStringLiteral("邮箱或密码错误"))
                                 << std::optional<ServiceError>(
                                        {QStringLiteral("邮箱或密码错误"), 400})
                                 << false;
        QTest::newRow("no connection")
            << FakeAnswer::cutOff() << std::optional<ServiceError>(ServiceError::noConnection())
            << false;
        // A 200 that cannot be used is still an error. It carries the general message together
        // with the status received, here 200.
        QTest::newRow("success without tokens signs nobody in")
            << FakeAnswer::ok({{"user", {{"email", "mei@example.com"}}}}).outsideContract()
            << std::optional<ServiceError>({QStringLiteral("出错了，请稍后再试"), 200}) << false;
        const std::optional<ServiceError> unusable({QStringLiteral("出错了，请稍后再试"), 200});
        QTest::newRow("access token missing")
            << handingOut({{"refreshToken", "r-1"}}) << unusable << false;
        QTest::newRow("access token empty")
            << handingOut({{"accessToken", ""}, {"refreshToken", "r-1"}}) << unusable << false;
        // A number is refused, not turned into the text "42".
        QTest::newRow("access token not a text")
            << handingOut({{"accessToken", 42}, {"refreshToken", "r-1"}}) << unusable << false;
        // The access token goes out in a request header, where a line break would end that header
        // and begin another one.
        QTest::newRow("access token with a line break")
            << handingOut({{"accessToken", "x\r\nX-Injected: yes"}, {"refreshToken", "r-1"}})
            << unusable << false;
        // The refresh token has to pass the same test, although it is sent in a JSON body.
        QTest::newRow("refresh token with a line break")
            << handingOut({{"accessToken", "a-1"}, {"refreshToken", "r\nX-Injected: yes"}})
            << unusable << false;
        // At most 4 KiB: a token of megabytes would go out as a header of megabytes every call.
        const std::string longest(4096, 'a');
        // The upper limit is inclusive: 4096 characters are accepted, and the row below with 4096
        // + 1 = 4097 is refused.
        QTest::newRow("access token of 4 KiB")
            << handingOut({{"accessToken", longest}, {"refreshToken", "r-1"}})
            << std::optional<ServiceError>() << true;
        QTest::newRow("access token of 5 MB")
            << handingOut({{"accessToken", std::string(5'000'000, 'a')}, {"refreshToken", "r-1"}})
            << unusable << false;
        QTest::newRow("refresh token one past 4 KiB")
            << handingOut({{"accessToken", "a-1"}, {"refreshToken", longest + 'b'}}) << unusable
            << false;
        // Such nesting must end in an ordinary error and not exhaust the stack. The status 401 is
        // kept in the error.
        QTest::newRow("answer nested 100,000 deep")
            << fixtureAnswer(401, "answers/deep-error.json")
            << std::optional<ServiceError>(ServiceError::malformedAnswer(401)) << false;
        // The tokens alone decide whether a sign-in counts; the user record may be missing and
        // then reads as null.
        QTest::newRow("success without user still signs in")
            << FakeAnswer::ok({{"tokens", {{"accessToken", "a-1"}, {"refreshToken", "r-1"}}}})
                   .outsideContract()
            << std::optional<ServiceError>() << true;
    }
    void signInOutcomes()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, authed);
        Machine machine;
        Run run(machine);
        QTRY_VERIFY(run.auth().hasHydrated());
        // The scripted answer takes the place of the fake's own, so no account has to be added for
        // this test.
        machine.fake.script("POST", QStringLiteral("/auth/login"), answer);

        QTEST(login(run.auth()), "error");
        QCOMPARE(run.auth().isAuthed(), authed);
        // A refused sign-in must leave no entry at all, not even a signed-out one. The entry
        // exists exactly when the row ends signed in.
        QCOMPARE(machine.storage.values.contains(StorageKeys::auth), authed);
        // Tells the two successful rows apart by token length: "a-1" has 3 characters and goes to
        // the branch below, the long token must come back with all 4096.
        if (authed && run.auth().token()->size() > 3) {
            QCOMPARE(run.auth().token()->size(), 4096);
        } else if (authed) {
            QVERIFY(run.auth().user().is_null());
            QCOMPARE(run.auth().token(), QStringLiteral("a-1"));
            QCOMPARE(run.auth().accountName(), QString());
        }
    }

    void logoutKeepsTheJournal()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        Run run(machine);
        QVERIFY(!login(run.auth()));
        fillStores(run.context);
        // Read before signing out, because the fake reports an empty refresh token once it has
        // ended the session.
        const QString refreshToken = machine.fake.latestRefreshToken();
        // Taken just before logout(), so that the one extra request expected below can be put down
        // to it.
        const qsizetype requests = machine.fake.requests().size();

        run.auth().logout();
        // These checks do not poll: when logout() returns, the session, its entry in the
        // credential store, the insights and the chat must already be gone, whether or not the
        // service has answered.
        QVERIFY(!run.auth().isAuthed());
        QVERIFY(!run.auth().token());
        QVERIFY(run.auth().user().is_null());
        QCOMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
        QVERIFY(!machine.keys.secrets.contains(StorageKeys::auth));
        QVERIFY(!run.context.insights().insight(QStringLiteral("week")));
        QVERIFY(run.context.chat().messages().isEmpty());
        QCOMPARE(run.context.mood().all().size(), 1);
        QCOMPARE(run.context.tags().customTags().size(), 1);
        // The service ends the session: its refresh token renews no more.
        QTRY_COMPARE(machine.fake.requests().size(), requests + 1);
        const RecordedRequest sent = machine.fake.requests().last();
        QCOMPARE(sent.path, u"/auth/logout"_qs);
        // The session to end is named by the refresh token in the body, and the request carries no
        // bearer token.
        QCOMPARE(fromJson(sent.json()["refreshToken"]), refreshToken);
        QVERIFY(sent.bearer().isEmpty());
        QVERIFY(machine.fake.latestRefreshToken().isEmpty());
        // Checked again after the service has handled the request: its answer must not bring back
        // a session or leave a mark of unfinished work.
        QCOMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);

        // Signed out, a renewal sends nothing.
        QVERIFY(!QCoro::waitFor(run.auth().refresh()).token);
        // Still one request more than before logout(), so refresh() returned without a token and
        // without asking the service.
        QCOMPARE(machine.fake.requests().size(), requests + 1);
    }

    // A sign-out without a connection signs out here at once; the service hears of it at the
    // next start, and until then no file holds the refresh token. Several such sign-outs wait
    // together, and one that is heard meanwhile leaves the others waiting.
    void anOfflineSignOutIsSentAtTheNextStart()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        const QString logout = QStringLiteral("/auth/logout");
        QStringList offline;
        {
            Run first(machine);
            // One sign-in and sign-out. Without a connection, the refresh token is noted first and
            // the logout request is then cut off. The fake counts cut-off requests too, so the
            // count rises by one in either case.
            const auto signInAndOut = [&](bool connected) {
                QVERIFY(!login(first.auth()));
                // Signing out must start from a pair that is already in the credential store, so
                // the test waits for that write.
                QTRY_VERIFY(first.auth().sessionIsKept());
                if (!connected) {
                    offline << machine.fake.latestRefreshToken();
                    machine.fake.script("POST", logout, FakeAnswer::cutOff());
                }
                const qsizetype sent = machine.fake.count("POST", logout);
                first.auth().logout();
                QVERIFY(!first.auth().isAuthed());
                QTRY_COMPARE(machine.fake.count("POST", logout), sent + 1);
            };
            signInAndOut(false);
            // The stored state notes that a sign-out is still to be reported, but not the token
            // needed for it.
            QTRY_COMPARE(
                machine.storage.values.value(StorageKeys::auth),
                R"({"state":{"user":null,"tokens":null,"revocationPending":true},"version":0})");
            // This sign-out is heard in between. It must take neither its own token into the
            // waiting list nor the earlier one out of it.
            signInAndOut(true);
            signInAndOut(false);
            // The waiting tokens lie in the credential store under a key of their own, oldest
            // first, one to a line. A line break can part them because a refresh token containing
            // one is refused at sign-in.
            QTRY_COMPARE(machine.keys.secrets.value(u"velto-auth-revocation"_qs),
                         offline.join(u'\n').toUtf8());
            // The service still regards the last session as open, because that request never got
            // through.
            QCOMPARE(machine.fake.latestRefreshToken(), offline.last());
        }
        for (const auto &[key, text] : std::as_const(machine.storage.writes)) {
            for (const QString &token : offline)
                QVERIFY2(!text.contains(token.toUtf8()), qPrintable(key));
        }

        // The first run sent 3 logout requests, two cut off and one heard. This start sends the 2
        // waiting ones, which makes 5.
        Run second(machine);
        QTRY_COMPARE(machine.fake.count("POST", logout), 5);
        QStringList retried;
        // mid(3) skips the first run's requests and leaves the retries, which must come in the
        // order of the sign-outs.
        for (const RecordedRequest &sent : machine.fake.requests("POST", logout).mid(3))
            retried << fromJson(sent.json()["refreshToken"]);
        QCOMPARE(retried, offline);
        QTRY_COMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
        QVERIFY(machine.fake.latestRefreshToken().isEmpty());
        // Both the session's entry and the waiting list must go. A list left behind would be sent
        // again at the next start.
        QTRY_VERIFY(machine.keys.secrets.isEmpty());
        QVERIFY(!second.auth().isAuthed());

        // Once heard, the next start sends nothing.
        Run third(machine);
        QTRY_VERIFY(third.auth().hasHydrated());
        // An ordinary call is waited out so that a stray logout request would have time to reach
        // the service before the count is checked.
        QCoro::waitFor(third.context.api().apiFetch(u"/chat/history"_qs));
        QCOMPARE(machine.fake.count("POST", logout), 5);
    }

    void failedRenewalSignsOut_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::newRow("refresh token refused")
            << FakeAnswer::failure(400, QStringLiteral("登录已过期，请重新登录"));
        // An answer with an error status ends the session too. It differs from getting no answer,
        // which renewalWithoutAnswerKeepsTheSession covers.
        QTest::newRow("server error") << FakeAnswer::text(500, "<html>");
        QTest::newRow("success without tokens")
            << FakeAnswer::ok(OrderedJson::object()).outsideContract();
        QTest::newRow("access token empty")
            << handingOut({{"accessToken", ""}, {"refreshToken", "r-2"}});
        QTest::newRow("access token missing") << handingOut({{"refreshToken", "r-2"}});
        QTest::newRow("access token with a line break")
            << handingOut({{"accessToken", "x\r\nX-Injected: yes"}, {"refreshToken", "r-2"}});
        // With status 200 it is the body alone that makes this renewal fail.
        QTest::newRow("answer nested 100,000 deep")
            << fixtureAnswer(200, "answers/deep-error.json");
    }
    void failedRenewalSignsOut()
    {
        QFETCH(FakeAnswer, answer);
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        Run run(machine);
        QVERIFY(!login(run.auth()));
        fillStores(run.context);
        machine.fake.expireAccessTokens();
        // Scripted after the sign-in, so it meets the renewal that chatHistory() sets off below.
        machine.fake.script("POST", QStringLiteral("/auth/refresh"), answer);

        // The call that met the 401 fails with it.
        QCOMPARE(chatHistory(run).error(),
                 (ServiceError{QStringLiteral("登录已过期，请重新登录"), 401}));
        // One renewal and one GET: a failed renewal is not tried again, and the call is not
        // repeated without a new token.
        QCOMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QCOMPARE(machine.fake.count("GET", QStringLiteral("/chat/history")), 1);
        QVERIFY(!run.auth().isAuthed());
        QCOMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
        QVERIFY(!run.context.insights().insight(QStringLiteral("week")));
        QVERIFY(run.context.chat().messages().isEmpty());
        QCOMPARE(run.context.mood().all().size(), 1);
    }

    // A renewal that gets no answer keeps the session: the call fails as a lost connection, and
    // the next call renews again.
    void renewalWithoutAnswerKeepsTheSession_data()
    {
        QTest::addColumn<bool>("silent"); // the service never answers, rather than dropping
        QTest::newRow("connection drops") << false;
        QTest::newRow("no answer within the limit") << true;
    }
    void renewalWithoutAnswerKeepsTheSession()
    {
        QFETCH(bool, silent);
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        using namespace std::chrono_literals;
        // Both time limits are cut to 300 ms so that the row with the silent service ends soon.
        // The connection that drops does not depend on them.
        Run run(machine, nullptr, {.ordinary = 300ms, .awaitingAi = 300ms});
        QVERIFY(!login(run.auth()));
        // The copies taken below are compared after the failed renewal, so the write of the pair
        // must be over before they are made.
        QTRY_VERIFY(run.auth().sessionIsKept());
        fillStores(run.context);
        machine.fake.expireAccessTokens();
        const std::optional<AuthTokens> tokens = run.auth().tokens();
        const QByteArray stored = machine.storage.values.value(StorageKeys::auth);
        const QByteArray kept = machine.keys.secrets.value(StorageKeys::auth);
        if (silent)
            machine.fake.hold("POST", QStringLiteral("/auth/refresh"));
        else
            machine.fake.script("POST", QStringLiteral("/auth/refresh"), FakeAnswer::cutOff());

        // The caller sees the lost connection, not the 401 that led to the renewal; a 401 would
        // read as the end of the session.
        QCOMPARE(chatHistory(run).error(), ServiceError::noConnection());
        QCOMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QVERIFY(run.auth().isAuthed());
        QCOMPARE(run.auth().tokens(), tokens);
        QCOMPARE(machine.storage.values.value(StorageKeys::auth), stored);
        QCOMPARE(machine.keys.secrets.value(StorageKeys::auth), kept);
        QVERIFY(!storesEmptied(run.context));

        // Lifts the hold, so that the next renewal gets an answer.
        if (silent)
            machine.fake.drop("POST", QStringLiteral("/auth/refresh"));
        // Starts the count afresh: the 1 expected below is the second renewal alone.
        machine.fake.clearRequests();
        QVERIFY(chatHistory(run).ok());
        QCOMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QCOMPARE(run.auth().token(), machine.fake.latestAccessToken());
    }

    void renewalReplacesTheTokensOnly()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword, QStringLiteral("小美"));
        Run run(machine);
        QVERIFY(!login(run.auth()));
        // Kept to show that a renewal leaves the stored entry byte for byte the same. That works
        // because the entry holds a reference to the session and not the tokens, so the reference
        // must not change when the pair does.
        const QByteArray storedBefore = machine.storage.values.value(StorageKeys::auth);
        const OrderedJson user = run.auth().user();
        machine.fake.expireAccessTokens();

        QVERIFY(chatHistory(run).ok());
        const QList<RecordedRequest> calls =
            machine.fake.requests("GET", QStringLiteral("/chat/history"));
        // The first GET met the 401, the second is the repeat, and that one must carry the new
        // token.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].bearer(), machine.fake.latestAccessToken());
        // The body holds the refresh token alone, and it is the one from the sign-in, not the one
        // the renewal brought.
        QCOMPARE(machine.fake.requests("POST", QStringLiteral("/auth/refresh"))[0].body,
                 QByteArray(R"({"refreshToken":"fake-refresh-1-k2Wv"})"));
        QCOMPARE(run.auth().token(), machine.fake.latestAccessToken());
        QCOMPARE(run.auth().tokens()->refreshToken, machine.fake.latestRefreshToken());
        QCOMPARE(run.auth().user(), user);
        QCOMPARE(machine.storage.values.value(StorageKeys::auth), storedBefore);
    }

    // With a service that rotates refresh tokens, two calls that meet an expired token at once
    // renew once and both go through; the user stays signed in.
    void racingCallsRenewOnce()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        // The test owns the network manager so that it can count finished replies. It is declared
        // before the Run, which uses it until it is destroyed.
        QNetworkAccessManager network;
        Run run(machine, &network);
        QVERIFY(!login(run.auth()));
        machine.fake.expireAccessTokens();
        // While the renewal is held its reply cannot finish, so the two finished replies counted
        // below are the two 401s.
        machine.fake.hold("POST", QStringLiteral("/auth/refresh"));
        int finished = 0;
        connect(&network, &QNetworkAccessManager::finished, this, [&finished] { ++finished; });

        RequestOptions options;
        // Both calls are given the same expired token, so both are certain to be refused.
        options.token = *run.auth().token();
        QCoro::Task<ServiceResult> one =
            run.context.api().apiFetch(QStringLiteral("/chat/history"), options);
        QCoro::Task<ServiceResult> two =
            run.context.api().apiFetch(QStringLiteral("/notifications"), options);
        // Both 401s have been dealt with once their replies report finished: one renewal is on
        // its way to the service, the other call waits for it.
        QTRY_COMPARE(finished, 2);
        QTRY_COMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        machine.fake.release("POST", QStringLiteral("/auth/refresh"));

        QVERIFY(QCoro::waitFor(one).ok());
        QVERIFY(QCoro::waitFor(two).ok());
        // Checked again after both calls have ended: a second renewal begun late would show here.
        // With rotating tokens it would send a refresh token that had already been used.
        QCOMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QVERIFY(run.auth().isAuthed());
        QCOMPARE(run.auth().token(), machine.fake.latestAccessToken());
        QCOMPARE(machine.fake.requests("GET", QStringLiteral("/chat/history")).last().bearer(),
                 machine.fake.latestAccessToken());
        QCOMPARE(machine.fake.requests("GET", QStringLiteral("/notifications")).last().bearer(),
                 machine.fake.latestAccessToken());
    }

    // A 401 that arrives only after a renewal has ended belongs to the token that renewal
    // replaced: the call is repeated with the new token, and no second renewal ends it.
    void aLate401RepeatsWithTheNewToken()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        Run run(machine);
        QVERIFY(!login(run.auth()));
        machine.fake.expireAccessTokens();
        const QString notifications = QStringLiteral("/notifications");
        // The answer to this call is kept back, so that its 401 arrives after the renewal that the
        // other call sets off.
        machine.fake.hold("GET", notifications);

        RequestOptions options;
        options.token = *run.auth().token();
        std::optional<ServiceResult> late;
        // The call starts here without being waited for; its result appears in late once it has
        // ended.
        keep(run.context.api().apiFetch(notifications, options), late);
        // The request with the old token must be at the service before the renewal happens,
        // otherwise the 401 would not be a late one.
        QTRY_COMPARE(machine.fake.count("GET", notifications), 1);
        // Another call meets the 401 first and renews.
        QVERIFY(chatHistory(run).ok());
        QCOMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        const QString renewed = machine.fake.latestAccessToken();
        QCOMPARE(run.auth().token(), renewed);

        machine.fake.release("GET", notifications);
        QTRY_VERIFY(late);
        QVERIFY2(late->ok(), qPrintable(late->error().message));
        // Still the one renewal from before: the token that was refused is no longer the store's
        // current one, so repeating the call is enough.
        QCOMPARE(machine.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        QCOMPARE(machine.fake.requests("GET", notifications).last().bearer(), renewed);
        QCOMPARE(run.auth().token(), renewed);
        QVERIFY(run.auth().isAuthed());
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
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        Run run(machine);
        QVERIFY(!login(run.auth()));
        fillStores(run.context);
        // Token and stored bytes are read first: a successful deletion clears both, and the
        // request must be checked against the token it was sent with.
        const QString token = *run.auth().token();
        const QByteArray stored = machine.storage.values.value(StorageKeys::auth);
        if (answer)
            machine.fake.script("DELETE", QStringLiteral("/account"), *answer);

        QCOMPARE(QCoro::waitFor(run.auth().deleteAccount()), error);
        QCOMPARE(machine.fake.requests("DELETE", QStringLiteral("/account"))[0].bearer(), token);
        // The session outlives a refused deletion and ends with a successful one, so isAuthed()
        // matches the presence of an error.
        QCOMPARE(run.auth().isAuthed(), bool(error));
        // The chat is emptied on success only; a refusal must not cost the user anything.
        QCOMPARE(run.context.chat().messages().isEmpty(), !error);
        if (error) {
            QCOMPARE(run.auth().token(), token);
            QCOMPARE(machine.storage.values.value(StorageKeys::auth), stored);
        } else {
            QCOMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
        }
        QCOMPARE(run.context.mood().all().size(), 1);
    }

    // A restart finds the session again from "velto-auth" and the credential store, and asks
    // the service nothing; until the credential store answers it reads as signed out.
    void restartKeepsTheSession()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        // Held by pointer so that the first run can be ended in the middle of the test, before the
        // second one starts on the same Machine.
        auto first = std::make_unique<Run>(machine);
        QVERIFY(!login(first->auth()));
        // The first run must not end before its pair is in the credential store, or the second
        // would find nothing to restore.
        QTRY_VERIFY(first->auth().sessionIsKept());
        fillStores(first->context);
        const std::optional<AuthTokens> tokens = first->auth().tokens();
        const OrderedJson user = first->auth().user();
        first.reset();
        machine.fake.clearRequests();
        // Reads of the credential store now wait for release(), which keeps the second run in the
        // middle of hydration.
        machine.keys.hold = true;
        const qsizetype writes = machine.storage.writes.size();

        Run second(machine);
        int finished = 0;
        const auto unregister = second.auth().onFinishHydration([&finished] { ++finished; });
        // One read shows that hydration has reached the credential store and is waiting there.
        // Only then do the checks below say something about the time in between.
        QTRY_COMPARE(machine.keys.reads, 1);
        QVERIFY(!second.auth().hasHydrated());
        QVERIFY(!second.auth().isAuthed());
        QVERIFY(!second.auth().token());
        QVERIFY(second.auth().user().is_null());

        machine.keys.release();
        QTRY_VERIFY(second.auth().hasHydrated());
        // The callback comes once for the whole hydration, not once for each source read.
        QCOMPARE(finished, 1);
        QVERIFY(second.auth().isAuthed());
        // Tokens and user must match the first run's, so the session is carried over, not renewed.
        QCOMPARE(second.auth().tokens(), tokens);
        QCOMPARE(second.auth().user(), user);
        QVERIFY(second.context.insights().insight(QStringLiteral("week")));
        QCOMPARE(second.context.chat().messages().size(), 1);
        QVERIFY(machine.fake.requests().isEmpty());
        QCOMPARE(machine.storage.writes.size(), writes); // hydration writes nothing back
    }

    // A start that cannot use the stored session is signed out, ends that session as signing
    // out does (its insights and chat emptied, "velto-auth" signed out) and removes an entry of
    // its own that cannot be used; the journal stays.
    void restartWithoutItsPair_data()
    {
        // Selects the case in the switch of the test. The other columns say whether the credential
        // store still has an entry at the end and what storage must hold.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("entryStays");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("entry gone") << 0 << false << kSignedOut;
        // An entry that belongs to another session is not this one's to remove, so it stays and
        // nothing is marked for a later removal.
        QTest::newRow("another session's entry") << 1 << true << kSignedOut;
        QTest::newRow("unreadable entry") << 2 << false << kSignedOut;
        // The entry can be neither read nor removed, so it stays, and the stored state is marked
        // to have the removal tried again.
        QTest::newRow("credential store unreachable") << 3 << true << kSignedOutStale;
        QTest::newRow("access token with a line break") << 4 << false << kSignedOut;
        QTest::newRow("entry nested 100,000 deep") << 5 << false << kSignedOut;
        QTest::newRow("session kept in memory only") << 6 << false << kSignedOut;
    }
    void restartWithoutItsPair()
    {
        QFETCH(int, change);
        QFETCH(bool, entryStays);
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        {
            // In case 6 the credential store is out of reach for the whole first run, so the pair
            // never gets there. Waiting for sessionIsKept() would then run into its timeout, hence
            // the condition below.
            machine.keys.reachable = change != 6;
            Run first(machine);
            QVERIFY(!login(first.auth()));
            if (change != 6)
                QTRY_VERIFY(first.auth().sessionIsKept());
            // The stores are filled in the first run and looked at in the second, so both the
            // emptying and the keeping are checked across a restart.
            fillStores(first.context);
        }
        machine.keys.reachable = true;
        // operator[] adds an empty entry when there is none. That happens in case 6, which is why
        // that case clears the store again below.
        QByteArray &entry = machine.keys.secrets[StorageKeys::auth];
        switch (change) {
        case 0: machine.keys.secrets.clear(); break;
        // Puts an x before the session id, so an id "s1" would become "xs1". The entry can still
        // be read but no longer matches the reference in storage.
        case 1: entry.replace("\"session\":\"", "\"session\":\"x"); break;
        case 2: entry = "not json"; break;
        case 3: machine.keys.reachable = false; break;
        case 4:
            // The doubled backslashes put the JSON escapes into the entry, not real line breaks.
            // It stays readable JSON, and the line break appears in the token once it is parsed.
            entry.replace("\"accessToken\":\"", "\"accessToken\":\"x\\r\\nX-Injected: yes");
            break;
        case 5: entry = testData(QStringLiteral("answers/deep-error.json")); break;
        case 6: machine.keys.secrets.clear(); break;
        }

        Run second(machine);
        QTRY_VERIFY(second.auth().hasHydrated());
        QVERIFY(!second.auth().isAuthed());
        QVERIFY(second.auth().user().is_null());
        // Polled, as are the two checks below, because the clean-up may end later than hydration.
        QTRY_VERIFY(storesEmptied(second.context));
        QTRY_COMPARE(machine.keys.secrets.contains(StorageKeys::auth), entryStays);
        QTEST(machine.storage.values.value(StorageKeys::auth), "stored");
        QCOMPARE(second.context.mood().all().size(), 1);
        QCOMPARE(second.context.tags().customTags().size(), 1);
        // Without a usable pair there is nothing to renew with, so the start must not try.
        QVERIFY(machine.fake.count("POST", QStringLiteral("/auth/refresh")) == 0);
    }

    // Signing out and deleting the account remove the pair, also after the credential store
    // failed a write earlier in the run.
    void endingASessionRemovesItsEntry_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("sign-out") << false;
        QTest::newRow("account deletion") << true;
    }
    void endingASessionRemovesItsEntry()
    {
        QFETCH(bool, deleting);
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        Run run(machine);
        QVERIFY(!login(run.auth()));
        QTRY_VERIFY(run.auth().sessionIsKept());
        // The renewal's pair cannot be written: the session goes on in memory.
        machine.keys.reachable = false;
        // The renewal succeeds at the service, but its new pair meets a credential store that
        // cannot be reached.
        machine.fake.expireAccessTokens();
        QVERIFY(chatHistory(run).ok());
        QTRY_VERIFY(!run.auth().sessionIsKept());
        QVERIFY(run.auth().isAuthed());
        // What is left is the entry from the sign-in, now out of date. It must still be removed
        // although sessionIsKept() is false, so that flag cannot decide whether there is something
        // to delete.
        QVERIFY(machine.keys.secrets.contains(StorageKeys::auth));
        machine.keys.reachable = true;

        // The credential store can be reached again from here on, so either way of ending the
        // session has to clear the old entry within this run.
        if (deleting)
            QVERIFY(!QCoro::waitFor(run.auth().deleteAccount()));
        else
            run.auth().logout();
        QTRY_VERIFY(!machine.keys.secrets.contains(StorageKeys::auth));
        QTRY_COMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
    }

    // A removal the credential store refused is tried again at the next start; meanwhile
    // "velto-auth" says so, and no file ever holds a token.
    void aFailedRemovalIsRetriedAtTheNextStart()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        {
            Run first(machine);
            QVERIFY(!login(first.auth()));
            QTRY_VERIFY(first.auth().sessionIsKept());
            machine.keys.reachable = false;
            first.auth().logout();
            // The user is signed out although the removal failed; the mark in the stored state is
            // what tells the next start to try again.
            QTRY_COMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOutStale);
            QVERIFY(machine.keys.secrets.contains(StorageKeys::auth));
        }
        machine.keys.reachable = true;
        Run second(machine);
        QTRY_VERIFY(!machine.keys.secrets.contains(StorageKeys::auth));
        // The mark goes once the removal has worked, which leaves the plain signed-out state.
        QTRY_COMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
        QVERIFY(!second.auth().isAuthed());
        for (const auto &[key, text] : std::as_const(machine.storage.writes))
            QVERIFY2(!containsAny(text, {machine.fake.latestAccessToken(),
                                         machine.fake.latestRefreshToken()}),
                     qPrintable(key));
    }

    // Without a credential store the session lives for this run only, and nothing of it is
    // left in storage.
    void noCredentialStoreKeepsTheSessionInMemory()
    {
        Machine machine;
        // Out of reach before the sign-in, so no pair is written at any point of the first run.
        machine.keys.reachable = false;
        machine.fake.addAccount(kEmail, kPassword);
        {
            Run first(machine);
            QVERIFY(!login(first.auth()));
            QVERIFY(first.auth().isAuthed());
            QVERIFY(chatHistory(first).ok());
            QVERIFY(!first.auth().sessionIsKept());
            // Storage reads as signed out while the running program is signed in. A reference
            // without an entry behind it would promise the next start a session it cannot find.
            QCOMPARE(machine.storage.values.value(StorageKeys::auth), kSignedOut);
            for (const auto &[key, text] : std::as_const(machine.storage.writes))
                QVERIFY(!containsAny(
                    text, {machine.fake.latestAccessToken(), machine.fake.latestRefreshToken()}));
        }
        // Reachable again, so the second run is signed out because nothing was kept, not because
        // it could not ask.
        machine.keys.reachable = true;
        Run second(machine);
        QTRY_VERIFY(second.auth().hasHydrated());
        QVERIFY(!second.auth().isAuthed());
    }

    void firstStartAsksNoCredentialStore()
    {
        Machine machine;
        Run run(machine);
        QTRY_VERIFY(run.auth().hasHydrated());
        // With no session in storage there is nothing to look up, so the credential store is left
        // alone, and the start writes no entry either.
        QCOMPARE(machine.keys.reads, 0);
        QVERIFY(!machine.storage.values.contains(StorageKeys::auth));
    }

    // Signing in while the stored session is still being read: the new session wins.
    void signInDuringHydrationWins()
    {
        Machine machine;
        machine.fake.addAccount(kEmail, kPassword);
        // A second account with a name of its own lets the check at the end tell which session
        // won.
        machine.fake.addAccount(QStringLiteral("lan@example.com"), kPassword,
                                QStringLiteral("小蓝"));
        {
            Run first(machine);
            QVERIFY(!login(first.auth()));
            QTRY_VERIFY(first.auth().sessionIsKept());
        }
        machine.keys.hold = true;
        Run second(machine);
        // The read for the first session is now under way and held back, so the login below
        // overtakes it.
        QTRY_COMPARE(machine.keys.reads, 1);
        QVERIFY(!login(second.auth(), QStringLiteral("lan@example.com")));
        // The old pair arrives after the new sign-in. It must not replace the new session, nor may
        // ending hydration undo it.
        machine.keys.release();
        QTRY_VERIFY(second.auth().hasHydrated());
        QTRY_VERIFY(second.auth().sessionIsKept());
        QCOMPARE(second.auth().accountName(), QStringLiteral("小蓝"));
        QCOMPARE(second.auth().token(), machine.fake.latestAccessToken());
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAuthStore)
#include "tst_authstore.moc"
