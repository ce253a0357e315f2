#pragma once

#include <QString>

#include <array>
#include <optional>

// Streak lengths worth celebrating.
namespace Milestones {

inline constexpr std::array<int, 8> MILESTONES = {3, 7, 14, 30, 60, 100, 200, 365};

[[nodiscard]] bool isMilestone(int days);
// The smallest milestone above `days`; none once the last one is passed.
[[nodiscard]] std::optional<int> nextMilestone(int days);
// The cheer for a streak of `days`, from the highest milestone reached.
[[nodiscard]] QString milestoneText(int days);

} // namespace Milestones
