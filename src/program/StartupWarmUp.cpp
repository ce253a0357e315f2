#include "StartupWarmUp.h"

#include "ui/app/AppFonts.h"

#include <QDBusConnection>

StartupWarmUp::StartupWarmUp()
    : m_thread([] {
        // The bus first, as the stores' construction asks for it before the window asks for
        // fonts. Safe from any thread; later calls return the connection made here.
        [[maybe_unused]] const bool connected = QDBusConnection::sessionBus().isConnected();
        // Finding the families fills the font database, the costliest part of the first layout.
        [[maybe_unused]] const QStringList families = appFontFamilies();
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
