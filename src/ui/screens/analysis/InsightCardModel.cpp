/*
 * Drives a card that shows a stored insight, requests a new one from the service or writes one
 * locally. New insights go into InsightStore, and refresh() reads them back from there into
 * m_view, so the store is the single source of the text on show. Period, date, session and request
 * changes end in refresh(), which picks the state and decides whether to notify. The stores must
 * be attached before the period or date is set, because refresh() uses them unchecked.
 */
#include "InsightCardModel.h"

#include "AnalysisSpan.h"
#include "base/AssignIfChanged.h"
#include "base/Clock.h"
#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"
#include "cloud/InsightCalls.h"
#include "insights/InsightStore.h"
#include "insights/LocalInsight.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "ui/app/StoreAccess.h"

#include <QDateTime>

namespace {

const QString kWeek = QStringLiteral("week");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");

// The instant an insight names, or an invalid one. Text without an offset is UTC, as every
// timestamp of the service is.
QDateTime instantOf(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Qt parses text without an offset as local time, whereas "Z" or an explicit offset gives
    // another time spec and is returned as it is.
    if (!parsed.isValid() || parsed.timeSpec() != Qt::LocalTime)
        return parsed;
    // Relabels the clock reading without shifting it: 09:30 stays 09:30, now in UTC.
    return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
}

} // namespace

InsightCardModel::InsightCardModel(QObject *parent)
    : QObject(parent)
{ }

InsightCardModel::InsightCardModel(Stores stores, QObject *parent)
    : InsightCardModel(parent)
{
    attach(stores);
}

// QML calls this before it sets the declared properties, so the setters find the stores in place.
void InsightCardModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.insights(), access.api(), access.auth(), access.clock(), access.mood(),
            access.tags()});
}

void InsightCardModel::attach(Stores stores)
{
    // Stores consists of references and cannot be assigned, hence emplace. The session flag is
    // read before the first refresh(), which chooses the state by it.
    m_stores.emplace(stores);
    m_signedIn = m_stores->auth.isAuthed();
    connect(&m_stores->insights, &InsightStore::changed, this, [this] { refresh(); });
    connect(&m_stores->auth, &AuthStore::changed, this, &InsightCardModel::followSession);
    refresh();
}

void InsightCardModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &InsightCardModel::routerChanged);
}

void InsightCardModel::setPeriod(const QString &period)
{
    if (period == m_period || (period != kWeek && period != kMonth && period != kYear))
        return;
    m_period = period;
    // Forced, because period and title are not part of View: two periods with nothing stored
    // compare equal although the title differs.
    refresh(true);
}

void InsightCardModel::setShownDate(const QString &date)
{
    if (date == m_shownDate)
        return;
    m_shownDate = date;
    refresh(true);
}

// An empty or unreadable date and a date after today all fall back to today, so the span worked
// out from this day never starts in the future.
QDate InsightCardModel::shownDay() const
{
    const QDate today = m_stores->clock.today();
    const QDate shown = QDate::fromString(m_shownDate, Qt::ISODate);
    return shown.isValid() && shown < today ? shown : today;
}

bool InsightCardModel::isCurrent() const
{
    return AnalysisSpan::isCurrent(m_period, shownDay(), m_stores->clock.today());
}

QDate InsightCardModel::spanFirst() const
{
    return AnalysisSpan::firstDay(m_period, shownDay());
}

QString InsightCardModel::title() const
{
    // The title can be read before the stores are attached; it then uses the wording of the
    // current span, since isCurrent() needs the clock.
    if (m_stores && !isCurrent())
        return m_period == kWeek   ? QStringLiteral("当周洞察")
               : m_period == kYear ? QStringLiteral("年度洞察")
                                   : QStringLiteral("当月洞察");
    if (m_period == kWeek)
        return QStringLiteral("本周洞察");
    if (m_period == kYear)
        return QStringLiteral("年度洞察");
    return QStringLiteral("本月洞察");
}

QString InsightCardModel::signedOutHint()
{
    return QStringLiteral("登录后，AI 会根据你的心情记录，为你生成温暖的观察与建议。");
}

QString InsightCardModel::signInLabel()
{
    return QStringLiteral("登录解锁");
}

QString InsightCardModel::busyHint()
{
    return QStringLiteral("正在为你生成洞察…");
}

QString InsightCardModel::promptHint()
{
    return QStringLiteral("让 AI 看看你这段时间的心情规律，给你一段温暖的观察和建议。");
}

QString InsightCardModel::generateLabel()
{
    return QStringLiteral("生成洞察");
}

QString InsightCardModel::regenerateLabel()
{
    return QStringLiteral("重新生成");
}

QString InsightCardModel::localSummaryLabel()
{
    return QStringLiteral("在本机总结");
}

