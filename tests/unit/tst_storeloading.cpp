// How every store takes its stored text: members of another kind, a write that comes before the
// load, a value that cannot be read, a failed save, texts with a leading U+FEFF, and a bounded
// fuzz run over mutated store files.
#include "base/RandomSource.h"
#include "cloud/ChatStore.h"
#include "insights/InsightStore.h"
#include "storage/json/JsonParse.h"
#include "journal/MoodStore.h"
#include "storage/StorageKeys.h"
#include "journal/TagStore.h"
#include "desktop/SettingsStore.h"
#include "support/LoadStep.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One store of the program on `storage`, and an operation that changes it.
struct AnyStore
{
    std::unique_ptr<PersistedStore> store;
    std::function<void()> change;
};

AnyStore makeStore(const QString &key, KeyValueStorage &storage, const Clock &clock,
                   RandomSource &random)
{
    if (key == StorageKeys::settings) {
        auto store = std::make_unique<SettingsStore>(storage);
        auto *settings = store.get();
        return {std::move(store), [settings] { settings->setAppLockEnabled(true); }};
    }
    if (key == StorageKeys::tags) {
        auto store = std::make_unique<TagStore>(storage, clock, random);
        auto *tags = store.get();
        return {std::move(store), [tags] { tags->addTag(QStringLiteral("新")); }};
    }
    if (key == StorageKeys::insight) {
        auto store = std::make_unique<InsightStore>(storage);
        auto *insights = store.get();
        return {std::move(store), [insights] {
                    insights->setInsight(QStringLiteral("week"), {{"insight", "x"}});
                }};
    }
    if (key == StorageKeys::chat) {
        auto store = std::make_unique<ChatStore>(storage);
        auto *chat = store.get();
        return {std::move(store), [chat] {
                    chat->add({QStringLiteral("user"), QStringLiteral("你好")});
                }};
    }
    auto store = std::make_unique<MoodStore>(storage, clock, random);
    auto *mood = store.get();
    return {std::move(store),
            [mood] { mood->upsert({.entryDate = QStringLiteral("2025-01-01"), .score = 6}); }};
}

QByteArray envelope(const QByteArray &state)
{
    return R"({"state":)" + state + R"(,"version":0})";
}

// A valid file of each store, with members of every kind.
const QList<std::pair<QString, QByteArray>> &validFiles()
{
    static const QList<std::pair<QString, QByteArray>> files = {
        {StorageKeys::settings,
         envelope(R"({"reminderEnabled":true,"reminderHour":7,"reminderMinute":30,)"
                  R"("appLockEnabled":false,"onboarded":true,"later":[1,{"a":null}]})")},
        {StorageKeys::tags,
         envelope(R"({"customTags":[{"id":"c1","name":"工作","category":"自定义"},)"
                  R"({"id":"c2","name":"\u8dd1","category":"自定义","isPreset":false}]})")},
        {StorageKeys::insight,
         envelope(R"({"byPeriod":{"week":{"insight":"平稳","source":"ai","generatedAt":)"
                  R"("2025-01-01T00:00:00.000Z","periodLabel":"本周","recordedDays":5.0}}})")},
        {StorageKeys::chat, envelope(R"({"messages":[{"role":"user","content":"在吗"},)"
                                     R"({"role":"assistant","content":"我在\n"}]})")},
    };
    return files;
}

// The names of the state's members in `text`, or nothing when it is no envelope with a state.
std::optional<QStringList> stateMembers(const QByteArray &text)
{
    const OrderedJson value = parseJson(text);
    if (!value.is_object() || !value.contains("state") || !value["state"].is_object())
        return std::nullopt;
    QStringList names;
    for (const auto &[name, member] : value["state"].items())
        names.append(QString::fromStdString(name));
    return names;
}

