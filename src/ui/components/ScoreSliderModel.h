#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// The score slider's state: the rule from a horizontal window position to a score 1..10, and
// what the slider shows for the score its caller gives it. It picks a score only when it differs
// from the one shown, so a drag reports each new score once.
class ScoreSliderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // 1..10, or 0 while no score has been chosen.
    Q_PROPERTY(int score READ score WRITE setScore NOTIFY scoreChanged)
    // The track area as laid out; the left edge is in window coordinates.
    Q_PROPERTY(qreal trackWidth READ trackWidth WRITE setTrackWidth NOTIFY trackChanged)
    Q_PROPERTY(qreal trackLeft READ trackLeft WRITE setTrackLeft NOTIFY trackChanged)
    Q_PROPERTY(bool hasScore READ hasScore NOTIFY scoreChanged)
    Q_PROPERTY(QString numberText READ numberText NOTIFY scoreChanged)
    Q_PROPERTY(QString label READ label NOTIFY scoreChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY scoreChanged)
    // How far along the track the fill and the thumb reach, 0..1.
    Q_PROPERTY(qreal fillFraction READ fillFraction NOTIFY scoreChanged)
    Q_PROPERTY(QString sliderLabel READ sliderLabel CONSTANT)
    Q_PROPERTY(QString lowEndLabel READ lowEndLabel CONSTANT)
    Q_PROPERTY(QString highEndLabel READ highEndLabel CONSTANT)

public:
    static constexpr int lowest = 1;
    static constexpr int highest = 10;

    explicit ScoreSliderModel(QObject *parent = nullptr);

    [[nodiscard]] static QString sliderLabel();
    [[nodiscard]] static QString lowEndLabel();
    [[nodiscard]] static QString highEndLabel();

    // The score at window position x of a track `width` wide starting at `left`; 0 when the
    // track has no width yet.
    [[nodiscard]] static int scoreAt(qreal x, qreal left, qreal width);

    [[nodiscard]] int score() const { return m_score; }
    void setScore(int score);
    [[nodiscard]] qreal trackWidth() const { return m_width; }
    void setTrackWidth(qreal width);
    [[nodiscard]] qreal trackLeft() const { return m_left; }
    void setTrackLeft(qreal left);

    [[nodiscard]] bool hasScore() const { return m_score >= lowest && m_score <= highest; }
    [[nodiscard]] QString numberText() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString mood() const;
    [[nodiscard]] qreal fillFraction() const;

    // A press takes the track's left edge anew, as the screen may have scrolled since layout.
    Q_INVOKABLE void press(qreal left, qreal x);
    // A drag goes on from the edge the press measured.
    Q_INVOKABLE void drag(qreal x);
    // The keyboard's way: arrows step one score (from none, either lands on the lowest), Home
    // and End pick the ends. False for a key the slider does not use.
    Q_INVOKABLE bool pressKey(int key);

Q_SIGNALS:
    void scoreChanged();
    void trackChanged();
    void picked(int score);

private:
    int m_score = 0;
    qreal m_width = 0;
    qreal m_left = 0;
};
