// The history list's refresh after a save on a ten-year journal, as the tab sees it: the store
// announces the change and the list model re-reads the journal. Beside it, a plain copy of the
// same newest-first list, the least any refresh that holds the rows can cost.
#include "FigureRegistry.h"
#include "ScreenBenchRuns.h"
#include "ScreenJournal.h"
#include "ui/screens/history/HistoryViewModel.h"

#include <QSignalBlocker>

#include <benchmark/benchmark.h>

namespace {

const FigureRegistration history{
    {"history_model_3650", "BM_HistoryRefresh/3650", "BM_HistoryCopyFloor/3650"}};

struct Journal : ScreenJournal
{
    using ScreenJournal::ScreenJournal;

    // Saves one day again with another score, unseen by the screen until it is told.
    void saveQuietly()
    {
        MoodStore &mood = context.mood();
        const MoodEntry &entry = mood.entries().entries()[size_t(at)];
        const QSignalBlocker quiet(mood);
        mood.upsert({.entryDate = entry.entryDate(),
                     .score = 11 - entry.score(),
                     .note = entry.note(),
                     .tagIds = entry.tagIds()});
        at = (at + 97) % mood.entries().size();
    }

    qsizetype at = 0;
};

void BM_HistoryRefresh(benchmark::State &state)
{
    Journal journal(int(state.range(0)));
    HistoryViewModel screen({journal.context.mood(), journal.context.clock()});
    for (auto _ : state) {
        state.PauseTiming();
        journal.saveQuietly();
        state.ResumeTiming();
        Q_EMIT journal.context.mood().changed();
        benchmark::DoNotOptimize(screen.rows()->rowCount());
    }
}

void BM_HistoryCopyFloor(benchmark::State &state)
{
    Journal journal(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        journal.saveQuietly();
        const QList<MoodEntry> latestFirst = journal.context.mood().all();
        state.ResumeTiming();
        const QList<MoodEntry> copy(latestFirst.cbegin(), latestFirst.cend());
        benchmark::DoNotOptimize(copy.constData());
    }
}

// Each iteration saves a day untimed, which writes the whole journal: a short minimum time keeps
// the run short.
void configure(benchmark::internal::Benchmark *benchmark)
{
    runScreenBench(benchmark, 3650, 0.02);
}

BENCHMARK(BM_HistoryRefresh)->Apply(configure);
BENCHMARK(BM_HistoryCopyFloor)->Apply(configure);

} // namespace
