#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

class MoodJournal;

// The analysis screen's year section: the current calendar year.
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
    // Twelve bars, January first: label, hasValue, fill (mean / 10), color (of the rounded mean).
    Q_PROPERTY(QVariantList months READ months NOTIFY monthsChanged)
    // "高光时刻 (n)" over the whole year, and the day rows of the newest five.
    Q_PROPERTY(QString highlightsTitle READ highlightsTitle NOTIFY highlightsChanged)
    Q_PROPERTY(QVariantList highlights READ highlights NOTIFY highlightsChanged)
    Q_PROPERTY(QString lowsTitle READ lowsTitle NOTIFY lowsChanged)
    Q_PROPERTY(QVariantList lows READ lows NOTIFY lowsChanged)

public:
    // How many day rows the highlight and low cards show.
    static constexpr int kShownDays = 5;

    explicit AnalysisYearSectionModel(QObject *parent = nullptr);

    [[nodiscard]] static QString monthsCaption();
    [[nodiscard]] static QString noHighlightsLabel();
    [[nodiscard]] static QString noLowsLabel();
    [[nodiscard]] QString pixelsCaption() const { return m_pixelsCaption; }
    [[nodiscard]] QList<int> pixels() const { return m_pixels; }
    [[nodiscard]] QVariantList months() const { return m_months; }
    [[nodiscard]] QString highlightsTitle() const { return m_highlightsTitle; }
    [[nodiscard]] QVariantList highlights() const { return m_highlights; }
    [[nodiscard]] QString lowsTitle() const { return m_lowsTitle; }
    [[nodiscard]] QVariantList lows() const { return m_lows; }

    void update(const MoodJournal &journal, QDate today);

Q_SIGNALS:
    void pixelsCaptionChanged();
    void pixelsChanged();
    void monthsChanged();
    void highlightsChanged();
    void lowsChanged();

private:
    QString m_pixelsCaption;
    QList<int> m_pixels;
    QVariantList m_months;
    QString m_highlightsTitle;
    QVariantList m_highlights;
    QString m_lowsTitle;
    QVariantList m_lows;
};
