#pragma once

#include "Hydration.h"
#include "JournalFixture.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"

#include <QCoreApplication>

#include <cstdlib>

// The stores of one run over a stored journal of `days` days up to 20 December 2026, hydrated,
// on that evening's clock; what the stores write is not kept.
struct ScreenJournal
{
    explicit ScreenJournal(int days)
        : storage(QStringLiteral("velto-mood"), makeEnvelope(days, QDate(2026, 12, 20)))
    {
        storage.recordWrites = false;
        deliverUntil([this] { return context.mood().hasHydrated(); });
        if (context.mood().entries().size() != days)
            std::abort();
    }

    MemoryStorage storage;
    FixedClock clock = FixedClock::at(QStringLiteral("2026-12-20T21:00:00"), "Asia/Shanghai");
    SeededRandom random{1};
    AppContext context{storage, clock, random};
};
