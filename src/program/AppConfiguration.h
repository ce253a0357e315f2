#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// What the program is and the window it opens, put together once at start.
struct AppConfiguration
{
    QString productName;
    QString version;
    QString identifier; // reverse-DNS, from the build
    QString windowTitle;
    QSize windowSize;
    QSize minimumWindowSize;
    QImage windowIcon; // 32 × 32 RGBA

    // Assembles the configuration; false when a part of it is unusable.
    [[nodiscard]] static bool build(AppConfiguration &into);
};
