/*
 * Turns pointer positions and key presses into scores from 1 to 10 and derives the slider's texts
 * and fill from the score it was given. Input never stores a score: drag() and pressKey() emit
 * picked(), and the shown score changes when the owner answers through setScore(). Positions are
 * measured against the track width and left edge set beforehand.
 */
#include "ScoreSliderModel.h"

#include "base/AssignIfChanged.h"
#include "journal/MoodTexts.h"

#include <Qt>

#include <algorithm>
#include <cmath>

ScoreSliderModel::ScoreSliderModel(QObject *parent)
    : QObject(parent)
{
}

int ScoreSliderModel::scoreAt(qreal x, qreal left, qreal width)
{
    if (width <= 0)
        return 0;
    // Nine steps between ten ticks; a position halfway between two ticks goes to the higher one.
    // Scaling before dividing keeps whole-pixel edges exact.
    const qreal steps = std::clamp(9 * (x - left) / width, 0.0, 9.0);
    // On a track 90 wide from x = 10, x = 60 gives 5 steps and score 6, while x = 65 gives 5.5,
    // which rounds up to 6 steps and score 7.
    return int(std::floor(steps + 0.5)) + lowest;
}

void ScoreSliderModel::setScore(int score)
{
    assignIfChanged(this, m_score, score, &ScoreSliderModel::scoreChanged);
}

void ScoreSliderModel::setTrackWidth(qreal width)
{
    assignIfChanged(this, m_width, width, &ScoreSliderModel::trackChanged);
}

void ScoreSliderModel::setTrackLeft(qreal left)
{
    assignIfChanged(this, m_left, left, &ScoreSliderModel::trackChanged);
}

QString ScoreSliderModel::numberText() const
{
    return hasScore() ? QString::number(m_score) : QStringLiteral("–");
}

QString ScoreSliderModel::label() const
{
    return hasScore() ? MoodTexts::scoreLabel(m_score) : QStringLiteral("滑动选择");
}

QString ScoreSliderModel::mood() const
{
    return hasScore() ? MoodTexts::mascotMood(m_score) : QStringLiteral("calm");
}

qreal ScoreSliderModel::fillFraction() const
{
    // Score 1 gives 0, just as no score does, and score 4 gives 3/9. Without the cast the integer
    // division would drop the fraction.
    return hasScore() ? qreal(m_score - lowest) / (highest - lowest) : 0;
}

void ScoreSliderModel::press(qreal left, qreal x)
{
    setTrackLeft(left);
    drag(x);
}

void ScoreSliderModel::drag(qreal x)
{
    const int score = scoreAt(x, m_left, m_width);
    if (score != 0 && score != m_score)
        Q_EMIT picked(score);
}

bool ScoreSliderModel::pressKey(int key)
{
    int score = 0;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        score = hasScore() ? std::max(lowest, m_score - 1) : lowest;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        score = hasScore() ? std::min(highest, m_score + 1) : lowest;
        break;
    case Qt::Key_Home:
        score = lowest;
        break;
    case Qt::Key_End:
        score = highest;
        break;
    default:
        return false;
    }
    // Steps are clamped at the ends, so Right at 10 emits nothing, yet the key still counts as
    // handled.
    if (score != m_score)
        Q_EMIT picked(score);
    return true;
}

QString ScoreSliderModel::sliderLabel()
{
    return QStringLiteral("心情分数");
}

QString ScoreSliderModel::lowEndLabel()
{
    return QStringLiteral("很糟");
}

QString ScoreSliderModel::highEndLabel()
{
    return QStringLiteral("很好");
}
