#pragma once

#include "TestSetup.h"
#include "support/MemoryStorage.h"
#include "base/RandomSource.h"
#include "journal/DateKeys.h"
#include "program/AppContext.h"

#include <QTest>

// A composition root on memory storage with its stores hydrated, the clock at a fixed local
// time; days are written relative to that clock's today.
struct JournalContext
{
    explicit JournalContext(const char *localTime = "2025-06-15T09:30:00", quint64 seed = 7)
        : clock(clockAt(localTime))
        , random(seed)
        , context(storage, clock, random)
    {
        if (!QTest::qWaitFor([this] {
                return context.mood().hasHydrated() && context.tags().hasHydrated();
            }))
            qFatal("stores did not hydrate (mood %d, tags %d)", int(context.mood().hasHydrated()),
                   int(context.tags().hasHydrated()));
    }

    // The key of the day `daysAgo` before today (negative: after it).
    [[nodiscard]] QString day(int daysAgo) const
    {
        return DateKeys::toKey(clock.today().addDays(-daysAgo));
    }

    void record(int daysAgo, int score, const QString &note = {}, const QStringList &tags = {})
    {
        context.mood().upsert(MoodStore::Draft{day(daysAgo), score, note, tags});
    }

    MemoryStorage storage;
    FixedClock clock;
    SeededRandom random;
    AppContext context;
};
