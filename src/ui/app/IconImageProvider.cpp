/*
 * Answers QML's icon requests, taking an image drawn ahead of time when one matches the id and
 * pixel size, and drawing it on the spot otherwise.
 */
#include "IconImageProvider.h"

#include "IconPrerender.h"

#include <QQmlEngine>

namespace {

// The glyphs' own size (their view box is 512 units square) would be far too large.
constexpr int DEFAULT_SIZE = 24;

// A missing side copies the other, so 32x0 becomes 32x32; with neither given, the result is 24x24.
QSize pixelSize(const QSize &requested)
{
    const int w = requested.width() > 0 ? requested.width() : requested.height();
    const int h = requested.height() > 0 ? requested.height() : requested.width();
    return w > 0 ? QSize(w, h) : QSize(DEFAULT_SIZE, DEFAULT_SIZE);
}

} // namespace

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{ }

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QSize pixels = pixelSize(requestedSize);
    QImage image = IconPrerender::take(id, pixels);
    if (image.isNull())
        image = IconPrerender::render(id, pixels);
    // An unknown glyph or colour ends here, leaving *size untouched.
    if (image.isNull())
        return {};
    if (size)
        *size = image.size();
    return image;
}

void registerIconProvider(QQmlEngine &engine)
{
    engine.addImageProvider(QStringLiteral("icon"), new IconImageProvider);
}
