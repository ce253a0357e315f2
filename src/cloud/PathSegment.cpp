#include "PathSegment.h"

#include <QUrl>

QString pathSegment(QStringView value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.toString()));
}

bool isPlainRequestPath(QStringView path)
{
    if (!path.startsWith(u'/') || path.contains(u'#'))
        return false;
    const qsizetype queryStart = path.indexOf(u'?');
    const QStringView segments = (queryStart < 0 ? path : path.first(queryStart)).sliced(1);
    for (const QStringView segment : segments.split(u'/')) {
        // "%2E" is "." to every URL parser, so a segment of encoded dots is a dot segment too.
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded.isEmpty() || decoded == u"." || decoded == u"..")
            return false;
    }
    return true;
}
