/*
 * Answers the legend's colours and texts from fixed strings, the journal's mood colours and the
 * theme, keeping no state in the object.
 */
#include "ScoreLegendModel.h"

#include "JournalFigures.h"
#include "ui/app/Theme.h"

ScoreLegendModel::ScoreLegendModel(QObject *parent)
    : QObject(parent)
{ }

QList<QColor> ScoreLegendModel::colors()
{
    QList<QColor> colors;
    // Index 0 holds score 1 and index 9 score 10.
    for (int score = 1; score <= 10; ++score)
        colors.append(JournalFigures::moodColor(score));
    return colors;
}

QString ScoreLegendModel::lowLabel()
{
    return QStringLiteral("1 分");
}

QString ScoreLegendModel::highLabel()
{
    return QStringLiteral("10 分");
}

QColor ScoreLegendModel::emptyColor()
{
    // Built once, on the first call, with the default theme values.
    static const ThemeColors colors;
    return colors.line;
}

QString ScoreLegendModel::emptyLabel()
{
    return QStringLiteral("未记录");
}

QString ScoreLegendModel::description()
{
    return QStringLiteral("颜色说明：从 1 分到 10 分的颜色，灰色是没有记录的日子");
}
