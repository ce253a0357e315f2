/*
 * Keeps the chosen period and a number of steps back, and derives the rest from these, the stores
 * and the clock. Store changes, period switches and paging all end in recompute(), which limits
 * the steps, finds the shown day and passes it to the section models. The stores must be attached
 * before that, through the constructor or through classBegin() when QML creates the object. Apart
 * from this, the entries made by the last demo seeding are kept so they can be taken back.
 */
#include "AnalysisViewModel.h"

#include "AnalysisSpan.h"
#include "base/AssignIfChanged.h"
#include "base/Clock.h"
#include "cloud/AuthStore.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "ui/app/StoreAccess.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString kWeek = QStringLiteral("week");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");

// A touch pad's swipe pages once it has gone this far (a wheel's notch is 120).
constexpr int kScrollToPage = 240;

// Splits the decimal digits: 20250331 gives 2025, then 202503 % 100 = 3, then 31.
QDate dateOfNumber(qint32 number)
{
    return QDate(number / 10000, number / 100 % 100, number % 100);
}

} // namespace

AnalysisViewModel::AnalysisViewModel(QObject *parent)
    : QObject(parent)
    , m_week(this)
    , m_month(this)
    , m_year(this)
    , m_tagDifferences(this)
{ }

AnalysisViewModel::AnalysisViewModel(Stores stores, QObject *parent)
    : AnalysisViewModel(parent)
{
    attach(stores);
}

// QML calls this before it assigns the object's properties, so an initial `period` already finds
// the stores that setPeriod() needs for its recompute.
void AnalysisViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.auth(), access.clock()});
}

void AnalysisViewModel::attach(Stores stores)
{
    // Stores holds references and so cannot be assigned, only constructed in place. The referenced
    // stores must outlive this object.
    m_stores.emplace(stores);
    connect(&m_stores->mood, &MoodStore::changed, this, &AnalysisViewModel::recompute);
    connect(&m_stores->tags, &TagStore::changed, this, &AnalysisViewModel::recompute);
    recompute();
}

void AnalysisViewModel::setPeriod(const QString &period)
{
    if (period != kWeek && period != kMonth && period != kYear)
        return;
    // m_shown still holds the old period's day when the steps are converted. With today June 10
    // and March 31 shown, switching to weeks gives 71 / 7 = 10 steps, the week from March 26 to
    // April 1.
    const bool changed = period != m_period;
    // The new period shows the one holding the day shown so far.
    if (changed && m_stores)
        m_stepsBack = AnalysisSpan::stepsBackTo(period, m_stores->clock.today(), m_shown);
    m_period = period;
    // Today is read afresh, so a screen left open past midnight shows the new day.
    recompute();
    // Sent after the recompute, so handlers already read the new period's figures.
    if (changed)
        Q_EMIT periodChanged();
}

QList<AnalysisPeriod> AnalysisViewModel::periods()
{
    return {{kWeek, QStringLiteral("周")},
            {kMonth, QStringLiteral("月")},
            {kYear, QStringLiteral("年")}};
}

QString AnalysisViewModel::titleLabel()
{
    return QStringLiteral("分析");
}

QString AnalysisViewModel::emptyTitle()
{
    return QStringLiteral("还没有数据");
}

QString AnalysisViewModel::emptyHint()
{
    return QStringLiteral("记录几天，或先看看示例效果");
}

QString AnalysisViewModel::seedDemoLabel()
{
    return QStringLiteral("生成示例数据");
}

QString AnalysisViewModel::demoLinkLabel()
{
    return QStringLiteral("数据太少？点这里生成示例数据看完整效果");
}

QString AnalysisViewModel::backLabel() const
{
    if (m_period == kWeek)
        return QStringLiteral("上一周");
    if (m_period == kYear)
        return QStringLiteral("上一年");
    return QStringLiteral("上个月");
}

QString AnalysisViewModel::forwardLabel() const
{
    if (m_period == kWeek)
        return QStringLiteral("下一周");
    if (m_period == kYear)
        return QStringLiteral("下一年");
    return QStringLiteral("下个月");
}

void AnalysisViewModel::goBack()
{
    page(m_stepsBack + 1);
}

void AnalysisViewModel::goForward()
{
    page(m_stepsBack - 1);
}

// goBack() and goForward() pass their target unchecked; this is where a step past either end is
// dropped.
void AnalysisViewModel::page(int stepsBack)
{
    if (stepsBack < 0 || stepsBack > m_maxStepsBack || stepsBack == m_stepsBack)
        return;
    m_stepsBack = stepsBack;
    recompute();
}

