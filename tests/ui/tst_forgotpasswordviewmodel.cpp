/*
 * Walks the password reset through its two steps, asking for a code by email and then sending the
 * code with a new password. Screen joins the view-model to a router and to a fake service, where a
 * test can script a failure or hold an answer back, and afterwards read what was sent. Local
 * checks set their error before the call returns, while answers from the service come through the
 * event loop and have to be waited for.
 */
#include "support/AccountTestContext.h"
#include "support/CallsUnderWay.h"
#include "ui/app/Router.h"
#include "ui/screens/forgot-password/ForgotPasswordViewModel.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The fake service tells requests apart by method and path, so these are used to hold, script and
// count them.
const QString kForgot = QStringLiteral("/auth/forgot-password");
const QString kReset = QStringLiteral("/auth/reset-password");

// The reset screen over the sign-in screen.
struct Screen
{
    // The reset path is pushed last and lies on top, so closing it brings /auth to the front.
    Screen()
    {
        router.push(QStringLiteral("/auth"));
        router.push(QStringLiteral("/forgot-password"));
        model = std::make_unique<ForgotPasswordViewModel>(
            ForgotPasswordViewModel::Stores{world.context.api()});
        model->setRouter(&router);
    }

    // Through the email step, with the address as the user typed it.
    void reachResetStep(const QString &typed = QStringLiteral(" Mei@Example.com"))
    {
        model->setEmail(typed);
        model->sendCode();
        // Ends the whole run on failure. A QVERIFY would return from this helper alone, and the
        // test would carry on in the wrong step.
        if (!QTest::qWaitFor([this] { return model->onResetStep(); }))
            qFatal("the code request did not go through");
        // Forgets the code request, so later counts start at 0 and hold just what the test itself
        // sends.
        world.fake.clearRequests();
    }

    AccountTestContext world;
    Router router;
    // Declared last and so destroyed first, while the router and the api it works with are still
    // there.
    std::unique_ptr<ForgotPasswordViewModel> model;
};

} // namespace

