#include "WindowLayout.h"

#include "Routes.h"

#include <QStringView>

#include <algorithm>

namespace {

// The phone column every screen has always had; a narrow window keeps it exactly.
constexpr qreal kPhoneColumn = 560;
constexpr int kRail = 96;
constexpr int kReadable = 720;
// Two cards of a phone's measure and the gap between them.
constexpr qreal kTwoColumns = 1000;
// Around a dialog, so the tabs behind it still show it is one.
constexpr qreal kDialogMargin = 40;
constexpr qreal kDialogMaxHeight = 880;
constexpr qreal kSheet = 600;

// The natural widths of the stack screens a wide window shows as dialogs; the record screen is
// not among them: it fills the window, which takes the tint of the day's mood.
struct DialogWidth
{
    QStringView route;
    qreal width;
};
constexpr DialogWidth kDialogWidths[] = {
    {u"auth", 480}, {u"forgot-password", 480}, {u"care", 600},  {u"about", 560},
    {u"tags", 600}, {u"bottles", 600},         {u"report", 720},
};

} // namespace

WindowLayout::WindowLayout(QObject *parent)
    : QObject(parent)
{ }

void WindowLayout::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(m_width, width))
        return;
    m_width = width;
    Q_EMIT changed();
}

void WindowLayout::setWindowHeight(qreal height)
{
    if (qFuzzyCompare(m_height, height))
        return;
    m_height = height;
    Q_EMIT changed();
}

int WindowLayout::railWidth()
{
    return kRail;
}

int WindowLayout::readableWidth()
{
    return kReadable;
}

QList<qreal> WindowLayout::tabWidths() const
{
    QList<qreal> widths;
    const qreal area = wide() ? m_width - kRail : m_width;
    for (int i = 0; i < Routes::TAB_COUNT; ++i) {
        const QStringView route = Routes::ROUTES[size_t(i)].name;
        // Today and the analysis are built of cards, which stand in two columns; the chat keeps
        // its own readable column inside the whole area, its input bar across it.
        qreal column = kReadable;
        if (!wide())
            column = kPhoneColumn;
        else if (route == u"index" || route == u"analysis")
            column = kTwoColumns;
        else if (route == u"chat")
            column = area;
        widths.append(std::max<qreal>(0, std::min(area, column)));
    }
    return widths;
}

QStringList WindowLayout::dialogRoutes() const
{
    QStringList routes;
    if (!wide())
        return routes;
    for (const DialogWidth &dialog : kDialogWidths)
        routes.append(dialog.route.toString());
    return routes;
}

QVariantMap WindowLayout::stackWidths() const
{
    QVariantMap widths;
    for (const Routes::Route &route : Routes::ROUTES) {
        if (route.presentation == Routes::Presentation::Tab)
            continue;
        const QString name = QString::fromUtf16(route.name);
        // A narrow window shows every stack screen as the phone column it always was.
        qreal width = wide() ? m_width : std::min(m_width, kPhoneColumn);
        for (const DialogWidth &dialog : kDialogWidths) {
            if (wide() && dialog.route == name)
                width = std::min(dialog.width, m_width - 2 * kDialogMargin);
        }
        widths.insert(name, width);
    }
    return widths;
}

qreal WindowLayout::dialogHeight() const
{
    if (!wide())
        return m_height;
    return std::max<qreal>(0, std::min(kDialogMaxHeight, m_height - 2 * kDialogMargin));
}

qreal WindowLayout::sheetWidth() const
{
    if (!wide())
        return m_width;
    return std::min(kSheet, m_width - 2 * kDialogMargin);
}

int WindowLayout::backdropIndex(const QStringList &routes, const QStringList &dialogRoutes)
{
    if (routes.size() < 2 || !dialogRoutes.contains(routes.back()))
        return -1;
    for (qsizetype i = routes.size() - 2; i >= 0; --i) {
        if (!dialogRoutes.contains(routes.at(i)))
            return int(i);
    }
    return -1;
}
