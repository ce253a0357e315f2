/*
 * Looks streak lengths up in the MILESTONES table and picks the cheer that goes with them.
 */
#include "Milestones.h"

#include <algorithm>

namespace Milestones {

bool isMilestone(int days)
{
    return std::find(MILESTONES.begin(), MILESTONES.end(), days) != MILESTONES.end();
}

std::optional<int> nextMilestone(int days)
{
    // Strictly above: 7 gives 14, and 365 or more gives nothing. The binary search needs
    // MILESTONES in ascending order.
    const auto it = std::upper_bound(MILESTONES.begin(), MILESTONES.end(), days);
    if (it == MILESTONES.end())
        return std::nullopt;
    return *it;
}

QString milestoneText(int days)
{
    // Tested from the highest down, so 250 stops at 200, and anything below 7 falls through to the
    // last text.
    if (days >= 365)
        return QStringLiteral("整整一年的陪伴，你真了不起");
    if (days >= 200)
        return QStringLiteral("200 天！这份坚持闪闪发光");
    if (days >= 100)
        return QStringLiteral("100 天达成，珍贵的里程碑");
    if (days >= 60)
        return QStringLiteral("两个月啦，稳稳的");
    if (days >= 30)
        return QStringLiteral("满一个月，已经成为习惯了");
    if (days >= 14)
        return QStringLiteral("连续两周，了不起");
    if (days >= 7)
        return QStringLiteral("一周打卡完成，真棒");
    return QStringLiteral("连续记录，好的开始");
}

} // namespace Milestones
