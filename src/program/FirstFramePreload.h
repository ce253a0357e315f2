#pragma once

#include <memory>
#include <vector>

class QQmlComponent;
class QQmlEngine;

// Has the engine's loader thread read and link the QML of the first frame (the window, the tab
// frame, the today screen and its forms) while the main thread takes the data folder and builds
// the stores. Making the window later finds them ready instead of waiting for the loader thread.
// Keep it until the window is made: the engine keeps the loaded files only while they are used.
class FirstFramePreload
{
public:
    explicit FirstFramePreload(QQmlEngine &engine);
    FirstFramePreload(const FirstFramePreload &) = delete;
    FirstFramePreload &operator=(const FirstFramePreload &) = delete;
    ~FirstFramePreload();

private:
    std::vector<std::unique_ptr<QQmlComponent>> m_components;
};
