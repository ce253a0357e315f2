#pragma once

#include "DialogQueue.h"
#include "desktop/PinDigits.h"
#include "desktop/PinLock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>

// The PIN pad: collects digits (shown only as a count), walks through setting, confirming or
// entering a PIN for one purpose, and shows what the lock answered, counting down a wait after
// too many wrong tries. The digits never leave it except into the PinLock.
class PinPadModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PinLock *pinLock READ pinLock WRITE setPinLock NOTIFY pinLockChanged)
    Q_PROPERTY(Purpose purpose READ purpose WRITE setPurpose NOTIFY purposeChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // How many dots to fill.
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)
    Q_PROPERTY(int minLength READ minLength CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    Q_PROPERTY(bool acceptsDigits READ acceptsDigits NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY lengthChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // A hint, an error, or the countdown of a wait.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // The message tells of something that went wrong, not what to do next.
    Q_PROPERTY(bool warning READ warning NOTIFY messageChanged)
    Q_PROPERTY(QString forgotLabel READ forgotLabel CONSTANT)
    Q_PROPERTY(QString eraseLabel READ eraseLabel CONSTANT)
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)

public:
    enum class Purpose {
        Unlock,
        Create, // switching the lock on
        Change,
        Remove, // switching the lock off
    };
    Q_ENUM(Purpose)
    enum class State {
        SetNew,
        ConfirmNew,
        EnterCurrent,
        Checking,
        Wrong, // still taking digits for the next try
        Delayed,
        Unusable, // the stored PIN cannot be checked: only "忘记 PIN？" leads on
        Done,
    };
    Q_ENUM(State)

    explicit PinPadModel(QObject *parent = nullptr);

    [[nodiscard]] static QString eraseLabel();
    [[nodiscard]] static QString submitLabel();
    [[nodiscard]] static QString forgotDismissLabel();

    [[nodiscard]] PinLock *pinLock() const { return m_lock; }
    void setPinLock(PinLock *lock);
    [[nodiscard]] Purpose purpose() const { return m_purpose; }
    void setPurpose(Purpose purpose);
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] int length() const { return m_entry.length(); }
    [[nodiscard]] static int minLength() { return PinDigits::minLength; }
    [[nodiscard]] static int maxLength() { return PinDigits::maxLength; }
    [[nodiscard]] bool acceptsDigits() const;
    [[nodiscard]] bool canSubmit() const { return acceptsDigits() && m_entry.isComplete(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool warning() const { return m_warning; }
    [[nodiscard]] static QString forgotLabel();
    [[nodiscard]] static QString forgotText();
    [[nodiscard]] static QString unusableText();
    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }

    // "请在 30 秒后重试", "请在 1 分 30 秒后重试", …; whole seconds, rounded up.
    [[nodiscard]] static QString countdownText(std::chrono::milliseconds left);

    Q_INVOKABLE void press(int digit);
    Q_INVOKABLE void erase();
    Q_INVOKABLE void submit();
    // Back to the first step, every digit forgotten.
    Q_INVOKABLE void restart();
    // "忘记 PIN？": a notice of what can be done without it.
    Q_INVOKABLE void explainForgotten();

Q_SIGNALS:
    void pinLockChanged();
    void purposeChanged();
    void stateChanged();
    void titleChanged();
    void lengthChanged();
    void messageChanged();
    // The purpose is done: unlocked, set, changed or removed.
    void finished();

private:
    enum class Step { SetNew, ConfirmNew, EnterCurrent };

    QCoro::Task<> send();
    void takeAnswer(const PinAnswer &answer);
    void enterStep(Step step, const QString &message = {});
    // What the step says while nothing is wrong.
    [[nodiscard]] static QString stepHint(Step step);
    void enterDelayOrStep(const QDateTime &retryAt);
    void enterUnusable();
    void tickCountdown();
    void setStep(Step step);
    void setState(State state);
    void setMessage(const QString &message, bool warning = false);
    void clearEntry();

    QPointer<PinLock> m_lock;
    Purpose m_purpose = Purpose::Unlock;
    Step m_step = Step::EnterCurrent;
    State m_state = State::EnterCurrent;
    QString m_message;
    bool m_warning = false;
    PinDigits m_entry;
    PinDigits m_first; // the new PIN while it is confirmed
    PinDigits m_current; // the current PIN, proven, while a new one is set
    QTimer m_countdown;
    DialogQueue m_dialogs;
};

// Lets QML name the lock's type; the one instance comes from C++.
struct PinLockForeign
{
    Q_GADGET
    QML_FOREIGN(PinLock)
    QML_NAMED_ELEMENT(PinLock)
    QML_UNCREATABLE("the PIN lock is made by C++")
};
