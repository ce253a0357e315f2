#pragma once

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QtQmlIntegration>

#include <optional>

class MoodStore;
class Clock;

// The home tab: the greeting, whether today is recorded, the streak, the week's mean and the
// next milestone. It changes no store; it reads the journal again whenever the journal changes
// (a save, a deletion, a sync, demonstration data), when asked to, as the tab shows again, and
// at the next midnight or change of greeting, shown or not.
class TodayViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed FINAL)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed FINAL)
    Q_PROPERTY(QString question READ question CONSTANT FINAL)
    // "Pibo已经陪你 N 天啦", or empty while there is no streak.
    Q_PROPERTY(QString companionLine READ companionLine NOTIFY changed FINAL)
    Q_PROPERTY(QString mascotMood READ mascotMood NOTIFY changed FINAL)
    Q_PROPERTY(QColor mascotColor READ mascotColor NOTIFY changed FINAL)

    Q_PROPERTY(bool recorded READ recorded NOTIFY changed FINAL)
    // Today's score, 0 while today is unrecorded.
    Q_PROPERTY(int score READ score NOTIFY changed FINAL)
    Q_PROPERTY(QString scoreLabel READ scoreLabel NOTIFY changed FINAL)
    Q_PROPERTY(QColor scoreColor READ scoreColor NOTIFY changed FINAL)
    // The quote of the day between corner brackets.
    Q_PROPERTY(QString quote READ quote NOTIFY changed FINAL)
    Q_PROPERTY(QString note READ note NOTIFY changed FINAL)

    Q_PROPERTY(int streak READ streak NOTIFY changed FINAL)
    // The mean of the last seven days with one decimal, or "–".
    Q_PROPERTY(QString averageText READ averageText NOTIFY changed FINAL)
    // "再 N 天，达成 M 天里程碑", or empty without a streak or once the last milestone is passed.
    Q_PROPERTY(QString milestoneLine READ milestoneLine NOTIFY changed FINAL)

    Q_PROPERTY(QString recordPath READ recordPath CONSTANT FINAL)
    Q_PROPERTY(QString bottlesPath READ bottlesPath CONSTANT FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT FINAL)
    Q_PROPERTY(QString startLabel READ startLabel CONSTANT FINAL)
    Q_PROPERTY(QString recordedTitle READ recordedTitle CONSTANT FINAL)
    Q_PROPERTY(QString editLabel READ editLabel CONSTANT FINAL)
    Q_PROPERTY(QString weekLabel READ weekLabel CONSTANT FINAL)
    Q_PROPERTY(QString streakLabel READ streakLabel CONSTANT FINAL)
    Q_PROPERTY(QString weekMeanLabel READ weekMeanLabel CONSTANT FINAL)
    Q_PROPERTY(QString bottlesLabel READ bottlesLabel CONSTANT FINAL)
    Q_PROPERTY(QString bottlesHint READ bottlesHint CONSTANT FINAL)
    // From 20 December to the end of January, the year just ending or ended when it has entries;
    // 0 otherwise, and the card is hidden.
    Q_PROPERTY(int reviewYear READ reviewYear NOTIFY changed FINAL)
    // "2026 年的心情报告" and a line under it.
    Q_PROPERTY(QString reviewTitle READ reviewTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString reviewHint READ reviewHint NOTIFY changed FINAL)
    // "/report?year=2026"
    Q_PROPERTY(QString reviewPath READ reviewPath NOTIFY changed FINAL)

public:
    // For QML, on the stores its engine carries.
    explicit TodayViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString emptyTitle();
    [[nodiscard]] static QString emptyHint();
    [[nodiscard]] static QString startLabel();
    [[nodiscard]] static QString recordedTitle();
    [[nodiscard]] static QString editLabel();
    [[nodiscard]] static QString weekLabel();
    [[nodiscard]] static QString streakLabel();
    [[nodiscard]] static QString weekMeanLabel();
    [[nodiscard]] static QString bottlesLabel();
    [[nodiscard]] static QString bottlesHint();

    // The stores it works on.
    struct Stores
    {
        MoodStore &mood;
        const Clock &clock;
    };
    explicit TodayViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString greeting() const { return m_greeting; }
    [[nodiscard]] static QString question();
    [[nodiscard]] QString companionLine() const;
    [[nodiscard]] QString mascotMood() const;
    [[nodiscard]] QColor mascotColor() const;

    [[nodiscard]] bool recorded() const { return m_recorded; }
    [[nodiscard]] int score() const { return m_score; }
    [[nodiscard]] QString scoreLabel() const;
    [[nodiscard]] QColor scoreColor() const;
    [[nodiscard]] QString quote() const { return m_quote; }
    [[nodiscard]] QString note() const { return m_note; }

    [[nodiscard]] int streak() const { return m_streak; }
    [[nodiscard]] QString averageText() const { return m_averageText; }
    [[nodiscard]] QString milestoneLine() const;

    [[nodiscard]] int reviewYear() const { return m_reviewYear; }
    [[nodiscard]] QString reviewTitle() const;
    [[nodiscard]] QString reviewHint() const;
    [[nodiscard]] QString reviewPath() const;
    // The year whose report the today screen offers on `today`, entries or not; 0 for none.
    [[nodiscard]] static int reviewYearOn(QDate today);

    [[nodiscard]] static QString recordPath();
    [[nodiscard]] static QString bottlesPath();

    // Reads the journal and the clock again.
    Q_INVOKABLE void refresh();
    // How long until the next refresh of its own: the next midnight or change of greeting.
    [[nodiscard]] int boundaryInterval() const { return m_boundary.interval(); }

Q_SIGNALS:
    void changed();

private:
    void attach(Stores stores);
    void armBoundary();

    std::optional<Stores> m_stores;
    QString m_dateText;
    QString m_greeting;
    QString m_quote;
    bool m_recorded = false;
    int m_score = 0;
    QString m_note;
    int m_streak = 0;
    QString m_averageText;
    int m_reviewYear = 0;
    bool m_reviewAfter = false; // the year has ended
    QTimer m_boundary;
};
