/*
 * Picks the fonts for Chinese text and emoji from what is installed and makes them the application
 * font. The lookups need a running QGuiApplication, so nothing here may be called before it
 * exists.
 */
#include "AppFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <initializer_list>

namespace {

// Order is preference: the first family found wins.
QString firstInstalled(std::initializer_list<QString> candidates)
{
    for (const QString &candidate : candidates) {
        if (QFontDatabase::hasFamily(candidate))
            return candidate;
    }
    return QString();
}

} // namespace

QString appFontFamily()
{
    // Looked up once, on the first call; a font installed later is not noticed until the program
    // restarts.
    static const QString family = firstInstalled({
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("PingFang SC"),
        QStringLiteral("Microsoft YaHei"),
    });
    return family;
}

QString emojiFontFamily()
{
    static const QString family = firstInstalled({
        QStringLiteral("Noto Color Emoji"),
        QStringLiteral("Apple Color Emoji"),
        QStringLiteral("Segoe UI Emoji"),
    });
    return family;
}

QStringList appFontFamilies()
{
    QStringList families;
    for (const QString &family : {appFontFamily(), emojiFontFamily()}) {
        if (!family.isEmpty())
            families.append(family);
    }
    return families;
}

void applyAppFonts()
{
    const QStringList families = appFontFamilies();
    // With neither family installed, the platform's font stays as it was.
    if (families.isEmpty())
        return;
    QFont font = QGuiApplication::font();
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}
