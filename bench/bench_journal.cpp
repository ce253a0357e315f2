// The journal's hot paths beside their floors: a save with its write-through beside the bare
// durable replace of the same bytes, hydration beside reading and parsing the same bytes, and the
// statistics of one analysis redraw.
#include "Hydration.h"
#include "JournalFixture.h"
#include "RatioReporter.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "journal/MoodStatistics.h"
#include "journal/MoodStore.h"
#include "storage/FileStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <simdjson.h>
#include <unistd.h>

namespace {

// The last day of the journals here and the day the statistics take as today; benchClock() is set
// to the same date, so the two must move together.
const QDate kToday(2026, 12, 20);

const FixedClock &benchClock()
{
    static const FixedClock clock =
        FixedClock::at(QStringLiteral("2026-12-20T21:00:00"), "Asia/Shanghai");
    return clock;
}

// A data folder holding a stored journal of `days` days.
struct StoredJournal
{
    explicit StoredJournal(int days)
        : envelope(makeEnvelope(days, kToday))
        , storage(folder.path(), benchClock())
    {
        storage.write(QStringLiteral("velto-mood"), envelope);
    }
    // Members initialise in this order and storage is built from folder.path(), so folder has to
    // come before it; on destruction storage goes first, while the folder still exists.
    QTemporaryDir folder;
    QByteArray envelope;
    FileStorage storage;
};

// A new store may still be waiting for its journal, so entries() is read only after this returns.
void hydrateNow(MoodStore &store)
{
    deliverUntil([&store] { return store.hasHydrated(); });
}

void BM_Upsert(benchmark::State &state)
{
    StoredJournal stored(int(state.range(0)));
    SeededRandom random(1);
    MoodStore store(stored.storage, benchClock(), random);
    hydrateNow(store);
    const MoodJournal &journal = store.entries();
    qsizetype at = 0;
    for (auto _ : state) {
        const MoodEntry &entry = journal.entries()[size_t(at)];
        // 11 - score swaps 3 and 8 and stays within 1 to 10. No whole score is its own mirror, so
        // each save really changes its day.
        store.upsert({.entryDate = entry.entryDate(),
                      .score = 11 - entry.score(),
                      .note = entry.note(),
                      .tagIds = entry.tagIds()});
        // 97 shares no factor with 3650 or 36500, so every day is saved once before one comes
        // round again: with 3650 days the position goes 0, 97 and so on to 3589, then 3686 wraps
        // to 36.
        at = (at + 97) % journal.size();
    }
}

// The least a save that survives a power cut does: the bytes to a new file in one write, that
// file's data to the disk, the rename over the old one, and the folder's entries to the disk.
void BM_DurableWriteFloor(benchmark::State &state)
{
    StoredJournal stored(int(state.range(0)));
    const QByteArray path = QFile::encodeName(stored.storage.pathOf(QStringLiteral("velto-mood")));
    const QByteArray temporary = path + ".floor";
    const QByteArray folder = QFile::encodeName(stored.folder.path());
    for (auto _ : state) {
        const int file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                                0600);
        const auto size = size_t(stored.envelope.size());
        if (file < 0 || ::write(file, stored.envelope.constData(), size) != ssize_t(size) ||
            ::fdatasync(file) != 0 || ::close(file) != 0)
            std::abort();
        if (::rename(temporary.constData(), path.constData()) != 0)
            std::abort();
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0)
            std::abort();
    }
}

void BM_Hydrate(benchmark::State &state)
{
    StoredJournal stored(int(state.range(0)));
    SeededRandom random(1);
    for (auto _ : state) {
        auto store = std::make_unique<MoodStore>(stored.storage, benchClock(), random);
        hydrateNow(*store);
        benchmark::DoNotOptimize(store->entries().size());
        state.PauseTiming(); // freeing the journal is not part of loading it
        // Freed while the timer is stopped; left to the end of the loop body, the unique_ptr would
        // free the journal in timed code.
        store.reset();
        state.ResumeTiming();
    }
}

