#pragma once

#include "ChartBar.h"
#include "MonthCell.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class MoodJournal;
class TagStore;

// The analysis screen's month section: the calendar month holding the shown day.
class AnalysisMonthSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AnalysisViewModel")
    Q_PROPERTY(QString associationCaption READ associationCaption CONSTANT)
    Q_PROPERTY(QString highLabel READ highLabel CONSTANT)
    Q_PROPERTY(QString lowLabel READ lowLabel CONSTANT)
    Q_PROPERTY(QString noTagsLabel READ noTagsLabel CONSTANT)
    Q_PROPERTY(QString distributionCaption READ distributionCaption CONSTANT)
    // The calendar's header letters, Sunday first.
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // e.g. "2025年6月 · 情绪日历"
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    // "均分 " and the month mean with one decimal, or "–".
    Q_PROPERTY(QString meanText READ meanText NOTIFY meanTextChanged)
    // Calendar cells in grid order.
    Q_PROPERTY(QList<MonthCell> cells READ cells NOTIFY cellsChanged)
    // Tag names of the good days (score ≥ 7) and of the bad days (score ≤ 4), at most four each.
    Q_PROPERTY(QStringList highTags READ highTags NOTIFY highTagsChanged)
    Q_PROPERTY(QStringList lowTags READ lowTags NOTIFY lowTagsChanged)
    // Ten columns for the scores 1..10, filled to count / peak.
    Q_PROPERTY(QList<ChartBar> distribution READ distribution NOTIFY distributionChanged)

public:
    explicit AnalysisMonthSectionModel(QObject *parent = nullptr);

    [[nodiscard]] static QString associationCaption();
    [[nodiscard]] static QString highLabel();
    [[nodiscard]] static QString lowLabel();
    [[nodiscard]] static QString noTagsLabel();
    [[nodiscard]] static QString distributionCaption();
    [[nodiscard]] static QStringList weekdays();
    [[nodiscard]] QString caption() const { return m_caption; }
    [[nodiscard]] QString meanText() const { return m_meanText; }
    [[nodiscard]] QList<MonthCell> cells() const { return m_cells; }
    [[nodiscard]] QStringList highTags() const { return m_highTags; }
    [[nodiscard]] QStringList lowTags() const { return m_lowTags; }
    [[nodiscard]] QList<ChartBar> distribution() const { return m_distribution; }

    // The calendar month holding `shown`, its days marked against `today` (missed, today, to come).
    void update(const MoodJournal &journal, const TagStore &tagStore, QDate shown, QDate today);

Q_SIGNALS:
    void captionChanged();
    void meanTextChanged();
    void cellsChanged();
    void highTagsChanged();
    void lowTagsChanged();
    void distributionChanged();

private:
    QString m_caption;
    QString m_meanText;
    QList<MonthCell> m_cells;
    QStringList m_highTags;
    QStringList m_lowTags;
    QList<ChartBar> m_distribution;
};
