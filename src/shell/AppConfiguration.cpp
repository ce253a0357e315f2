/*
 * Fills the caller's configuration with fixed values and the icon from the resources; on false,
 * some fields are already set.
 */
#include "AppConfiguration.h"

#include "ResourceTable.h"

bool AppConfiguration::build(AppConfiguration &into)
{
    into.productName = QStringLiteral("Aurelo");
    into.version = QStringLiteral(AURELO_VERSION);
    into.identifier = QStringLiteral(AURELO_APP_ID);
    into.windowTitle = QStringLiteral("Aurelo Velto");
    into.windowSize = QSize(430, 920);
    into.minimumWindowSize = QSize(360, 640);
    const std::optional<QByteArray> icon = ResourceTable::find(u"/icons/window.png");
    if (!icon)
        return false;
    into.windowIcon = QImage::fromData(*icon, "PNG").convertToFormat(QImage::Format_RGBA8888);
    // Undecodable icon data gives a null image, which fails this size check too.
    return !into.identifier.isEmpty() && into.windowIcon.size() == QSize(32, 32);
}
