/*
 * Supplies the fixed texts of the about screen, which are constant properties and therefore need
 * no change signals.
 */
#include "AboutViewModel.h"

AboutViewModel::AboutViewModel(QObject *parent)
    : QObject(parent)
{
}

QString AboutViewModel::title()
{
    return QStringLiteral("关于");
}

QString AboutViewModel::productName()
{
    return QStringLiteral("Aurelo");
}

QString AboutViewModel::slogan()
{
    return QStringLiteral("记录心情的晴雨，守候属于你的放晴");
}

QString AboutViewModel::versionLine()
{
    // The two literals are joined at compile time, so AURELO_VERSION has to be a string literal
    // macro.
    return QStringLiteral("Velto v" AURELO_VERSION);
}

QString AboutViewModel::pledge()
{
    return QStringLiteral("每天一分钟，用 1–10 分记录心情，温柔地看见自己的情绪规律。\n\n"
                          "你的心情数据属于你——隐私优先，绝不分析或外传。");
}

QString AboutViewModel::backLabel()
{
    return QStringLiteral("返回");
}
