#include "StartupWarmUp.h"

#include "ui/app/AppFonts.h"
#include "ui/app/IconPrerender.h"
#include "ui/app/Theme.h"

#include <QDBusConnection>

namespace {

// The icons of the first frame, the today tab and the tab bar, at the sizes they are shown.
void prepareFirstFrameIcons()
{
    const ThemeColors colours;
    const auto hex = [](const QColor &colour) { return colour.name().mid(1); };
    const QString brand = hex(colours.brand);
    const QString muted = hex(colours.textMuted);
    const struct
    {
        QString glyph;
        const QString &colour;
        int size;
    } icons[] = {
        {QStringLiteral("sunny"), brand, 25},
        {QStringLiteral("stats-chart-outline"), muted, 25},
        {QStringLiteral("chatbubble-ellipses-outline"), muted, 25},
        {QStringLiteral("book-outline"), muted, 25},
        {QStringLiteral("person-outline"), muted, 25},
        {QStringLiteral("chevron-forward"), muted, 18},
        {QStringLiteral("mail-outline"), brand, 26},
        {QStringLiteral("flame"), brand, 20},
        {QStringLiteral("sunny"), brand, 18},
    };
    for (const auto &icon : icons)
        IconPrerender::prepare(icon.glyph + u'/' + icon.colour, QSize(icon.size, icon.size));
}

} // namespace

StartupWarmUp::StartupWarmUp()
    : m_thread([] {
        // The bus first, as the stores' construction asks for it before the window asks for
        // fonts. Safe from any thread; later calls return the connection made here.
        [[maybe_unused]] const bool connected = QDBusConnection::sessionBus().isConnected();
        // Finding the families fills the font database, the costliest part of the first layout.
        [[maybe_unused]] const QStringList families = appFontFamilies();
        prepareFirstFrameIcons();
    })
{ }

StartupWarmUp::~StartupWarmUp()
{
    finish();
}

void StartupWarmUp::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}
