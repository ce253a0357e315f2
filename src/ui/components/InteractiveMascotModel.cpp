/*
 * Drives the mascot's bounce and its speech bubble. press() kicks the bounce, draws a phrase and
 * starts the timer whose timeout hides it; advance() moves the bounce on. Both read the scale and
 * the bouncing state before the change and pass them to update(), which signals only what differs.
 */
#include "InteractiveMascotModel.h"

#include "base/AssignIfChanged.h"
#include "base/RandomSource.h"

#include <algorithm>

InteractiveMascotModel::InteractiveMascotModel(QObject *parent)
    : QObject(parent)
    , m_random(&RandomSource::system())
{
    m_hideTimer.setSingleShot(true);
    // A coarse timer may fire a few per cent early; the phrase is promised its full 2.6 s.
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    m_hideTimer.setInterval(hideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &InteractiveMascotModel::hideBubble);
}

const QStringList &InteractiveMascotModel::phrases()
{
    static const QStringList list{
        QStringLiteral("今天也要好好的呀"),
        QStringLiteral("我一直在这儿陪你"),
        QStringLiteral("记得对自己温柔一点"),
        QStringLiteral("深呼吸，你已经很棒了"),
        QStringLiteral("不管怎样，我都在"),
        QStringLiteral("又见面啦，想你了"),
    };
    return list;
}

void InteractiveMascotModel::press()
{
    const double previousScale = scale();
    const bool wasBouncing = bouncing();
    m_bounce.kick();
    update(previousScale, wasBouncing);

    // With six phrases, a draw of 0.5 gives index 3.
    const auto count = phrases().size();
    // Clamped in case a source ever hands out 1.0 itself.
    const auto index = std::min(static_cast<qsizetype>(m_random->uniform() * count), count - 1);
    setPhrase(phrases().at(index));
    // Starting a running timer begins its interval again, so a second press gives the new phrase
    // its full time.
    m_hideTimer.start();
}

void InteractiveMascotModel::advance(double seconds)
{
    const double previousScale = scale();
    const bool wasBouncing = bouncing();
    m_bounce.advance(seconds);
    update(previousScale, wasBouncing);
}

void InteractiveMascotModel::hideBubble()
{
    // Called before the timeout, this also cancels it.
    m_hideTimer.stop();
    setPhrase(QString());
}

void InteractiveMascotModel::setPhrase(const QString &phrase)
{
    assignIfChanged(this, m_phrase, phrase, &InteractiveMascotModel::phraseChanged);
}

void InteractiveMascotModel::update(double previousScale, bool wasBouncing)
{
    // A kick leaves the scale as it is, so a press signals at most the bouncing state; the scale
    // follows with advance().
    if (scale() != previousScale)
        Q_EMIT scaleChanged();
    if (bouncing() != wasBouncing)
        Q_EMIT bouncingChanged();
}
