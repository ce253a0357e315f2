/*
 * Compares, for each tag, the scores of days with it against those without it and gives a Welch
 * interval for the difference. One pass gathers totals for the whole span and per tag; the days
 * without a tag follow by subtraction, and compared turns the two sides into a result.
 */
#include "TagDifferences.h"

#include "StudentT.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace insights {

namespace {

// Plain totals, so one set can be subtracted from another exactly.
struct Sums
{
    long long count = 0;
    long long sum = 0;
    long long squares = 0;

    void add(int score)
    {
        ++count;
        sum += score;
        squares += (long long)score * score;
    }
    double mean() const { return double(sum) / double(count); }
    // The sample variance, from whole numbers until the one division.
    double variance() const
    {
        // Needs at least two days. Scores 5 and 6 give (2 * 61 - 121) / 2 = 0.5.
        return double(count * squares - sum * sum) / double(count * (count - 1));
    }
};

TagDifference compared(const std::string &tag, const Sums &with, const Sums &without)
{
    TagDifference out;
    out.tag = tag;
    out.daysWith = int(with.count);
    out.daysWithout = int(without.count);
    out.meanWith = with.mean();
    out.meanWithout = without.mean();
    out.difference = out.meanWith - out.meanWithout;
    const double a = with.variance() / double(with.count);
    const double b = without.variance() / double(without.count);
    const double spread = std::sqrt(a + b);
    double margin = 0;
    // When neither side varies, the degrees of freedom would be 0 / 0, so the margin stays 0.
    if (spread > 0) {
        const double freedom = (a + b) * (a + b) /
                               (a * a / double(with.count - 1) + b * b / double(without.count - 1));
        // The 0.975 quantile leaves 2.5 % in each tail, hence 95 % between.
        margin = studentTQuantile(0.975, freedom) * spread;
    }
    out.low = out.difference - margin;
    out.high = out.difference + margin;
    // An interval that touches or spans zero stays unclear.
    if (out.low > 0)
        out.lean = Lean::clearlyBetter;
    else if (out.high < 0)
        out.lean = Lean::clearlyWorse;
    return out;
}

} // namespace

std::vector<TagDifference> tagDifferences(const std::vector<JournalDay> &days, calendar::Day first,
                                          calendar::Day last)
{
    Sums all;
    std::unordered_map<std::string, Sums> tagged;
    // Points into the tags of the day at hand, so it is cleared for each day and copies no
    // strings.
    std::vector<const std::string *> seen;
    for (const JournalDay &day : days) {
        if (day.date < first || day.date > last)
            continue;
        all.add(day.score);
        seen.clear();
        for (const std::string &tag : day.tags) {
            if (std::any_of(seen.begin(), seen.end(),
                            [&](const std::string *s) { return *s == tag; }))
                continue;
            seen.push_back(&tag);
            tagged[tag].add(day.score);
        }
    }

    std::vector<TagDifference> out;
    for (const auto &[tag, with] : tagged) {
        const Sums without{all.count - with.count, all.sum - with.sum, all.squares - with.squares};
        // Also guarantees the counts above one that variance and the degrees of freedom divide by.
        if (with.count < minDaysEachSide || without.count < minDaysEachSide)
            continue;
        out.push_back(compared(tag, with, without));
    }
    // The hash map has no fixed order, so the name must settle ties for a repeatable result.
    std::sort(out.begin(), out.end(), [](const TagDifference &a, const TagDifference &b) {
        return a.difference != b.difference ? a.difference > b.difference : a.tag < b.tag;
    });
    return out;
}

} // namespace insights
