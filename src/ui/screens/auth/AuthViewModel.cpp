/*
 * Holds the sign-in form's fields and turns its buttons into service calls. Setters store what is
 * typed and signal it; submit() runs formProblem() and, when that finds nothing, starts signIn(),
 * while requestCode() starts sendCode(). Both coroutines hold a QPointer to the view model, since
 * the screen can be destroyed while an answer is awaited. The stores must be attached, by
 * constructor or classBegin(), before either button acts. Errors from both paths share one line,
 * cleared at the start of each attempt.
 */
#include "AuthViewModel.h"

#include "base/AssignIfChanged.h"
#include "ui/components/EmailAddress.h"
#include "ui/components/NewPassword.h"
#include "ui/components/LimitedText.h"
#include "ui/app/ScreenClosing.h"
#include "cloud/AccountCalls.h"
#include "base/TrimmedText.h"
#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"
#include "cloud/SyncSchedule.h"
#include "ui/app/StoreAccess.h"

// Leaves m_stores empty; for an object made by QML, classBegin() fills it.
AuthViewModel::AuthViewModel(QObject *parent)
    : QObject(parent)
{ }

AuthViewModel::AuthViewModel(Stores stores, QObject *parent)
    : AuthViewModel(parent)
{
    attach(stores);
}

// QML calls this after construction and before it sets any property, so the stores are in place
// before bindings or handlers run.
void AuthViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.api(), access.auth(), access.syncSchedule()});
}

void AuthViewModel::attach(Stores stores)
{
    // Stores holds references and so cannot be assigned; emplace() constructs it in place.
    m_stores.emplace(stores);
    // The button's label, its enabled state and the seconds left all depend on the countdown, so
    // each change is passed on as codeStateChanged. Attaching twice would connect twice and double
    // every signal.
    connect(&m_countdown, &CodeCountdown::changed, this, &AuthViewModel::codeStateChanged);
}

void AuthViewModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &AuthViewModel::routerChanged);
}

QString AuthViewModel::mode() const
{
    return m_registering ? QStringLiteral("register") : QStringLiteral("login");
}

void AuthViewModel::setEmail(const QString &email)
{
    assignIfChanged(this, m_email, email, &AuthViewModel::fieldsChanged);
}

void AuthViewModel::setPassword(const QString &password)
{
    assignIfChanged(this, m_password, password, &AuthViewModel::fieldsChanged);
}

void AuthViewModel::setNickname(const QString &nickname)
{
    assignIfChanged(this, m_nickname, nickname, &AuthViewModel::fieldsChanged);
}

void AuthViewModel::setCode(const QString &code)
{
    const QString limited = limitedText(code, kCodeMaxLength);
    // Comparing with the raw input matters as well: with "123456" stored and "1234567" typed, the
    // limited text equals m_code but not the input, so the signal still goes out. Only when both
    // match is there nothing to tell.
    if (limited == m_code && limited == code)
        return;
    m_code = limited;
    // Also when only the field held too much: it is cut back to what is kept.
    Q_EMIT fieldsChanged();
}

QString AuthViewModel::codeButtonLabel() const
{
    // The countdown is tested before the sending flag because both hold for a moment in
    // sendCode(). With 42 seconds left the label reads "42s".
    if (m_countdown.isRunning())
        return QString::number(m_countdown.remaining()) + u's';
    if (m_sendingCode)
        return QStringLiteral("发送中…");
    return QStringLiteral("获取验证码");
}

QString AuthViewModel::codeNotice() const
{
    return m_codeInOutbox
               ? QStringLiteral("这台服务没有配置发信，验证码邮件保存在服务数据文件夹的 outbox 文件夹里")
               : QString();
}

bool AuthViewModel::codeButtonEnabled() const
{
    return !m_countdown.isRunning() && !m_sendingCode;
}

QString AuthViewModel::brandName()
{
    return QStringLiteral("Aurelo");
}

QString AuthViewModel::subtitle() const
{
    return m_registering ? QStringLiteral("注册，开启专属心情记录")
                         : QStringLiteral("登录，云端备份你的心情");
}

QString AuthViewModel::submitLabel() const
{
    return m_registering ? QStringLiteral("注册") : QStringLiteral("登录");
}

QString AuthViewModel::switchLabel() const
{
    return m_registering ? QStringLiteral("已有账号？去登录") : QStringLiteral("还没有账号？去注册");
}

QString AuthViewModel::nicknamePlaceholder()
{
    return QStringLiteral("昵称（可选）");
}

QString AuthViewModel::emailPlaceholder()
{
    return QStringLiteral("邮箱");
}

QString AuthViewModel::passwordPlaceholder()
{
    return QStringLiteral("密码（至少 8 位）");
}

QString AuthViewModel::codePlaceholder()
{
    return QStringLiteral("邮箱验证码");
}

QString AuthViewModel::forgotLabel()
{
    return QStringLiteral("忘记密码？");
}

QString AuthViewModel::closeLabel()
{
    return QStringLiteral("关闭");
}

QString AuthViewModel::sampleAddress()
{
    return QStringLiteral("name@example.com");
}

