// The analysis tab's redraw on a ten-year journal: every figure of the week, month and year
// sections recomputed, as after a save; and on a hundred years with the year on show. Beside it, the year pixels drawn as one painted item and,
// for comparison, rebuilt as 372 QML rectangles.
#include "FigureRegistry.h"
#include "Hydration.h"
#include "JournalFixture.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "journal/MoodStatistics.h"
#include "program/AppContext.h"
#include "storage/KeyValueStorage.h"
#include "support/MemoryStorage.h"
#include "ui/screens/analysis/AnalysisViewModel.h"
#include "ui/screens/analysis/YearPixels.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <benchmark/benchmark.h>

namespace {

const FigureRegistration redraw{{"analysis_redraw_3650", "BM_AnalysisRedraw/3650", ""}};
const FigureRegistration redrawYear{
    {"analysis_redraw_year_36500", "BM_AnalysisRedrawYear/36500", ""}};
const FigureRegistration painted{{"year_pixels_paint", "BM_YearPixelsPaint/372", ""}};
const FigureRegistration repeater{{"year_pixels_repeater", "BM_YearPixelsRepeater/372", ""}};

const QDate kToday(2026, 12, 20);

// The stores of a run on a journal of `days` days ending today.
struct BenchContext
{
    explicit BenchContext(int days)
        : storage(QStringLiteral("velto-mood"), makeEnvelope(days, kToday))
    {
        storage.recordWrites = false;
    }
    MemoryStorage storage;
    FixedClock clock = FixedClock::at(QStringLiteral("2026-12-20T21:00:00"), "Asia/Shanghai");
    SeededRandom random{1};
    AppContext context{storage, clock, random};
};

void hydrateNow(AppContext &context)
{
    deliverUntil([&context] { return context.mood().hasHydrated(); });
    if (context.mood().entries().isEmpty())
        std::abort();
}

void BM_AnalysisRedraw(benchmark::State &state)
{
    BenchContext run(int(state.range(0)));
    hydrateNow(run.context);
    AnalysisViewModel model(
        {run.context.mood(), run.context.tags(), run.context.auth(), run.context.clock()});
    for (auto _ : state) {
        model.recompute();
        benchmark::DoNotOptimize(model.year()->pixels().constData());
    }
}

// A hundred years, the year on show: the tag differences take the year's days.
void BM_AnalysisRedrawYear(benchmark::State &state)
{
    BenchContext run(int(state.range(0)));
    hydrateNow(run.context);
    AnalysisViewModel model(
        {run.context.mood(), run.context.tags(), run.context.auth(), run.context.clock()});
    model.setPeriod(QStringLiteral("year"));
    for (auto _ : state) {
        model.recompute();
        benchmark::DoNotOptimize(model.tagDifferences()->rows().constData());
    }
}

QList<int> benchPixels()
{
    BenchContext run(3650);
    hydrateNow(run.context);
    return YearPixels::flatten(MoodStatistics::yearPixels(run.context.mood().entries(), 2026));
}

// The card's width on the 430-wide window.
constexpr int kPixelsWidth = 430 - 2 * 16 - 2 * 24;

// The argument is the number of squares, 12 × 31.
void BM_YearPixelsPaint(benchmark::State &state)
{
    YearPixels item;
    item.setWidth(kPixelsWidth);
    item.setHeight(item.implicitHeight());
    item.setPixels(benchPixels());
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
    }
}

// The same 372 squares as QML items, rebuilt as a list model's change rebuilds them (before any
// drawing, which comes on top).
void BM_YearPixelsRepeater(benchmark::State &state)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Grid {
            property var values: []
            columns: 31; spacing: 2; width: 350
            Repeater {
                model: parent.values
                delegate: Rectangle {
                    required property int modelData
                    width: 9; height: 9; radius: 2
                    visible: modelData >= 0
                    color: modelData > 0 ? "#F2B066" : "#EFE7DA"
                }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> grid(component.create());
    if (!grid)
        std::abort();
    QList<int> values = benchPixels();
    QVariantList list;
    for (int v : values)
        list.append(v);
    for (auto _ : state) {
        list[0] = list[0].toInt() == 5 ? 6 : 5; // a changed day, so the model really changes
        grid->setProperty("values", list);
        QCoreApplication::sendPostedEvents();
    }
}

BENCHMARK(BM_AnalysisRedraw)
    ->Arg(3650)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);
BENCHMARK(BM_AnalysisRedrawYear)
    ->Arg(36500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);
BENCHMARK(BM_YearPixelsPaint)
    ->Arg(372)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);
BENCHMARK(BM_YearPixelsRepeater)
    ->Arg(372)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);

} // namespace
