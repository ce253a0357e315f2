/*
 * Walks through signing in, registering and resetting a password by clicking and typing in the
 * running interface, then checks the screens, the router and the requests counted by a fake
 * service. Each test builds its own AccountFrame, so accounts, journal and navigation start
 * afresh. Steps within a test depend on their order, since text typed on one form is expected to
 * survive a switch or a return. Results that arrive later are polled with the QTRY macros, while
 * plain checks cover what must already hold at that point.
 */
#include "support/AccountFrame.h"
#include "support/CallsUnderWay.h"

#include <QtTest>

// The sign-in and reset screens in the real frame, pressed and typed as a user would: the first
// sync after signing in fills the journal that the history tab shows; the register form with its
// code button; the reset steps and their notice.
class TestSignInScreen : public QObject
{
    Q_OBJECT

    static QString text(QQuickItem *item)
    {
        // A missing item gives an empty string instead of a crash, so QTRY_COMPARE can keep asking
        // until the item appears.
        return item ? item->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signInFromTheProfileFillsTheHistory()
    {
        AccountFrame f;
        // Prepared before signing in, so that the first pull has an entry to bring. The test
        // writes nothing to the journal itself, so the note seen at the end must come from there.
        f.world.serviceHolds({QStringLiteral("2025-06-12")}, 8, QStringLiteral("海边散步"));
        QVERIFY(f.load());
        QVERIFY(f.click(QStringLiteral("tabButton-profile")));
        QTRY_VERIFY(f.visible(QStringLiteral("profileAccountCard")));
        QVERIFY(f.click(QStringLiteral("profileAccountCard")));
        QTRY_VERIFY(f.visible(QStringLiteral("authScreen")));
        QCOMPARE(f.router->topPath(), QStringLiteral("/auth"));
        // The nickname and code fields belong to registering and must be absent while the form is
        // set to signing in.
        QVERIFY(!f.visible(QStringLiteral("authNicknameField")));
        QVERIFY(!f.visible(QStringLiteral("authCodeField")));
        QCOMPARE(f.visible(QStringLiteral("authPasswordField"))->property("echoMode").toInt(),
                 2); // TextInput.Password

        // The leading space and the capitals are deliberate: signing in below has to succeed with
        // the address typed this way.
        QVERIFY(f.type(QStringLiteral("authEmailField"), QStringLiteral(" Mei@Example.com")));
        // Enter in the address submits nothing: the button does not turn busy and no call goes
        // out.
        QTest::keyClick(&f.harness.window(), Qt::Key_Return);
        QVERIFY(!f.visible(QStringLiteral("authSubmit"))->property("loading").toBool());
        // The two counts complement each other: one looks at calls still under way, the other at
        // login requests the fake has counted.
        QCOMPARE(callsUnderWay(f.world.network), 0);
        QCOMPARE(f.world.fake.count("POST", QStringLiteral("/auth/login")), 0);

        // Enter in the password signs in, as the button does.
        QVERIFY(f.type(QStringLiteral("authPasswordField"), AccountTestContext::password()));
        QTest::keyClick(&f.harness.window(), Qt::Key_Return);
        // Depth 1 means the sign-in screen has left the stack. Waiting for it also covers the time
        // the requests take.
        QTRY_COMPARE(f.router->depth(), 1);
        QCOMPARE(f.world.fake.count("POST", QStringLiteral("/auth/login")), 1);
        QVERIFY(f.world.context.auth().isAuthed());
        // Checked without waiting: the single pull must have been made by the time the screen
        // closes.
        QCOMPARE(f.world.fake.count("POST", QStringLiteral("/sync/pull")), 1);
        QTRY_COMPARE(text(f.visible(QStringLiteral("profileAccountTitle"))), QStringLiteral("小美"));

        QVERIFY(f.click(QStringLiteral("tabButton-history")));
        // The row's name contains the date, so finding it shows that the entry landed on the right
        // day.
        QTRY_VERIFY(f.visible(QStringLiteral("historyRow-2025-06-12")));
        QCOMPARE(text(f.visible(QStringLiteral("historyNote-2025-06-12"))),
                 QStringLiteral("海边散步"));
    }

    void failedSignInShowsTheErrorLine()
    {
        AccountFrame f;
        QVERIFY(f.load());
        // Goes straight to the screen, since the way through the profile has its own test.
        f.router->push(QStringLiteral("/auth"));
        QTRY_VERIFY(f.visible(QStringLiteral("authScreen")));
        // No error may show before anything was submitted.
        QVERIFY(!f.visible(QStringLiteral("authError")));
        // The typing starts in the address field.
        QTRY_VERIFY(f.visible(QStringLiteral("authEmailField"))->hasActiveFocus());

        // Both fields are still empty, so the message asks for address and password.
        QVERIFY(f.click(QStringLiteral("authSubmit")));
        QTRY_VERIFY(f.visible(QStringLiteral("authError")));
        QCOMPARE(text(f.visible(QStringLiteral("authError"))), QStringLiteral("请填写邮箱和密码"));

        QVERIFY(f.type(QStringLiteral("authEmailField"), AccountTestContext::email()));
        QVERIFY(f.type(QStringLiteral("authPasswordField"), QStringLiteral("wrong-password")));
        QVERIFY(f.click(QStringLiteral("authSubmit")));
        // The error line is already visible from the first attempt, so waiting for visibility
        // would pass at once. Only the new text shows that the second attempt was answered.
        QTRY_COMPARE(text(f.visible(QStringLiteral("authError"))), QStringLiteral("邮箱或密码错误"));
        QCOMPARE(f.router->topPath(), QStringLiteral("/auth"));
        // A failed attempt keeps the address, so the user has to correct only the password.
        QCOMPARE(text(f.visible(QStringLiteral("authEmailField"))), AccountTestContext::email());

        // The close button leaves without signing in.
        QVERIFY(f.click(QStringLiteral("authClose")));
        QTRY_COMPARE(f.router->depth(), 1);
        QVERIFY(!f.world.context.auth().isAuthed());
    }

    void registerFormAndItsCodeButton()
    {
        AccountFrame f;
        QVERIFY(f.load());
        f.router->push(QStringLiteral("/auth"));
        QTRY_VERIFY(f.visible(QStringLiteral("authScreen")));
        // Typed before switching to the register form, to check below that the switch keeps it.
        QVERIFY(f.type(QStringLiteral("authEmailField"), QStringLiteral("new@example.com")));
        QVERIFY(f.click(QStringLiteral("authSwitch")));
        QTRY_VERIFY(f.visible(QStringLiteral("authCodeField")));
        QVERIFY(f.visible(QStringLiteral("authNicknameField")));
        // The link for a forgotten password makes sense only when signing in, so it goes away
        // here.
        QVERIFY(!f.visible(QStringLiteral("authForgot")));
        QCOMPARE(text(f.visible(QStringLiteral("authSubtitle"))),
                 QStringLiteral("注册，开启专属心情记录"));
        QCOMPARE(text(f.visible(QStringLiteral("authEmailField"))), QStringLiteral("new@example.com"));

        QQuickItem *codeButton = f.visible(QStringLiteral("authCodeButton"));
        QCOMPARE(text(f.visible(QStringLiteral("authCodeButtonLabel"))), QStringLiteral("获取验证码"));
        QVERIFY(f.click(codeButton));
        // Waiting for exactly "60s" catches the countdown at its start, after the first click was
        // accepted.
        QTRY_COMPARE(text(f.visible(QStringLiteral("authCodeButtonLabel"))), QStringLiteral("60s"));
        QVERIFY(!codeButton->isEnabled());
        QCOMPARE(codeButton->opacity(), 0.5);
        QVERIFY(f.click(codeButton)); // disabled: nothing more is sent
        QCOMPARE(callsUnderWay(f.world.network), 0);
        // Two clicks, one request: the one counted here belongs to the first.
        QCOMPARE(f.world.fake.count("POST", QStringLiteral("/auth/register/send-code")), 1);

        // The code field keeps six characters of whatever is typed.
        QVERIFY(f.type(QStringLiteral("authCodeField"), QStringLiteral("24681099")));
        // Eight digits were typed; 246810 stays and the final 99 is dropped.
        QCOMPARE(text(f.visible(QStringLiteral("authCodeField"))), QStringLiteral("246810"));
        QVERIFY(f.type(QStringLiteral("authPasswordField"), QStringLiteral("new-password")));
        QVERIFY(f.type(QStringLiteral("authNicknameField"), QStringLiteral("小雨")));
        QVERIFY(f.click(QStringLiteral("authSubmit")));
        QTRY_COMPARE(f.router->depth(), 1);
        // The name comes from the nickname field, which shows that registering used it.
        QCOMPARE(f.world.context.auth().accountName(), QStringLiteral("小雨"));
    }

    void passwordResetStepsAndNotice()
    {
        AccountFrame f;
        QVERIFY(f.load());
        f.router->push(QStringLiteral("/auth"));
        // Waits for the link itself, as that is the next thing to be clicked.
        QTRY_VERIFY(f.visible(QStringLiteral("authForgot")));
        QVERIFY(f.click(QStringLiteral("authForgot")));
        QTRY_VERIFY(f.visible(QStringLiteral("forgotPasswordScreen")));
        QCOMPARE(f.router->topPath(), QStringLiteral("/forgot-password"));
        QCOMPARE(text(f.visible(QStringLiteral("resetSubtitle"))),
                 QStringLiteral("输入注册邮箱，我们会给你发送验证码"));
        // The first step asks only for the address; the code field appears after it was submitted.
        QVERIFY(!f.visible(QStringLiteral("resetCodeField")));

        QVERIFY(f.type(QStringLiteral("resetEmailField"), QStringLiteral("Mei@example.com")));
        QVERIFY(f.click(QStringLiteral("resetSubmit")));
        QTRY_VERIFY(f.visible(QStringLiteral("resetCodeField")));
        QVERIFY(f.visible(QStringLiteral("resetCodeField"))->hasActiveFocus());
        // The address is shown as typed, with its capital M.
        QCOMPARE(text(f.visible(QStringLiteral("resetSubtitle"))),
                 QStringLiteral("验证码已发送至 Mei@example.com"));
        QVERIFY(!f.visible(QStringLiteral("resetEmailField")));

        // Three of the six digits: enough to make the field non-empty, yet still refused as
        // incomplete.
        QVERIFY(f.type(QStringLiteral("resetCodeField"), QStringLiteral("246")));
        QVERIFY(f.click(QStringLiteral("resetSubmit")));
        QTRY_COMPARE(text(f.visible(QStringLiteral("resetError"))),
                     QStringLiteral("请输入收到的验证码"));

        // Back to the address, still filled in, and forward again.
        QVERIFY(f.click(QStringLiteral("resetResend")));
        QTRY_VERIFY(f.visible(QStringLiteral("resetEmailField")));
        // Going back clears the error, so it does not follow the user to the address step.
        QVERIFY(!f.visible(QStringLiteral("resetError")));
        QCOMPARE(text(f.visible(QStringLiteral("resetEmailField"))), QStringLiteral("Mei@example.com"));
        QVERIFY(f.click(QStringLiteral("resetSubmit")));
        QTRY_VERIFY(f.visible(QStringLiteral("resetCodeField")));

        // The field still holds 246 from before the detour, and typing adds to it: 246 and 810
        // make 246810. Clearing the code on the way back would break the next check.
        QVERIFY(f.type(QStringLiteral("resetCodeField"), QStringLiteral("810")));
        QCOMPARE(text(f.visible(QStringLiteral("resetCodeField"))), QStringLiteral("246810"));
        QVERIFY(f.type(QStringLiteral("resetPasswordField"), QStringLiteral("new-password")));
        QVERIFY(f.click(QStringLiteral("resetSubmit")));
        // Success is announced in a dialog over the reset screen, so its title is the sign that
        // the reset went through.
        QTRY_COMPARE(f.dialogTitle(), QStringLiteral("密码已重置"));
        QCOMPARE(text(f.anywhere(QStringLiteral("appDialogMessage"))),
                 QStringLiteral("请用新密码登录。"));
        // The notice is left only by its button, which leads back to signing in.
        QTest::keyClick(&f.harness.window(), Qt::Key_Escape);
        QCOMPARE(f.dialogTitle(), QStringLiteral("密码已重置"));
        QVERIFY(f.click(f.anywhere(QStringLiteral("appDialogButton-0"))));
        // The button closes the notice and leaves the reset screen, so the router is back at the
        // sign-in path.
        QTRY_COMPARE(f.router->topPath(), QStringLiteral("/auth"));
        QTRY_VERIFY(f.visible(QStringLiteral("authScreen")));
        // Resetting the password does not sign in by itself; the user still has to use the new
        // one.
        QVERIFY(!f.world.context.auth().isAuthed());
    }
};

QTEST_MAIN(TestSignInScreen)
#include "tst_authscreen.moc"