// One mutation of `text`: a byte changed, a structural character put in, a slice dropped or
// doubled, the text cut off, or a value wrapped deep.
QByteArray mutate(QByteArray text, RandomSource &random)
{
    const auto pick = [&random](qsizetype bound) {
        return qsizetype(random.uniform() * double(qMax<qsizetype>(bound, 1)));
    };
    static const QByteArray pieces[] = {"{",    "}",           "[",  "]",
                                        ",",    ":",           "\"", "\\",
                                        "null", "1e999",       "-0", "\xef\xbb\xbf",
                                        "\xff", "\"\\ud800\"", "{}", "[]"};
    const qsizetype at = pick(text.size());
    switch (pick(6)) {
    case 0:
        if (at < text.size())
            text[at] = char(pick(256));
        break;
    case 1: text.insert(at, pieces[pick(std::size(pieces))]); break;
    case 2: text.remove(at, pick(16)); break;
    case 3: text.insert(at, text.mid(pick(text.size()), pick(32))); break;
    case 4: text.truncate(at); break;
    default: {
        const int depth = int(pick(2000));
        text.insert(at, QByteArray(depth, '[') + "0" + QByteArray(depth, ']'));
        break;
    }
    }
    return text;
}

// Loads `text` into the store of `key`, reads it, changes it; then checks nothing stored was
// lost: either the text was kept aside, or every stored member is in what was written.
void loadChangeAndCheck(const QString &key, const QByteArray &text)
{
    MemoryStorage storage;
    storage.values.insert(key, text);
    FixedClock clock = clockAt("2025-01-01T08:00:00");
    SeededRandom random(7);
    AnyStore any = makeStore(key, storage, clock, random);
    QCoreApplication::processEvents();
    if (auto *tags = qobject_cast<TagStore *>(any.store.get()))
        (void)tags->allTags();
    else if (auto *chat = qobject_cast<ChatStore *>(any.store.get()))
        (void)chat->messages();
    else if (auto *insights = qobject_cast<InsightStore *>(any.store.get()))
        (void)Insight::fromJson(insights->insight(QStringLiteral("week")).value_or(nullptr));
    else if (auto *settings = qobject_cast<SettingsStore *>(any.store.get()))
        (void)(settings->reminderHour() + settings->reminderMinute());
    any.change();

    const QByteArray written = storage.values.value(key);
    QVERIFY2(stateMembers(written), written.left(200).constData());
    if (!storage.keptAside.isEmpty()) {
        QCOMPARE(storage.keptAside.first().second, text);
        return;
    }
    const std::optional<QStringList> stored = stateMembers(text);
    QVERIFY2(stored, text.left(200).toPercentEncoding().constData());
    const QStringList kept = *stateMembers(written);
    for (const QString &name : *stored)
        QVERIFY2(kept.contains(name), qPrintable(name + u" lost from " + QString::fromUtf8(text)));
}

} // namespace

class TestStoreLoading : public QObject
{
    Q_OBJECT

