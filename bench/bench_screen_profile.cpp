// The profile tab's export of a ten-year journal: the indented export text built from the
// stores. Beside it, the store's own compact envelope of the same journal, which every save
// writes: the least a text of the whole journal costs here.
#include "FigureRegistry.h"
#include "ScreenBenchRuns.h"
#include "ScreenJournal.h"
#include "journal/JournalExport.h"

#include <benchmark/benchmark.h>

namespace {

const FigureRegistration exportFigure{
    {"profile_export_3650", "BM_ExportText/3650", "BM_EnvelopeFloor/3650"}};

// With three tags of the user's own beside the preset ones.
struct Journal : ScreenJournal
{
    explicit Journal(int days)
        : ScreenJournal(days)
    {
        for (const char *name : {"咖啡", "猫", "夜跑"})
            context.tags().addTag(QString::fromUtf8(name));
    }
};

void BM_ExportText(benchmark::State &state)
{
    Journal journal(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray text = JournalExport::text(journal.context.mood(), journal.context.tags(),
                                                    journal.context.clock());
        benchmark::DoNotOptimize(text.constData());
    }
}

void BM_EnvelopeFloor(benchmark::State &state)
{
    Journal journal(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray text = journal.context.mood().envelope();
        benchmark::DoNotOptimize(text.constData());
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    runScreenBench(benchmark, 3650, 0.05);
}

BENCHMARK(BM_ExportText)->Apply(configure);
BENCHMARK(BM_EnvelopeFloor)->Apply(configure);

} // namespace
