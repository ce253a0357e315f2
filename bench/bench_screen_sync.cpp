// A whole sync of a ten-year journal against the fake service on loopback: push list, push, pull,
// names back to tag ids, and the one write of the replaced journal. Beside it, a bare push and
// pull of the same bytes by a plain access manager to the same service: what moving the journal
// there and back costs before the program does anything with it.
//
// Then one save on a synced journal of a hundred years and the sync that follows it, with a
// service that numbers its changes: one record goes out, one comes back, and the journal is
// written once more. Beside it, the same save and two bare requests with the bytes that sync
// sends, to the same service: what a save and the least exchange that tells the service of it
// cost before the program does anything more. The sync's bytes each way are printed too.
//
// The service answers both routes with fixed envelopes, the pull with the journal it was pushed:
// its own way of keeping pushed entries searches them one by one, and would weigh on both sides
// alike without saying anything about the program.
#include "FigureRegistry.h"
#include "JournalFixture.h"
#include "ScreenBenchRuns.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "storage/FileStorage.h"
#include "storage/StorageKeys.h"
#include "support/FakeService.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

const FigureRegistration syncFigure{{"sync_3650", "BM_Sync/3650", "BM_BarePushPull/3650"}};
const FigureRegistration syncSaveFigure{
    {"sync_save_36500", "BM_SyncSave/36500", "BM_SaveAndBareRequests/36500"}};

const QDate kToday(2026, 12, 20);
const QString kEmail = QStringLiteral("bench@example.com");
const QString kPassword = QStringLiteral("bench-password");

