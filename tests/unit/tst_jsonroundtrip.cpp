/*
 * Checks the JSON writers and readers against each other on random input: what is written must be
 * valid JSON, read back equal and, where it is written again, give the same bytes. Draws makes the
 * input, building texts from characters, and values and journals from texts and numbers. Each test
 * creates its own Draws with its own seed, so the tests do not influence one another. Within a
 * test the draws form one sequence, so adding or moving a draw changes the cases after it.
 */
#include "base/RandomSource.h"
#include "journal/codec/MoodStateCodec.h"
#include "storage/JsonStore.h"
#include "storage/json/JsonCursor.h"
#include "storage/json/JsonParse.h"
#include "storage/json/JsonText.h"
#include "support/TestSetup.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Draws from a fixed seed, so a failing case is the same case on every run.
class Draws
{
public:
    explicit Draws(quint64 seed)
        : m_random(seed)
    { }

    // Gives 0 to n - 1; the min holds that upper end even if the product should reach n. `n` must
    // be at least 1, as 0 would give -1.
    int below(int n) { return std::min(n - 1, int(m_random.uniform() * n)); }
    bool chance(double p) { return m_random.uniform() < p; }
    // Joins four 16-bit draws, the first ending up in the highest bits, because below() works in
    // int and cannot give 64 bits at once.
    quint64 bits()
    {
        quint64 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 16) | quint64(below(1 << 16));
        return value;
    }

    // A Unicode scalar value: ASCII, the characters JSON escapes, and every plane.
    char32_t character()
    {
        static constexpr char32_t kAwkward[] = {u'"',   u'\\',  u'/',    0x7f,    0xa0,
                                                0x3000, 0x2028, 0x2029,  0xfeff,  0xfffd,
                                                0xfffe, 0xffff, 0x10000, 0x1f600, 0x10ffff};
        // Of six equal chances, one goes to control characters, one to the awkward list, two to
        // printable ASCII from 0x20 to 0x7e and two to any plane, so that characters needing
        // escapes turn up often.
        switch (below(6)) {
        case 0: return char32_t(below(0x20)); // control characters
        case 1: return kAwkward[below(std::size(kAwkward))];
        case 2:
        case 3: return char32_t(0x20 + below(0x5f));
        default: {
            const int plane = below(17);
            char32_t c = char32_t(plane << 16) + char32_t(below(0x10000));
            // Moves the surrogate range down onto 0xd000 to 0xd7ff: 0xd83d becomes 0xd03d. Half a
            // pair has no UTF-8 form, so a text holding one could not come back unchanged.
            if (c >= 0xd800 && c <= 0xdfff)
                c -= 0x800; // surrogates are not characters
            return c;
        }
        }
    }
    QString text(int maxLength)
    {
        QString out;
        // Counts characters, not QChars: one beyond the first plane adds two units, so the text
        // can be longer than maxLength. Zero is possible and gives an empty text.
        const int length = below(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            const char32_t c = character();
            out += QStringView(QChar::fromUcs4(c));
        }
        return out;
    }

    double number()
    {
        // Mixes plain fractions, magnitudes from tiny to huge, negative zero, the smallest
        // positive double and the largest of either sign. Each is finite, since JSON has no form
        // for infinity or NaN.
        switch (below(5)) {
        case 0: return double(below(2001) - 1000) / double(1 + below(64));
        case 1: return std::ldexp(m_random.uniform() - 0.5, below(2000) - 1000);
        case 2: return -0.0;
        case 3: return std::numeric_limits<double>::denorm_min();
        default: return (chance(0.5) ? -1 : 1) * std::numeric_limits<double>::max();
        }
    }

    OrderedJson value(int depth)
    {
        // At depth 0 the draw stops at 6, which leaves out lists and objects and so ends the
        // recursion.
        const int kinds = depth > 0 ? 9 : 7;
        switch (below(kinds)) {
        case 0: return nullptr;
        case 1: return chance(0.5);
        case 2: return std::int64_t(bits()); // negative half the time
        case 3: return bits();
        case 4: return number();
        case 5: return std::int64_t(below(200) - 100);
        case 6: return toJson(text(12));
        case 7: {
            OrderedJson list = OrderedJson::array();
            for (int n = below(5); n > 0; --n)
                list.push_back(value(depth - 1));
            return list;
        }
        default: {
            OrderedJson object = OrderedJson::object();
            // A key drawn twice overwrites its first value, so an object may have fewer members
            // than draws but never a repeated key, which could not come back as written.
            for (int n = below(5); n > 0; --n)
                object[toJson(text(6))] = value(depth - 1);
            return object;
        }
        }
    }

    QString dateKey()
    {
        // Adds 0 to 365 days to the first of January of 1990 to 2049; in a common year 365 reaches
        // the next New Year, so the latest date is 2050-01-01.
        return QDate(1990 + below(60), 1, 1).addDays(below(366)).toString(Qt::ISODate);
    }
    QString timestamp()
    {
        const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        // The span is ten years of 365 days in milliseconds, 315360000000, too large for a 32-bit
        // int; the ULL on the first factor makes the whole product 64-bit.
        return start.addMSecs(qint64(bits() % (10ULL * 365 * 86400 * 1000)))
            .toString(Qt::ISODateWithMs);
    }

    MoodState journal()
    {
        MoodState state;
        for (int n = below(12); n > 0; --n) {
            const QString date = dateKey();
            QStringList tags;
            for (int t = below(4); t > 0; --t)
                tags.append(chance(0.5) ? u"p_" + text(4) : text(8));
            state.entries.put(date, MoodEntry(text(10), date, 1 + below(10), text(40), tags,
                                              timestamp(), timestamp()));
        }
        for (int n = below(4); n > 0; --n) {
            const QString date = dateKey();
            // Keeps each date once in deletedDates. The same date may still have an entry, as the
            // two are drawn independently.
            if (state.deletedDates.contains(date))
                continue;
            state.deletedDates.append(date);
            // Leaves about half of the deletions without a time, so the codec also meets dates
            // that deletedAt does not list.
            if (chance(0.5))
                state.deletedAt.insert(date, timestamp());
        }
        return state;
    }

