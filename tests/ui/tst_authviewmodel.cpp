/*
 * Drives AuthViewModel through the calls a sign-in page would make and compares its texts, the
 * router's stack and the requests that reached a fake HTTP service. A Screen fixture gives a test
 * its own context, router and model, so state does not pass from one test or data row to the next.
 * A typical test scripts or holds an answer, fills the fields, submits, then waits with QTRY
 * macros, because requests travel through the event loop. Holding an answer freezes a request half
 * way, which lets the in-between state be examined before release() lets it go on.
 */
#include "support/AccountTestContext.h"
#include "support/CallsUnderWay.h"
#include "ui/app/Router.h"
#include "ui/components/EmailAddress.h"
#include "ui/screens/auth/AuthViewModel.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The fake's hold(), release(), script(), count() and requests() pick out a call by method and
// path, so a path that differs from what the model posts to would make a test wait in vain or
// count nothing.
const QString kLogin = QStringLiteral("/auth/login");
const QString kRegister = QStringLiteral("/auth/register");
const QString kSendCode = QStringLiteral("/auth/register/send-code");
const QString kPull = QStringLiteral("/sync/pull");
const QString kPush = QStringLiteral("/sync/push");

// The sign-in screen open over the tab frame, on a signed-out context.
struct Screen
{
    // Pushing /auth makes the stack two deep: the frame below and the sign-in screen on top. Later
    // depth checks rest on this: 1 means the screen has closed, 3 means another screen has opened
    // over it.
    Screen()
    {
        router.push(QStringLiteral("/auth"));
        model = std::make_unique<AuthViewModel>(AuthViewModel::Stores{
            world.context.api(), world.context.auth(), world.context.syncSchedule()});
        model->setRouter(&router);
    }

    // Sets the two fields that both modes require. The code and nickname are left as they are, so
    // tests that register set those separately.
    void fill(const QString &email, const QString &password)
    {
        model->setEmail(email);
        model->setPassword(password);
    }
    // Looks at the top of the stack only, so it also turns false when another screen covers /auth;
    // tests about closing check depth() or the top path as well.
    [[nodiscard]] bool open() const { return router.topPath() == u"/auth"; }

    // Declaration order matters here. Members are destroyed in reverse, so the model, which was
    // handed the context's stores and a pointer to the router, goes before either of them.
    AccountTestContext world;
    Router router;
    // Held by pointer so that it can be built after the push and destroyed in the middle of a
    // request, as closedWhileSigningIn() does.
    std::unique_ptr<AuthViewModel> model;
};

} // namespace

