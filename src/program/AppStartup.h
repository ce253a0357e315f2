#pragma once

#include <functional>

class QQuickWindow;

// How a run differs from the ordinary one; the defaults are the program itself.
struct StartupOptions
{
    // Called after every frame the main window swaps; the process ends with status 0 as soon as
    // it returns true. For measuring start-up from outside; unset in the program.
    std::function<bool(QQuickWindow &)> quitAfterFrame;
};

// The whole run of the program, from the application object to the end of the event loop:
// 0 after the window closes, 101 after a start-up failure (with a message on standard error).
int runApplication(int argc, char **argv, const StartupOptions &options = {});
