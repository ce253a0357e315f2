// A whole import of an exported journal, as JSON and as CSV (read the file, tell its kind,
// preview, save the days with their one write) beside hydrating the same journal from its stored
// file; and a table whose rows all give one date.
#include "Hydration.h"
#include "JournalFixture.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "journal/JournalCsv.h"
#include "journal/JournalExport.h"
#include "journal/JournalImport.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "storage/FileStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

const FixedClock &importClock()
{
    static const FixedClock clock =
        FixedClock::at(QStringLiteral("2026-12-20T21:00:00"), "Asia/Shanghai");
    return clock;
}

template <typename Store> void hydrate(Store &store)
{
    deliverUntil([&store] { return store.hasHydrated(); });
}

enum class Form { Json, Csv };

// The export file of the benchmarks' journal of `days` days, in a folder of its own.
struct ExportFile
{
    explicit ExportFile(int days, Form form = Form::Json)
    {
        QTemporaryDir source;
        FileStorage storage(source.path(), importClock());
        storage.write(QStringLiteral("velto-mood"), makeEnvelope(days, QDate(2026, 12, 20)));
        SeededRandom random(1);
        MoodStore mood(storage, importClock(), random);
        TagStore tags(storage, importClock(), random);
        hydrate(mood);
        hydrate(tags);
        path = folder.filePath(form == Form::Csv ? QStringLiteral("journal-export.csv")
                                                 : QStringLiteral("journal-export.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.write(form == Form::Csv ? JournalCsv::text(mood, tags)
                                          : JournalExport::text(mood, tags, importClock())))
            std::abort();
    }
    // A table of `rows` rows of one date, each with a note of a hundred bytes: about 1 MB.
    static QByteArray oneDate(int rows)
    {
        QByteArray csv = "date,mood,note\n";
        for (int row = 0; row < rows; ++row)
            csv += "2026-12-01,4," + QByteArray(100, 'x') + '\n';
        return csv;
    }
    QTemporaryDir folder;
    QString path;
};

void importFile(benchmark::State &state, Form form)
{
    const ExportFile exported(int(state.range(0)), form);
    ImportOptions options;
    options.latest = importClock().today();
    SeededRandom random(1);
    for (auto _ : state) {
        state.PauseTiming(); // an empty journal, as on a new machine
        auto folder = std::make_unique<QTemporaryDir>();
        auto storage = std::make_unique<FileStorage>(folder->path(), importClock());
        auto mood = std::make_unique<MoodStore>(*storage, importClock(), random);
        auto tags = std::make_unique<TagStore>(*storage, importClock(), random);
        hydrate(*mood);
        hydrate(*tags);
        state.ResumeTiming();

        const ImportFile file = JournalImport::readFile(exported.path, options);
        const ImportPreview preview =
            JournalImport::preview(file, *mood, *tags, ConflictChoice::TakeImported);
        const ImportResult result =
            JournalImport::apply(file, ConflictChoice::TakeImported, *mood, *tags);
        if (!result.ok() || result.added != preview.dayCount)
            std::abort();

        state.PauseTiming();
        tags.reset();
        mood.reset();
        storage.reset();
        folder.reset();
        state.ResumeTiming();
    }
}

void BM_Import(benchmark::State &state)
{
    importFile(state, Form::Json);
}

void BM_ImportCsv(benchmark::State &state)
{
    importFile(state, Form::Csv);
}

// Reading a table whose rows all give one date: merging them stays linear.
void BM_ImportOneDate(benchmark::State &state)
{
    const QByteArray csv = ExportFile::oneDate(int(state.range(0)));
    for (auto _ : state) {
        const ImportFile file = JournalImport::read(csv);
        if (file.days.size() != 1)
            std::abort();
        benchmark::DoNotOptimize(file);
    }
}

BENCHMARK(BM_ImportOneDate)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_ImportCsv)
    ->Arg(36500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);

BENCHMARK(BM_Import)
    ->Arg(36500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);

} // namespace
