// The today tab's redraw on a ten-year journal, as after every save: today's entry, the streak,
// the week's mean and the texts read anew. Beside it, one plain pass summing every score, the
// least a week mean over the whole entry list can cost.
#include "FigureRegistry.h"
#include "ScreenJournal.h"
#include "ui/screens/today/TodayViewModel.h"

#include <benchmark/benchmark.h>

namespace {

const FigureRegistration today{{"today_refresh_3650", "BM_TodayRefresh/3650", "BM_ScorePassFloor/3650"}};

using Journal = ScreenJournal;

void BM_TodayRefresh(benchmark::State &state)
{
    Journal journal(int(state.range(0)));
    TodayViewModel model({journal.context.mood(), journal.context.clock()});
    if (!model.recorded() || model.streak() != state.range(0))
        std::abort();
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.averageText().constData());
    }
}

void BM_ScorePassFloor(benchmark::State &state)
{
    Journal journal(int(state.range(0)));
    for (auto _ : state) {
        long sum = 0;
        for (const MoodEntry &entry : journal.context.mood().entries().entries())
            sum += entry.score();
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_TodayRefresh)
    ->Arg(3650)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);
BENCHMARK(BM_ScorePassFloor)
    ->Arg(3650)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);

} // namespace
