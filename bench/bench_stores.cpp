// The small stores' load against their size: a settings store whose state holds many members it
// does not know, which it keeps and writes back. Loading ten times the members should take about
// ten times as long; a member lookup that searches the object would make it a hundred.
#include "desktop/SettingsStore.h"
#include "support/MemoryStorage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// The envelope of a settings state with `unknown` members after the known ones: numbers, texts
// and small structures in turn.
QByteArray settingsEnvelope(int unknown)
{
    QByteArray text = R"({"state":{"reminderEnabled":false,"reminderHour":21,"reminderMinute":0,)"
                      R"("appLockEnabled":false,"onboarded":true)";
    text.reserve(text.size() + qsizetype(unknown) * 40);
    for (int i = 0; i < unknown; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += ",\"later" + n + "\":";
        switch (i % 3) {
        case 0: text += n; break;
        case 1: text += "\"提醒" + n + '"'; break;
        default: text += "{\"on\":[" + n + ",true,null],\"at\":\"21:00\"}"; break;
        }
    }
    return text + "},\"version\":0}";
}

void BM_SettingsLoad(benchmark::State &state)
{
    MemoryStorage storage;
    storage.values.insert(QStringLiteral("velto-settings"), settingsEnvelope(int(state.range(0))));
    for (auto _ : state) {
        auto store = std::make_unique<SettingsStore>(storage);
        QCoreApplication::sendPostedEvents(store.get(), QEvent::MetaCall);
        if (!store->hasHydrated() || !store->onboarded())
            std::abort();
        state.PauseTiming(); // freeing the kept members is not part of loading them
        store.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SettingsLoad)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.2);

} // namespace