QString InsightCardModel::metaLineOf(const Insight &insight, const QTimeZone &zone)
{
    QStringList parts;
    const QDateTime instant = instantOf(insight.generatedAt);
    if (instant.isValid()) {
        // Converted before the date is read, as the zone can move the day: 23:30 UTC on 14 June is
        // 07:30 on 15 June at UTC+8.
        const QDateTime local = instant.toTimeZone(zone);
        parts << QStringLiteral("%1月%2日 %3:%4")
                     .arg(local.date().month())
                     .arg(local.date().day())
                     .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                     .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    }
    if (!insight.periodLabel.isEmpty())
        parts << insight.periodLabel;
    // Tests for presence, not for zero: a record that states 0 days still shows the count.
    if (insight.recordedDays)
        parts << QString::number(*insight.recordedDays) + QStringLiteral(" 天记录");
    return parts.join(QStringLiteral(" · "));
}

void InsightCardModel::followSession()
{
    const bool signedIn = m_stores->auth.isAuthed();
    if (signedIn == m_signedIn)
        return; // a renewed token changes nothing here
    m_signedIn = signedIn;
    // A failure of the last session means nothing to the next one.
    const bool hadError = signedIn && !m_error.isEmpty();
    if (signedIn)
        m_error.clear();
    // The error text is not part of View, so clearing it needs a forced notification; hadError is
    // therefore read before the clear.
    refresh(hadError);
}

void InsightCardModel::refresh(bool changedAnyway)
{
    View view;
    std::optional<OrderedJson> stored =
        m_stores->insights.insight(m_period, spanFirst(), isCurrent());
    if (stored && !stored->is_object())
        stored.reset(); // not a record: nothing to show
    if (stored) {
        const Insight insight = Insight::fromJson(*stored);
        view.badge = insight.isAi() ? QStringLiteral("AI 生成") : QStringLiteral("本地总结");
        view.insightText = insight.insight;
        view.metaLine = metaLineOf(insight, m_stores->clock.timeZone());
    }
    // The session is tested before the busy flag, so signing out during a request leaves the busy
    // state at once, even though m_busy stays set until the request ends.
    if (!m_signedIn)
        view.state = stored ? Stored : SignedOut; // a summary written here
    else if (m_busy)
        view.state = Busy;
    else
        view.state = stored ? Stored : Prompt;
    // View leaves out the period, date, busy flag and error text. A caller that changed one of
    // those has to pass true, or bindings to it could go stale.
    if (view == m_view && !changedAnyway)
        return;
    m_view = std::move(view);
    Q_EMIT changed();
}

void InsightCardModel::generate()
{
    if (!m_signedIn || m_busy)
        return;
    // Set before the request starts, so a second press returns at the guard above.
    m_busy = true;
    m_error.clear();
    refresh(true);
    request(m_period, shownDay(), isCurrent());
}

// The arguments are taken by value because the coroutine outlives the call, and m_period may
// change while it waits.
QCoro::Task<> InsightCardModel::request(QString period, QDate shown, bool current)
{
    // The card, the store and the session may each be gone after the await, so they are watched
    // from here. The email is kept to tell a new account from the one that asked.
    QPointer<InsightCardModel> self(this);
    QPointer<InsightStore> store(&m_stores->insights);
    QPointer<const AuthStore> auth(&m_stores->auth);
    const QString email = m_stores->auth.email();
    // Weeks and months as the analysis screen cuts them, on the clock's calendar.
    const QByteArray zone = m_stores->clock.timeZone().id();
    // Fixed before the await, so the answer is stored under the span requested even if the card
    // shows another by then.
    const QDate first = AnalysisSpan::firstDay(period, shown);
    // The current span is asked for as today, so the service cuts it on its own day.
    const ServiceResult result = co_await generateInsight(m_stores->api, m_stores->auth, period,
                                                          zone, current ? QDate() : shown);
    // The insight was asked for; it is kept even when the card has gone meanwhile.
    if (result.ok() && store && auth && auth->isAuthed() && auth->email() == email)
        store->setInsight(period, first, *result.value());
    // Comes after the store write, which does not need the card. Members may be touched only below
    // this check.
    if (!self)
        co_return;
    m_busy = false;
    if (!result.ok())
        m_error = ::errorMessage(result.error());
    refresh(true);
}

void InsightCardModel::regenerate()
{
    if (m_signedIn)
        generate();
    else
        summariseLocally();
}

void InsightCardModel::summariseLocally()
{
    // Busy is tested even when signed out, because a request begun before signing out may still be
    // running.
    if (m_signedIn || m_busy)
        return;
    std::optional<OrderedJson> record = localInsight(m_stores->mood.entries(), m_stores->tags,
                                                     m_period, shownDay(), m_stores->clock);
    // Nothing is stored when no record could be made. There is no refresh() here; the card follows
    // through the InsightStore::changed connection.
    if (record)
        m_stores->insights.setInsight(m_period, spanFirst(), std::move(*record));
}

void InsightCardModel::openSignIn()
{
    // The router is a guarded pointer, null when never set or already destroyed; the press then
    // does nothing.
    if (m_router)
        m_router->push(QStringLiteral("/auth"));
}
