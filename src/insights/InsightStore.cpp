/*
 * Keeps insight records as raw JSON in two maps, one keyed by period and first day, the other by
 * the bare period name. Writing copies a map out of the state, changes one member and stores the
 * whole map again. Reading a span tries the dated map first and turns to the bare name if the
 * caller says the span is the current one.
 */
#include "InsightStore.h"

#include "storage/StorageKeys.h"

#include <cmath>

Insight Insight::fromJson(const OrderedJson &record)
{
    if (!record.is_object())
        return {};
    const auto text = [&record](const char *name) {
        // The leading :: is needed, as a plain fromJson would find this struct's own member
        // function. A missing member is passed on as null.
        return ::fromJson(record.value(name, OrderedJson()));
    };
    Insight insight{text("insight"), text("source"), text("generatedAt"), text("periodLabel"),
                    std::nullopt};
    const auto days = record.find("recordedDays");
    if (days != record.end() && days->is_number_integer()) {
        insight.recordedDays = days->get<qint64>();
    } else if (days != record.end() && days->is_number_float()) {
        // A count written as 5.0 is still a count; a fraction is not.
        const double value = days->get<double>();
        // Below 9.0e15 a double holds whole numbers exactly and the cast fits qint64; 5.5,
        // infinity and NaN fail the test and leave the count unset.
        if (std::trunc(value) == value && std::abs(value) < 9.0e15)
            insight.recordedDays = qint64(value);
    }
    return insight;
}

InsightStore::InsightStore(KeyValueStorage &storage, QObject *parent)
    : JsonStore(StorageKeys::insight, storage,
                {{"byPeriod", OrderedJson::object()}, {"bySpan", OrderedJson::object()}}, parent)
{ }

namespace {

// "month 2025-03-01"
std::string spanKey(const QString &period, QDate first)
{
    // The period is part of the key because spans can share a first day: a month and a year both
    // start on 2025-01-01.
    return QString(period + u' ' + first.toString(Qt::ISODate)).toStdString();
}

// A null record counts as none, so the caller can go on to its fallback.
std::optional<OrderedJson> recordIn(const OrderedJson &records, const std::string &key)
{
    if (!records.is_object())
        return std::nullopt;
    const auto it = records.find(key);
    if (it == records.end() || it->is_null())
        return std::nullopt;
    return *it;
}

} // namespace

void InsightStore::setInsight(const QString &period, QDate first, OrderedJson insight)
{
    OrderedJson bySpan = field("bySpan");
    // Indexing a stored array or string by key would throw, so a value of another type gives way
    // to an empty map.
    if (!bySpan.is_object())
        bySpan = OrderedJson::object();
    bySpan[spanKey(period, first)] = std::move(insight);
    set({{"bySpan", std::move(bySpan)}});
}

std::optional<OrderedJson> InsightStore::insight(const QString &period, QDate first,
                                                 bool current) const
{
    if (auto record = recordIn(field("bySpan"), spanKey(period, first)))
        return record;
    return current ? insight(period) : std::nullopt;
}

void InsightStore::setInsight(const QString &period, OrderedJson insight)
{
    OrderedJson byPeriod = field("byPeriod");
    if (!byPeriod.is_object())
        byPeriod = OrderedJson::object();
    byPeriod[toJson(period)] = std::move(insight);
    set({{"byPeriod", std::move(byPeriod)}});
}

std::optional<OrderedJson> InsightStore::insight(const QString &period) const
{
    return recordIn(field("byPeriod"), toJson(period));
}

void InsightStore::clear()
{
    set({{"byPeriod", OrderedJson::object()}, {"bySpan", OrderedJson::object()}});
}
