#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

// Serves "image://icon/<glyph>/<colour>": an Ionicons glyph of the resource table drawn in one
// colour, given as 6 (RRGGBB) or 8 (AARRGGBB) hex digits without '#', since an image id keeps
// "%23" undecoded.
class IconImageProvider final : public QQuickImageProvider
{
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// Installs the provider under "icon"; the engine takes ownership.
void registerIconProvider(QQmlEngine &engine);
