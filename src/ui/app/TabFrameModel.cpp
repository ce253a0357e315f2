/*
 * Tracks the selected tab and supplies titles, route names and icon glyphs, all addressed by the
 * same index. A selection updates the index and the created flags together, then announces both
 * with one signal.
 */
#include "TabFrameModel.h"

#include "Routes.h"

namespace {

constexpr double kWideWindow = 768;

struct TabGlyphs
{
    const char16_t *idle;
    const char16_t *selected;
};
// Indexed by tab, so the rows must stay in the order of Routes::ROUTES.
constexpr TabGlyphs kGlyphs[Routes::TAB_COUNT] = {
    {u"sunny-outline", u"sunny"},
    {u"stats-chart-outline", u"stats-chart"},
    {u"chatbubble-ellipses-outline", u"chatbubble-ellipses"},
    {u"book-outline", u"book"},
    {u"person-outline", u"person"},
};

} // namespace

TabFrameModel::TabFrameModel(QObject *parent)
    : QObject(parent)
    , m_created(Routes::TAB_COUNT, false)
{
    // Tab 0 starts selected, and select(0) would return early without marking it.
    m_created[0] = true;
}

QStringList TabFrameModel::titles() const
{
    QStringList titles;
    for (int i = 0; i < Routes::TAB_COUNT; ++i)
        titles.append(QString::fromUtf16(Routes::ROUTES[size_t(i)].title));
    return titles;
}

QStringList TabFrameModel::routes() const
{
    QStringList routes;
    for (int i = 0; i < Routes::TAB_COUNT; ++i)
        routes.append(QString::fromUtf16(Routes::ROUTES[size_t(i)].name));
    return routes;
}

void TabFrameModel::select(int index)
{
    if (index < 0 || index >= Routes::TAB_COUNT || index == m_current)
        return;
    m_current = index;
    // Set before the signal, which also notifies `created`.
    m_created[index] = true;
    Q_EMIT currentIndexChanged();
}

QString TabFrameModel::glyph(int index, bool selected) const
{
    if (index < 0 || index >= Routes::TAB_COUNT)
        return {};
    return QString::fromUtf16(selected ? kGlyphs[index].selected : kGlyphs[index].idle);
}

bool TabFrameModel::titlesBeside(double width, double height) const
{
    // A 700 by 600 window passes on shape; 600 by 800 fails both tests.
    return width >= kWideWindow || width > height;
}
