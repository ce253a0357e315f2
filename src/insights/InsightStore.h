#pragma once

#include "storage/JsonStore.h"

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

// The last insight of each period ("week", "month", "year"), persisted under "velto-insight".
class InsightStore final : public JsonStore
{
    Q_OBJECT

public:
    explicit InsightStore(KeyValueStorage &storage, QObject *parent = nullptr);

    // Replaces the period's record; other periods keep theirs.
    void setInsight(const QString &period, OrderedJson insight);
    [[nodiscard]] std::optional<OrderedJson> insight(const QString &period) const;
    void clear();
};
