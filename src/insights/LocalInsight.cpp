/*
 * Turns the journal into the shared writer's day records and has it sum up one span on this
 * machine. localInsight() finds the span and the one before it, journalDays() collects the days of
 * both, and the facts drawn from them fill the record. Dates change form on the way: QDate to
 * calendar::Day for the writer, and calendar::Day to a decimal number for the journal's look-up.
 */
#include "LocalInsight.h"

#include "base/Clock.h"
#include "journal/MoodJournal.h"
#include "journal/TagStore.h"

#include <QDate>
#include <QHash>

namespace {

// The date as decimal digits: 2025-03-01 gives 2025 * 10000 + 3 * 100 + 1 = 20250301.
qint32 numberOfDay(calendar::Day day)
{
    const std::chrono::year_month_day date(day);
    return int(date.year()) * 10000 + int(unsigned(date.month())) * 100 + int(unsigned(date.day()));
}

} // namespace

// Needs a valid date: an invalid QDate has month 0 and day 0, which name no calendar day.
calendar::Day dayOf(QDate date)
{
    return std::chrono::sys_days(std::chrono::year(date.year()) /
                                 std::chrono::month(unsigned(date.month())) / unsigned(date.day()));
}

std::vector<insights::JournalDay> journalDays(const MoodJournal &journal, const TagStore &tags,
                                              calendar::Day first, calendar::Day last)
{
    // Built once, so that tags are not searched again for each day; where an id occurs twice, its
    // first name stays.
    QHash<QByteArray, std::string> names;
    for (const Tag &tag : tags.allTags()) {
        if (!names.contains(tag.id.toUtf8()))
            names.insert(tag.id.toUtf8(), tag.name.toStdString());
    }
    std::vector<insights::JournalDay> days;
    // Day by day through the span, so a short span of a long journal costs only its own days.
    for (calendar::Day date = first; date <= last; date += std::chrono::days(1)) {
        const MoodEntry *entry = journal.findDate(numberOfDay(date));
        if (!entry)
            continue;
        insights::JournalDay day{date, entry->score(), {}};
        entry->forEachTagId([&](QByteArrayView id) {
            // Wraps the id's bytes without copying them, which is enough for a key that lives no
            // longer than this look-up.
            const auto name = names.constFind(QByteArray::fromRawData(id.data(), id.size()));
            if (name != names.cend() && !name->empty())
                day.tags.push_back(*name);
        });
        days.push_back(std::move(day));
    }
    return days;
}

std::optional<OrderedJson> localInsight(const MoodJournal &journal, const TagStore &tags,
                                        const QString &period, QDate shown, const Clock &clock)
{
    const auto named = insights::periodNamed(period.toStdString());
    if (!named)
        return std::nullopt;
    const calendar::Day today = dayOf(clock.today());
    const calendar::Day day = dayOf(shown);
    const insights::PeriodSpan previous = insights::previousSpan(*named, day);
    const insights::PeriodSpan current = insights::currentSpan(*named, day);
    // The days run from the previous span's start to the current span's end, so one pass through
    // the journal serves both.
    const insights::PeriodFacts facts = insights::factsOf(
        *named, day, today, journalDays(journal, tags, previous.first, current.last));

    OrderedJson record = OrderedJson::object();
    record["insight"] = insights::summaryText(facts);
    record["source"] = "local";
    record["generatedAt"] = clock.isoTimestamp().toStdString();
    record["periodLabel"] = facts.span.label;
    record["recordedDays"] = facts.recordedDays;
    record["period"] = period.toStdString();
    record["startDate"] = calendar::dateKey(facts.span.first);
    record["endDate"] = calendar::dateKey(facts.span.last);
    // The mean is held in tenths, so 37 becomes 3.7. Without a recorded day there is no mean, and
    // null keeps that apart from a score of 0.
    if (facts.recordedDays > 0)
        record["averageScore"] = facts.meanTenths / 10.0;
    else
        record["averageScore"] = nullptr;
    return record;
}
