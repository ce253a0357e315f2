/*
 * Collects what the home tab shows in one pass, refresh(), which fills the member fields; the
 * getters then derive texts and colours from those fields without reading the stores again.
 * attach() has to come first, because refresh() and armBoundary() dereference the stores: it is
 * called by the constructor that takes them, or by classBegin() when QML creates the object. Each
 * refresh ends by arming a one-shot timer, whose timeout leads back to refresh().
 */
#include "TodayViewModel.h"

#include "ui/app/Theme.h"
#include "base/Clock.h"
#include "journal/DailyQuote.h"
#include "journal/DateKeys.h"
#include "journal/Milestones.h"
#include "journal/MoodStatistics.h"
#include "journal/MoodTexts.h"
#include "base/OneDecimal.h"
#include "journal/MoodStore.h"
#include "ui/app/StoreAccess.h"
#include "ui/components/LongRun.h"

#include <algorithm>
#include <array>

namespace {

// The hours at which the greeting changes (DateKeys::greeting), midnight first.
constexpr std::array kGreetingHours{0, 6, 11, 14, 18};
// A clock set forward or a machine woken from sleep is noticed within this.
constexpr qint64 kLongestWaitMs = 15 * 60 * 1000;

} // namespace

TodayViewModel::TodayViewModel(QObject *parent)
    : QObject(parent)
{
    m_boundary.setSingleShot(true);
    // Qt's default coarse timer may fire a few percent early, and a refresh before the boundary
    // would still read the old greeting or date.
    m_boundary.setTimerType(Qt::PreciseTimer);
    connect(&m_boundary, &QTimer::timeout, this, &TodayViewModel::refresh);
}

TodayViewModel::TodayViewModel(Stores stores, QObject *parent)
    : TodayViewModel(parent)
{
    attach(stores);
}

void TodayViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.clock()});
}

void TodayViewModel::attach(Stores stores)
{
    // Stores holds references and so cannot be assigned, hence emplace. Call this once per object:
    // a second call would connect refresh() again and run it twice per change.
    m_stores.emplace(stores);
    connect(&m_stores->mood, &MoodStore::changed, this, &TodayViewModel::refresh);
    refresh();
}

QString TodayViewModel::question()
{
    return QStringLiteral("今天过得怎么样？");
}

QString TodayViewModel::companionLine() const
{
    if (m_streak <= 0)
        return {};
    return QStringLiteral("Pibo已经陪你 %1 天啦").arg(m_streak);
}

QString TodayViewModel::mascotMood() const
{
    if (recorded())
        return MoodTexts::mascotMood(m_score);
    // Without a score for today the streak decides: 2 days give "happy", 3 give "good".
    return m_streak >= 3 ? QStringLiteral("good") : QStringLiteral("happy");
}

QColor TodayViewModel::mascotColor() const
{
    return recorded() ? scoreColor() : ThemeColors().brand;
}

QString TodayViewModel::scoreLabel() const
{
    return recorded() ? MoodTexts::scoreLabel(m_score) : QString();
}

QColor TodayViewModel::scoreColor() const
{
    return recorded() ? MoodTexts::scoreColor(m_score).main : ThemeColors().text;
}

QString TodayViewModel::milestoneLine() const
{
    if (m_streak <= 0)
        return {};
    const std::optional<int> next = Milestones::nextMilestone(m_streak);
    if (!next)
        return {};
    // With a streak of 5 and a next milestone of 7, this reads 2 days to go to reach 7.
    return QStringLiteral("再 %1 天，达成 %2 天里程碑").arg(*next - m_streak).arg(*next);
}

QString TodayViewModel::recordPath()
{
    return QStringLiteral("/record");
}

QString TodayViewModel::bottlesPath()
{
    return QStringLiteral("/bottles");
}