// The password reset view-model against the fake service: the code request, the reset with its
// checks and its notice, and the way back to the email step.
class TestForgotPasswordViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void emailStep()
    {
        Screen s;
        QCOMPARE(s.model->step(), QStringLiteral("email"));
        QCOMPARE(s.model->subtitle(), QStringLiteral("输入注册邮箱，我们会给你发送验证码"));
        // Refused on the spot: the error is there when sendCode() returns, and the model never
        // turns busy.
        s.model->setEmail(QStringLiteral("mei@example"));
        s.model->sendCode();
        QCOMPARE(s.model->error(), QStringLiteral("请输入正确的邮箱地址"));
        QVERIFY(!s.model->busy());

        s.model->setEmail(QStringLiteral(" Mei@Example.com"));
        // Holding the answer keeps the model busy long enough to look at that state; it has to be
        // set before the request goes out.
        s.world.fake.hold("POST", kForgot);
        s.model->sendCode();
        QVERIFY(s.model->error().isEmpty());
        QVERIFY(s.model->busy());
        // The model is busy at once, but the request reaches the fake only as the event loop runs.
        QTRY_COMPARE(s.world.fake.count("POST", kForgot), 1);
        s.model->sendCode(); // a press while it is on its way
        QCOMPARE(s.model->step(), QStringLiteral("email"));
        s.world.fake.release("POST", kForgot);

        QTRY_COMPARE(s.model->step(), QStringLiteral("reset"));
        QVERIFY(!s.model->busy());
        // Still one after the answer, so the second press sent nothing.
        QCOMPARE(s.world.fake.count("POST", kForgot), 1);
        const OrderedJson body = s.world.fake.requests("POST", kForgot).at(0).json();
        QCOMPARE(fromJson(body["email"]), QStringLiteral("mei@example.com"));
        // Where the code went, as the address was typed.
        QCOMPARE(s.model->subtitle(), QStringLiteral("验证码已发送至  Mei@Example.com"));
    }

    void failedCodeRequestStaysOnTheEmailStep()
    {
        Screen s;
        s.world.fake.script("POST", kForgot,
                            FakeAnswer::failure(429, QStringLiteral("操作太频繁，请稍后再试")));
        s.model->setEmail(QStringLiteral("nobody@example.com"));
        s.model->sendCode();
        // sendCode() turns the model busy before it returns, so no longer busy means the failure
        // has arrived.
        QTRY_VERIFY(!s.model->busy());
        // The service's own message is shown word for word.
        QCOMPARE(s.model->error(), QStringLiteral("操作太频繁，请稍后再试"));
        QCOMPARE(s.model->step(), QStringLiteral("email"));
        QCOMPARE(s.model->email(), QStringLiteral("nobody@example.com"));
    }

    // Rows give a code, a password and the one message expected. The code is judged first: "12"
    // with "short" complains about the code although both are wrong.
    void resetChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString noCode = QStringLiteral("请输入收到的验证码");
        const QString shortPassword = QStringLiteral("新密码至少 8 位");
        QTest::newRow("3 characters") << "123"
                                      << "long-enough" << noCode;
        // Six characters as typed but three once trimmed, so the spaces do not help it over the
        // minimum of four.
        QTest::newRow("3 characters and spaces") << " 123  "
                                                 << "long-enough" << noCode;
        QTest::newRow("code before password") << "12"
                                              << "short" << noCode;
        // The code just passes with four characters; the password has seven, one short of eight.
        QTest::newRow("4 characters, short password") << "1234"
                                                      << "1234567" << shortPassword;
        QTest::newRow("empty password") << "246810"
                                        << "" << shortPassword;
        // U+3000 is a full-width space. Eight of them satisfy the length rule, so the check for
        // blank passwords has to catch them.
        QTest::newRow("eight ideographic spaces")
            << "246810" << QString(8, QChar(0x3000)) << QStringLiteral("密码不能全是空格");
        // The space inside is no problem; the line break at the end is.
        QTest::newRow("a line break") << "246810"
                                      << "long enough\n"
                                      << QStringLiteral("密码不能包含换行、制表符等控制字符");
        // Differs from the address typed in reachResetStep() by case and a leading space, and
        // still counts as the same.
        QTest::newRow("the address typed")
            << "246810"
            << "mei@example.COM" << QStringLiteral("密码不能与邮箱相同");
    }
    void resetChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Screen s;
        s.reachResetStep();
        s.model->setCode(code);
        s.model->setNewPassword(password);
        s.model->reset();
        QCOMPARE(s.model->error(), message);
        QVERIFY(!s.model->busy());
        // Looks for a call already started, which the count of requests that have arrived at the
        // fake would miss.
        QCOMPARE(callsUnderWay(s.world.network), 0);
        QCOMPARE(s.world.fake.count("POST", kReset), 0);
    }

    // Four characters pass the check; the service then judges the code.
    void fourCharactersReachTheService()
    {
        Screen s;
        s.reachResetStep();
        // Six characters with its spaces, which is as many as the field takes.
        s.model->setCode(QStringLiteral(" 1234 "));
        s.model->setNewPassword(QStringLiteral("new-password"));
        // The spy has to exist before reset(), as it records only signals sent after it is made.
        QSignalSpy done(s.model.get(), &ForgotPasswordViewModel::resetDone);
        s.model->reset();
        // Busy straight away means the local checks let the code through.
        QVERIFY(s.model->busy());
        QTRY_VERIFY(!s.model->busy());
        QCOMPARE(s.world.fake.count("POST", kReset), 1);
        QCOMPARE(s.model->error(), QStringLiteral("验证码错误"));
        QCOMPARE(done.size(), 0);
        QCOMPARE(s.model->step(), QStringLiteral("reset"));
        // The field keeps what was typed, spaces included, for the user to correct.
        QCOMPARE(s.model->code(), QStringLiteral(" 1234 "));
        const OrderedJson body = s.world.fake.requests("POST", kReset).at(0).json();
        QCOMPARE(fromJson(body["code"]), QStringLiteral("1234")); // sent trimmed
    }

    void successfulResetLeadsBackToSignIn()
    {
        Screen s;
        s.reachResetStep();
        s.model->setCode(QStringLiteral("246810"));
        // The outer spaces are part of the password. Unlike the code and the address, it is sent
        // untouched.
        s.model->setNewPassword(QStringLiteral(" new pass "));
        QSignalSpy done(s.model.get(), &ForgotPasswordViewModel::resetDone);
        s.model->reset();
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(s.model->error().isEmpty());
        QVERIFY(!s.model->busy());

        const OrderedJson body = s.world.fake.requests("POST", kReset).at(0).json();
        QCOMPARE(fromJson(body["email"]), QStringLiteral("mei@example.com"));
        QCOMPARE(fromJson(body["code"]), QStringLiteral("246810"));
        QCOMPARE(fromJson(body["password"]), QStringLiteral(" new pass "));
        // The notice's one button closes the reset screen; the sign-in screen is in front.
        DialogQueue &dialogs = *s.model->dialogs();
        QVERIFY(dialogs.showing());
        QCOMPARE(dialogs.title(), QStringLiteral("密码已重置"));
        QCOMPARE(dialogs.message(), QStringLiteral("请用新密码登录。"));
        QCOMPARE(dialogs.buttons().size(), 1);
        QCOMPARE(dialogs.buttons().at(0).text, QStringLiteral("去登录"));
        // The reset screen stays in front until the notice is answered; choosing button 0 is what
        // closes it.
        QCOMPARE(s.router.topPath(), QStringLiteral("/forgot-password"));
        dialogs.choose(0);
        QCOMPARE(s.router.topPath(), QStringLiteral("/auth"));
        // Nothing is signed in for the user: they sign in with the new password themselves.
        QVERIFY(!s.world.context.auth().isAuthed());
        // waitFor() runs the event loop until the sign-in ends. A result that tests false is taken
        // as success, so the password works with its spaces.
        QVERIFY(!QCoro::waitFor(s.world.context.auth().login(AccountTestContext::email(),
                                                             QStringLiteral(" new pass "))));
    }

    void resendGoesBackWithTheAddress()
    {
        Screen s;
        s.reachResetStep(QStringLiteral("mei@example.com"));
        s.model->setCode(QStringLiteral("12"));
        // The password is empty too, but the short code is enough to leave an error for resend()
        // to clear.
        s.model->reset();
        QVERIFY(!s.model->error().isEmpty());

        // Goes back one step and asks for nothing itself; the code is sent for by the sendCode()
        // below.
        s.model->resend();
        QCOMPARE(s.model->step(), QStringLiteral("email"));
        QVERIFY(s.model->error().isEmpty());
        QCOMPARE(s.model->email(), QStringLiteral("mei@example.com"));
        QCOMPARE(s.model->code(), QStringLiteral("12"));
        s.model->sendCode();
        QTRY_COMPARE(s.model->step(), QStringLiteral("reset"));
        // One and not two, because reachResetStep() cleared the first request.
        QCOMPARE(s.world.fake.count("POST", kForgot), 1);
    }

    void codeTakesAtMostSixCharacters()
    {
        Screen s;
        // The seventh character is cut off rather than the whole entry refused.
        s.model->setCode(QStringLiteral("2468101"));
        QCOMPARE(s.model->code(), QStringLiteral("246810"));
    }

    // Closed while the reset was on its way: the answer finds no screen and changes nothing.
    void closedWhileBusy()
    {
        Screen s;
        s.reachResetStep();
        s.model->setCode(QStringLiteral("246810"));
        s.model->setNewPassword(QStringLiteral("new-password"));
        s.world.fake.hold("POST", kReset);
        s.model->reset();
        // Makes sure the request has reached the service before the screen closes, so there is an
        // answer left to come.
        QTRY_COMPARE(s.world.fake.count("POST", kReset), 1);
        s.model->close();
        QCOMPARE(s.router.topPath(), QStringLiteral("/auth"));
        // This is the unique_ptr's reset(), which destroys the view-model; it does not send a
        // password reset like model->reset() above.
        s.model.reset();
        s.world.fake.release("POST", kReset);
        // The reset went through; its answer arrives while this sign-in waits for its own.
        QVERIFY(!QCoro::waitFor(s.world.context.auth().login(AccountTestContext::email(),
                                                             QStringLiteral("new-password"))));
        // The late answer did not move the router.
        QCOMPARE(s.router.topPath(), QStringLiteral("/auth"));
    }
};

QTEST_MAIN(TestForgotPasswordViewModel)
#include "tst_forgotpasswordviewmodel.moc"
