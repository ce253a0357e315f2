#include "HotlineText.h"

#include <QRegularExpression>

namespace HotlineText {

QStringList numbers()
{
    return {QStringLiteral("12356"), QStringLiteral("110"), QStringLiteral("120")};
}

QString marked(const QString &plain, const QString &markup)
{
    static const QRegularExpression standingAlone(
        QStringLiteral("(?<![0-9])(%1)(?![0-9])").arg(numbers().join(u'|')));
    QString text = plain.toHtmlEscaped();
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : standingAlone.globalMatch(text)) {
        out += QStringView(text).sliced(from, match.capturedStart() - from);
        out += markup.arg(match.captured());
        from = match.capturedEnd();
    }
    out += QStringView(text).sliced(from);
    // A no-break space (as an entity: styled text folds a plain one into a space) and a word
    // joiner keep the hours on one line.
    out.replace(QStringLiteral("24 小时"), QStringLiteral("24&nbsp;小\u2060时"));
    out.replace(u'\n', QStringLiteral("<br>"));
    return out;
}

} // namespace HotlineText
