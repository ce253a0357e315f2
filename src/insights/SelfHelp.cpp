/*
 * Holds the fixed suggestions for a hard day and decides which saved days call for care.
 */
#include "SelfHelp.h"

#include "CrisisCheck.h"

const QList<SelfHelpItem> SELF_HELP = {
    {QStringLiteral("leaf-outline"), QStringLiteral("试试深呼吸"),
     QStringLiteral("吸气 4 秒、屏住 4 秒、缓缓呼气 6 秒，重复几次")},
    {QStringLiteral("chatbubbles-outline"), QStringLiteral("和谁说说话"),
     QStringLiteral("给一个信任的人发条消息，哪怕只是「在吗」")},
    {QStringLiteral("walk-outline"), QStringLiteral("换个环境"),
     QStringLiteral("起身喝口水、走到窗边，让身体先动起来")},
};

bool needsCare(int score, const QString &note)
{
    // A score of 2 or less decides alone; from 3 up the note is read.
    return score <= 2 || speaksOfSelfHarm(note);
}
