/*
 * Turns journal days into the facts of one period and then into Chinese text. factsOf works out
 * the shown span and the one before it, makes one pass over the days to gather sums, extremes and
 * tag totals, and derives rounded means and leaning tags. summaryText and factsForAi read only the
 * finished PeriodFacts, so they never look at the journal again. Means travel as whole tenths of a
 * point until tenthsText prints them, which keeps comparisons and printed figures in step.
 */
#include "InsightWriter.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace insights {

namespace {

using namespace std::chrono;

// A tag speaks of a lean only when it came up on enough days and its days differ by this much.
constexpr int minTagDays = 2;
// Half a point, inclusive on both sides: a lean of exactly 5 or -5 tenths counts.
constexpr int minLeanTenths = 5;
// Applies to the better and the worse list separately, so up to four tags can be named.
constexpr std::size_t maxLeaningTags = 2;
// Means closer than this count as the same as the previous period.
constexpr int steadyTenths = 5;

// The phrases for the shown period and the one before it; a past month or year goes by its label,
// because "这个月" or "今年" would be untrue of it.
struct Words
{
    std::string current;
    std::string previous;
};

Words wordsOf(const PeriodFacts &facts)
{
    switch (facts.period) {
    case Period::week: return {facts.current ? "这一周" : "那一周", "前一周"};
    case Period::month: return {facts.current ? "这个月" : facts.span.label, "上个月"};
    case Period::year:
        return {facts.current ? "今年" : facts.span.label, facts.current ? "去年" : "前一年"};
    }
    return {"", ""};
}

// Half up, so 6.25 reads 6.3 however the division rounds.
int meanTenthsOf(long long sum, long long count)
{
    // Adding half the divisor before the integer division does the rounding: 25 over 4 days gives
    // (500 + 4) / 8 = 63, read as 6.3. The count must not be zero, so callers check it first.
    return int((sum * 20 + count) / (2 * count));
}

std::string quoted(const std::vector<TagLean> &tags)
{
    std::string out;
    for (const TagLean &tag : tags)
        out += "「" + tag.name + "」";
    return out;
}

std::string dayAndScore(const JournalDay &day)
{
    return calendar::monthDay(day.date) + "（" + std::to_string(day.score) + " 分）";
}

} // namespace

std::optional<Period> periodNamed(std::string_view name)
{
    // The match is exact and case-sensitive; any other name gives nullopt rather than a default
    // period.
    if (name == "week")
        return Period::week;
    if (name == "month")
        return Period::month;
    if (name == "year")
        return Period::year;
    return std::nullopt;
}

std::string tenthsText(int tenths)
{
    // The sign is written apart because integer division drops it for small values: -5 / 10 is 0,
    // yet the text must read "-0.5".
    const int whole = std::abs(tenths);
    return std::string(tenths < 0 ? "-" : "") + std::to_string(whole / 10) + "." +
           std::to_string(whole % 10);
}

PeriodSpan currentSpan(Period period, calendar::Day today)
{
    const year_month_day date(today);
    switch (period) {
    case Period::week: {
        // Both ends belong to the span, so going back six days makes seven.
        const calendar::Day first = today - days(6);
        return {first, today, calendar::monthDay(first) + " – " + calendar::monthDay(today)};
    }
    case Period::month: {
        const calendar::Day first = sys_days(date.year() / date.month() / 1);
        // The calendar supplies the last day, so leap Februaries need no case of their own.
        const calendar::Day last =
            sys_days(year_month_day_last(date.year(), month_day_last(date.month())));
        return {first, last,
                std::to_string(int(date.year())) + "年" + std::to_string(unsigned(date.month())) +
                    "月"};
    }
    case Period::year: {
        return {sys_days(date.year() / January / 1), sys_days(date.year() / December / 31),
                std::to_string(int(date.year())) + "年"};
    }
    }
    // Reached only by a value outside the enumerators; the span is then the single day with no
    // label.
    return {today, today, {}};
}

PeriodSpan previousSpan(Period period, calendar::Day today)
{
    switch (period) {
    case Period::week: return currentSpan(period, today - days(7));
    // The day before the first of a month always lies in the previous month, whatever its length:
    // 4 January 2026 goes to 1 January, then 31 December, and so to December 2025. The year steps
    // back in the same way.
    case Period::month: return currentSpan(period, currentSpan(period, today).first - days(1));
    case Period::year: return currentSpan(period, currentSpan(period, today).first - days(1));
    }
    return {today, today, {}};
}

