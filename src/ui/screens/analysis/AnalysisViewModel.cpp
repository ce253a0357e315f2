#include "AnalysisViewModel.h"

#include "base/AssignIfChanged.h"
#include "base/Clock.h"
#include "cloud/AuthStore.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "ui/app/StoreAccess.h"

namespace {

const QString kWeek = QStringLiteral("week");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");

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

void AnalysisViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.auth(), access.clock()});
}

void AnalysisViewModel::attach(Stores stores)
{
    m_stores.emplace(stores);
    connect(&m_stores->mood, &MoodStore::changed, this, &AnalysisViewModel::recompute);
    connect(&m_stores->tags, &TagStore::changed, this, &AnalysisViewModel::recompute);
    recompute();
}

void AnalysisViewModel::setPeriod(const QString &period)
{
    if (period != kWeek && period != kMonth && period != kYear)
        return;
    const bool changed = period != m_period;
    m_period = period;
    // Today is read afresh, so a screen left open past midnight shows the new day.
    recompute();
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
        const std::optional<MoodEntry> now = m_stores->mood.getByDate(made.entryDate());
        if (now && now->json() == made.json())
            untouched.append(made.entryDate());
    }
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
    m_week.update(journal, tags, today);
    m_month.update(journal, tags, today);
    m_year.update(journal, today);
    m_tagDifferences.update(journal, tags, m_period, today);
    assignIfChanged(this, m_entryCount, journal.size(), &AnalysisViewModel::entryCountChanged);
}
