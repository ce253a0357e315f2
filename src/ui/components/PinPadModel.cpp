/*
 * Runs the PIN pad as two linked values: the step says which PIN is being asked for, the state
 * what the pad is doing about it. Digits gather in m_entry until submit() either moves on to
 * another step or has send() pass them to the lock, whose answer takeAnswer() turns into a next
 * step, a delay, an error or the end. Changing the lock or the purpose restarts the whole
 * sequence. While a delay runs, a one-second timer refreshes the message and reopens the pad when
 * it is over.
 */
#include "PinPadModel.h"

#include "base/AssignIfChanged.h"

#include <cmath>

using namespace std::chrono_literals;
using Outcome = PinAnswer::Outcome;

PinPadModel::PinPadModel(QObject *parent)
    : QObject(parent)
{
    m_countdown.setInterval(1s);
    connect(&m_countdown, &QTimer::timeout, this, &PinPadModel::tickCountdown);
}

void PinPadModel::setPinLock(PinLock *lock)
{
    if (assignIfChanged(this, m_lock, lock, &PinPadModel::pinLockChanged))
        restart();
}

void PinPadModel::setPurpose(Purpose purpose)
{
    if (!assignIfChanged(this, m_purpose, purpose, &PinPadModel::purposeChanged))
        return;
    // The title depends on purpose and step together. Restarting may leave the step as it was, and
    // then setStep() would not announce the new title, so it is announced here.
    restart();
    Q_EMIT titleChanged();
}

bool PinPadModel::acceptsDigits() const
{
    // Wrong still takes digits, so the next attempt can be typed straight over the error; Checking
    // refuses them, which keeps a second submit() from starting while one is pending.
    switch (m_state) {
    case State::SetNew:
    case State::ConfirmNew:
    case State::EnterCurrent:
    case State::Wrong: return true;
    case State::Checking:
    case State::Delayed:
    case State::Unusable:
    case State::Done: return false;
    }
    return false;
}

QString PinPadModel::title() const
{
    const bool replacing = m_purpose == Purpose::Change;
    switch (m_step) {
    case Step::SetNew: return replacing ? QStringLiteral("设置新 PIN") : QStringLiteral("设置 PIN");
    case Step::ConfirmNew:
        return replacing ? QStringLiteral("再次输入新 PIN") : QStringLiteral("再次输入 PIN");
    case Step::EnterCurrent:
        return m_purpose == Purpose::Unlock ? QStringLiteral("输入 PIN")
                                            : QStringLiteral("输入当前 PIN");
    }
    return {};
}

QString PinPadModel::forgotLabel()
{
    return QStringLiteral("忘记 PIN？");
}

QString PinPadModel::forgotText()
{
    return QStringLiteral(
        "为了保护你的隐私，PIN 只保存在这台电脑上，我们无法帮你找回或重置。"
        "忘记 PIN 时，唯一的办法是清除这台电脑上的 Aurelo 数据，再重新开始。"
        "如果你登录过 Aurelo 账号并同步过，清除后重新登录，即可把心情记录同步回来；"
        "从未同步的记录将无法恢复。");
}

QString PinPadModel::unusableText()
{
    return QStringLiteral("PIN 设置已损坏");
}

void PinPadModel::explainForgotten()
{
    m_dialogs.show(forgotLabel(), forgotText(),
                   {DialogQueue::button(forgotDismissLabel(), DialogQueue::Role::Cancel)});
}

QString PinPadModel::countdownText(std::chrono::milliseconds left)
{
    // Rounded up, so the text does not promise a retry too early: 89,500 ms becomes 90 s and reads
    // as 1 minute 30 seconds.
    const auto seconds = qint64(std::ceil(double(left.count()) / 1000.0));
    // At least 1 is shown, even for a zero or negative rest.
    if (seconds < 60)
        return QStringLiteral("请在 %1 秒后重试").arg(std::max<qint64>(seconds, 1));
    if (seconds < 3600) {
        const qint64 minutes = seconds / 60;
        const qint64 rest = seconds % 60;
        return rest == 0 ? QStringLiteral("请在 %1 分钟后重试").arg(minutes)
                         : QStringLiteral("请在 %1 分 %2 秒后重试").arg(minutes).arg(rest);
    }
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600 + 59) / 60;
    return minutes == 0 ? QStringLiteral("请在 %1 小时后重试").arg(hours)
                        : QStringLiteral("请在 %1 小时 %2 分钟后重试").arg(hours).arg(minutes);
}

