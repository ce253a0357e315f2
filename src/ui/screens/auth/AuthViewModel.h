#pragma once

#include "ui/components/CodeCountdown.h"
#include "ui/app/Router.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQmlEngine>

#include <optional>

class ApiClient;
class AuthStore;
class SyncSchedule;

// The sign-in screen: one form in two modes, "login" and "register". Registering needs a code
// that the service mails to the address; after a code has gone out, another may be asked for
// only when the countdown has run out. A successful sign-in or registration runs one sync, waits
// for it (whatever its outcome) and then closes the screen. Failures show in the error line as
// the service's message; the fields keep what was typed.
//
// Pressing Enter in a field submits nothing: only the buttons and links act. Nothing here is
// logged, the password least of all.
class AuthViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)

    // "login" or "register"
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool registering READ registering NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY fieldsChanged)
    // At most codeMaxLength characters; any character is taken.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)

    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY codeStateChanged)
    // Seconds until another code may be asked for; 0 when it may.
    Q_PROPERTY(int countdown READ countdown NOTIFY codeStateChanged)
    Q_PROPERTY(QString codeButtonLabel READ codeButtonLabel NOTIFY codeStateChanged)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY codeStateChanged)
    // Where the code is when the service mailed nothing; empty otherwise.
    Q_PROPERTY(QString codeNotice READ codeNotice NOTIFY codeStateChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    // Empty: the error line is not shown.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

    Q_PROPERTY(QString brandName READ brandName CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY modeChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY modeChanged)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY modeChanged)
    Q_PROPERTY(QString nicknamePlaceholder READ nicknamePlaceholder CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)
    Q_PROPERTY(QString passwordPlaceholder READ passwordPlaceholder CONSTANT)
    Q_PROPERTY(QString codePlaceholder READ codePlaceholder CONSTANT)
    Q_PROPERTY(int codeMaxLength READ codeMaxLength CONSTANT)
    Q_PROPERTY(QString forgotLabel READ forgotLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString codeButtonWidestLabel READ codeButtonWidestLabel CONSTANT)

public:
    static constexpr int kCodeMaxLength = 6;
    static constexpr int kPasswordMinLength = 8;
    static constexpr int kCodeWaitSeconds = 60;

    explicit AuthViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString codeButtonWidestLabel();

    // The stores it works on.
    struct Stores
    {
        ApiClient &api;
        AuthStore &auth;
        SyncSchedule &sync;
    };
    explicit AuthViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);

    [[nodiscard]] QString mode() const;
    [[nodiscard]] bool registering() const { return m_registering; }
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString &email);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &password);
    [[nodiscard]] QString nickname() const { return m_nickname; }
    void setNickname(const QString &nickname);
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString &code);

    [[nodiscard]] bool sendingCode() const { return m_sendingCode; }
    [[nodiscard]] int countdown() const { return m_countdown.remaining(); }
    [[nodiscard]] QString codeButtonLabel() const;
    [[nodiscard]] bool codeButtonEnabled() const;
    [[nodiscard]] QString codeNotice() const;
    [[nodiscard]] bool submitting() const { return m_submitting; }
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] static QString brandName();
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString submitLabel() const;
    [[nodiscard]] QString switchLabel() const;
    [[nodiscard]] static QString nicknamePlaceholder();
    [[nodiscard]] static QString emailPlaceholder();
    [[nodiscard]] static QString passwordPlaceholder();
    [[nodiscard]] static QString codePlaceholder();
    [[nodiscard]] static int codeMaxLength() { return kCodeMaxLength; }
    [[nodiscard]] static QString forgotLabel();
    [[nodiscard]] static QString closeLabel();
    // The address that completes "请输入正确的邮箱地址，如 ".
    [[nodiscard]] static QString sampleAddress();

    // The countdown of the code button, for tests to step instead of waiting.
    [[nodiscard]] CodeCountdown &codeCountdown() { return m_countdown; }

    // The mode switch link: clears the error and keeps the fields, the countdown and any
    // request on its way.
    Q_INVOKABLE void switchMode();
    // The code button; does nothing while it is disabled.
    Q_INVOKABLE void requestCode();
    // The primary button; does nothing while a submission is on its way.
    Q_INVOKABLE void submit();
    // "忘记密码？": the reset screen over this one.
    Q_INVOKABLE void openForgotPassword();
    // The close button.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void routerChanged();
    void modeChanged();
    void fieldsChanged();
    void codeStateChanged();
    void submittingChanged();
    void errorChanged();

private:
    // The first check of the form that fails, as its message; empty when all pass.
    [[nodiscard]] QString formProblem() const;
    void setError(const QString &error);
    void setSubmitting(bool submitting);
    QCoro::Task<> sendCode(QString email);
    QCoro::Task<> signIn(bool registering, QString email, QString password, QString nickname,
                         QString code);

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;
    bool m_registering = false;
    QString m_email;
    QString m_password;
    QString m_nickname;
    QString m_code;
    bool m_sendingCode = false;
    bool m_codeInOutbox = false;
    CodeCountdown m_countdown;
    bool m_submitting = false;
    QString m_error;
};
