#pragma once

#include "ChartBar.h"
#include "ui/components/DayRow.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class MoodJournal;
class TagStore;

// The analysis screen's week section: the seven days ending with the shown day, a rolling window
// that ends today in the current week.
class AnalysisWeekSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AnalysisViewModel")
    // "近 7 天" for the current week, else words for a week gone by; the same for the captions.
    Q_PROPERTY(QString caption READ caption NOTIFY captionsChanged)
    Q_PROPERTY(QString meanLabel READ meanLabel CONSTANT)
    Q_PROPERTY(QString daysLabel READ daysLabel CONSTANT)
    Q_PROPERTY(QString highlightCaption READ highlightCaption NOTIFY captionsChanged)
    Q_PROPERTY(QString happiestLabel READ happiestLabel CONSTANT)
    Q_PROPERTY(QString lowestLabel READ lowestLabel CONSTANT)
    Q_PROPERTY(QString tagsCaption READ tagsCaption NOTIFY captionsChanged)
    // The mean of the recorded days with one decimal, or "–".
    Q_PROPERTY(QString mean READ mean NOTIFY meanChanged)
    Q_PROPERTY(int recordedDays READ recordedDays NOTIFY recordedDaysChanged)
    // Seven bars, oldest first, under their weekday letters; filled to score / 10.
    Q_PROPERTY(QList<ChartBar> days READ days NOTIFY daysChanged)
    // Score 0 when there is no such day.
    Q_PROPERTY(DayRow happiest READ happiest NOTIFY happiestChanged)
    Q_PROPERTY(DayRow lowest READ lowest NOTIFY lowestChanged)
    // Pill texts, "name · count", most used first.
    Q_PROPERTY(QStringList tags READ tags NOTIFY tagsChanged)

public:
    explicit AnalysisWeekSectionModel(QObject *parent = nullptr);

    [[nodiscard]] QString caption() const;
    [[nodiscard]] static QString meanLabel();
    [[nodiscard]] static QString daysLabel();
    [[nodiscard]] QString highlightCaption() const;
    [[nodiscard]] static QString happiestLabel();
    [[nodiscard]] static QString lowestLabel();
    [[nodiscard]] QString tagsCaption() const;
    [[nodiscard]] QString mean() const { return m_mean; }
    [[nodiscard]] int recordedDays() const { return m_recordedDays; }
    [[nodiscard]] QList<ChartBar> days() const { return m_days; }
    [[nodiscard]] DayRow happiest() const { return m_happiest; }
    [[nodiscard]] DayRow lowest() const { return m_lowest; }
    [[nodiscard]] QStringList tags() const { return m_tags; }

    // The week ending with `last`; `current` when that is today.
    void update(const MoodJournal &journal, const TagStore &tagStore, QDate last, bool current);

Q_SIGNALS:
    void captionsChanged();
    void meanChanged();
    void recordedDaysChanged();
    void daysChanged();
    void happiestChanged();
    void lowestChanged();
    void tagsChanged();

private:
    bool m_current = true;
    QString m_mean;
    int m_recordedDays = 0;
    QList<ChartBar> m_days;
    DayRow m_happiest;
    DayRow m_lowest;
    QStringList m_tags;
};
