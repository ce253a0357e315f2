// A new turn at the end of a long conversation, as the chat tab sees it: the store appends the
// message (writing the whole conversation through) and the tab's list takes it as one new row.
// Beside it, the store's own append alone, the least a new turn costs here.
#include "FigureRegistry.h"
#include "ScreenBenchRuns.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "storage/KeyValueStorage.h"
#include "support/MemoryStorage.h"
#include "ui/screens/chat/ChatViewModel.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>

namespace {

const FigureRegistration chatAppend{
    {"chat_append_2000", "BM_ChatTurnOnView/2000", "BM_ChatTurnStoreFloor/2000"}};

// A signed-out composition root whose chat store holds `turns` messages of a few sentences.
struct Conversation
{
    explicit Conversation(int turns)
    {
        storage.recordWrites = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (!context.chat().hasHydrated())
            std::abort();
        for (int i = 0; i < turns; ++i) {
            base.append({i % 2 == 0 ? QStringLiteral("user") : QStringLiteral("assistant"),
                         QStringLiteral("第%1句：今天发生了一些事情，想找个人说一说，"
                                        "说完心里会轻松一点。").arg(i)});
        }
        context.chat().setMessages(base);
    }

    MemoryStorage storage;
    FixedClock clock = FixedClock::at(QStringLiteral("2026-12-20T21:00:00"), "Asia/Shanghai");
    SeededRandom random{1};
    AppContext context{storage, clock, random};
    QList<ChatMessage> base;
    const ChatMessage turn{QStringLiteral("assistant"), QStringLiteral("我在这里，慢慢说。")};
};

void BM_ChatTurnOnView(benchmark::State &state)
{
    Conversation conversation(int(state.range(0)));
    ChatViewModel screen(
        {conversation.context.chat(), conversation.context.api(), conversation.context.auth()});
    for (auto _ : state) {
        state.PauseTiming();
        conversation.context.chat().setMessages(conversation.base);
        state.ResumeTiming();
        conversation.context.chat().add(conversation.turn);
        benchmark::DoNotOptimize(screen.messages()->rowCount());
    }
}

void BM_ChatTurnStoreFloor(benchmark::State &state)
{
    Conversation conversation(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        conversation.context.chat().setMessages(conversation.base);
        state.ResumeTiming();
        conversation.context.chat().add(conversation.turn);
        benchmark::DoNotOptimize(conversation.context.chat().hasHydrated());
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    runScreenBench(benchmark, 2000, 0.02);
}

BENCHMARK(BM_ChatTurnOnView)->Apply(configure);
BENCHMARK(BM_ChatTurnStoreFloor)->Apply(configure);

} // namespace
