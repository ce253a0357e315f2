/*
 * Turns a mood score into the colours, label, mascot and note texts shown for it. scoreBand folds
 * the score into an index from 0 to 4, which scoreColor and mascotMood use on five-element arrays,
 * so bands and arrays have to change together. A score outside 1 to 10 is not refused: it lands in
 * the lowest or highest band.
 */
#include "MoodTexts.h"

namespace MoodTexts {

int scoreBand(int score)
{
    if (score <= 2)
        return 0;
    if (score <= 4)
        return 1;
    if (score <= 6)
        return 2;
    if (score <= 8)
        return 3;
    return 4;
}

bool isExtreme(int score)
{
    // The same cuts as bands 0 and 4; notePlaceholder repeats both limits, so all three places
    // move together.
    return score <= 2 || score >= 9;
}

MoodColor scoreColor(int score)
{
    return MOOD_COLORS[size_t(scoreBand(score))];
}

QString scoreLabel(int score)
{
    switch (score) {
    case 1: return QStringLiteral("糟透了");
    case 2: return QStringLiteral("很难过");
    case 3: return QStringLiteral("低落");
    case 4: return QStringLiteral("有点 down");
    case 5: return QStringLiteral("一般");
    case 6: return QStringLiteral("还可以");
    case 7: return QStringLiteral("不错");
    case 8: return QStringLiteral("挺好的");
    case 9: return QStringLiteral("很棒");
    case 10: return QStringLiteral("好极了");
    default: return {};
    }
}

QString mascotMood(int score)
{
    static const std::array<QString, 5> moods = {QStringLiteral("sad"), QStringLiteral("low"),
                                                 QStringLiteral("calm"), QStringLiteral("good"),
                                                 QStringLiteral("happy")};
    return moods[size_t(scoreBand(score))];
}

QString noteTitle(int score)
{
    return isExtreme(score) ? QStringLiteral("原因（必填）") : QStringLiteral("随手记");
}

QString notePlaceholder(int score)
{
    if (score <= 2)
        return QStringLiteral("发生了什么？写下来会好受一些");
    if (score >= 9)
        return QStringLiteral("是什么让今天这么好？记下来吧");
    return QStringLiteral("随手记一句（选填）");
}

} // namespace MoodTexts
