/*
 * Fills the configuration from build-time constants and an embedded icon; on failure `into` may be
 * left partly filled.
 */
#include "AppConfiguration.h"

#include "ui/app/resources/ResourceTable.h"

bool AppConfiguration::build(AppConfiguration &into)
{
    into.productName = QStringLiteral("Aurelo");
    into.version = QStringLiteral(AURELO_VERSION);
    into.identifier = QStringLiteral(AURELO_APP_ID);
    into.windowTitle = QStringLiteral("Aurelo Velto");
    into.windowSize = QSize(430, 920);
    into.minimumWindowSize = QSize(360, 640);
    // Bare 32 × 32 RGBA pixels: no image decoder, and so no image plug-ins, at start.
    constexpr int side = 32;
    const std::optional<QByteArray> icon = ResourceTable::find(u"/icons/window.rgba");
    if (!icon || icon->size() != side * side * 4)
        return false;
    // QImage only borrows the bytes it is given, and `icon` ends with this function; the copy
    // gives the configuration pixels of its own.
    into.windowIcon = QImage(reinterpret_cast<const uchar *>(icon->constData()), side, side,
                             side * 4, QImage::Format_RGBA8888)
                          .copy();
    return !into.identifier.isEmpty();
}
