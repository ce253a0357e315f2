#pragma once

#include "storage/JsonStore.h"

#include <QDate>
#include <QString>

#include <optional>

// The fields of an insight record the screens show. The record itself is kept as the service
// sent it; this is a reading of it.
struct Insight
{
    QString insight;
    QString source; // "ai" when the service wrote it, otherwise made on the device
    QString generatedAt;
    QString periodLabel;
    std::optional<qint64> recordedDays;

    [[nodiscard]] bool isAi() const { return source == u"ai"; }

    // Missing members and members of another type read as empty.
    static Insight fromJson(const OrderedJson &record);
};

// The last insight of each span of a period ("week", "month", "year"), keyed by the period and
// the span's first day, persisted under "velto-insight". Older versions kept one record per
// period under its bare name, always of the span then current: that record still reads as the
// current span's until one is stored for it.
class InsightStore final : public JsonStore
{
    Q_OBJECT

public:
    explicit InsightStore(KeyValueStorage &storage, QObject *parent = nullptr);

    // Replaces the span's record; other spans and periods keep theirs.
    void setInsight(const QString &period, QDate first, OrderedJson insight);
    // `current` when the span holds today: then an older version's record may stand for it.
    [[nodiscard]] std::optional<OrderedJson> insight(const QString &period, QDate first,
                                                     bool current) const;
    // The record an older version kept under the bare period name.
    void setInsight(const QString &period, OrderedJson insight);
    [[nodiscard]] std::optional<OrderedJson> insight(const QString &period) const;
    void clear();
};
