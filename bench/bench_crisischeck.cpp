// What the care rule's reading of a note costs: the first check in a process, which builds the
// converter between written forms and the word lists (the start-up warm-up does that off the UI
// thread), and each check after it. Run on its own, so the first figure is the process's first.
#include "insights/CrisisCheck.h"
#include "insights/SelfHelp.h"

#include <benchmark/benchmark.h>

namespace {

// A long note, as a hard day's reason can be.
QString longNote()
{
    return QStringLiteral("今天加班到很晚，回家的路上下着雨，耳机也没电了。其实也没什么大事，"
                          "就是觉得有点累，想早点睡，明天还要早起开会。")
        .repeated(4);
}

void FirstCheck(benchmark::State &state)
{
    const QString note = longNote();
    for (auto _ : state)
        benchmark::DoNotOptimize(needsCare(5, note));
}
// First: the process's first check.
BENCHMARK(FirstCheck)->Iterations(1)->Unit(benchmark::kMillisecond);

void LaterCheck(benchmark::State &state)
{
    const QString note = longNote();
    for (auto _ : state)
        benchmark::DoNotOptimize(needsCare(5, note));
}
BENCHMARK(LaterCheck)->Unit(benchmark::kMicrosecond);

void WarmUp(benchmark::State &state)
{
    for (auto _ : state)
        prepareCrisisCheck();
}
BENCHMARK(WarmUp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