private:
    SeededRandom m_random;
};

// Wraps the written state in the outer object that MoodStateCodec::read expects.
QByteArray envelopeOf(const MoodState &state)
{
    return "{\"state\":" + MoodStateCodec::writeState(state) + ",\"version\":0}";
}

} // namespace

class TestJsonRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void textsComeBackAsWritten()
    {
        Draws draws(20250305);
        for (int i = 0; i < 3000; ++i) {
            const QString text = draws.text(24);
            QByteArray written;
            JsonText::appendString(written, text);
            const QByteArray utf8 = text.toUtf8();
            QByteArray fromUtf8;
            // The same text through the UTF-8 overload; both inputs must be escaped alike.
            JsonText::appendString(fromUtf8, QByteArrayView(utf8));
            QCOMPARE(fromUtf8, written);
            // The fast writer and the general one agree to the byte.
            QCOMPARE(written, dumpJson(OrderedJson(toJson(text))));

            QVERIFY2(JsonCursor::isJson(written), written.constData());
            const OrderedJson parsed = parseJson(written);
            QVERIFY2(parsed.is_string(), written.constData());
            QCOMPARE(fromJson(parsed), text);

            QByteArray scratch;
            bool replaced = false;
            // The result is a view, so `written` and `scratch` have to outlive the comparison
            // below.
            const QByteArrayView decoded =
                JsonValue::decodeString(JsonValue::stringContent(written), scratch, replaced);
            QCOMPARE(decoded, QByteArrayView(utf8));
            // text() never draws half a surrogate pair, so there is nothing here that would need
            // replacing.
            QVERIFY(!replaced);
        }
    }

    void listsOfTextsComeBackAsWritten()
    {
        Draws draws(7);
        for (int i = 0; i < 500; ++i) {
            QStringList texts;
            // Zero to four texts, so the empty list is covered as well.
            for (int n = draws.below(5); n > 0; --n)
                texts.append(draws.text(10));
            QByteArray written;
            JsonText::appendStringList(written, texts);
            const OrderedJson parsed = parseJson(written);
            QVERIFY2(parsed.is_array(), written.constData());
            QStringList back;
            for (const OrderedJson &item : parsed)
                back.append(fromJson(item));
            QCOMPARE(back, texts);
        }
    }

    void valuesComeBackAsWritten()
    {
        Draws draws(42);
        for (int i = 0; i < 2000; ++i) {
            const OrderedJson value = draws.value(4);
            const QByteArray written = dumpJson(value);
            QVERIFY2(JsonCursor::isJson(written), written.constData());
            const OrderedJson parsed = parseJson(written);
            QVERIFY2(!parsed.is_discarded(), written.constData());
            // Equality takes -0.0 and 0.0 for the same number, and number() draws -0.0; the
            // comparison of the written text that follows is the stricter one.
            QVERIFY2(parsed == value, written.constData());
            // Same types too: an integer stays an integer, 5.0 stays a fraction.
            QCOMPARE(dumpJson(parsed), written);

            // Indented by two spaces, with characters beyond ASCII left raw. Compacting must
            // remove that white space but keep the spaces inside texts, or the bytes would differ
            // from `written`.
            const QByteArray spaced = QByteArray::fromStdString(value.dump(2, ' ', false));
            QVERIFY2(parseJson(spaced) == value, spaced.constData());
            QCOMPARE(JsonValue::compact(spaced), written);
        }
    }

    void journalsComeBackAsWritten()
    {
        Draws draws(1729);
        for (int i = 0; i < 400; ++i) {
            const MoodState state = draws.journal();
            const QByteArray written = envelopeOf(state);
            QVERIFY2(JsonCursor::isJson(written), written.constData());
            const MoodStateCodec::Envelope read = MoodStateCodec::read(written);
            QCOMPARE(int(read.outcome), int(MoodStateCodec::Outcome::Parsed));
            QVERIFY(read.state.entries.has_value());
            QVERIFY2(*read.state.entries == state.entries, written.constData());
            // The lists read are optional; one that is absent counts as empty, which is what an
            // empty drawn list must compare equal to.
            QCOMPARE(read.state.deletedDates.value_or(QStringList()), state.deletedDates);
            QCOMPARE(read.state.deletedAt.value_or(QHash<QString, QString>()), state.deletedAt);
            // The codec wrote this envelope itself, so reading it must leave no unknown members
            // over.
            QVERIFY(!read.state.entriesVerbatim);
            QVERIFY(read.state.extras.empty());

            for (qsizetype e = 0; e < state.entries.size(); ++e) {
                const MoodEntry &entry = state.entries.entries()[size_t(e)];
                // Looks each entry up by date and compares its fields singly, so the lookup is
                // tested along with the contents and a failure names the field.
                const MoodEntry *back = read.state.entries->find(entry.entryDate());
                QVERIFY(back);
                QCOMPARE(back->note(), entry.note());
                QCOMPARE(back->tagIds(), entry.tagIds());
                QCOMPARE(back->id(), entry.id());
            }

            // Builds a fresh state from what was read and writes it again; equal bytes show that
            // nothing the writer puts out was lost or reordered on the way.
            MoodState again;
            again.entries = *read.state.entries;
            again.deletedDates = read.state.deletedDates.value_or(QStringList());
            again.deletedAt = read.state.deletedAt.value_or(QHash<QString, QString>());
            QCOMPARE(envelopeOf(again), written);
        }
    }
};

QTEST_GUILESS_MAIN(TestJsonRoundTrip)
#include "tst_jsonroundtrip.moc"