PeriodFacts factsOf(Period period, calendar::Day today, const std::vector<JournalDay> &days)
{
    // The period that holds today is the case where the shown day and today are the same.
    return factsOf(period, today, today, days);
}

PeriodFacts factsOf(Period period, calendar::Day shown, calendar::Day today,
                    const std::vector<JournalDay> &days)
{
    PeriodFacts facts;
    facts.period = period;
    facts.span = currentSpan(period, shown);
    // Counts both ends and stops at the span's end for a past period. For a future one the
    // difference is negative and is clamped to 0: a week starting 26 January seen on 4 January
    // gives -22 + 1 = -21.
    facts.elapsedDays =
        std::max(0, int((std::min(today, facts.span.last) - facts.span.first).count()) + 1);
    const PeriodSpan previous = previousSpan(period, shown);
    facts.current = today >= facts.span.first && today <= facts.span.last;

    long long sum = 0;
    long long previousSum = 0;
    int previousCount = 0;
    struct TagSum
    {
        long long sum = 0;
        int count = 0;
    };
    std::map<std::string, TagSum> tags;
    for (const JournalDay &day : days) {
        // This test must come before the skip below, which drops every day outside the shown span,
        // the previous period's included.
        if (day.date >= previous.first && day.date <= previous.last) {
            previousSum += day.score;
            ++previousCount;
        }
        if (day.date < facts.span.first || day.date > facts.span.last)
            continue;
        // The first recorded day seeds both best and hardest, so recordedDays may only be raised
        // after both tests. On equal scores the earlier date wins, which makes the result
        // independent of the order of the input.
        if (facts.recordedDays == 0 || day.score > facts.best.score ||
            (day.score == facts.best.score && day.date < facts.best.date))
            facts.best = day;
        if (facts.recordedDays == 0 || day.score < facts.hardest.score ||
            (day.score == facts.hardest.score && day.date < facts.hardest.date))
            facts.hardest = day;
        ++facts.recordedDays;
        sum += day.score;
        // A tag repeated within one day must add its score once, or its mean and day count would
        // be skewed.
        std::vector<std::string> seen;
        for (const std::string &tag : day.tags) {
            if (std::find(seen.begin(), seen.end(), tag) != seen.end())
                continue;
            seen.push_back(tag);
            tags[tag].sum += day.score;
            ++tags[tag].count;
        }
    }
    // Set before the early return, so the previous mean is present even when the shown period is
    // empty.
    if (previousCount > 0)
        facts.previousMeanTenths = meanTenthsOf(previousSum, previousCount);
    if (facts.recordedDays == 0)
        return facts;
    facts.meanTenths = meanTenthsOf(sum, facts.recordedDays);

    for (const auto &[name, tag] : tags) {
        // A tag of every day says nothing about which days go better.
        if (tag.count < minTagDays || tag.count == facts.recordedDays)
            continue;
        // The lean is measured against the mean of all recorded days, the tag's own included, and
        // between two rounded means. With a period mean of 50 and a tag mean of 55 the lean is 5,
        // just enough for better.
        const int lean = meanTenthsOf(tag.sum, tag.count) - facts.meanTenths;
        if (lean >= minLeanTenths)
            facts.better.push_back({name, lean});
        else if (lean <= -minLeanTenths)
            facts.worse.push_back({name, lean});
    }
    // Compares by size regardless of sign, so it serves both lists; the name settles ties and
    // keeps the order fixed.
    const auto strongest = [](const TagLean &a, const TagLean &b) {
        return std::abs(a.tenths) != std::abs(b.tenths) ? std::abs(a.tenths) > std::abs(b.tenths)
                                                        : a.name < b.name;
    };
    // Sorting comes before the cut so that the strongest tags survive, and front() is the
    // strongest of all for summaryText.
    for (auto *list : {&facts.better, &facts.worse}) {
        std::sort(list->begin(), list->end(), strongest);
        if (list->size() > maxLeaningTags)
            list->resize(maxLeaningTags);
    }
    return facts;
}

