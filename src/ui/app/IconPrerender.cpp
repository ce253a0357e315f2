#include "IconPrerender.h"

#include "ui/app/resources/ResourceTable.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace {

struct Store
{
    QMutex mutex;
    QHash<QString, QImage> images;
};

Store &store()
{
    static Store instance;
    return instance;
}

QString keyOf(const QString &id, QSize size)
{
    return id + u'@' + QString::number(size.width()) + u'x' + QString::number(size.height());
}

// After a '#', QColor reads hex digits only; the length keeps out its 3-, 9- and 12-digit forms.
QColor parseColour(QStringView hex)
{
    if (hex.size() != 6 && hex.size() != 8)
        return {};
    return QColor::fromString(u'#' + hex.toString());
}

} // namespace

namespace IconPrerender {

QImage render(const QString &id, QSize size)
{
    const qsizetype slash = id.lastIndexOf(u'/');
    const QColor colour = parseColour(QStringView(id).mid(slash + 1));
    if (slash <= 0 || !colour.isValid() || size.isEmpty())
        return {};
    const auto svg =
        ResourceTable::find(QStringLiteral("/icons/%1.svg").arg(QStringView(id).left(slash)));
    if (!svg)
        return {};
    QSvgRenderer renderer(*svg);
    if (!renderer.isValid())
        return {};

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
    return image;
}

void prepare(const QString &id, QSize size)
{
    QImage image = render(id, size);
    if (image.isNull())
        return;
    const QMutexLocker lock(&store().mutex);
    store().images.insert(keyOf(id, size), std::move(image));
}

QImage take(const QString &id, QSize size)
{
    const QMutexLocker lock(&store().mutex);
    return store().images.take(keyOf(id, size));
}

} // namespace IconPrerender
