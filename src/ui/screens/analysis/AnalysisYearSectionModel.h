#pragma once

#include "ChartBar.h"
#include "ui/components/DayRow.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QQmlEngine>

class MoodJournal;

// The analysis screen's year section: the calendar year holding the shown day.
class AnalysisYearSectionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AnalysisViewModel")
    Q_PROPERTY(QString monthsCaption READ monthsCaption CONSTANT)
    Q_PROPERTY(QString noHighlightsLabel READ noHighlightsLabel CONSTANT)
    Q_PROPERTY(QString noLowsLabel READ noLowsLabel CONSTANT)
    // e.g. "2025 · Year in Pixels"
    Q_PROPERTY(QString pixelsCaption READ pixelsCaption NOTIFY pixelsCaptionChanged)
    // For YearPixels: 12 × 31 values, January's 1st first (see YearPixels::pixels).
    Q_PROPERTY(QList<int> pixels READ pixels NOTIFY pixelsChanged)
    // Twelve bars, January first: filled to mean / 10, in the colour of the rounded mean.
    Q_PROPERTY(QList<ChartBar> months READ months NOTIFY monthsChanged)
    // "高光时刻 (n)" over the whole year, and the newest five days.
    Q_PROPERTY(QString highlightsTitle READ highlightsTitle NOTIFY highlightsChanged)
    Q_PROPERTY(QList<DayRow> highlights READ highlights NOTIFY highlightsChanged)
    Q_PROPERTY(QString lowsTitle READ lowsTitle NOTIFY lowsChanged)
    Q_PROPERTY(QList<DayRow> lows READ lows NOTIFY lowsChanged)

public:
    // How many day rows the highlight and low cards show.
    static constexpr int kShownDays = 5;

    explicit AnalysisYearSectionModel(QObject *parent = nullptr);

    [[nodiscard]] static QString monthsCaption();
    [[nodiscard]] static QString noHighlightsLabel();
    [[nodiscard]] static QString noLowsLabel();
    [[nodiscard]] QString pixelsCaption() const { return m_pixelsCaption; }
    [[nodiscard]] QList<int> pixels() const { return m_pixels; }
    [[nodiscard]] QList<ChartBar> months() const { return m_months; }
    [[nodiscard]] QString highlightsTitle() const { return m_highlightsTitle; }
    [[nodiscard]] QList<DayRow> highlights() const { return m_highlights; }
    [[nodiscard]] QString lowsTitle() const { return m_lowsTitle; }
    [[nodiscard]] QList<DayRow> lows() const { return m_lows; }

    void update(const MoodJournal &journal, QDate shown);

Q_SIGNALS:
    void pixelsCaptionChanged();
    void pixelsChanged();
    void monthsChanged();
    void highlightsChanged();
    void lowsChanged();

private:
    QString m_pixelsCaption;
    QList<int> m_pixels;
    QList<ChartBar> m_months;
    QString m_highlightsTitle;
    QList<DayRow> m_highlights;
    QString m_lowsTitle;
    QList<DayRow> m_lows;
};
