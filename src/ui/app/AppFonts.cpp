#include "AppFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <array>

QString appFontFamily()
{
    static const QString family = [] {
        const std::array candidates = {
            QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC"),
            QStringLiteral("PingFang SC"),
            QStringLiteral("Microsoft YaHei"),
        };
        for (const QString &candidate : candidates) {
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        }
        return QString();
    }();
    return family;
}

void applyAppFonts()
{
    const QString family = appFontFamily();
    if (family.isEmpty())
        return;
    QFont font = QGuiApplication::font();
    font.setFamilies({family});
    QGuiApplication::setFont(font);
}
