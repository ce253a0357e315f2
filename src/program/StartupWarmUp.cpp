#include "StartupWarmUp.h"

#include "insights/CrisisCheck.h"
#include "ui/app/AppFonts.h"
#include "ui/app/IconPrerender.h"
#include "ui/app/Theme.h"
#include "ui/components/IconSource.h"

#include <QDBusConnection>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <fontconfig/fontconfig.h>

namespace {

// The icons of the first frame, the today tab and the tab bar, at the sizes they are shown.
void prepareFirstFrameIcons()
{
    const ThemeColors colours;
    const struct
    {
        QString glyph;
        QColor colour;
        int size;
    } icons[] = {
        {QStringLiteral("sunny"), colours.brand, 25},
        {QStringLiteral("stats-chart-outline"), colours.textMuted, 25},
        {QStringLiteral("chatbubble-ellipses-outline"), colours.textMuted, 25},
        {QStringLiteral("book-outline"), colours.textMuted, 25},
        {QStringLiteral("person-outline"), colours.textMuted, 25},
        {QStringLiteral("chevron-forward"), colours.textMuted, 18},
        {QStringLiteral("mail-outline"), colours.brand, 26},
        {QStringLiteral("flame"), colours.brand, 20},
        {QStringLiteral("sunny"), colours.brand, 18},
    };
    for (const auto &icon : icons)
        IconPrerender::prepare(IconSource::idOf(icon.glyph, icon.colour),
                               QSize(icon.size, icon.size));
}

// The first coloured glyph drawn in the process builds the painting engine's gamma table for
// text, shared by every thread: one drawn here spares the first frame that work.
void drawOneGlyph()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(appFontFamily());
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(ThemeColors().textMuted);
    painter.drawText(QPointF(0, 13), QStringLiteral("A"));
}

} // namespace

StartupWarmUp::StartupWarmUp()
    : m_fontThread([this] {
        // Reading fontconfig's configuration and caches needs no application object.
        FcInit();
        m_application.wait();
        if (m_abandoned.load()) {
            m_fonts.count_down();
            return;
        }
        // Finding the families fills the font database, the costliest part of the first layout.
        [[maybe_unused]] const QStringList families = appFontFamilies();
        m_fonts.count_down();
        m_mainFonts.wait();
        if (!m_abandoned.load())
            drawOneGlyph();
    })
{ }

StartupWarmUp::~StartupWarmUp()
{
    finish();
}

void StartupWarmUp::applicationReady()
{
    if (m_applicationSignalled)
        return;
    m_applicationSignalled = true;
    m_application.count_down();
    if (m_abandoned.load())
        return;
    m_iconThread = std::thread([] {
        // The bus first, as the stores' construction asks for it. Safe from any thread; later
        // calls return the connection made here.
        [[maybe_unused]] const bool connected = QDBusConnection::sessionBus().isConnected();
        prepareFirstFrameIcons();
        // After the first frame's work: the record screen's first save reads its note with it.
        prepareCrisisCheck();
    });
}

void StartupWarmUp::waitForFonts()
{
    m_fonts.wait();
}

void StartupWarmUp::mainFontsMade()
{
    if (m_mainFontsSignalled)
        return;
    m_mainFontsSignalled = true;
    m_mainFonts.count_down();
}

void StartupWarmUp::finish()
{
    if (!m_mainFontsSignalled)
        m_abandoned.store(true);
    applicationReady();
    mainFontsMade();
    for (std::thread *thread : {&m_fontThread, &m_iconThread}) {
        if (thread->joinable())
            thread->join();
    }
}
