#pragma once

#include <atomic>
#include <latch>
#include <thread>

// Start-up work that the window needs but that touches nothing the main thread builds meanwhile:
// fontconfig's configuration and the system's fonts, the session bus, the first frame's icons,
// the painting engine's gamma table for text, and the check of a note for words of self-harm. Made
// before the application object, it reads fontconfig's configuration while that object is built;
// the rest waits for applicationReady(). The font database serves one thread at a time, so the
// gamma table waits until the main thread has made its own font engines (mainFontsMade).
class StartupWarmUp
{
public:
    StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;
    ~StartupWarmUp();

    // The application object exists: the work that needs it may start.
    void applicationReady();
    // Waits until the font database is filled.
    void waitForFonts();
    // The main thread has made the first frame's font engines.
    void mainFontsMade();
    // Waits for all of the work to end; what has not started yet is dropped.
    void finish();

private:
    std::latch m_application{1};
    std::latch m_fonts{1};
    std::latch m_mainFonts{1};
    std::atomic<bool> m_abandoned{false};
    bool m_applicationSignalled = false;
    bool m_mainFontsSignalled = false;
    std::thread m_fontThread;
    std::thread m_iconThread;
};