void TodayViewModel::refresh()
{
    const Clock &clock = m_stores->clock;
    const MoodStore &mood = m_stores->mood;
    // Read once, so that the entry, quote, streak, average and review year all belong to the same
    // day even if midnight passes meanwhile.
    const QDate today = clock.today();
    const QString todayKey = DateKeys::toKey(today);

    // Before the stored journal is applied the store is empty, so the screen shows an
    // unrecorded day and no streak until hydration redraws it.
    const MoodEntry *entry = mood.entries().find(todayKey);
    m_dateText = DateKeys::formatDate(todayKey);
    m_greeting = DateKeys::greeting(clock);
    m_quote = u"「" + DailyQuote::quoteFor(today) + u"」";
    m_recorded = entry != nullptr;
    m_score = entry ? entry->score() : 0;
    m_note = entry ? LongRun::shown(entry->note()) : QString();
    m_streak = MoodStatistics::computeStreak(mood.entries(), today);
    m_averageText =
        oneDecimalOrDash(MoodStatistics::weekAverage(mood.entries().entries(), today));
    const int year = reviewYearOn(today);
    // Dates are compared as yyyymmdd numbers: for 2025 the bounds are 20250101 and 20251231. A
    // year without entries becomes 0.
    m_reviewYear =
        year && mood.entries().hasDateIn(year * 10000 + 101, year * 10000 + 1231) ? year : 0;
    m_reviewAfter = year && year < today.year();
    armBoundary();
    // Emitted last, and even when nothing differs: the properties share this signal, so bindings
    // must find all fields already updated.
    Q_EMIT changed();
}

int TodayViewModel::reviewYearOn(QDate today)
{
    // Both windows name the same year across New Year: 20 December 2025 and 31 January 2026 give
    // 2025, while 19 December and 1 February give 0.
    if (today.month() == 12 && today.day() >= 20)
        return today.year();
    if (today.month() == 1)
        return today.year() - 1;
    return 0;
}

QString TodayViewModel::reviewTitle() const
{
    return QString::number(m_reviewYear) + QStringLiteral(" 年的心情报告");
}

QString TodayViewModel::reviewHint() const
{
    return m_reviewAfter ? QStringLiteral("新的一年开始了，回头看看走过的这一年")
                         : QStringLiteral("这一年快结束了，回头看看你的心情");
}

QString TodayViewModel::reviewPath() const
{
    // ReportViewModel takes its year from this parameter; in January it would otherwise show the
    // new year.
    return QStringLiteral("/report?year=") + QString::number(m_reviewYear);
}

void TodayViewModel::armBoundary()
{
    const Clock &clock = m_stores->clock;
    const QDateTime now = clock.now();
    const QDate today = clock.today();
    // Tomorrow's midnight stands when no greeting hour is left today, as at 20:00.
    QDateTime next(today.addDays(1), QTime(0, 0), clock.timeZone());
    for (const int hour : kGreetingHours) {
        const QDateTime at(today, QTime(hour, 0), clock.timeZone());
        // Strictly later, so at exactly 11:00 the next boundary is 14:00 and not the present
        // moment.
        if (at > now) {
            next = at;
            break;
        }
    }
    // A moment past the boundary, so the refresh it brings reads the new side of it.
    const qint64 left = now.msecsTo(next) + 1;
    // At 10:59:00 the wait is 60001 ms; at 09:30 the 90 minutes to 11:00 are cut to 15, and the
    // refresh then arms the next stretch. Starting a running timer replaces its wait, so refreshes
    // from store changes do not pile up.
    m_boundary.start(int(std::clamp<qint64>(left, 1, kLongestWaitMs)));
}

// This and the labels below back CONSTANT properties, which have no change signal, so their texts
// must not depend on the journal or the clock.
QString TodayViewModel::emptyTitle()
{
    return QStringLiteral("记录今天的心情");
}

QString TodayViewModel::emptyHint()
{
    return QStringLiteral("花一分钟，看看今天的自己");
}

QString TodayViewModel::startLabel()
{
    return QStringLiteral("开始记录");
}

QString TodayViewModel::recordedTitle()
{
    return QStringLiteral("今天已记录");
}

QString TodayViewModel::editLabel()
{
    return QStringLiteral("编辑今天");
}

QString TodayViewModel::weekLabel()
{
    return QStringLiteral("本周");
}

QString TodayViewModel::streakLabel()
{
    return QStringLiteral("连续记录（天）");
}

QString TodayViewModel::weekMeanLabel()
{
    return QStringLiteral("近 7 天均分");
}

QString TodayViewModel::bottlesLabel()
{
    return QStringLiteral("漂流瓶");
}

QString TodayViewModel::bottlesHint()
{
    return QStringLiteral("捞一个陌生人的心事，或扔出你的");
}