template <typename Done> void waitUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Signed in, the journal stored in a file as the program keeps it, and the service answering
// every sync with that journal.
struct SyncWorld
{
    explicit SyncWorld(int days)
    {
        QFile file(QDir(folder.path()).filePath(StorageKeys::mood + u".json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(makeEnvelope(days, kToday)) < 0)
            std::abort();
        file.close();
        storage = std::make_unique<FileStorage>(folder.path(), clock);
        context = std::make_unique<AppContext>(*storage, clock, random,
                                               ServiceSetup{.apiBase = fake.base()});
        waitUntil(
            [this] { return context->mood().hasHydrated() && context->auth().hasHydrated(); });
        if (context->mood().entries().size() != days)
            std::abort();
        for (const char *name : {"咖啡", "猫", "夜跑"})
            context->tags().addTag(QString::fromUtf8(name));

        fake.addAccount(kEmail, kPassword);
        if (QCoro::waitFor(context->auth().login(kEmail, kPassword)))
            std::abort();
        // A first push, its pull refused, gives the push's bytes; the service then answers every
        // pull with the journal that push carried.
        const QString push = QStringLiteral("/sync/push");
        const QString pull = QStringLiteral("/sync/pull");
        fake.setAnswer("POST", push, FakeAnswer::ok());
        fake.script("POST", pull, FakeAnswer::failure(503, QStringLiteral("稍后再试")));
        if (!QCoro::waitFor(context->sync().syncNow()))
            std::abort();
        // The push goes in batches; one body with all their records stands for the journal.
        pushBody = R"({"entries":[)";
        for (const RecordedRequest &batch : fake.requests("POST", push)) {
            if (pushBody.size() > 12)
                pushBody += ',';
            pushBody += QByteArrayView(batch.body).sliced(12).chopped(2);
        }
        pushBody += "]}";
        OrderedJson entries = OrderedJson::parse(pushBody.cbegin(), pushBody.cend())["entries"];
        for (OrderedJson &entry : entries)
            entry.erase("deleted");
        fake.setAnswer("POST", pull, FakeAnswer::ok({{"entries", std::move(entries)}}));
        fake.clearRequests();
    }

    QTemporaryDir folder;
    FakeService fake;
    FixedClock clock = FixedClock::at(QStringLiteral("2026-12-20T21:00:00"), "Asia/Shanghai");
    SeededRandom random{1};
    std::unique_ptr<FileStorage> storage;
    std::unique_ptr<AppContext> context;
    QByteArray pushBody;
};

QByteArray post(QNetworkAccessManager &network, const QUrl &url, const QByteArray &token,
                const QByteArray &body);

// A SyncWorld whose service keeps a cursor: a first full exchange leaves the journal synced, and
// every later pull answers the one change the save made.
struct SyncedWorld : SyncWorld
{
    explicit SyncedWorld(int days)
        : SyncWorld(days)
    {
        const QString pull = QStringLiteral("/sync/pull");
        fake.setAnswer("POST", QStringLiteral("/sync/push"),
                       FakeAnswer::ok({{"refused", OrderedJson::array()}}));
        OrderedJson entries = OrderedJson::parse(pushBody.cbegin(), pushBody.cend())["entries"];
        for (OrderedJson &entry : entries)
            entry.erase("deleted");
        fake.script(
            "POST", pull,
            FakeAnswer::ok({{"entries", std::move(entries)}, {"cursor", 1}, {"full", true}}));
        if (QCoro::waitFor(context->sync().syncNow()) || !context->mood().syncState())
            std::abort();
        const QString updatedAt = clock.isoTimestamp();
        fake.setAnswer("POST", pull,
                       FakeAnswer::ok({{"entries",
                                        {{{"entryDate", toJson(day)},
                                          {"score", 7},
                                          {"note", "晚上和朋友吃了火锅"},
                                          {"tagNames", {"咖啡"}},
                                          {"updatedAt", toJson(updatedAt)}}}},
                                       {"deletedDates", OrderedJson::array()},
                                       {"cursor", 2},
                                       {"full", false}}));
        fake.clearRequests();

        // One save and its sync, for the bytes a sync of one change sends.
        save();
        if (QCoro::waitFor(context->sync().syncNow()))
            std::abort();
        const QList<RecordedRequest> sent = fake.requests();
        if (sent.size() != 2)
            std::abort();
        changePush = sent[0].body;
        changePull = sent[1].body;
        fake.clearRequests();
    }

    void save()
    {
        const QString coffee = context->tags().customTags().first().id;
        context->mood().upsert({day, 7, QStringLiteral("晚上和朋友吃了火锅"), {coffee}});
    }

    const QString day = kToday.toString(Qt::ISODate);
    QByteArray changePush; // what a sync of one saved day sends, push and pull
    QByteArray changePull;
};

void BM_SyncSave(benchmark::State &state)
{
    SyncedWorld world(int(state.range(0)));
    qint64 sent = 0;
    qint64 received = 0;
    for (auto _ : state) {
        world.save();
        const qint64 sentBefore = world.fake.bytesReceived();
        const qint64 receivedBefore = world.fake.bytesAnswered();
        if (QCoro::waitFor(world.context->sync().syncNow()))
            state.SkipWithError("sync failed");
        sent = world.fake.bytesReceived() - sentBefore;
        received = world.fake.bytesAnswered() - receivedBefore;
        state.PauseTiming();
        if (world.fake.requests().size() != 2 || !world.context->mood().syncState() ||
            !world.context->mood().syncState()->pending.isEmpty())
            state.SkipWithError("the sync was not one push and one pull of what changed");
        world.fake.clearRequests();
        state.ResumeTiming();
    }
    if (world.context->mood().entries().size() != state.range(0))
        state.SkipWithError("the journal did not survive");
    state.counters["bytes:sync_save_36500_sent"] = double(sent);
    state.counters["bytes:sync_save_36500_received"] = double(received);
}

// The two sync routes of the world's service asked by a plain access manager, with its token.
struct BareClient
{
    explicit BareClient(const SyncWorld &world)
        : pushUrl(world.fake.base().toString() + u"/sync/push")
        , pullUrl(world.fake.base().toString() + u"/sync/pull")
        , token(world.context->auth().token().value_or(QString()).toUtf8())
    { }
    QByteArray push(const QByteArray &body) { return post(network, pushUrl, token, body); }
    QByteArray pull(const QByteArray &body) { return post(network, pullUrl, token, body); }

    QNetworkAccessManager network;
    const QUrl pushUrl;
    const QUrl pullUrl;
    const QByteArray token;
};

void BM_SaveAndBareRequests(benchmark::State &state)
{
    SyncedWorld world(int(state.range(0)));
    BareClient bare(world);
    for (auto _ : state) {
        world.save();
        benchmark::DoNotOptimize(bare.push(world.changePush).size());
        benchmark::DoNotOptimize(bare.pull(world.changePull).size());
        state.PauseTiming();
        world.fake.clearRequests();
        state.ResumeTiming();
    }
}

void BM_Sync(benchmark::State &state)
{
    SyncWorld world(int(state.range(0)));
    for (auto _ : state) {
        const std::optional<ServiceError> failure = QCoro::waitFor(world.context->sync().syncNow());
        if (failure)
            state.SkipWithError("sync failed");
        state.PauseTiming();
        world.fake.clearRequests();
        state.ResumeTiming();
    }
    if (world.context->mood().entries().size() != state.range(0))
        state.SkipWithError("the journal did not survive");
}

QByteArray post(QNetworkAccessManager &network, const QUrl &url, const QByteArray &token,
                const QByteArray &body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token);
    const std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->readAll();
}

void BM_BarePushPull(benchmark::State &state)
{
    SyncWorld world(int(state.range(0)));
    BareClient bare(world);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bare.push(world.pushBody).size());
        const QByteArray journal = bare.pull(QByteArrayLiteral("{}"));
        if (journal.size() < world.pushBody.size() / 2)
            state.SkipWithError("the pull brought no journal");
        state.PauseTiming();
        world.fake.clearRequests();
        state.ResumeTiming();
    }
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    runScreenBench(benchmark, 3650, 0.05);
}

BENCHMARK(BM_Sync)->Apply(configure);
BENCHMARK(BM_BarePushPull)->Apply(configure);

void configureLarge(benchmark::internal::Benchmark *benchmark)
{
    runScreenBench(benchmark, 36500, 0.05);
}

BENCHMARK(BM_SyncSave)->Apply(configureLarge);
BENCHMARK(BM_SaveAndBareRequests)->Apply(configureLarge);

} // namespace