void PinPadModel::press(int digit)
{
    if (!acceptsDigits() || !m_entry.append(digit))
        return;
    Q_EMIT lengthChanged();
    // A new PIN is under way: what went wrong with the last one no longer applies.
    if (m_warning) {
        setMessage(stepHint(m_step));
        // Only the state goes back; the step is already EnterCurrent and the digit just typed must
        // stay.
        if (m_state == State::Wrong)
            setState(State::EnterCurrent);
    }
}

void PinPadModel::erase()
{
    if (!acceptsDigits() || m_entry.isEmpty())
        return;
    m_entry.removeLast();
    Q_EMIT lengthChanged();
}

void PinPadModel::submit()
{
    if (!acceptsDigits())
        return;
    // An incomplete entry is kept, so the missing digits can be added.
    if (!m_entry.isComplete()) {
        setMessage(QStringLiteral("PIN 为 4–6 位数字"), true);
        return;
    }
    if (m_step == Step::SetNew) {
        // The first typing is set aside to be compared with the second; nothing reaches the lock
        // until they agree.
        m_first = std::move(m_entry);
        Q_EMIT lengthChanged();
        enterStep(Step::ConfirmNew);
        return;
    }
    if (m_step == Step::ConfirmNew && !m_entry.sameAs(m_first)) {
        // Both typings are dropped because either may hold the slip. For a change, m_current
        // stays, so the current PIN need not be entered again.
        m_first.clear();
        enterStep(Step::SetNew, QStringLiteral("两次输入的 PIN 不一致"));
        return;
    }
    send();
}

QCoro::Task<> PinPadModel::send()
{
    if (!m_lock) {
        setMessage(QStringLiteral("暂时无法验证，请稍后再试"), true);
        co_return;
    }
    // The pad may be destroyed while the coroutine is suspended at a co_await, so its members may
    // be touched afterwards only if this pointer still holds.
    QPointer<PinPadModel> self(this);
    QPointer<PinLock> lock = m_lock;
    PinDigits entry = std::move(m_entry);
    Q_EMIT lengthChanged();
    // Set before the first co_await, so input is already refused when control returns to the
    // caller.
    setState(State::Checking);
    PinAnswer answer;
    // The step is tested before the purpose: at ConfirmNew the new PIN is sent from m_first, which
    // submit() found equal to the second typing.
    if (m_step == Step::ConfirmNew && m_purpose == Purpose::Change) {
        answer = co_await lock->change(std::move(m_current), std::move(m_first));
    } else if (m_step == Step::ConfirmNew) {
        answer = co_await lock->setPin(std::move(m_first));
    } else if (m_purpose == Purpose::Remove) {
        answer = co_await lock->remove(std::move(entry));
    } else if (m_purpose == Purpose::Change) {
        // A change needs the current PIN twice, now to verify it and later for change(), so a copy
        // is kept while the entry itself is given away.
        m_current = entry.copy();
        answer = co_await lock->verify(std::move(entry));
    } else {
        answer = co_await lock->verify(std::move(entry));
    }
    if (self)
        takeAnswer(answer);
}

void PinPadModel::takeAnswer(const PinAnswer &answer)
{
    switch (answer.outcome) {
    case Outcome::Accepted:
        // For a change, accepting the current PIN is only half the way: m_current is kept and the
        // new PIN is asked for, without finished().
        if (m_purpose == Purpose::Change && m_step == Step::EnterCurrent) {
            enterStep(Step::SetNew);
            return;
        }
        m_current.clear();
        setMessage({});
        setState(State::Done);
        Q_EMIT finished();
        return;
    case Outcome::Wrong:
        m_current.clear();
        // A wrong PIN may also start a delay; a valid retryAt then leads to the countdown instead
        // of the plain error.
        if (answer.retryAt.isValid()) {
            enterDelayOrStep(answer.retryAt);
            return;
        }
        // After a refused change this leads back from ConfirmNew to the current PIN, since the one
        // remembered has just been cleared.
        setStep(Step::EnterCurrent);
        setMessage(QStringLiteral("PIN 不正确"), true);
        setState(State::Wrong);
        return;
    case Outcome::Delayed:
        m_current.clear();
        enterDelayOrStep(answer.retryAt);
        return;
    case Outcome::Unusable:
        m_current.clear();
        enterUnusable();
        return;
    case Outcome::Malformed:
    case Outcome::Busy:
    case Outcome::NotAllowed:
        // The pad sends only whole PINs, one at a time: left is a lock that changed under it.
        restart();
        // Must follow restart(), which sets a message of its own and would overwrite this one.
        setMessage(QStringLiteral("暂时无法完成，请重试"), true);
        return;
    }
}

