#include "journal/JsonStore.h"
#include "journal/MoodStateCodec.h"
#include "support/TestSetup.h"

#include <QTest>

using MoodStateCodec::Outcome;

namespace {

const QByteArray kCompact =
    R"({"state":{"entries":{"2025-01-02":{"id":"b","entryDate":"2025-01-02","score":9,)"
    R"("note":"升职了","tagIds":["p_work","c_1"],"createdAt":"t1","updatedAt":"t2"},)"
    R"("2024-12-30":{"id":"a","entryDate":"2024-12-30","score":-3,"note":"","tagIds":[],)"
    R"("createdAt":"t0","updatedAt":"t0"}},"deletedDates":["2024-12-31"]},"version":0})";

QByteArray pretty(const QByteArray &compact)
{
    return QByteArray::fromStdString(OrderedJson::parse(compact.toStdString()).dump(2, ' ', false));
}

QByteArray written(const MoodStateCodec::Envelope &envelope)
{
    MoodState state;
    state.entries = *envelope.state.entries;
    state.deletedDates = envelope.state.deletedDates.value_or(QStringList());
    state.extras = envelope.state.extras;
    return "{\"state\":" + MoodStateCodec::writeState(state) + ",\"version\":0}";
}

} // namespace

// A file this program wrote is read straight from its bytes; any other form of the same JSON,
// and every damaged one, must read exactly as the general reader reads it.
class TestMoodStateCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void compactTextRoundTrips()
    {
        const auto envelope = MoodStateCodec::read(kCompact);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        const MoodJournal &journal = *envelope.state.entries;
        QCOMPARE(journal.size(), 2);
        const MoodEntry &first = journal.entries().front();
        QCOMPARE(first.note(), QStringLiteral("升职了"));
        QCOMPARE(first.tagIds(), QStringList({QStringLiteral("p_work"), QStringLiteral("c_1")}));
        QCOMPARE(first.dateNumber(), 20250102);
        QCOMPARE(journal.entries().back().score(), -3);
        QCOMPARE(written(envelope), kCompact);
    }

    void otherFormsReadTheSame_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("indented") << pretty(kCompact);
        QByteArray escaped = kCompact;
        escaped.replace("升职了", "\\u5347职了");
        QTest::newRow("escaped note") << escaped;
        QByteArray reordered = kCompact;
        reordered.replace(R"({"state":)", R"({"version":0,"state":)")
            .replace(R"(,"version":0})", "}");
        QTest::newRow("version first") << reordered;
    }
    void otherFormsReadTheSame()
    {
        QFETCH(QByteArray, text);
        const auto envelope = MoodStateCodec::read(text);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        QCOMPARE(written(envelope), kCompact);
    }

    void damagedTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Outcome>("outcome");
        QByteArray control = kCompact;
        control.replace("升职了", "升\x01了");
        QTest::newRow("raw control character") << control << Outcome::Invalid;
        QByteArray badUtf8 = kCompact;
        badUtf8.replace("升职了", "\xe5\x8d");
        QTest::newRow("broken UTF-8") << badUtf8 << Outcome::Invalid;
        QTest::newRow("cut short") << kCompact.first(kCompact.size() - 1) << Outcome::Invalid;
        QByteArray leadingZero = kCompact;
        leadingZero.replace(R"("score":9)", R"("score":09)");
        QTest::newRow("leading zero") << leadingZero << Outcome::Invalid;
        QByteArray otherVersion = kCompact;
        otherVersion.replace(R"("version":0)", R"("version":2)");
        QTest::newRow("other version") << otherVersion << Outcome::OtherVersion;
    }
    void damagedTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(Outcome, outcome);
        QCOMPARE(MoodStateCodec::read(text).outcome, outcome);
    }

    void laterDuplicateWinsInTheFirstPlace()
    {
        QByteArray twice = kCompact;
        twice.replace(R"("2024-12-30":{"id":"a","entryDate":"2024-12-30","score":-3)",
                      R"("2025-01-02":{"id":"c","entryDate":"2025-01-02","score":4)");
        const auto envelope = MoodStateCodec::read(twice);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        QCOMPARE(envelope.state.entries->size(), 1);
        QCOMPARE(envelope.state.entries->entries().front().id(), QStringLiteral("c"));

        QByteArray twoStates = kCompact;
        twoStates.replace(R"(,"version":0})", R"(,"state":{"entries":{}},"version":0})");
        const auto second = MoodStateCodec::read(twoStates);
        QCOMPARE(second.outcome, Outcome::Parsed);
        QVERIFY(second.state.entries->isEmpty()); // the later state is the one taken
        QVERIFY(!second.state.deletedDates);
    }
};

QTEST_GUILESS_MAIN(TestMoodStateCodec)
#include "tst_moodstatecodec.moc"
