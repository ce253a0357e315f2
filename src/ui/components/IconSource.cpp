#include "IconSource.h"

QString IconSource::of(const QString &glyph, const QColor &colour)
{
    if (glyph.isEmpty())
        return {};
    const QString hex = colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    return QStringLiteral("image://icon/") + glyph + u'/' + QStringView(hex).mid(1);
}
