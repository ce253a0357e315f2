#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class MoodJournal;
class TagStore;

// One tag's line: the days with it against the days without it.
struct TagDifferenceRow
{
    Q_GADGET
    QML_VALUE_TYPE(tagDifferenceRow)
    Q_PROPERTY(QString tag MEMBER tag CONSTANT)
    // 1 clearly better, -1 clearly worse, 0 not yet clear.
    Q_PROPERTY(int lean MEMBER lean CONSTANT)
    Q_PROPERTY(QString leanLabel MEMBER leanLabel CONSTANT)
    // "+1.8 分"
    Q_PROPERTY(QString differenceText MEMBER differenceText CONSTANT)
    // "95% 区间 +0.6 ~ +3.0 分"
    Q_PROPERTY(QString intervalText MEMBER intervalText CONSTANT)
    // "有它的日子 7.4 分（12 天） · 没有的日子 5.6 分（30 天）"
    Q_PROPERTY(QString meansText MEMBER meansText CONSTANT)
    // The interval on a scale of -4 to 4 points, as 0..1 of a track, for the small bar.
    Q_PROPERTY(double low MEMBER low CONSTANT)
    Q_PROPERTY(double high MEMBER high CONSTANT)
    Q_PROPERTY(double point MEMBER point CONSTANT)
    // The whole line for a screen reader.
    Q_PROPERTY(QString description MEMBER description CONSTANT)

public:
    QString tag;
    int lean = 0;
    QString leanLabel;
    QString differenceText;
    QString intervalText;
    QString meansText;
    double low = 0.5;
    double high = 0.5;
    double point = 0.5;
    QString description;

    friend bool operator==(const TagDifferenceRow &, const TagDifferenceRow &) = default;
};

// What goes with better and worse days in one period of the analysis: every tag with five days
// on each side, sorted by difference, and the card's one-line summary of the clear ones.
class AnalysisTagDifferences : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the analysis view-models")
    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString caveat READ caveat CONSTANT)
    Q_PROPERTY(QString method READ method CONSTANT)
    Q_PROPERTY(QString openLabel READ openLabel CONSTANT)
    // "本月" or the like, or the span's title when it is gone by, for the screen's subtitle.
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QList<TagDifferenceRow> rows READ rows NOTIFY changed)
    // "/tag-differences?period=month", with "&date=2025-03-31" for a span gone by
    Q_PROPERTY(QString screenPath READ screenPath NOTIFY changed)

public:
    explicit AnalysisTagDifferences(QObject *parent = nullptr);

    [[nodiscard]] static QString caption();
    [[nodiscard]] static QString caveat();
    [[nodiscard]] static QString method();
    [[nodiscard]] static QString openLabel();
    [[nodiscard]] QString periodLabel() const { return m_view.periodLabel; }
    [[nodiscard]] QString summary() const { return m_view.summary; }
    [[nodiscard]] QList<TagDifferenceRow> rows() const { return m_view.rows; }
    [[nodiscard]] QString screenPath() const { return m_view.screenPath; }

    // "week" (the seven days ending with `shown`), "month" or "year" holding `shown`, as it
    // stands on `today`; notifies only when a figure changed.
    void update(const MoodJournal &journal, const TagStore &tags, const QString &period,
                QDate shown, QDate today);

Q_SIGNALS:
    void changed();

private:
    struct View
    {
        QString periodLabel;
        QString summary;
        QList<TagDifferenceRow> rows;
        QString screenPath;

        friend bool operator==(const View &, const View &) = default;
    };
    View m_view;
};
