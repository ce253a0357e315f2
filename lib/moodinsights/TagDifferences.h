#pragma once

#include "InsightWriter.h"

#include <string>
#include <vector>

// What goes with better and worse days: for each tag, the days with it against the days without
// it in one span of the journal. This shows what comes together, not what causes what.
namespace insights {

enum class Lean { clearlyBetter, clearlyWorse, unclear };

struct TagDifference
{
    std::string tag;
    int daysWith = 0;
    int daysWithout = 0;
    double meanWith = 0;
    double meanWithout = 0;
    double difference = 0; // meanWith - meanWithout
    // The 95 % interval of the difference, by Welch's t interval (the two sides' spreads need
    // not be equal, and the days are too few for a normal approximation).
    double low = 0;
    double high = 0;
    Lean lean = Lean::unclear;
};

// Only tags with this many days on each side are compared.
inline constexpr int minDaysEachSide = 5;

// Days in [first, last] only; a day's repeated tag counts once. Linear in the days and their tags;
// sorted by difference, largest first (name on ties).
std::vector<TagDifference> tagDifferences(const std::vector<JournalDay> &days, calendar::Day first,
                                          calendar::Day last);

} // namespace insights
