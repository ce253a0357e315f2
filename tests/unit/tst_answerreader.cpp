// The answer reader against hostile bodies: the fixtures that once crashed the program, and a
// bounded run of mutated answers from fixed seeds.
#include "base/RandomSource.h"
#include "cloud/AnswerReader.h"
#include "storage/json/JsonParse.h"
#include "support/FakeService.h"
#include "support/Golden.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QtTest>

namespace {

const QByteArray kSeeds[] = {
    R"({"success":true,"data":{"entries":[{"entryDate":"2025-06-14","score":7,"note":"散步\n","tagNames":["运动","新名字"]},{"entryDate":"2025-06-01","score":10,"note":"","tagNames":[]}]}})",
    R"({"success":true,"data":{"messages":[{"role":"user","content":"在吗"},{"role":"assistant","content":"我在。\u4f60\u597d \ud83d\ude00"}]}})",
    R"({"success":false,"error":"登录已过期，请重新登录"})",
    R"({"success":true,"data":{"user":{"email":"mei@example.com","displayName":"小美"},"tokens":{"accessToken":"a-1","refreshToken":"r-1"}}})",
    R"({"success":true,"data":{"insight":"平稳","source":"ai","recordedDays":12,"x":[1.5e300,-0,18446744073709551615,-9223372036854775808,true,null]}})",
    R"([{"a":[[],{}]},"\\\"",12345678901234567890123])",
    R"({"error":{"code":[1,[2,[3]]]},"success":false})",
};

// Characters that make and break JSON structure.
constexpr char kAlphabet[] = "{}[]\",:\\0123456789.eE+-truefalsn \t\n\x01\x7f\xe4\xb8\xad\xff";

// Applies one to four random edits in a row, each to the result of the one before. It works on its
// own copy, so the seed stays as it was.
QByteArray mutated(QByteArray text, RandomSource &random)
{
    // Scales a draw to 0 .. n - 1 and relies on uniform() staying below 1. For n = 0 it yields 0,
    // which lets the steps below work on an empty text too.
    const auto below = [&random](qsizetype n) { return qsizetype(random.uniform() * double(n)); };
    // One less than the array's size, so the terminating NUL is not among the characters drawn.
    const auto character = [&] { return kAlphabet[below(sizeof kAlphabet - 1)]; };
    const int steps = 1 + int(below(4));
    for (int step = 0; step < steps; ++step) {
        // One past the last character is allowed, because an insertion may go at the end; the
        // replacement below has to pull the position back by one.
        const qsizetype at = below(text.size() + 1);
        switch (below(7)) {
        case 0: // a character replaced
            if (!text.isEmpty())
                text[std::min(at, text.size() - 1)] = character();
            break;
        case 1: text.insert(at, character()); break;
        // Takes out 0 to 15 bytes; QByteArray stops at the end of the text when fewer are left.
        case 2: text.remove(at, below(16)); break;
        case 3: // a piece repeated
            // mid() returns a copy, so the text can be inserted into itself.
            text.insert(at, text.mid(below(text.size()), below(32)));
            break;
        case 4: // a piece of another answer
        {
            const QByteArray &other = kSeeds[below(std::size(kSeeds))];
            text.insert(at, other.mid(below(other.size()), below(64)));
            break;
        }
        case 5: // a run of openings, now and then a very deep one
        {
            // About one run in twenty is 50,000 to 149,999 deep, enough to exhaust the stack of
            // recursive code; the others stay below 600.
            const qsizetype depth = random.uniform() < 0.05 ? 50000 + below(100000) : below(600);
            text.insert(at, QByteArray(depth, random.uniform() < 0.5 ? '[' : '{'));
            break;
        }
        case 6: // the whole wrapped in lists, closed or not
        {
            // Closing the lists, in about seven cases of ten, keeps a body valid that was valid
            // before, so nesting gets tried on readable answers as well.
            const qsizetype depth = below(400);
            text = QByteArray(depth, '[') + text +
                   (random.uniform() < 0.7 ? QByteArray(depth, ']') : QByteArray());
            break;
        }
        }
    }
    return text;
}

