#pragma once

#include "AnalysisMonthSectionModel.h"
#include "AnalysisPeriod.h"
#include "AnalysisTagDifferences.h"
#include "AnalysisWeekSectionModel.h"
#include "AnalysisYearSectionModel.h"
#include "journal/MoodEntry.h"
#include "ui/components/DialogQueue.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QQmlEngine>

#include <optional>

class AuthStore;
class MoodStore;
class TagStore;
class Clock;

// The analysis tab: the selected period, how far back it is shown, and the figures of the week,
// month and year sections for that span. Every figure is recomputed from the mood and tag stores
// and today's date on each store change, period change and page; a section's properties notify
// only when their figures changed. The span is kept as steps back from today's period, so a screen
// left open past midnight still shows the current one.
class AnalysisViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // "week", "month" or "year"; starts at "month" with every new screen.
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    // The switch's segments in order.
    Q_PROPERTY(QList<AnalysisPeriod> periods READ periods CONSTANT)
    Q_PROPERTY(QString titleLabel READ titleLabel CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT)
    Q_PROPERTY(QString seedDemoLabel READ seedDemoLabel CONSTANT)
    Q_PROPERTY(QString demoLinkLabel READ demoLinkLabel CONSTANT)
    // False for an empty journal, which shows only the empty card.
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entryCountChanged)
    // A thin journal (fewer than five entries in all) offers demo data under the section.
    Q_PROPERTY(bool showDemoLink READ showDemoLink NOTIFY entryCountChanged)
    Q_PROPERTY(AnalysisWeekSectionModel *week READ week CONSTANT)
    Q_PROPERTY(AnalysisMonthSectionModel *month READ month CONSTANT)
    Q_PROPERTY(AnalysisYearSectionModel *year READ year CONSTANT)
    // What goes with better days in the selected period.
    Q_PROPERTY(AnalysisTagDifferences *tagDifferences READ tagDifferences CONSTANT)
    // The question asked before demo data goes to the cloud copy of a signed-in journal.
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)
    // After demo data was made: what was done, with "撤销" beside it; empty otherwise.
    Q_PROPERTY(QString demoNotice READ demoNotice NOTIFY demoNoticeChanged)
    Q_PROPERTY(QString undoLabel READ undoLabel CONSTANT)
    // Paging: back as far as the period of the first entry, forward up to the current period.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY spanChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY spanChanged)
    // "2025年3月" and the like: the shown span.
    Q_PROPERTY(QString spanTitle READ spanTitle NOTIFY spanChanged)
    // The day the shown span stands for, "2025-03-31"; today in the current period.
    Q_PROPERTY(QString shownDate READ shownDate NOTIFY spanChanged)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY periodChanged)
    Q_PROPERTY(QString forwardLabel READ forwardLabel NOTIFY periodChanged)

public:
    // Below this many entries in all, the demo-data link shows.
    static constexpr qsizetype kThinJournal = 5;

    explicit AnalysisViewModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        const AuthStore &auth;
        const Clock &clock;
    };
    explicit AnalysisViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] QString period() const { return m_period; }
    // Ignores anything but the three periods.
    void setPeriod(const QString &period);
    [[nodiscard]] static QList<AnalysisPeriod> periods();
    [[nodiscard]] static QString titleLabel();
    [[nodiscard]] static QString emptyTitle();
    [[nodiscard]] static QString emptyHint();
    [[nodiscard]] static QString seedDemoLabel();
    [[nodiscard]] static QString demoLinkLabel();
    [[nodiscard]] bool hasEntries() const { return m_entryCount > 0; }
    [[nodiscard]] bool showDemoLink() const
    {
        return m_entryCount > 0 && m_entryCount < kThinJournal;
    }
    [[nodiscard]] AnalysisWeekSectionModel *week() { return &m_week; }
    [[nodiscard]] AnalysisMonthSectionModel *month() { return &m_month; }
    [[nodiscard]] AnalysisYearSectionModel *year() { return &m_year; }
    [[nodiscard]] AnalysisTagDifferences *tagDifferences() { return &m_tagDifferences; }
    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }
    [[nodiscard]] QString demoNotice() const;
    [[nodiscard]] static QString undoLabel();

    [[nodiscard]] bool canGoBack() const { return m_stepsBack < m_maxStepsBack; }
    [[nodiscard]] bool canGoForward() const { return m_stepsBack > 0; }
    [[nodiscard]] QString spanTitle() const { return m_spanTitle; }
    [[nodiscard]] QString shownDate() const { return m_shown.toString(Qt::ISODate); }
    [[nodiscard]] QString backLabel() const;
    [[nodiscard]] QString forwardLabel() const;

    // One week, month or year back or forward; nothing past either end.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // A horizontal scroll of a touch pad or a tilted wheel, in eighths of a degree as Qt gives
    // it, with its Qt::ScrollPhase: one page per gesture, once it has gone far enough.
    Q_INVOKABLE void horizontalScroll(int angleDeltaX, int phase);

    // Fills the last 90 days with demo entries: at once when signed out, after a question when
    // signed in, since they are synced.
    Q_INVOKABLE void seedDemo();
    // Takes back the demo entries of the last seeding that are still as it made them; a day
    // recorded over one since stays.
    Q_INVOKABLE void undoDemo();
    Q_INVOKABLE void dismissDemoNotice();
    // Every figure of every section, anew.
    void recompute();

Q_SIGNALS:
    void periodChanged();
    void entryCountChanged();
    void demoNoticeChanged();
    void spanChanged();

private:
    void attach(Stores stores);
    void fillWithDemo();
    void page(int stepsBack);

    std::optional<Stores> m_stores;
    QString m_period = QStringLiteral("month");
    qsizetype m_entryCount = 0;
    int m_stepsBack = 0;
    int m_maxStepsBack = 0;
    QDate m_shown;
    QString m_spanTitle;
    int m_scrolled = 0;
    bool m_scrollPaged = false;
    AnalysisWeekSectionModel m_week;
    AnalysisMonthSectionModel m_month;
    AnalysisYearSectionModel m_year;
    AnalysisTagDifferences m_tagDifferences;
    DialogQueue m_dialogs;
    QList<MoodEntry> m_demo; // what the last seeding added, while it can be taken back
};
