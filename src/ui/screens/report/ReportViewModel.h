#pragma once

#include "ui/components/DayRow.h"

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QQmlEngine>
#include <QStringList>

#include <optional>

class MoodStore;
class TagStore;
class Clock;

// The yearly report: one calendar year of the journal in a few large figures, the current one
// unless its path names another ("/report?year=2025"). The switch in its header pages through the
// years that have entries. The figures follow the mood and tag stores while the screen is open,
// and the current year is read from the clock at each redraw.
class ReportViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT)
    Q_PROPERTY(QString subtitleLabel READ subtitleLabel CONSTANT)
    Q_PROPERTY(QString daysLeadLabel READ daysLeadLabel CONSTANT)
    Q_PROPERTY(QString daysUnitLabel READ daysUnitLabel CONSTANT)
    Q_PROPERTY(QString daysClosingLabel READ daysClosingLabel CONSTANT)
    Q_PROPERTY(QString meanLeadLabel READ meanLeadLabel CONSTANT)
    Q_PROPERTY(QString tagsLeadLabel READ tagsLeadLabel CONSTANT)
    Q_PROPERTY(QString warmestLeadLabel READ warmestLeadLabel CONSTANT)
    Q_PROPERTY(QString bestMonthLeadLabel READ bestMonthLeadLabel CONSTANT)
    Q_PROPERTY(QString bestMonthUnitLabel READ bestMonthUnitLabel CONSTANT)
    Q_PROPERTY(QString thanksLabel READ thanksLabel CONSTANT)
    Q_PROPERTY(QString signOffLabel READ signOffLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    // The path the screen was opened with; its `year` parameter picks the year.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY figuresChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY figuresChanged)
    // "2025 年"
    Q_PROPERTY(QString yearTitle READ yearTitle NOTIFY figuresChanged)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString forwardLabel READ forwardLabel CONSTANT)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY figuresChanged)
    Q_PROPERTY(int year READ year NOTIFY figuresChanged)
    // e.g. "2026 年还没有记录"
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY figuresChanged)
    Q_PROPERTY(int days READ days NOTIFY figuresChanged)
    // The year's mean with one decimal; colours, label and mascot follow the rounded mean.
    Q_PROPERTY(QString mean READ mean NOTIFY figuresChanged)
    Q_PROPERTY(QColor meanColor READ meanColor NOTIFY figuresChanged)
    Q_PROPERTY(QColor meanSoftColor READ meanSoftColor NOTIFY figuresChanged)
    Q_PROPERTY(QString meanLabel READ meanLabel NOTIFY figuresChanged)
    Q_PROPERTY(QString mascotMood READ mascotMood NOTIFY figuresChanged)
    // Pill texts of the three most used tags, "name · count 次"; empty without tags.
    Q_PROPERTY(QStringList tags READ tags NOTIFY figuresChanged)
    // The highest score, the first among equals.
    Q_PROPERTY(DayRow warmestDay READ warmestDay NOTIFY figuresChanged)
    // 1..12: the month with the highest mean, the earliest among equals.
    Q_PROPERTY(int bestMonth READ bestMonth NOTIFY figuresChanged)
    // "那个月平均 " and that month's mean and " 分".
    Q_PROPERTY(QString bestMonthLine READ bestMonthLine NOTIFY figuresChanged)

public:
    // Everything the screen shows, computed in one go.
    struct Figures
    {
        int year = 0;
        int days = 0;
        QString mean;
        int roundedMean = 0;
        QStringList tags;
        DayRow warmestDay;
        int bestMonth = 0;
        QString bestMonthMean;
        // The nearest years with entries before and after this one; 0 for none.
        int earlierYear = 0;
        int laterYear = 0;

        bool operator==(const Figures &) const = default;
    };

    explicit ReportViewModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        const Clock &clock;
    };
    explicit ReportViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] static QString emptyHint();
    [[nodiscard]] static QString subtitleLabel();
    [[nodiscard]] static QString daysLeadLabel();
    [[nodiscard]] static QString daysUnitLabel();
    [[nodiscard]] static QString daysClosingLabel();
    [[nodiscard]] static QString meanLeadLabel();
    [[nodiscard]] static QString tagsLeadLabel();
    [[nodiscard]] static QString warmestLeadLabel();
    [[nodiscard]] static QString bestMonthLeadLabel();
    [[nodiscard]] static QString bestMonthUnitLabel();
    [[nodiscard]] static QString thanksLabel();
    [[nodiscard]] static QString signOffLabel();
    [[nodiscard]] static QString closeLabel();
    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    [[nodiscard]] bool canGoBack() const { return m_figures.earlierYear != 0; }
    [[nodiscard]] bool canGoForward() const { return m_figures.laterYear != 0; }
    [[nodiscard]] QString yearTitle() const;
    [[nodiscard]] static QString backLabel();
    [[nodiscard]] static QString forwardLabel();
    // To the nearest year with entries before or after the one shown.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    [[nodiscard]] bool hasEntries() const { return m_figures.days > 0; }
    [[nodiscard]] int year() const { return m_figures.year; }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] int days() const { return m_figures.days; }
    [[nodiscard]] QString mean() const { return m_figures.mean; }
    [[nodiscard]] int roundedMean() const { return m_figures.roundedMean; }
    [[nodiscard]] QColor meanColor() const;
    [[nodiscard]] QColor meanSoftColor() const;
    [[nodiscard]] QString meanLabel() const;
    [[nodiscard]] QString mascotMood() const;
    [[nodiscard]] QStringList tags() const { return m_figures.tags; }
    [[nodiscard]] DayRow warmestDay() const { return m_figures.warmestDay; }
    [[nodiscard]] int bestMonth() const { return m_figures.bestMonth; }
    [[nodiscard]] QString bestMonthLine() const;

    void recompute();

Q_SIGNALS:
    void figuresChanged();
    void pathChanged();

private:
    [[nodiscard]] Figures compute() const;

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QString m_path;
    int m_year = 0; // 0: the current year
    Figures m_figures;
};
