/*
 * Decodes UTF-8 with QString::fromUtf8 unless a byte order mark leads.
 */
#include "Utf8Text.h"

#include <QStringDecoder>

QString textFromUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(utf8);
    // ConvertInitialBom keeps the mark as U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}