// What every outcome must satisfy, whatever the body was.
bool soundOutcome(int status, const QByteArray &body, QString &why)
{
    const ServiceResult result = AnswerReader::read(status, body);
    // The depth is asked for separately from read(), which turns the bound into a condition the
    // result can be held against.
    const bool tooDeep = AnswerReader::nestsDeeperThan(body, AnswerReader::kAnswerNestingLimit);
    // A body past the bound must give exactly the malformed failure with its own status, whether
    // that status is 200 or 500.
    if (tooDeep && !(!result.ok() && result.error() == ServiceError::malformedAnswer(status))) {
        why = QStringLiteral("an answer nested too deep was not refused");
        return false;
    }
    if (!result.ok()) {
        // Any other failure may carry any message, but the status must be the one that came in.
        if (result.error().status != status) {
            why = QStringLiteral("a failure with another status");
            return false;
        }
        return true;
    }
    if (status < 200 || status > 299) {
        why = QStringLiteral("a failing status succeeded");
        return false;
    }
    // A result can be written and read back as the same value: stores keep results so.
    if (result.value()) {
        // A success may also have no value, and then there is nothing to store. Otherwise writing
        // and parsing must give an equal value, odd numbers and characters included.
        const QByteArray text = dumpJson(*result.value());
        if (parseJson(text) != *result.value()) {
            why = QStringLiteral("a result that does not survive being stored");
            return false;
        }
    }
    return true;
}

} // namespace

// Three views of the reader: stored bodies with a known outcome, the untouched seeds, and random
// changes of those seeds. The middle one makes sure that the random run starts from answers that
// are read as intended.
class TestAnswerReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Bodies that crashed the program through recursive JSON code now fail as malformed.
    void crashingAnswersFailAsMalformed_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir(QStringLiteral(AURELO_TEST_DATA "/answers"));
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << u"answers/"_qs + name;
        // With an empty directory the loop adds no rows, and the test would pass without reading a
        // single body.
        QVERIFY(!dir.entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    }
    void crashingAnswersFailAsMalformed()
    {
        QFETCH(QString, file);
        const QByteArray body = testData(file);
        // The failure must be the same under success and error statuses, each time with the status
        // it came with.
        for (const int status : {200, 401, 500})
            QCOMPARE(AnswerReader::read(status, body).error(),
                     ServiceError::malformedAnswer(status));
    }

    void seedsAreReadAsBefore()
    {
        QCOMPARE(AnswerReader::read(200, kSeeds[0]).data()["entries"].size(), size_t(2));
        QCOMPARE(AnswerReader::read(401, kSeeds[2]).error(),
                 (ServiceError{QStringLiteral("登录已过期，请重新登录"), 401}));
        // An error that is not text becomes the message as compact JSON. The status stays 200,
        // because success is false in the body while the transport reported no failure.
        QCOMPARE(AnswerReader::read(200, kSeeds[6]).error(),
                 (ServiceError{QStringLiteral(R"({"code":[1,[2,[3]]]})"), 200}));
        // A list without any envelope is a result too, even with a number of 23 digits in it.
        QVERIFY(AnswerReader::read(200, kSeeds[5]).ok());
    }

    // A bounded fuzz run: fixed seeds, a fixed number of mutated answers each.
    void mutatedAnswers_data()
    {
        QTest::addColumn<quint64>("seed");
        for (const quint64 seed : {1u, 2u, 3u, 4u})
            QTest::newRow(qPrintable(QString::number(seed))) << quint64(seed);
    }
    void mutatedAnswers()
    {
        QFETCH(quint64, seed);
        SeededRandom random(seed);
        const int statuses[] = {200, 201, 204, 401, 404, 500};
        // Four seeds with 40,000 rounds each make 160,000 bodies. A row draws everything from its
        // own generator, so it does not depend on the rows before it.
        for (int round = 0; round < 40000; ++round) {
            const QByteArray &start = kSeeds[qsizetype(random.uniform() * std::size(kSeeds))];
            const QByteArray body = mutated(start, random);
            const int status = statuses[qsizetype(random.uniform() * std::size(statuses))];
            QString why;
            if (!soundOutcome(status, body, why)) {
                // Kept, to become a fixture under tests/data/answers.
                QDir().mkpath(QStringLiteral(AURELO_TEST_OUTPUT));
                // The name holds only the seed, so a later failure of the same seed overwrites the
                // file.
                QFile kept(QStringLiteral(AURELO_TEST_OUTPUT "/answer-fuzz-%1.json").arg(seed));
                if (kept.open(QIODevice::WriteOnly))
                    kept.write(body);
                // Ends the row at its first failure, so the body kept above is the one this
                // message speaks of.
                QFAIL(qPrintable(why + u" (round "_qs + QString::number(round) + u')'));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestAnswerReader)
#include "tst_answerreader.moc"
