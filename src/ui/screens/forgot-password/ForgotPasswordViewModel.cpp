/*
 * Runs the two-step password reset: a public method checks the typed input at once, then starts a
 * coroutine that calls the account service and applies the outcome. m_busy keeps requests from
 * overlapping, while m_resetStep decides whether sendCode or reset may act. The stores must be
 * attached before either request, by the constructor that takes them or by classBegin, because the
 * coroutines dereference m_stores without testing it. Each coroutine checks after its wait that
 * the view model still exists.
 */
#include "ForgotPasswordViewModel.h"

#include "base/AssignIfChanged.h"
#include "ui/components/EmailAddress.h"
#include "ui/components/NewPassword.h"
#include "ui/components/LimitedText.h"
#include "ui/app/ScreenClosing.h"
#include "cloud/AccountCalls.h"
#include "base/TrimmedText.h"
#include "cloud/ApiClient.h"
#include "ui/app/StoreAccess.h"

ForgotPasswordViewModel::ForgotPasswordViewModel(QObject *parent)
    : QObject(parent)
{ }

ForgotPasswordViewModel::ForgotPasswordViewModel(Stores stores, QObject *parent)
    : ForgotPasswordViewModel(parent)
{
    attach(stores);
}

void ForgotPasswordViewModel::classBegin()
{
    // QML calls classBegin after construction but before it sets any property, so the stores are
    // in place before a binding can reach this object.
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.api()});
}

void ForgotPasswordViewModel::attach(Stores stores)
{
    // Stores holds a reference and so cannot be assigned; emplace builds it in place.
    m_stores.emplace(stores);
}

void ForgotPasswordViewModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &ForgotPasswordViewModel::routerChanged);
}

QString ForgotPasswordViewModel::step() const
{
    return m_resetStep ? QStringLiteral("reset") : QStringLiteral("email");
}

void ForgotPasswordViewModel::setEmail(const QString &email)
{
    // Kept exactly as typed; the address is only checked when sendCode runs.
    assignIfChanged(this, m_email, email, &ForgotPasswordViewModel::fieldsChanged);
}

void ForgotPasswordViewModel::setCode(const QString &code)
{
    const QString limited = limitedText(code, kCodeMaxLength);
    // With "123456" kept, typing a seventh character gives a limited text equal to m_code but not
    // to the input, so the signal still goes out and the field re-reads the six.
    if (limited == m_code && limited == code)
        return;
    m_code = limited;
    // Also when only the field held too much: it is cut back to what is kept.
    Q_EMIT fieldsChanged();
}

void ForgotPasswordViewModel::setNewPassword(const QString &password)
{
    assignIfChanged(this, m_newPassword, password, &ForgotPasswordViewModel::fieldsChanged);
}

QString ForgotPasswordViewModel::title()
{
    return QStringLiteral("找回密码");
}

QString ForgotPasswordViewModel::subtitle() const
{
    // The address as it was typed, like the field shows it.
    return m_resetStep ? u"验证码已发送至 " + m_email
                       : QStringLiteral("输入注册邮箱，我们会给你发送验证码");
}

QString ForgotPasswordViewModel::emailPlaceholder()
{
    return QStringLiteral("邮箱");
}

QString ForgotPasswordViewModel::codePlaceholder()
{
    return QStringLiteral("6 位验证码");
}

QString ForgotPasswordViewModel::newPasswordPlaceholder()
{
    return QStringLiteral("新密码（至少 8 位）");
}

QString ForgotPasswordViewModel::sendLabel()
{
    return QStringLiteral("发送验证码");
}

QString ForgotPasswordViewModel::resetLabel()
{
    return QStringLiteral("重置密码");
}

QString ForgotPasswordViewModel::resendLabel()
{
    return QStringLiteral("没收到？重新发送");
}

QString ForgotPasswordViewModel::closeLabel()
{
    return QStringLiteral("关闭");
}

QString ForgotPasswordViewModel::doneTitle()
{
    return QStringLiteral("密码已重置");
}

