/*
 * Drives a password reset in two steps: an address is sent to request a code, then the code and a
 * new password are sent to finish. Each action clears the old error, checks its input, sets the
 * busy flag and starts a coroutine that reports back through the error, the step or resetDone().
 * The busy flag keeps a second request from starting while one is under way, so every path that
 * resumes on a living object must clear it.
 */
#include "PasswordResetViewModel.h"

#include "EmailAddress.h"
#include "LimitedText.h"
#include "ScreenClosing.h"
#include "StoreSingletons.h"
#include "cloud/AccountCalls.h"
#include "journal/TrimmedText.h"
#include "shell/AppContext.h"

#include <QVariantMap>

PasswordResetViewModel::PasswordResetViewModel(QObject *parent)
    : PasswordResetViewModel(StoreSingletons::context(), parent)
{ }

PasswordResetViewModel::PasswordResetViewModel(AppContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{ }

void PasswordResetViewModel::setRouter(Router *router)
{
    if (router == m_router)
        return;
    m_router = router;
    Q_EMIT routerChanged();
}

QString PasswordResetViewModel::step() const
{
    return m_resetStep ? QStringLiteral("reset") : QStringLiteral("email");
}

void PasswordResetViewModel::setEmail(const QString &email)
{
    // An unchanged value emits nothing, which keeps a two-way bound field from looping. Editing
    // leaves an error on show; the next attempt clears it.
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT fieldsChanged();
}

void PasswordResetViewModel::setCode(const QString &code)
{
    const QString limited = limitedText(code, kCodeMaxLength);
    // If the kept code is already full and one more character is typed, the limited text equals
    // m_code but not the field's text, so the signal must still go out.
    if (limited == m_code && limited == code)
        return;
    m_code = limited;
    // Also when only the field held too much: it is cut back to what is kept.
    Q_EMIT fieldsChanged();
}

void PasswordResetViewModel::setNewPassword(const QString &password)
{
    if (password == m_newPassword)
        return;
    m_newPassword = password;
    Q_EMIT fieldsChanged();
}

QString PasswordResetViewModel::title()
{
    return QStringLiteral("找回密码");
}

QString PasswordResetViewModel::subtitle() const
{
    // The address as it was typed, like the field shows it.
    return m_resetStep ? u"验证码已发送至 " + m_email
                       : QStringLiteral("输入注册邮箱，我们会给你发送验证码");
}

QString PasswordResetViewModel::emailPlaceholder()
{
    return QStringLiteral("邮箱");
}

QString PasswordResetViewModel::codePlaceholder()
{
    return QStringLiteral("6 位验证码");
}

QString PasswordResetViewModel::newPasswordPlaceholder()
{
    return QStringLiteral("新密码（至少 8 位）");
}

QString PasswordResetViewModel::sendLabel()
{
    return QStringLiteral("发送验证码");
}

QString PasswordResetViewModel::resetLabel()
{
    return QStringLiteral("重置密码");
}

QString PasswordResetViewModel::resendLabel()
{
    return QStringLiteral("没收到？重新发送");
}

QString PasswordResetViewModel::closeLabel()
{
    return QStringLiteral("关闭");
}

QString PasswordResetViewModel::doneTitle()
{
    return QStringLiteral("密码已重置");
}

QString PasswordResetViewModel::doneMessage()
{
    return QStringLiteral("请用新密码登录。");
}

QVariantList PasswordResetViewModel::doneButtons()
{
    // No cancel button: the notice is left only by its button, which closes the screen.
    return {QVariantMap{{QStringLiteral("text"), QStringLiteral("去登录")},
                        {QStringLiteral("role"), QString()}}};
}

void PasswordResetViewModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void PasswordResetViewModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PasswordResetViewModel::setResetStep(bool resetStep)
{
    if (resetStep == m_resetStep)
        return;
    m_resetStep = resetStep;
    Q_EMIT stepChanged();
}

void PasswordResetViewModel::sendCode()
{
    if (m_busy || m_resetStep)
        return;
    // Cleared first, so that a repeated failure with the same message is still notified as a
    // change.
    setError({});
    if (!isValidEmailAddress(m_email)) {
        setError(QStringLiteral("请输入正确的邮箱地址"));
        return;
    }
    setBusy(true);
    requestCode(m_email);
}

// Takes the address by value: the coroutine outlives the call that started it, and a reference
// could dangle or change with further typing.
QCoro::Task<> PasswordResetViewModel::requestCode(QString email)
{
    // The screen can be closed while the service answers, so members may be touched after the
    // co_await only if this pointer is still set.
    QPointer<PasswordResetViewModel> self(this);
    const std::optional<ServiceError> failure =
        co_await AccountCalls::forgotPassword(m_context.api(), email);
    if (!self)
        co_return;
    if (failure)
        setError(errorMessage(failure));
    else
        setResetStep(true);
    // Comes after the step change: with the order reversed, the email step would briefly be idle
    // and sendCode() could start a second request.
    setBusy(false);
}

void PasswordResetViewModel::reset()
{
    if (m_busy || !m_resetStep)
        return;
    setError({});
    // Spaces around the code don't count towards its minimum length, whereas the password below is
    // measured with its spaces.
    if (visibleLength(trimmedText(m_code)) < kCodeMinLength) {
        setError(QStringLiteral("请输入收到的验证码"));
        return;
    }
    if (visibleLength(m_newPassword) < kPasswordMinLength) {
        setError(QStringLiteral("新密码至少 8 位"));
        return;
    }
    setBusy(true);
    sendReset(m_email, m_code, m_newPassword);
}

// Holds its own copies of the three texts for the same reason as requestCode(), and checks the
// same kind of guard after waiting.
QCoro::Task<> PasswordResetViewModel::sendReset(QString email, QString code, QString password)
{
    QPointer<PasswordResetViewModel> self(this);
    const std::optional<ServiceError> failure =
        co_await AccountCalls::resetPassword(m_context.api(), email, code, password);
    if (!self)
        co_return;
    // Cleared on success and failure alike, and before resetDone(), so whoever handles that signal
    // finds the model idle.
    setBusy(false);
    if (failure) {
        setError(errorMessage(failure));
        co_return;
    }
    Q_EMIT resetDone();
}

// Sends nothing itself: it goes back to the email step with the address still filled in, and
// sendCode() then asks for a new code.
void PasswordResetViewModel::resend()
{
    // While a reset is on its way its outcome belongs to this step.
    if (m_busy)
        return;
    setError({});
    setResetStep(false);
}

void PasswordResetViewModel::finish()
{
    // Does nothing when another screen lies on top, so a late or repeated call can't close the
    // wrong one.
    closeScreenOnTop(m_router, u"forgot-password");
}

void PasswordResetViewModel::close()
{
    closeScreenOnTop(m_router, u"forgot-password");
}
