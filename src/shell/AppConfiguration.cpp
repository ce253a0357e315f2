#include "AppConfiguration.h"

#include "WindowIcon.h"

bool AppConfiguration::build(AppConfiguration &into)
{
    into.productName = QStringLiteral("Aurelo");
    into.version = QStringLiteral(AURELO_VERSION);
    into.identifier = QStringLiteral(AURELO_APP_ID);
    into.windowTitle = QStringLiteral("Aurelo Velto");
    into.windowSize = QSize(430, 920);
    into.minimumWindowSize = QSize(360, 640);
    into.windowIcon = windowIconImage();
    return !into.identifier.isEmpty() && into.windowIcon.size() == QSize(32, 32);
}