QString ForgotPasswordViewModel::doneMessage()
{
    return QStringLiteral("请用新密码登录。");
}

QList<DialogButton> ForgotPasswordViewModel::doneButtons()
{
    return {DialogQueue::button(QStringLiteral("去登录"))};
}

void ForgotPasswordViewModel::setError(const QString &error)
{
    assignIfChanged(this, m_error, error, &ForgotPasswordViewModel::errorChanged);
}

void ForgotPasswordViewModel::setBusy(bool busy)
{
    assignIfChanged(this, m_busy, busy, &ForgotPasswordViewModel::busyChanged);
}

void ForgotPasswordViewModel::setResetStep(bool resetStep)
{
    // stepChanged also notifies subtitle, whose text depends on the same flag.
    assignIfChanged(this, m_resetStep, resetStep, &ForgotPasswordViewModel::stepChanged);
}

void ForgotPasswordViewModel::sendCode()
{
    if (m_busy || m_resetStep)
        return;
    setError({});
    if (!isValidEmailAddress(m_email)) {
        setError(QStringLiteral("请输入正确的邮箱地址"));
        return;
    }
    // Set before the call because a QCoro task starts running at once; set afterwards, it could
    // overwrite the false of a request that had already finished.
    setBusy(true);
    requestCode(m_email);
}

// Takes the address by value: the coroutine frame needs its own copy, since the field can be
// edited during the wait.
QCoro::Task<> ForgotPasswordViewModel::requestCode(QString email)
{
    QPointer<ForgotPasswordViewModel> self(this);
    const std::optional<ServiceError> failure =
        co_await AccountCalls::forgotPassword(m_stores->api, email);
    // The screen may have gone during the wait, so no member may be touched before this test.
    if (!self)
        co_return;
    if (failure)
        setError(errorMessage(failure));
    else
        setResetStep(true);
    setBusy(false);
}

void ForgotPasswordViewModel::reset()
{
    if (m_busy || !m_resetStep)
        return;
    setError({});
    // Spaces around the code do not count: "12  " is measured as two characters, under the minimum
    // of four, and is refused without a call.
    if (visibleLength(trimmedText(m_code)) < kCodeMinLength) {
        setError(QStringLiteral("请输入收到的验证码"));
        return;
    }
    if (visibleLength(m_newPassword) < kPasswordMinLength) {
        setError(QStringLiteral("新密码至少 8 位"));
        return;
    }
    // The checks stop at the first problem, so the error line shows one at a time. An empty answer
    // here means the password is acceptable.
    if (const QString problem = newPasswordProblem(m_newPassword, m_email); !problem.isEmpty()) {
        setError(problem);
        return;
    }
    setBusy(true);
    sendReset(m_email, m_code, m_newPassword);
}

QCoro::Task<> ForgotPasswordViewModel::sendReset(QString email, QString code, QString password)
{
    QPointer<ForgotPasswordViewModel> self(this);
    const std::optional<ServiceError> failure =
        co_await AccountCalls::resetPassword(m_stores->api, email, code, password);
    if (!self)
        co_return;
    setBusy(false);
    if (failure) {
        setError(errorMessage(failure));
        co_return;
    }
    // Its button leads back to the sign-in screen.
    m_dialogs.show(doneTitle(), doneMessage(), doneButtons(),
                   [this](int) { closeScreenOnTop(m_router, u"forgot-password"); });
    // The step and the fields stay as they are; leaving the screen is left to the dialog's button.
    Q_EMIT resetDone();
}

void ForgotPasswordViewModel::resend()
{
    // While a reset is on its way its outcome belongs to this step.
    if (m_busy)
        return;
    // Nothing is sent from here. sendCode refuses to act on the reset step, so a new code takes
    // this step back and then another press of its button.
    setError({});
    setResetStep(false);
}

void ForgotPasswordViewModel::close()
{
    // Allowed while busy: the request is not waited for, which is one reason the coroutines test
    // for a vanished view model.
    closeScreenOnTop(m_router, u"forgot-password");
}
