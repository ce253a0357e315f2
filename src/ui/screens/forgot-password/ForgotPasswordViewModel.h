#pragma once

#include "ui/app/Router.h"
#include "ui/components/DialogQueue.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQmlEngine>

#include <optional>

class ApiClient;

// The password reset screen, opened over the sign-in screen, in two steps: "email" asks the
// service to mail a code; "reset" sets the new password with it. A successful reset asks the
// view for the "密码已重置" notice, whose one button leads back to the sign-in screen; the user
// signs in there, nothing is filled in for them. Failures show in the error line as the
// service's message; the fields keep what was typed.
class ForgotPasswordViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)

    // "email" or "reset"
    Q_PROPERTY(QString step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    // At most codeMaxLength characters.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Empty: the error line is not shown.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

    Q_PROPERTY(QString title READ title CONSTANT)
    // The email step's invitation, or where the code went.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stepChanged)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)
    Q_PROPERTY(QString codePlaceholder READ codePlaceholder CONSTANT)
    Q_PROPERTY(QString newPasswordPlaceholder READ newPasswordPlaceholder CONSTANT)
    Q_PROPERTY(int codeMaxLength READ codeMaxLength CONSTANT)
    Q_PROPERTY(QString sendLabel READ sendLabel CONSTANT)
    Q_PROPERTY(QString resetLabel READ resetLabel CONSTANT)
    Q_PROPERTY(QString resendLabel READ resendLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)

public:
    static constexpr int kCodeMaxLength = 6;
    static constexpr int kCodeMinLength = 4;
    static constexpr int kPasswordMinLength = 8;

    explicit ForgotPasswordViewModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        ApiClient &api;
    };
    explicit ForgotPasswordViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);

    [[nodiscard]] QString step() const;
    [[nodiscard]] bool onResetStep() const { return m_resetStep; }
    [[nodiscard]] QString email() const { return m_email; }
    void setEmail(const QString &email);
    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString &code);
    [[nodiscard]] QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &password);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] static QString title();
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] static QString emailPlaceholder();
    [[nodiscard]] static QString codePlaceholder();
    [[nodiscard]] static QString newPasswordPlaceholder();
    [[nodiscard]] static int codeMaxLength() { return kCodeMaxLength; }
    [[nodiscard]] static QString sendLabel();
    [[nodiscard]] static QString resetLabel();
    [[nodiscard]] static QString resendLabel();
    [[nodiscard]] static QString closeLabel();
    [[nodiscard]] static QString doneTitle();
    [[nodiscard]] static QString doneMessage();
    // No cancel button: the notice is left only by its button, which closes the screen.
    [[nodiscard]] static QList<DialogButton> doneButtons();
    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }

    // "发送验证码"; nothing while busy.
    Q_INVOKABLE void sendCode();
    // "重置密码"; nothing while busy.
    Q_INVOKABLE void reset();
    // "没收到？重新发送": back to the email step, the fields as they are.
    Q_INVOKABLE void resend();
    // The close button.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void routerChanged();
    void stepChanged();
    void fieldsChanged();
    void busyChanged();
    void errorChanged();
    // The new password is set; the notice is on its way.
    void resetDone();

private:
    void setError(const QString &error);
    void setBusy(bool busy);
    void setResetStep(bool resetStep);
    QCoro::Task<> requestCode(QString email);
    QCoro::Task<> sendReset(QString email, QString code, QString password);

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;
    bool m_resetStep = false;
    QString m_email;
    QString m_code;
    QString m_newPassword;
    bool m_busy = false;
    QString m_error;
    DialogQueue m_dialogs;
};
