#pragma once

#include "MascotSpring.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQmlIntegration>

class RandomSource;

// The state behind the pressable mascot: its bounce and the phrase in its speech bubble.
class InteractiveMascotModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(bool bouncing READ bouncing NOTIFY bouncingChanged)
    // Empty while the bubble is hidden.
    Q_PROPERTY(QString phrase READ phrase NOTIFY phraseChanged)

public:
    static constexpr int hideDelayMs = 2600;

    explicit InteractiveMascotModel(QObject *parent = nullptr);

    [[nodiscard]] static const QStringList &phrases();

    [[nodiscard]] double scale() const { return m_bounce.scale(); }
    [[nodiscard]] bool bouncing() const { return m_bounce.running(); }
    [[nodiscard]] QString phrase() const { return m_phrase; }
    [[nodiscard]] const QTimer &hideTimer() const { return m_hideTimer; }

    // The phrases are drawn from the system's random source unless a test sets its own.
    void setRandom(RandomSource &random) { m_random = &random; }

    // Bounces, shows a new phrase and keeps it up for 2.6 s from now.
    Q_INVOKABLE void press();
    // Moves the bounce on by `seconds` of simulated time.
    Q_INVOKABLE void advance(double seconds);

public Q_SLOTS:
    void hideBubble();

Q_SIGNALS:
    void scaleChanged();
    void bouncingChanged();
    void phraseChanged();

private:
    void setPhrase(const QString &phrase);
    void update(double previousScale, bool wasBouncing);

    MascotBounce m_bounce;
    QString m_phrase;
    QTimer m_hideTimer;
    RandomSource *m_random;
};
