/*
 * Turns a route path into a period and a day and has m_figures compare the journal's tags over
 * that span. Changes in the mood store, the tag store or the path all lead to recompute(), which
 * passes everything anew. The path and the stores may arrive in either order.
 */
#include "TagDifferencesViewModel.h"

#include "base/Clock.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "ui/app/Routes.h"
#include "ui/app/StoreAccess.h"

#include <algorithm>

TagDifferencesViewModel::TagDifferencesViewModel(QObject *parent)
    : QObject(parent)
    , m_figures(this)
{ }

TagDifferencesViewModel::TagDifferencesViewModel(Stores stores, QObject *parent)
    : TagDifferencesViewModel(parent)
{
    attach(stores);
}

void TagDifferencesViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.clock()});
}

void TagDifferencesViewModel::attach(Stores stores)
{
    m_stores.emplace(stores);
    connect(&m_stores->mood, &MoodStore::changed, this, &TagDifferencesViewModel::recompute);
    connect(&m_stores->tags, &TagStore::changed, this, &TagDifferencesViewModel::recompute);
    recompute();
}

void TagDifferencesViewModel::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    const QString period = Routes::parameter(path, u"period").value_or(QString());
    // An unknown or absent period keeps the previous one, whereas an absent or unreadable date
    // makes m_shown invalid, which recompute() reads as today.
    if (period == u"week" || period == u"month" || period == u"year")
        m_period = period;
    m_shown = QDate::fromString(Routes::parameter(path, u"date").value_or(QString()), Qt::ISODate);
    recompute();
    // Sent after recompute(), so listeners find the figures already updated for the new path.
    Q_EMIT pathChanged();
}

QString TagDifferencesViewModel::backLabel()
{
    return QStringLiteral("返回");
}

QString TagDifferencesViewModel::emptyHint()
{
    return QStringLiteral("这段时间还没有可以比较的标签。一个标签要有至少 5 天带着它、5 "
                          "天没有它，才能看出它和心情的关系。");
}

void TagDifferencesViewModel::recompute()
{
    // A path set before attach() is only remembered; attach() then runs this again with the
    // stores.
    if (!m_stores)
        return;
    const QDate today = m_stores->clock.today();
    // A future date is cut back to today, while an earlier one stays as given.
    const QDate shown = m_shown.isValid() ? std::min(m_shown, today) : today;
    m_figures.update(m_stores->mood.entries(), m_stores->tags, m_period, shown, today);
}
