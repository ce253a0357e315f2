#pragma once

#include <thread>

// Start-up work that the window needs but that touches nothing the main thread builds meanwhile:
// reading the system's fonts and opening the session bus. Started as soon as the application
// object exists, it runs beside the data folder's lock and the stores, and the main thread takes
// it over (joins) just before it needs the fonts.
class StartupWarmUp
{
public:
    StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;
    ~StartupWarmUp();

    // Waits for the work to end; nothing else may use the fonts before this returns.
    void finish();

private:
    std::thread m_thread;
};
