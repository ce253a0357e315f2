#pragma once

#include <QIcon>
#include <QImage>

// The 32 × 32 window icon: a white smiling sun on an orange gradient. Drawn at start rather
// than stored, since it costs well under a millisecond.
[[nodiscard]] QImage windowIconImage();

// The icon for the main window; needs a QGuiApplication.
[[nodiscard]] QIcon windowIcon();