    FixedClock m_clock = clockAt("2025-01-01T08:00:00");
    SeededRandom m_random{1};

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // A member the store cannot take is left at its default, and the text is kept aside before
    // the first change replaces it, with a line on standard error.
    void memberOfAnotherKind_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<bool>("keptAside");
        const auto row = [](const char *name, const QString &key, const char *state, bool kept) {
            QTest::newRow(name) << key << QByteArray(state) << kept;
        };
        row("tags not a list", StorageKeys::tags, R"({"customTags":{"id":"c1"}})", true);
        row("tags a text", StorageKeys::tags, R"({"customTags":"工作"})", true);
        row("messages an object", StorageKeys::chat, R"({"messages":{"0":{"role":"user"}}})", true);
        row("by period a list", StorageKeys::insight, R"({"byPeriod":[{"insight":"x"}]})", true);
        row("a switch as text", StorageKeys::settings,
            R"({"reminderEnabled":"yes","onboarded":true})", true);
        row("an hour written 7.0", StorageKeys::settings, R"({"reminderHour":7.0})", false);
        row("an unknown member of any kind", StorageKeys::tags, R"({"customTags":[],"x":{}})",
            false);
        row("mood entries a list", StorageKeys::mood,
            R"({"entries":[{"id":"a","entryDate":"2024-12-31","score":7}],"deletedDates":[]})",
            true);
    }
    void memberOfAnotherKind()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, state);
        QFETCH(bool, keptAside);
        MemoryStorage storage;
        storage.values.insert(key, envelope(state));
        if (keptAside)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Stored " + key + u" holds"));
        AnyStore any = makeStore(key, storage, m_clock, m_random);
        QTRY_VERIFY(any.store->hasHydrated());
        any.change();
        QCOMPARE(storage.keptAside.size(), keptAside ? 1 : 0);
        if (keptAside)
            QCOMPARE(storage.keptAside.first().second, envelope(state));
        any.change();
        QCOMPARE(storage.keptAside.size(), keptAside ? 1 : 0); // only before the first write
        if (auto *settings = qobject_cast<SettingsStore *>(any.store.get())) {
            QVERIFY(!settings->reminderEnabled() || !keptAside);
            QCOMPARE(settings->onboarded(), keptAside); // the rest of the state is taken
            if (!keptAside)
                QCOMPARE(settings->reminderHour(), 7);
        }
    }

    // An operation that runs before the stored text's own step: a small store applies the text
    // first, so the change lands on it; any store keeps the text aside when it cannot, and the
    // later step never applies old text over the change.
    void writeBeforeTheLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("keptAside");
        for (const auto &[key, text] : validFiles()) {
            QTest::addRow("%s", qPrintable(key)) << key << text << false;
            QTest::addRow("%s not JSON", qPrintable(key)) << key << text.left(20) << true;
        }
        QTest::newRow("mood") << StorageKeys::mood
                              << envelope(R"({"entries":{"2024-12-31":{"id":"a","entryDate":)"
                                          R"("2024-12-31","score":7,"note":"","tagIds":[],)"
                                          R"("createdAt":"x","updatedAt":"x"}},)"
                                          R"("deletedDates":[]})")
                              << true;
    }
    void writeBeforeTheLoad()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, text);
        QFETCH(bool, keptAside);
        MemoryStorage storage;
        storage.values.insert(key, text);
        AnyStore any = makeStore(key, storage, m_clock, m_random);
        any.change(); // before the step that applies the stored text
        QCOMPARE(storage.keptAside.size(), keptAside ? 1 : 0);
        if (keptAside)
            QCOMPARE(storage.keptAside.first().second, text);
        const QByteArray written = storage.values.value(key);
        if (!keptAside) {
            const QStringList stored = *stateMembers(text);
            for (const QString &name : stored)
                QVERIFY2(stateMembers(written)->contains(name), qPrintable(name));
        }
        QCoreApplication::processEvents();
        QCOMPARE(any.store->envelope(), written); // the step did not undo the change
        if (auto *mood = qobject_cast<MoodStore *>(any.store.get())) {
            QVERIFY(mood->hasHydrated());
            QCOMPARE(mood->entries().size(), 1);
        }
    }

    // A value there that cannot be read (no permission, a read error) is never replaced: the
    // store keeps its defaults for the run, and each save says why it failed.
    void valueThatCannotBeReadIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : {StorageKeys::mood, StorageKeys::tags, StorageKeys::settings,
                                   StorageKeys::insight, StorageKeys::chat})
            QTest::newRow(qPrintable(key)) << key;
    }
    void valueThatCannotBeReadIsNeverReplaced()
    {
        QFETCH(QString, key);
        MemoryStorage storage;
        storage.unreadable.insert(key, QStringLiteral("Permission denied"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(key + u" cannot be read \\(Permission denied\\)"));
        AnyStore any = makeStore(key, storage, m_clock, m_random);
        runLoadStep(*any.store);
        QVERIFY(!any.store->hasHydrated());
        any.change();
        QVERIFY(storage.writes.isEmpty());
        QVERIFY(storage.keptAside.isEmpty());
        QVERIFY(any.store->writeFailure());
        QVERIFY(any.store->writeFailure()->contains(u"Permission denied"));
    }

    void failedSaveSaysWhy()
    {
        MemoryStorage storage;
        AnyStore any = makeStore(StorageKeys::mood, storage, m_clock, m_random);
        QTRY_VERIFY(any.store->hasHydrated());
        QVERIFY(!any.store->writeFailure());
        storage.failWrites = true;
        any.change();
        QVERIFY(any.store->writeFailure());
        QVERIFY(any.store->writeFailure()->contains(storage.failReason));
        storage.failWrites = false;
        any.change();
        QVERIFY(!any.store->writeFailure());
    }

    void leadingFeffSurvives()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::tags,
                              envelope(R"({"customTags":[{"id":"\ufeffc1","name":")"
                                       "\xef\xbb\xbf"
                                       R"(工作"}]})"));
        storage.values.insert(StorageKeys::chat,
                              envelope(R"({"messages":[{"role":"user","content":"\ufeff在吗"}]})"));
        TagStore tags(storage, m_clock, m_random);
        ChatStore chat(storage);
        QTRY_VERIFY(tags.hasHydrated() && chat.hasHydrated());
        QCOMPARE(tags.customTags().first().id, u"\ufeffc1");
        QCOMPARE(tags.customTags().first().name, u"\ufeff工作");
        QCOMPARE(chat.messages().first().content, u"\ufeff在吗");
    }

    // Inputs that once crashed a start, kept as files: each store takes them as unreadable.
    void keptInputsLoad_data()
    {
        QTest::addColumn<QString>("file");
        const QDir fixtures(QStringLiteral(AURELO_TEST_DATA "/stores"));
        for (const QString &name : fixtures.entryList(QDir::Files))
            QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
    }
    void keptInputsLoad()
    {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray text = input.readAll();
        for (const auto &[key, valid] : validFiles()) {
            loadChangeAndCheck(key, text);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A file another editor saved with a byte-order mark is read by every store, the journal
    // too: its entries are there, and the first change keeps nothing aside.
    void byteOrderMarkIsRead()
    {
        QList<std::pair<QString, QByteArray>> files = validFiles();
        files.append({StorageKeys::mood,
                      envelope(R"({"entries":{"2024-12-31":{"id":"a","entryDate":"2024-12-31",)"
                               R"("score":7,"note":"","tagIds":[],"createdAt":"t","updatedAt":"t"}},)"
                               R"("deletedDates":[]})")});
        for (const auto &[key, valid] : files) {
            MemoryStorage storage;
            storage.values.insert(key, "\xEF\xBB\xBF" + valid);
            AnyStore any = makeStore(key, storage, m_clock, m_random);
            QCoreApplication::processEvents();
            if (auto *mood = qobject_cast<MoodStore *>(any.store.get()))
                QVERIFY2(!mood->entries().isEmpty(), qPrintable(key));
            any.change();
            QVERIFY2(storage.keptAside.isEmpty(), qPrintable(key));
        }
    }

    // A bounded fuzz run: mutations of a valid file of each store, from fixed seeds. No input
    // crashes a start, and nothing stored is lost without a copy kept aside.
    void mutatedFilesNeverLoseData()
    {
        // Thousands of kept-aside texts would each say so.
        QLoggingCategory::setFilterRules(QStringLiteral("aurelo.storage.warning=false"));
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        SeededRandom random(20250101);
        constexpr int kMutations = 3000;
        for (const auto &[key, valid] : validFiles()) {
            for (int i = 0; i < kMutations; ++i) {
                QByteArray text = mutate(valid, random);
                if (random.uniform() < 0.3)
                    text = mutate(text, random);
                loadChangeAndCheck(key, text);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // The same mutations through the JSON reader: it takes and refuses what the library parser
    // does, except text nested past the limit, which it alone refuses.
    void mutatedTextsReadAsTheLibraryDoes()
    {
        SeededRandom random(7);
        for (int i = 0; i < 4000; ++i) {
            const QByteArray text = mutate(validFiles().at(i % validFiles().size()).second, random);
            const OrderedJson read = parseJson(text);
            const OrderedJson library =
                OrderedJson::parse(text.cbegin(), text.cend(), nullptr, false);
            if (read.is_discarded() && !library.is_discarded()) {
                QVERIFY2(nesting(library) > kJsonNestingLimit,
                         text.toPercentEncoding().constData());
                continue;
            }
            QVERIFY2(read.is_discarded() == library.is_discarded(),
                     text.toPercentEncoding().constData());
            if (!read.is_discarded())
                QCOMPARE(dumpJson(read), dumpJson(library));
        }
    }

private:
    static size_t nesting(const OrderedJson &value)
    {
        size_t deepest = 0;
        std::vector<std::pair<const OrderedJson *, size_t>> open{{&value, 0}};
        while (!open.empty()) {
            const auto [at, depth] = open.back();
            open.pop_back();
            if (!at->is_structured())
                continue;
            deepest = std::max(deepest, depth + 1);
            for (const OrderedJson &item : *at)
                open.emplace_back(&item, depth + 1);
        }
        return deepest;
    }
};

QTEST_GUILESS_MAIN(TestStoreLoading)
#include "tst_storeloading.moc"
