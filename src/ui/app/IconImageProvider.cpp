#include "IconImageProvider.h"

#include "ui/app/resources/ResourceTable.h"

#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

namespace {

// The glyphs' own size (their view box is 512 units square) would be far too large.
constexpr int DEFAULT_SIZE = 24;

// After a '#', QColor reads hex digits only; the length keeps out its 3-, 9- and 12-digit forms.
QColor parseColour(QStringView hex)
{
    if (hex.size() != 6 && hex.size() != 8)
        return {};
    return QColor::fromString(u'#' + hex.toString());
}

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
    const qsizetype slash = id.lastIndexOf(u'/');
    const QColor colour = parseColour(QStringView(id).mid(slash + 1));
    if (slash <= 0 || !colour.isValid())
        return {};
    const auto svg =
        ResourceTable::find(QStringLiteral("/icons/%1.svg").arg(QStringView(id).left(slash)));
    if (!svg)
        return {};
    QSvgRenderer renderer(*svg);
    if (!renderer.isValid())
        return {};

    QImage image(pixelSize(requestedSize), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(image.rect()));
    // Filled shapes carry no fill of their own and would come out black: paint the colour over
    // whatever the glyph covered, keeping its coverage as alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();

    if (size)
        *size = image.size();
    return image;
}

void registerIconProvider(QQmlEngine &engine)
{
    engine.addImageProvider(QStringLiteral("icon"), new IconImageProvider);
}
