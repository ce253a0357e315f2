#pragma once

#include <QIcon>
#include <QImage>

// The window icon, `size` × `size`: a white smiling sun on an orange gradient. Drawn at start
// rather than stored, since it costs well under a millisecond; the installed icons are the same
// drawing at larger sizes.
[[nodiscard]] QImage windowIconImage(int size = 32);

// The icon for the main window; needs a QGuiApplication.
[[nodiscard]] QIcon windowIcon();