void AnalysisViewModel::horizontalScroll(int angleDeltaX, int phase)
{
    // Both ends of a gesture reset the count and release the lock, so leftover travel does not
    // carry into the next one.
    if (phase == Qt::ScrollBegin || phase == Qt::ScrollEnd) {
        m_scrolled = 0;
        m_scrollPaged = false;
        return;
    }
    if (m_scrollPaged)
        return;
    // A positive delta scrolls towards the left, where the earlier spans lie; turning round
    // starts the count again.
    if ((angleDeltaX > 0) != (m_scrolled > 0))
        m_scrolled = 0;
    m_scrolled += angleDeltaX;
    // Deltas of -100, -100 and -60 add up to -260 and page forward once; the rest of that gesture
    // is then ignored. A wheel without phases needs two notches of 120 in the same direction.
    if (std::abs(m_scrolled) < kScrollToPage)
        return;
    const bool back = m_scrolled > 0;
    m_scrolled = 0;
    // A wheel without phases pages on every full push; a touch pad once a gesture.
    m_scrollPaged = phase != Qt::NoScrollPhase;
    if (back)
        goBack();
    else
        goForward();
}

void AnalysisViewModel::seedDemo()
{
    if (!m_stores->auth.isAuthed()) {
        fillWithDemo();
        return;
    }
    m_dialogs.confirm(QStringLiteral("生成示例数据？"),
                      QStringLiteral("示例数据会写进你的记录，并同步到云端账号。"
                                     "生成后可以在提示里撤销。"),
                      QStringLiteral("生成"), [this] { fillWithDemo(); }, DialogQueue::Role::Plain);
}

void AnalysisViewModel::fillWithDemo()
{
    // Replaces the list of an earlier seeding, so undo reaches back to the latest one only.
    m_demo = m_stores->mood.seedDemo();
    Q_EMIT demoNoticeChanged();
}

QString AnalysisViewModel::demoNotice() const
{
    return m_demo.isEmpty() ? QString()
                            : QStringLiteral("已生成 %1 天示例数据").arg(m_demo.size());
}

QString AnalysisViewModel::undoLabel()
{
    return QStringLiteral("撤销");
}

void AnalysisViewModel::undoDemo()
{
    QStringList untouched;
    for (const MoodEntry &made : std::as_const(m_demo)) {
        // A day counts as untouched when its entry still exists and its JSON equals what was
        // seeded. If 2 of 90 days were edited since, 88 are removed.
        const std::optional<MoodEntry> now = m_stores->mood.getByDate(made.entryDate());
        if (now && now->json() == made.json())
            untouched.append(made.entryDate());
    }
    // Clears m_demo, so the days to remove must have been collected by now.
    dismissDemoNotice();
    m_stores->mood.removeDays(untouched);
}

void AnalysisViewModel::dismissDemoNotice()
{
    if (m_demo.isEmpty())
        return;
    m_demo.clear();
    Q_EMIT demoNoticeChanged();
}

void AnalysisViewModel::recompute()
{
    const MoodJournal &journal = m_stores->mood.entries();
    const TagStore &tags = m_stores->tags;
    const QDate today = m_stores->clock.today();
    // A first date number of 0 stands for a journal without entries, which leaves no steps to go
    // back.
    const qint32 first = journal.firstDateNumber();
    const int maxStepsBack =
        first ? AnalysisSpan::stepsBackTo(m_period, today, dateOfNumber(first)) : 0;
    // Deleting the earliest days can leave the shown span before the first one left.
    m_stepsBack = std::clamp(m_stepsBack, 0, maxStepsBack);
    const QDate shown = AnalysisSpan::shownDay(m_period, today, m_stepsBack);
    const bool current = m_stepsBack == 0;
    m_week.update(journal, tags, shown, current);
    m_month.update(journal, tags, shown, today);
    m_year.update(journal, shown);
    m_tagDifferences.update(journal, tags, m_period, shown, today);
    QString title = AnalysisSpan::title(m_period, shown, today);
    // The title is compared as well because the day alone can miss a change: in the current
    // period, week and month both show today under different titles.
    if (shown != m_shown || maxStepsBack != m_maxStepsBack || title != m_spanTitle) {
        m_shown = shown;
        m_maxStepsBack = maxStepsBack;
        m_spanTitle = std::move(title);
        Q_EMIT spanChanged();
    }
    // Comes last, so when a first entry turns hasEntries true the sections have already been
    // updated.
    assignIfChanged(this, m_entryCount, journal.size(), &AnalysisViewModel::entryCountChanged);
}