void AuthViewModel::setError(const QString &error)
{
    assignIfChanged(this, m_error, error, &AuthViewModel::errorChanged);
}

void AuthViewModel::setSubmitting(bool submitting)
{
    assignIfChanged(this, m_submitting, submitting, &AuthViewModel::submittingChanged);
}

void AuthViewModel::switchMode()
{
    m_registering = !m_registering;
    setError({});
    Q_EMIT modeChanged();
}

void AuthViewModel::requestCode()
{
    // Guards calls that do not come through the button, which may still arrive during a countdown
    // or a request.
    if (!codeButtonEnabled())
        return;
    setError({});
    if (!isValidEmailAddress(m_email)) {
        setError(QStringLiteral("请先填写正确的邮箱地址"));
        return;
    }
    // Raised before the coroutine starts, so a second press is refused from here on; sendCode()
    // lowers it when the answer is in. The outbox notice of an earlier code goes at the same time.
    m_sendingCode = true;
    m_codeInOutbox = false;
    Q_EMIT codeStateChanged();
    sendCode(m_email);
}

// Takes the address by value: the coroutine outlives the caller's statement, and the field may be
// edited while it waits.
QCoro::Task<> AuthViewModel::sendCode(QString email)
{
    QPointer<AuthViewModel> self(this);
    const AccountCalls::CodeSent sent =
        co_await AccountCalls::sendRegisterCode(m_stores->api, email);
    if (!self)
        co_return;
    // A failure starts no countdown, so another code can be asked for at once. On success the
    // countdown starts while m_sendingCode is still true, which leaves no gap in which the button
    // is enabled.
    if (sent.failure)
        setError(errorMessage(sent.failure));
    else
        m_countdown.start(kCodeWaitSeconds);
    m_codeInOutbox = !sent.failure && sent.keptInOutbox;
    m_sendingCode = false;
    Q_EMIT codeStateChanged();
}

// The order decides which message shows when several checks fail: empty fields, then the address,
// the password's length, the rules for new passwords, and the code last. Signing in stops after
// the length check, so a code left over from the other mode is never looked at.
QString AuthViewModel::formProblem() const
{
    const QString email = trimmedText(m_email);
    if (email.isEmpty() || m_password.isEmpty())
        return QStringLiteral("请填写邮箱和密码");
    if (!isValidEmailAddress(email))
        return u"请输入正确的邮箱地址，如 " + sampleAddress();
    if (visibleLength(m_password) < kPasswordMinLength)
        return QStringLiteral("密码至少 8 位");
    // A password set before these rules still signs in.
    if (m_registering) {
        if (QString problem = newPasswordProblem(m_password, email); !problem.isEmpty())
            return problem;
    }
    if (m_registering && trimmedText(m_code).isEmpty())
        return QStringLiteral("请填写邮箱验证码");
    return {};
}

void AuthViewModel::submit()
{
    if (m_submitting)
        return;
    setError({});
    if (const QString problem = formProblem(); !problem.isEmpty()) {
        setError(problem);
        return;
    }
    // Raised before signIn() because a QCoro task runs at once up to its first suspension; raised
    // afterwards, it could overwrite the reset of a call that failed without waiting.
    setSubmitting(true);
    // The mode and the fields are passed as copies, so switching modes or typing during the
    // request does not change what is being sent.
    signIn(m_registering, m_email, m_password, trimmedText(m_nickname), trimmedText(m_code));
}

QCoro::Task<> AuthViewModel::signIn(bool registering, QString email, QString password,
                                      QString nickname, QString code)
{
    QPointer<AuthViewModel> self(this);
    // The stores outlive every screen; the sync below runs even when the user has closed this
    // one meanwhile, since the sign-in itself went through.
    const Stores stores = *m_stores;
    std::optional<ServiceError> failure;
    if (registering)
        failure = co_await stores.auth.registerAccount(email, password, nickname, code);
    else
        failure = co_await stores.auth.login(email, password);
    // Nothing was signed in, so no sync runs. Only the error and the submitting flag change, which
    // leaves the form ready for another try.
    if (failure) {
        if (self) {
            setError(errorMessage(failure));
            setSubmitting(false);
        }
        co_return;
    }
    // A failed sync is not the user's concern here: they are signed in, and the next change
    // syncs again.
    co_await stores.sync.syncNow();
    if (!self)
        co_return;
    // Lowered only after the sync, so submit() and openForgotPassword() stay blocked through both
    // waits.
    setSubmitting(false);
    closeScreenOnTop(m_router, u"auth");
}

void AuthViewModel::openForgotPassword()
{
    // While a sign-in is on its way the screen is about to close; nothing opens over it.
    if (m_router && !m_submitting)
        m_router->push(QStringLiteral("/forgot-password"));
}

void AuthViewModel::close()
{
    closeScreenOnTop(m_router, u"auth");
}

// Repeats the idle label from codeButtonLabel(); a change to the wording there belongs here too.
QString AuthViewModel::codeButtonWidestLabel()
{
    return QStringLiteral("获取验证码");
}