void PinPadModel::restart()
{
    m_countdown.stop();
    clearEntry();
    m_first.clear();
    m_current.clear();
    // Creating a PIN has no current one to ask for, so it skips the checks for damage and delay
    // below.
    if (m_purpose == Purpose::Create) {
        enterStep(Step::SetNew);
        return;
    }
    if (m_lock && m_lock->hasPin() && !m_lock->pinUsable()) {
        enterUnusable();
        return;
    }
    // Without a lock the invalid time leads to plain entry; send() then reports that checking is
    // not possible.
    enterDelayOrStep(m_lock ? m_lock->lockedUntil() : QDateTime());
}

void PinPadModel::enterStep(Step step, const QString &message)
{
    // Stopped first, or a tick left from an earlier delay would throw the pad back to
    // EnterCurrent.
    m_countdown.stop();
    clearEntry();
    setStep(step);
    if (!message.isEmpty())
        setMessage(message, true);
    else
        setMessage(stepHint(step));
    setState(step == Step::SetNew       ? State::SetNew
             : step == Step::ConfirmNew ? State::ConfirmNew
                                        : State::EnterCurrent);
}

QString PinPadModel::stepHint(Step step)
{
    switch (step) {
    case Step::SetNew: return QStringLiteral("请输入 4–6 位数字");
    case Step::ConfirmNew: return QStringLiteral("请再输入一次以确认");
    case Step::EnterCurrent: return {};
    }
    return {};
}

void PinPadModel::enterDelayOrStep(const QDateTime &retryAt)
{
    clearEntry();
    setStep(Step::EnterCurrent);
    // retryAt only says that a delay was set; the lock's own remaining time decides whether it
    // still runs. One that has already passed opens the pad at once.
    if (!retryAt.isValid() || !m_lock || m_lock->remainingDelay() <= 0ms) {
        enterStep(Step::EnterCurrent);
        return;
    }
    // Written here because the timer's first tick comes a second later.
    setMessage(countdownText(m_lock->remainingDelay()), true);
    setState(State::Delayed);
    m_countdown.start();
}

void PinPadModel::enterUnusable()
{
    m_countdown.stop();
    clearEntry();
    setStep(Step::EnterCurrent);
    setMessage(unusableText(), true);
    setState(State::Unusable);
}

void PinPadModel::tickCountdown()
{
    // Asked anew at each tick rather than counted down, so late or missed ticks do not make the
    // text drift.
    const std::chrono::milliseconds left = m_lock ? m_lock->remainingDelay() : 0ms;
    if (left <= 0ms) {
        enterStep(Step::EnterCurrent);
        return;
    }
    setMessage(countdownText(left), true);
}

void PinPadModel::setStep(Step step)
{
    assignIfChanged(this, m_step, step, &PinPadModel::titleChanged);
}

void PinPadModel::setState(State state)
{
    assignIfChanged(this, m_state, state, &PinPadModel::stateChanged);
}

void PinPadModel::setMessage(const QString &message, bool warning)
{
    if (m_message == message && m_warning == warning)
        return;
    // Text and warning flag share one signal, so both are set before it goes out and a listener
    // sees a matching pair.
    m_message = message;
    m_warning = warning;
    Q_EMIT messageChanged();
}

void PinPadModel::clearEntry()
{
    // No signal for an entry that was already empty, as the length has not changed.
    if (m_entry.isEmpty())
        return;
    m_entry.clear();
    Q_EMIT lengthChanged();
}

QString PinPadModel::eraseLabel()
{
    return QStringLiteral("删除");
}

QString PinPadModel::submitLabel()
{
    return QStringLiteral("确定");
}

QString PinPadModel::forgotDismissLabel()
{
    return QStringLiteral("知道了");
}