void BM_ReadAndParseFloor(benchmark::State &state)
{
    StoredJournal stored(int(state.range(0)));
    const std::string path =
        QFile::encodeName(stored.storage.pathOf(QStringLiteral("velto-mood"))).toStdString();
    // One parser for every load, its buffers made once: a fresh one per load mostly measures
    // the kernel handing out their pages.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const simdjson::padded_string padded = simdjson::padded_string::load(path).value();
        simdjson::dom::element root = parser.parse(padded).value();
        // Visit every entry's members, as a reader must.
        size_t visited = 0;
        const simdjson::dom::object entries = root["state"]["entries"].get_object().value();
        for (auto [date, entry] : entries) {
            const simdjson::dom::object members = entry.get_object().value();
            for (auto [key, value] : members) {
                visited += key.size();
                benchmark::DoNotOptimize(value.type());
            }
        }
        benchmark::DoNotOptimize(visited);
    }
}

void BM_AnalysisStatistics(benchmark::State &state)
{
    const MoodState stored = makeJournal(int(state.range(0)), kToday);
    const MoodJournal &journal = stored.entries;
    using namespace MoodStatistics;
    for (auto _ : state) {
        // Fetched inside the loop so that its cost counts as part of each redraw.
        const auto entries = journal.entries();
        benchmark::DoNotOptimize(computeStreak(journal, kToday));
        benchmark::DoNotOptimize(average(entries));
        benchmark::DoNotOptimize(weekAverage(entries, kToday));
        benchmark::DoNotOptimize(distribution(entries));
        benchmark::DoNotOptimize(extremes(entries, kToday.year()));
        benchmark::DoNotOptimize(monthCalendar(journal, kToday.year(), kToday.month()));
        benchmark::DoNotOptimize(yearPixels(journal, kToday.year()));
        benchmark::DoNotOptimize(monthlyTrend(journal, kToday.year()));
        benchmark::DoNotOptimize(recentDays(journal, 7, kToday));
        benchmark::DoNotOptimize(topTags(entries, 5));
        benchmark::DoNotOptimize(tagCorrelation(entries, 3));
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    // The arguments become the /3650 and /36500 in the benchmark names that main() lists. The
    // reporter keeps only medians, which exist because the runs are repeated.
    benchmark->Arg(3650)
        ->Arg(36500)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->MinTime(0.2);
}

BENCHMARK(BM_Upsert)->Apply(configure);
BENCHMARK(BM_DurableWriteFloor)->Apply(configure);
BENCHMARK(BM_Hydrate)->Apply(configure);
BENCHMARK(BM_ReadAndParseFloor)->Apply(configure);
BENCHMARK(BM_AnalysisStatistics)->Apply(configure);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"upsert_3650", "BM_Upsert/3650", "BM_DurableWriteFloor/3650"},
        {"upsert_36500", "BM_Upsert/36500", "BM_DurableWriteFloor/36500"},
        {"hydrate_3650", "BM_Hydrate/3650", "BM_ReadAndParseFloor/3650"},
        {"hydrate_36500", "BM_Hydrate/36500", "BM_ReadAndParseFloor/36500"},
        // bench_import.cpp: importing the exported journal against loading it.
        {"import_36500", "BM_Import/36500", "BM_Hydrate/36500"},
        {"import_csv_36500", "BM_ImportCsv/36500", "BM_Hydrate/36500"},
        {"import_one_date_10000", "BM_ImportOneDate/10000", ""},
        {"statistics_3650", "BM_AnalysisStatistics/3650", ""},
        {"statistics_36500", "BM_AnalysisStatistics/36500", ""},
        // bench_stores.cpp: ten times the members in about ten times the time.
        {"store_load_linear", "BM_SettingsLoad/100000", "BM_SettingsLoad/10000", 10},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