// The sign-in view-model against the fake service: the form's checks in their order, the code
// request and its countdown, signing in and registering with the one sync they wait for.
class TestAuthViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the first test function, and runs none of them if it
    // fails.
    void initTestCase() { setUpTestEnvironment(); }

    // Qt Test pairs this slot with addresses() by the _data suffix and runs that test once per
    // row. The row name appears in a failure, so it names the feature of the address being tried.
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "mei@example.com" << true;
        // Whitespace around the address is tolerated, the ideographic space U+3000 included, since
        // a Chinese input method easily leaves one behind. The rows with a space inside show that
        // the tolerance ends at the edges.
        QTest::newRow("spaces around") << "  mei@example.com \u3000" << true;
        QTest::newRow("capitals") << "Mei.Li@Example.CO.uk" << true;
        QTest::newRow("one letter before, short host") << "a@b.cn" << true;
        QTest::newRow("marks the service takes") << "mei+diary_1@sub-domain.example.org" << true;
        QTest::newRow("one-letter top level") << "a@b.c" << false;
        QTest::newRow("a quote") << "mei@example.com'--" << false;
        QTest::newRow("double quotes") << "\"mei\"@example.com" << false;
        QTest::newRow("a backtick") << "me`i@example.com" << false;
        QTest::newRow("doubled dot") << "mei..li@example.com" << false;
        QTest::newRow("dot before @") << "mei.@example.com" << false;
        QTest::newRow("empty label") << "mei@example..com" << false;
        QTest::newRow("hyphen at a label's end") << "mei@example-.com" << false;
        QTest::newRow("underscore in the host") << "mei@exam_ple.com" << false;
        // This host has dots in it, so a rule that merely looked for a dot after the @ would let
        // it through.
        QTest::newRow("a number for a host") << "mei@10.0.0.1" << false;
        QTest::newRow("a control character") << "mei\u0001@example.com" << false;
        QTest::newRow("not ASCII") << "\u7f8e@example.com" << false;
        QTest::newRow("no @") << "mei.example.com" << false;
        QTest::newRow("two @") << "mei@home@example.com" << false;
        QTest::newRow("nothing before @") << "@example.com" << false;
        QTest::newRow("no dot after @") << "mei@localhost" << false;
        QTest::newRow("dot first after @") << "mei@.com" << false;
        QTest::newRow("dot last") << "mei@example." << false;
        QTest::newRow("space inside") << "mei li@example.com" << false;
        QTest::newRow("ideographic space inside") << "mei@exa\u3000mple.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Calls the free function directly, without a Screen, so a failure here points at the address
    // rule and not at the form around it.
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmailAddress(address), valid);
    }

    // Each row fails one check; the first failing check decides the message, and nothing is sent.
    void checksRunInOrder_data()
    {
        // Rows that break two rules at once are the ones that prove the order. An empty password
        // with a malformed address reports the missing field, a malformed address with a short
        // password reports the address, and a short password with no code reports the password.
        QTest::addColumn<bool>("registering");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("请填写邮箱和密码");
        const QString malformed = QStringLiteral("请输入正确的邮箱地址，如 name@example.com");
        const QString shortPassword = QStringLiteral("密码至少 8 位");
        const QString noCode = QStringLiteral("请填写邮箱验证码");
        QTest::newRow("empty password, malformed address") << false << "not-an-address"
                                                           << ""
                                                           << "" << missing;
        // The address consists only of blanks, one of them U+3000, and counts as not filled in
        // rather than as malformed. The password is long enough, so it cannot be the cause of the
        // message.
        QTest::newRow("blank address") << false << " \u3000 "
                                       << "long-enough"
                                       << "" << missing;
        QTest::newRow("malformed address, short password") << false << "mei@localhost"
                                                           << "short"
                                                           << "" << malformed;
        QTest::newRow("7 characters") << false << "mei@example.com"
                                      << "1234567"
                                      << "" << shortPassword;
        QTest::newRow("7 characters, spaces counted") << false << "mei@example.com"
                                                      << "  abcde"
                                                      << "" << shortPassword;
        // Six letters and one emoji are 7 characters, but QString stores U+1F600 as a surrogate
        // pair, so size() gives 8. A length check on size() would accept this password; the
        // expected message requires counting code points.
        QTest::newRow("7 visible characters with an emoji") << false << "mei@example.com"
                                                            << "abcdef\U0001F600"
                                                            << "" << shortPassword;
        QTest::newRow("register: short password before the code") << true << "mei@example.com"
                                                                  << "1234567"
                                                                  << "" << shortPassword;
        // Eight spaces pass both the empty check and the length check, so the password is
        // evidently not trimmed before either. The filled-in code in this row and the next two
        // keeps the missing-code message out of play.
        QTest::newRow("register: eight spaces") << true << "mei@example.com"
                                                << "        "
                                                << "123456" << QStringLiteral("密码不能全是空格");
        QTest::newRow("register: a tab")
            << true << "mei@example.com"
            << "long\tenough"
            << "123456" << QStringLiteral("密码不能包含换行、制表符等控制字符");
        // The two texts differ by a leading space and by capitals, so the comparison has to be
        // made on the trimmed address and without regard to case. At 15 characters the password
        // gets past the length check.
        QTest::newRow("register: the address") << true << " mei@example.com"
                                               << "MEI@example.com"
                                               << "123456" << QStringLiteral("密码不能与邮箱相同");
        QTest::newRow("register: empty code") << true << "mei@example.com"
                                              << "12345678"
                                              << "" << noCode;
        // A code made of blanks is treated like an empty one, so it must be trimmed before the
        // check.
        QTest::newRow("register: blank code") << true << "mei@example.com"
                                              << "12345678"
                                              << " \u3000 " << noCode;
    }
    void checksRunInOrder()
    {
        QFETCH(bool, registering);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Screen s;
        // A new model starts in sign-in mode, so a single switch brings it to registering.
        if (registering)
            s.model->switchMode();
        s.fill(email, password);
        s.model->setCode(code);

        s.model->submit();
        // The refusal is read straight after submit(), with no waiting: the checks run inside the
        // call itself.
        QCOMPARE(s.model->error(), message);
        QVERIFY(!s.model->submitting());
        // No event loop has run since submit(), so a request just started could not have reached
        // the fake yet and its empty list alone would prove little. Counting the calls under way
        // on the client side closes that gap.
        QCOMPARE(callsUnderWay(s.world.network), 0);
        QVERIFY(s.world.fake.requests().isEmpty());
        QVERIFY(s.open());
    }

    void eightCharactersPassTheChecks()
    {
        Screen s;
        // One space and seven digits make exactly 8 characters, the shortest length accepted. If
        // the password were trimmed before counting, it would have 7 and be refused.
        s.fill(QStringLiteral("  Mei@Example.com "), QStringLiteral(" 1234567"));
        s.model->submit();
        QVERIFY(s.model->submitting());
        QVERIFY(s.model->error().isEmpty());
        QTRY_COMPARE(s.world.fake.count("POST", kLogin), 1);
        // The address goes out trimmed and in lower case, the password exactly as typed.
        const OrderedJson body = s.world.fake.requests("POST", kLogin).at(0).json();
        QCOMPARE(fromJson(body["email"]), QStringLiteral("mei@example.com"));
        QCOMPARE(fromJson(body["password"]), QStringLiteral(" 1234567"));
        // This account is not one the fake accepts, so the attempt ends in the service's own
        // refusal. The message shows that the form's checks were passed and the answer was read.
        QTRY_VERIFY(!s.model->submitting());
        QCOMPARE(s.model->error(), QStringLiteral("邮箱或密码错误"));
    }

    void codeRequestAndCountdown()
    {
        Screen s;
        s.model->switchMode();
        // The host has no dot, so the request is refused before sending. The button stays enabled,
        // because the address may be corrected and the button pressed again at once.
        s.model->setEmail(QStringLiteral("new@example"));
        s.model->requestCode();
        QCOMPARE(s.model->error(), QStringLiteral("请先填写正确的邮箱地址"));
        QVERIFY(s.model->codeButtonEnabled());

        s.model->setEmail(QStringLiteral(" New@Example.com"));
        // Without the hold the answer could arrive before the sending state had been looked at.
        s.world.fake.hold("POST", kSendCode);
        s.model->requestCode();
        QVERIFY(s.model->error().isEmpty());
        QVERIFY(s.model->sendingCode());
        QCOMPARE(s.model->codeButtonLabel(), QStringLiteral("发送中…"));
        QVERIFY(!s.model->codeButtonEnabled());
        QTRY_COMPARE(s.world.fake.count("POST", kSendCode), 1);
        s.model->requestCode(); // a press while one is on its way
        s.world.fake.release("POST", kSendCode);

        QTRY_VERIFY(!s.model->sendingCode());
        QCOMPARE(fromJson(s.world.fake.requests("POST", kSendCode).at(0).json()["email"]),
                 QStringLiteral("new@example.com"));
        // The 60 seconds begin with the successful answer, not with the press; until then the
        // button showed the sending label.
        QCOMPARE(s.model->countdown(), 60);
        QCOMPARE(s.model->codeButtonLabel(), QStringLiteral("60s"));
        QVERIFY(!s.model->codeButtonEnabled());
        // From here to the next QTRY macro the event loop does not run, so the one-second timer
        // cannot add a step of its own. The ticks made by hand are the only ones, and the numbers
        // below are exact.
        QCOMPARE(s.model->codeCountdown().stepInterval(), 1000ms);

        s.model->codeCountdown().tick();
        QCOMPARE(s.model->codeButtonLabel(), QStringLiteral("59s"));
        s.model->requestCode(); // not before the countdown is over
        // One tick has brought 60 to 59, and 58 more bring it to 1. The button is still disabled
        // at 1; the sixtieth tick reaches 0 and enables it.
        for (int i = 0; i < 58; ++i)
            s.model->codeCountdown().tick();
        QCOMPARE(s.model->codeButtonLabel(), QStringLiteral("1s"));
        QVERIFY(!s.model->codeButtonEnabled());
        s.model->codeCountdown().tick();
        QCOMPARE(s.model->countdown(), 0);
        QCOMPARE(s.model->codeButtonLabel(), QStringLiteral("获取验证码"));
        QVERIFY(s.model->codeButtonEnabled());
        s.model->codeCountdown().tick(); // it stops at 0
        QCOMPARE(s.model->countdown(), 0);
        QCOMPARE(s.world.fake.count("POST", kSendCode), 1);

        // Once the countdown is over another code may be asked for.
        s.model->requestCode();
        QTRY_COMPARE(s.world.fake.count("POST", kSendCode), 2);
        // The second countdown starts again from the full 60, not from where the first one ended.
        QTRY_COMPARE(s.model->countdown(), 60);
    }

    void countdownRunsOnItsTimer()
    {
        Screen s;
        s.model->switchMode();
        s.model->setEmail(QStringLiteral("new@example.com"));
        // At one millisecond a step, the 60 steps fit easily into the five seconds a QTRY macro
        // waits by default. The interval is set before the request, so the countdown starts with
        // it.
        s.model->codeCountdown().setStepInterval(1ms);
        QList<int> seen;
        // The signal also announces changes that leave the number alone, such as the start of
        // sending. Recording a value only when it differs from the last one keeps such repeats out
        // of the list.
        connect(s.model.get(), &AuthViewModel::codeStateChanged, this, [&] {
            if (seen.isEmpty() || seen.last() != s.model->countdown())
                seen.append(s.model->countdown());
        });
        s.model->requestCode();
        // The countdown is also 0 before the answer arrives, so this wait has to come first; the
        // wait for 0 would otherwise succeed immediately.
        QTRY_VERIFY(s.model->countdown() > 0);
        QTRY_COMPARE(s.model->countdown(), 0);
        QVERIFY(s.model->codeButtonEnabled());
        // One second at a time, from 60 down to 0, and no further.
        QList<int> expected{0};
        // The leading 0 stands for the signal given when sending starts, before the answer. The 61
        // values from 60 down to 0 follow it, so 62 entries are expected in all.
        for (int second = 60; second >= 0; --second)
            expected.append(second);
        QCOMPARE(seen, expected);
    }

    void failedCodeRequestLeavesTheButtonUsable()
    {
        Screen s;
        s.model->switchMode();
        s.model->setEmail(QStringLiteral("new@example.com"));
        s.world.fake.script("POST", kSendCode,
                            FakeAnswer::failure(429, QStringLiteral("发送太频繁，请稍后再试")));
        s.model->requestCode();
        QTRY_VERIFY(!s.model->sendingCode());
        QCOMPARE(s.model->error(), QStringLiteral("发送太频繁，请稍后再试"));
        // A refused request starts no countdown, so the user can try again without waiting 60
        // seconds for a mail that was not sent.
        QCOMPARE(s.model->countdown(), 0);
        QVERIFY(s.model->codeButtonEnabled());
        QCOMPARE(s.model->codeButtonLabel(), QStringLiteral("获取验证码"));
    }

    // The notice follows the service's word alone; a failure or another request takes it away.
    void codeNoticeSaysWhereTheMailIs_data()
    {
        // Only a JSON true may bring the notice. A false, a missing field and the string "yes"
        // must all leave it empty, so the value has to be checked for its type and not merely for
        // being present.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("notice");
        QTest::newRow("kept in the outbox")
            << FakeAnswer::ok({{"keptInOutbox", true}}) << true;
        QTest::newRow("sent by the relay") << FakeAnswer::ok({{"keptInOutbox", false}}) << false;
        QTest::newRow("an older service") << FakeAnswer::ok().outsideContract() << false;
        QTest::newRow("not a yes")
            << FakeAnswer::ok({{"keptInOutbox", "yes"}}).outsideContract() << false;
        QTest::newRow("failed") << FakeAnswer::failure(500, QStringLiteral("服务器出错"))
                                << false;
    }
    void codeNoticeSaysWhereTheMailIs()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, notice);
        Screen s;
        s.model->switchMode();
        s.model->setEmail(QStringLiteral("new@example.com"));
        s.world.fake.script("POST", kSendCode, answer);
        // After a successful answer the button is blocked for 60 steps. Short steps make it usable
        // again quickly enough for the second request below.
        s.model->codeCountdown().setStepInterval(1ms);
        s.model->requestCode();
        QTRY_VERIFY(!s.model->sendingCode());
        QCOMPARE(s.model->codeNotice(),
                 notice ? QStringLiteral(
                              "这台服务没有配置发信，验证码邮件保存在服务数据文件夹的 outbox 文件夹里")
                        : QString());

        // The next request starts without it, whatever came before.
        QTRY_VERIFY(s.model->codeButtonEnabled());
        // With the answer held, the next check sees the state left by requestCode() alone. In the
        // outbox row this proves that the notice goes when the request starts, not when its answer
        // comes.
        s.world.fake.hold("POST", kSendCode);
        s.model->requestCode();
        QVERIFY(s.model->codeNotice().isEmpty());
        s.world.fake.release("POST", kSendCode);
    }

    void switchingModeKeepsFieldsAndClearsTheError()
    {
        Screen s;
        s.fill(QStringLiteral("mei@example.com"), QStringLiteral("short"));
        s.model->setNickname(QStringLiteral("小美"));
        // Submitting a five-letter password is the way to get an error on show, so that the switch
        // has something to clear.
        s.model->submit();
        QCOMPARE(s.model->error(), QStringLiteral("密码至少 8 位"));
        QCOMPARE(s.model->submitLabel(), QStringLiteral("登录"));
        QCOMPARE(s.model->subtitle(), QStringLiteral("登录，云端备份你的心情"));
        QCOMPARE(s.model->switchLabel(), QStringLiteral("还没有账号？去注册"));

        s.model->switchMode();
        QCOMPARE(s.model->mode(), QStringLiteral("register"));
        QVERIFY(s.model->error().isEmpty());
        // The short password is kept although it has just been refused: switching modes does not
        // judge or reset what was typed.
        QCOMPARE(s.model->email(), QStringLiteral("mei@example.com"));
        QCOMPARE(s.model->password(), QStringLiteral("short"));
        QCOMPARE(s.model->nickname(), QStringLiteral("小美"));
        QCOMPARE(s.model->submitLabel(), QStringLiteral("注册"));
        QCOMPARE(s.model->subtitle(), QStringLiteral("注册，开启专属心情记录"));
        QCOMPARE(s.model->switchLabel(), QStringLiteral("已有账号？去登录"));

        s.model->switchMode();
        QCOMPARE(s.model->mode(), QStringLiteral("login"));
    }

    void codeTakesAtMostSixCharacters()
    {
        Screen s;
        // Seven characters are cut to the first six. The letter stays, so the setter limits the
        // length but does not filter for digits.
        s.model->setCode(QStringLiteral("12a4567"));
        QCOMPARE(s.model->code(), QStringLiteral("12a456"));
        // A field that held more is told to show what was kept.
        QSignalSpy fields(s.model.get(), &AuthViewModel::fieldsChanged);
        // This input is cut to 12a456, the value already stored. A setter that stayed silent for
        // an unchanged value would leave the seventh character standing in the text field, so the
        // signal must be sent all the same.
        s.model->setCode(QStringLiteral("12a4569"));
        QCOMPARE(fields.size(), 1);
        QCOMPARE(s.model->code(), QStringLiteral("12a456"));
    }

    // The screen closes only once the sync that follows the sign-in has ended.
    void loginWaitsForOneSyncThenCloses()
    {
        Screen s;
        s.world.serviceHolds({QStringLiteral("2025-06-10"), QStringLiteral("2025-06-12")});
        // Holding the pull stops the flow between its two halves: the sign-in has been answered,
        // the sync has not.
        s.world.fake.hold("POST", kPull);
        s.fill(AccountTestContext::email(), AccountTestContext::password());
        s.model->submit();

        QTRY_COMPARE(s.world.fake.count("POST", kPull), 1);
        // The session already exists at this point while the model still reports submitting and
        // the journal is still empty. Closing on the sign-in answer alone would show the user a
        // journal without the entries about to arrive.
        QVERIFY(s.world.context.auth().isAuthed());
        QVERIFY(s.model->submitting());
        QVERIFY(s.open());
        QCOMPARE(s.world.context.mood().entries().size(), 0);

        s.world.fake.release("POST", kPull);
        QTRY_VERIFY(!s.open());
        // Exactly one screen was taken off, leaving the frame.
        QCOMPARE(s.router.depth(), 1);
        QCOMPARE(s.world.context.mood().entries().size(), 2);
        QVERIFY(s.world.context.mood().getByDate(QStringLiteral("2025-06-12")));
        // An empty journal pushes nothing; one pull, one sign-in.
        QCOMPARE(s.world.fake.count("POST", kPush), 0);
        QCOMPARE(s.world.fake.count("POST", kPull), 1);
        QCOMPARE(s.world.fake.count("POST", kLogin), 1);
    }

    void registerSendsTrimmedFieldsSyncsAndCloses()
    {
        Screen s;
        // An entry written before there was an account gives the sync something to upload. That is
        // why one push is expected here and none in the sign-in test above.
        s.world.context.mood().upsert(
            {QStringLiteral("2025-06-14"), 6, QStringLiteral("本机"), {}});
        s.model->switchMode();
        s.fill(QStringLiteral("New@Example.com"), QStringLiteral("new-password"));
        s.model->setNickname(QStringLiteral("  \u3000"));
        s.model->setCode(QStringLiteral("246810"));
        s.world.fake.hold("POST", kPull);
        s.model->submit();

        QTRY_COMPARE(s.world.fake.count("POST", kPull), 1);
        QVERIFY(s.open());
        QVERIFY(s.model->submitting());
        s.world.fake.release("POST", kPull);
        QTRY_VERIFY(!s.open());

        // The field is left out altogether rather than sent as an empty string.
        const OrderedJson body = s.world.fake.requests("POST", kRegister).at(0).json();
        QVERIFY(!body.contains("displayName")); // a nickname of spaces is no nickname
        QCOMPARE(fromJson(body["code"]), QStringLiteral("246810"));
        QCOMPARE(fromJson(body["email"]), QStringLiteral("new@example.com"));
        QVERIFY(s.world.context.auth().isAuthed());
        // The local day went up and came back down.
        QCOMPARE(s.world.fake.count("POST", kPush), 1);
        // Still one entry: the copy that comes back from the service carries the same date and
        // must not stand beside the local one.
        QCOMPARE(s.world.context.mood().entries().size(), 1);
    }

    void nicknameIsSentTrimmed()
    {
        Screen s;
        s.model->switchMode();
        s.fill(QStringLiteral("new@example.com"), QStringLiteral("new-password"));
        s.model->setNickname(QStringLiteral(" 小雨 "));
        s.model->setCode(QStringLiteral("246810"));
        s.model->submit();
        // Nothing is held here, so waiting for the screen to close covers both the registration
        // and its sync, and the request can then be read.
        QTRY_VERIFY(!s.open());
        const OrderedJson body = s.world.fake.requests("POST", kRegister).at(0).json();
        QCOMPARE(fromJson(body["displayName"]), QStringLiteral("小雨"));
        // The account takes the trimmed name too, not the text as typed.
        QCOMPARE(s.world.context.auth().accountName(), QStringLiteral("小雨"));
    }

    void failuresShowTheServiceMessage_data()
    {
        QTest::addColumn<bool>("registering");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password")
            << false << FakeAnswer::failure(400, QStringLiteral("邮箱或密码错误"))
            << QStringLiteral("邮箱或密码错误");
        // The connection breaks without any answer, so there is no service text to show and the
        // model needs a message of its own.
        QTest::newRow("no connection") << false << FakeAnswer::cutOff()
                                       << QStringLiteral("无法连接服务器，请检查后端是否启动");
        // The body is plain text and not the usual JSON error, so the message is built from the
        // status code: 500 gives "请求失败 (500)".
        QTest::newRow("no error text")
            << false << FakeAnswer::text(500, "oops") << QStringLiteral("请求失败 (500)");
        QTest::newRow("wrong code")
            << true << FakeAnswer::failure(400, QStringLiteral("验证码错误"))
            << QStringLiteral("验证码错误");
    }
    void failuresShowTheServiceMessage()
    {
        QFETCH(bool, registering);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        Screen s;
        if (registering) {
            s.model->switchMode();
            // With its spaces this is five characters, under the limit of six, and three after
            // trimming. It passes the form's check, which asks only for a code that is not blank
            // and leaves its correctness to the service.
            s.model->setCode(QStringLiteral(" 111 "));
        }
        s.world.fake.script("POST", registering ? kRegister : kLogin, answer);
        s.fill(QStringLiteral("mei@example.com"), QStringLiteral("moon-2025"));
        s.model->submit();

        QTRY_VERIFY(!s.model->submitting());
        QCOMPARE(s.model->error(), message);
        QVERIFY(s.open());
        // A failed attempt must leave no session behind, and with no session no sync may start;
        // the pull count of 0 below confirms it. The fields keep their text so that the user can
        // correct one and retry.
        QVERIFY(!s.world.context.auth().isAuthed());
        QCOMPARE(s.model->email(), QStringLiteral("mei@example.com"));
        QCOMPARE(s.model->password(), QStringLiteral("moon-2025"));
        QCOMPARE(s.world.fake.count("POST", kPull), 0);
        if (registering) {
            const OrderedJson body = s.world.fake.requests("POST", kRegister).at(0).json();
            QCOMPARE(fromJson(body["code"]), QStringLiteral("111")); // sent trimmed
        }
    }

    void failedSyncStillCloses()
    {
        Screen s;
        // The sign-in itself has succeeded by the time the pull fails. Keeping the screen open
        // would suggest the account had been refused, so the failure neither ends the session nor
        // keeps the user here.
        s.world.fake.script("POST", kPull, FakeAnswer::failure(500, QStringLiteral("同步失败")));
        s.fill(AccountTestContext::email(), AccountTestContext::password());
        s.model->submit();
        QTRY_VERIFY(!s.open());
        QVERIFY(s.world.context.auth().isAuthed());
        QCOMPARE(s.world.fake.count("POST", kPull), 1);
    }

    void oneSubmissionAtATime()
    {
        Screen s;
        s.world.fake.hold("POST", kLogin);
        s.fill(AccountTestContext::email(), AccountTestContext::password());
        s.model->submit();
        // The first call is still unanswered because of the hold, so this one must be dropped. A
        // count still at 1 after the screen has closed shows that it was not queued for later
        // either.
        s.model->submit();
        QTRY_COMPARE(s.world.fake.count("POST", kLogin), 1);
        // Nothing opens over a screen that is about to close.
        s.model->openForgotPassword();
        QCOMPARE(s.router.topPath(), QStringLiteral("/auth"));
        s.world.fake.release("POST", kLogin);
        QTRY_VERIFY(!s.open());
        QCOMPARE(s.world.fake.count("POST", kLogin), 1);
    }

    // Closed while the sign-in was on its way: the session and its sync still complete, and
    // nothing else is closed.
    void closedWhileSigningIn()
    {
        Screen s;
        s.world.serviceHolds({QStringLiteral("2025-06-11")});
        s.world.fake.hold("POST", kLogin);
        s.fill(AccountTestContext::email(), AccountTestContext::password());
        s.model->submit();
        // The request has to be at the service before the screen goes; otherwise the test would
        // cover a call that had not properly left.
        QTRY_COMPARE(s.world.fake.count("POST", kLogin), 1);
        s.model->close();
        // Destroys the model while its request is unanswered. Whatever completes the sign-in and
        // starts the sync therefore must not depend on the model still being there.
        s.model.reset();
        QCOMPARE(s.router.depth(), 1);
        // A screen opened meanwhile is what a late close would hit if it simply took the top one
        // away.
        s.router.push(QStringLiteral("/record"));

        s.world.fake.release("POST", kLogin);
        // The entry can come only from the service, so its arrival proves that the sign-in was
        // followed by a complete sync.
        QTRY_COMPARE(s.world.context.mood().entries().size(), 1);
        QVERIFY(s.world.context.auth().isAuthed());
        QCOMPARE(s.router.topPath(), QStringLiteral("/record"));
    }

    void forgotPasswordOpensOverTheScreen()
    {
        Screen s;
        s.model->openForgotPassword();
        QCOMPARE(s.router.topPath(), QStringLiteral("/forgot-password"));
        // The frame, /auth and /forgot-password make three.
        QCOMPARE(s.router.depth(), 3);
        // The close button closes only its own screen.
        s.model->close();
        // /auth is no longer on top, so close() leaves the stack alone instead of taking away the
        // screen above it.
        QCOMPARE(s.router.depth(), 3);
    }
};

// Supplies main() with an application object and runs the private slots. The moc output is
// included below because a Q_OBJECT class defined in a .cpp file needs its meta-object code in the
// same translation unit, after the class.
QTEST_MAIN(TestAuthViewModel)
#include "tst_authviewmodel.moc"
