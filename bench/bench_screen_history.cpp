// The history list's refresh after a save on a ten-year journal, as the tab sees it: the store
// announces the change and the list model re-reads the journal. Beside it, a plain copy of the
// same newest-first list, the least any refresh that holds the rows can cost. Then the search
// over a century of days, one keystroke at a time: typing words on and off, and the first
// keystroke after the list was reset or the tags changed, which folds every note and tag name
// again (a saved or deleted day refolds its own row only).
#include "FigureRegistry.h"
#include "ScreenBenchRuns.h"
#include "ScreenJournal.h"
#include "ui/screens/history/HistoryViewModel.h"

#include <QSignalBlocker>

#include <benchmark/benchmark.h>

namespace {

const FigureRegistration history{
    {"history_model_3650", "BM_HistoryRefresh/3650", "BM_HistoryCopyFloor/3650"}};
const FigureRegistration search{{"history_search_36500", "BM_HistorySearch/36500", ""}};
const FigureRegistration searchRefold{
    {"history_search_refold_36500", "BM_HistorySearchRefold/36500", ""}};

// What the field holds after each keystroke: two words typed and erased, Chinese and Latin.
const QString kKeystrokes[] = {
    QStringLiteral("雨"),  QStringLiteral("雨声"),
    QStringLiteral("雨"),  QString(),
    QStringLiteral("r"),   QStringLiteral("ru"),
    QStringLiteral("run"), QStringLiteral("ru"),
    QStringLiteral("r"),   QString(),
};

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
    HistoryViewModel screen(
        {journal.context.mood(), journal.context.tags(), journal.context.clock()});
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

void BM_HistorySearch(benchmark::State &state)
{
    ScreenJournal journal(int(state.range(0)));
    HistoryViewModel screen(
        {journal.context.mood(), journal.context.tags(), journal.context.clock()});
    HistorySearch &search = *screen.search();
    search.setQuery(QStringLiteral("x"));
    size_t key = 0;
    for (auto _ : state) {
        search.setQuery(kKeystrokes[key]);
        benchmark::DoNotOptimize(search.count());
        key = (key + 1) % std::size(kKeystrokes);
    }
}

void BM_HistorySearchRefold(benchmark::State &state)
{
    ScreenJournal journal(int(state.range(0)));
    HistoryViewModel screen(
        {journal.context.mood(), journal.context.tags(), journal.context.clock()});
    HistorySearch &search = *screen.search();
    for (auto _ : state) {
        state.PauseTiming();
        search.clear();
        // What a change of the tags, or a reset of the list, does to the folded text.
        Q_EMIT journal.context.tags().changed();
        state.ResumeTiming();
        search.setQuery(QStringLiteral("雨"));
        benchmark::DoNotOptimize(search.count());
    }
}

BENCHMARK(BM_HistorySearch)->Apply([](benchmark::internal::Benchmark *benchmark) {
    runScreenBench(benchmark, 36500, 0.2);
});
BENCHMARK(BM_HistorySearchRefold)->Apply([](benchmark::internal::Benchmark *benchmark) {
    runScreenBench(benchmark, 36500, 0.2);
});

// Each iteration saves a day untimed, which writes the whole journal: a short minimum time keeps
// the run short.
void configure(benchmark::internal::Benchmark *benchmark)
{
    runScreenBench(benchmark, 3650, 0.02);
}

BENCHMARK(BM_HistoryRefresh)->Apply(configure);
BENCHMARK(BM_HistoryCopyFloor)->Apply(configure);

} // namespace
