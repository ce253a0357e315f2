/*
 * Builds the icon's id from glyph and colour, and puts the provider's scheme before it.
 */
#include "IconSource.h"

QString IconSource::of(const QString &glyph, const QColor &colour)
{
    if (glyph.isEmpty())
        return {};
    return QStringLiteral("image://icon/") + idOf(glyph, colour);
}

QString IconSource::idOf(const QString &glyph, const QColor &colour)
{
    // name() starts with '#', which mid(1) drops: opaque red becomes "ff0000".
    const QString hex = colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    return glyph + u'/' + QStringView(hex).mid(1);
}