std::string summaryText(const PeriodFacts &facts)
{
    const Words words = wordsOf(facts);
    // Nothing below may run without a recorded day, since the mean, best and hardest hold only
    // defaults then.
    if (facts.recordedDays == 0) {
        return words.current +
               "还没有心情记录。哪怕只记下一两天，我也能陪你一起看看这段时间的心情变化。"
               "想记的时候再来就好，不用勉强自己。";
    }

    std::string text = words.current + "你记录了 " + std::to_string(facts.recordedDays) +
                       " 天心情，平均 " + tenthsText(facts.meanTenths) + " 分。";
    // A single recorded day is left out, as praise for every day would sound odd after one.
    if (facts.recordedDays >= facts.elapsedDays && facts.recordedDays > 1)
        text += "每一天都没有落下，谢谢你这样认真地陪着自己。";

    if (facts.recordedDays == 1) {
        text += "那一天是" + dayAndScore(facts.best) + "。";
    } else if (facts.best.score == facts.hardest.score) {
        // When the highest and lowest scores are equal, every day between them has that score too.
        text += "每一天都是 " + std::to_string(facts.best.score) + " 分，心情很平稳。";
    } else {
        text += "最好的一天是" + dayAndScore(facts.best) + "，最难的一天是" +
                dayAndScore(facts.hardest) + "。";
    }

    if (!facts.better.empty() && !facts.worse.empty()) {
        text += "有" + quoted(facts.better) + "的日子心情往往更好，有" + quoted(facts.worse) +
                "的日子则偏低一些。";
    } else if (!facts.better.empty()) {
        text += "有" + quoted(facts.better) + "的日子，心情往往更好。";
    } else if (!facts.worse.empty()) {
        text += "有" + quoted(facts.worse) + "的日子，心情偏低一些。";
    }

    if (facts.previousMeanTenths) {
        // Both means are in tenths: 64 against 59 is a change of 5 and reads as higher, while 64
        // against 60 reads as about the same.
        const int change = facts.meanTenths - *facts.previousMeanTenths;
        const std::string before =
            words.previous + "的 " + tenthsText(*facts.previousMeanTenths) + " 分";
        if (change >= steadyTenths)
            text += "比" + before + "高了 " + tenthsText(change) + " 分，在慢慢变好。";
        else if (change <= -steadyTenths)
            text += "比" + before + "低了 " + tenthsText(-change) + " 分，这段时间可能有些辛苦。";
        else
            text += "和" + before + "差不多，节奏很稳定。";
    }

    // Only the first matching advice is added, so the order is a priority: a worse tag in a period
    // averaging below 6.0, then a better tag, then a low mean, then records on fewer than half the
    // elapsed days.
    if (!facts.worse.empty() && facts.meanTenths < 60) {
        text += "如果可以，给和" + quoted({facts.worse.front()}) +
                "有关的事留一点缓冲，也别忘了好好休息。";
    } else if (!facts.better.empty()) {
        text += "不妨多给" + quoted({facts.better.front()}) + "留一点时间。";
    } else if (facts.meanTenths < 50) {
        text += "这段时间辛苦了，记得对自己温柔一点，难受的时候找信任的人说说话。";
    } else if (facts.recordedDays * 2 < facts.elapsedDays) {
        text += "试着每天花一分钟记一下，规律会看得更清楚。";
    } else {
        text += "继续照顾好自己，也把让你开心的小事记下来吧。";
    }
    return text;
}

std::string factsForAi(const PeriodFacts &facts)
{
    const Words words = wordsOf(facts);
    std::string out = std::string("时间段：") + words.current + "（" + facts.span.label + "）\n";
    out += "记录天数：" + std::to_string(facts.recordedDays) + " / " +
           std::to_string(facts.elapsedDays) + "\n";
    // The list ends after the day count when nothing is recorded, so default scores never pass for
    // facts.
    if (facts.recordedDays == 0)
        return out;
    out += "平均分（1–10）：" + tenthsText(facts.meanTenths) + "\n";
    out += "最好的一天：" + dayAndScore(facts.best) + "\n";
    out += "最难的一天：" + dayAndScore(facts.hardest) + "\n";
    if (!facts.better.empty())
        out += "心情更好的日子常有的标签：" + quoted(facts.better) + "\n";
    if (!facts.worse.empty())
        out += "心情偏低的日子常有的标签：" + quoted(facts.worse) + "\n";
    if (facts.previousMeanTenths)
        out += words.previous + "的平均分：" + tenthsText(*facts.previousMeanTenths) + "\n";
    return out;
}

} // namespace insights
