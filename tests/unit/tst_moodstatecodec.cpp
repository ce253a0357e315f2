/*
 * Reads stored journals with MoodStateCodec::read and checks the outcome, the values and, through
 * written(), the bytes that come out when the state is stored again. Most texts are made from
 * kCompact by replacing a piece of it, and spaced() gives the same JSON in a form that the general
 * reader has to take. Tests that try both forms hold the two readers to the same result. Damage
 * must be refused, while odd but valid JSON must be read without losing what was stored.
 */
#include "storage/json/JsonCursor.h"
#include "storage/JsonStore.h"
#include "journal/codec/MoodStateCodec.h"
#include "support/StoredEnvelope.h"
#include "support/TestSetup.h"

#include <QHash>
#include <QTest>

using MoodStateCodec::Outcome;

namespace {

// Exactly the form the program writes: no white space, and the later day first. One entry has a
// score, a note and two tags; the other has a negative score, an empty note and no tags. The tests
// find their places in it by literal match, and a replace() that matches nothing leaves the text
// as it was, so a change here means checking those patterns too.
const QByteArray kCompact =
    R"({"state":{"entries":{"2025-01-02":{"id":"b","entryDate":"2025-01-02","score":9,)"
    R"("note":"升职了","tagIds":["p_work","c_1"],"createdAt":"t1","updatedAt":"t2"},)"
    R"("2024-12-30":{"id":"a","entryDate":"2024-12-30","score":-3,"note":"","tagIds":[],)"
    R"("createdAt":"t0","updatedAt":"t0"}},"deletedDates":["2024-12-31"]},"version":0})";

// OrderedJson keeps the members in their order, and the last argument leaves the Chinese note
// unescaped, so nothing but white space differs from the compact text.
QByteArray pretty(const QByteArray &compact)
{
    return QByteArray::fromStdString(OrderedJson::parse(compact.toStdString()).dump(2, ' ', false));
}

// Stores again what was read. The envelope must have entries, as they are taken without a check.
// Verbatim parts and extras are carried over because they hold what the reader kept as stored;
// deletedAt is not, and none of the texts here has one.
QByteArray written(const MoodStateCodec::Envelope &envelope)
{
    MoodState state;
    state.entries = *envelope.state.entries;
    state.entriesVerbatim = envelope.state.entriesVerbatim;
    state.deletedDates = envelope.state.deletedDates.value_or(QStringList());
    state.deletedDatesVerbatim = envelope.state.deletedDatesVerbatim;
    state.extras = envelope.state.extras;
    return storedEnvelopeOf(state);
}

// kCompact with the first entry's `member` (and what follows up to the next member) replaced.
QByteArray withFirst(const char *member, const QByteArray &value)
{
    QByteArray text = kCompact;
    // With its quotes and colon the name cannot match a value. The first match lies in the entry
    // for 2025-01-02; the member must exist, or the position would mean nothing.
    const QByteArray name = QByteArray("\"") + member + "\":";
    const qsizetype at = text.indexOf(name) + name.size();
    // For "score", both positions start at the 9 and the end moves one byte on to the comma. For
    // "tagIds", the end starts behind the bracket, so the commas inside the list do not stop it.
    qsizetype end = text[at] == '[' ? text.indexOf(']', at) + 1 : at; // no list here nests
    // A text is jumped over whole, so a comma or brace inside it would not end the value. Escaped
    // quotes are not looked for, as kCompact has none.
    while (text[end] != ',' && text[end] != '}')
        end = text[end] == '"' ? text.indexOf('"', end + 1) + 1 : end + 1;
    return text.replace(at, end - at, value);
}

// The same text with white space after every colon and comma outside texts: the general reader's.
QByteArray spaced(const QByteArray &compact)
{
    QByteArray out;
    bool inText = false;
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        out.append(c);
        // The byte after a backslash is copied along with it, so that an escaped quote does not
        // count as the end of the text.
        if (c == '\\' && inText) {
            out.append(compact[++i]);
            continue;
        }
        // White space inside a text would change its value, so it goes in only outside: "score":9
        // gets a space, a newline and a space before the 9.
        if (c == '"')
            inText = !inText;
        else if (!inText && (c == ':' || c == ','))
            out.append(" \n ");
    }
    return out;
}

// Refers into the envelope's journal, so the envelope must outlive the use of it, and there must
// be at least one entry.
const MoodEntry &firstEntry(const MoodStateCodec::Envelope &envelope)
{
    return envelope.state.entries->entries().front();
}

// U+FEFF, which is the bytes EF BB BF in UTF-8.
const QString kBom = QStringLiteral("\ufeff");

// Each member of an entry as read, as text; tags joined with '|'.
QHash<QByteArray, QString> fieldsOf(const MoodEntry &entry)
{
    // The score becomes text as well, so that a single QString column can hold the expected value
    // of whichever member a row names.
    return {{"id", entry.id()},
            {"entryDate", entry.entryDate()},
            {"score", QString::number(entry.score())},
            {"note", entry.note()},
            {"tagIds", entry.tagIds().join(u'|')},
            {"createdAt", entry.createdAt()},
            {"updatedAt", entry.updatedAt()}};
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
        // The date as one number, year first: 2025-01-02 gives 20250102.
        QCOMPARE(first.dateNumber(), 20250102);
        QCOMPARE(journal.entries().back().score(), -3);
        QCOMPARE(written(envelope), kCompact);
    }

    void otherFormsReadTheSame_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("indented") << pretty(kCompact);
        // One character of the note is escaped and the other two stay as UTF-8, so a single text
        // mixes both forms.
        QByteArray escaped = kCompact;
        escaped.replace("升职了", "\\u5347职了");
        QTest::newRow("escaped note") << escaped;
        QByteArray reordered = kCompact;
        // The first replacement adds the version in front and the second takes away the one at the
        // end, so it is still given once.
        reordered.replace(R"({"state":)", R"({"version":0,"state":)")
            .replace(R"(,"version":0})", "}");
        QTest::newRow("version first") << reordered;
        // As another editor saves it; the other stores read such a file too.
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + kCompact;
        QTest::newRow("byte-order mark, indented") << "\xEF\xBB\xBF" + pretty(kCompact);
    }
    void otherFormsReadTheSame()
    {
        QFETCH(QByteArray, text);
        const auto envelope = MoodStateCodec::read(text);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        // The same bytes are expected for each row: the indentation, the order of the outer
        // members, the byte-order mark and the escape are not carried into what is written.
        QCOMPARE(written(envelope), kCompact);
    }

    void damagedTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Outcome>("outcome");
        // JSON allows a control character in a text only as an escape.
        QByteArray control = kCompact;
        control.replace("升职了", "升\x01了");
        QTest::newRow("raw control character") << control << Outcome::Invalid;
        QByteArray badUtf8 = kCompact;
        // The first two of the three bytes of 升, followed directly by the closing quote.
        badUtf8.replace("升职了", "\xe5\x8d");
        QTest::newRow("broken UTF-8") << badUtf8 << Outcome::Invalid;
        // Only the last brace is missing; everything before it is whole.
        QTest::newRow("cut short") << kCompact.first(kCompact.size() - 1) << Outcome::Invalid;
        QByteArray leadingZero = kCompact;
        leadingZero.replace(R"("score":9)", R"("score":09)");
        QTest::newRow("leading zero") << leadingZero << Outcome::Invalid;
        QByteArray otherVersion = kCompact;
        // Sound JSON with a version other than 0 has an outcome of its own, so that it can be told
        // from damage.
        otherVersion.replace(R"("version":0)", R"("version":2)");
        QTest::newRow("other version") << otherVersion << Outcome::OtherVersion;
    }
    void damagedTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(Outcome, outcome);
        QCOMPARE(MoodStateCodec::read(text).outcome, outcome);
    }

    // What counts is the value, not the notation: 70e-1 is 7 and -3.00 is -3. A number that is not
    // whole or does not fit reads as 0, and the entry is kept.
    void wholeScoresReadAsIntegers_data()
    {
        QTest::addColumn<QByteArray>("score");
        QTest::addColumn<int>("read");
        QTest::newRow("7.0") << QByteArray("7.0") << 7;
        QTest::newRow("7E0") << QByteArray("7E0") << 7;
        QTest::newRow("7e+0") << QByteArray("7e+0") << 7;
        QTest::newRow("70e-1") << QByteArray("70e-1") << 7;
        QTest::newRow("0.7E1") << QByteArray("0.7E1") << 7;
        QTest::newRow("-3.00") << QByteArray("-3.00") << -3;
        QTest::newRow("-0") << QByteArray("-0") << 0;
        QTest::newRow("7.5, not whole") << QByteArray("7.5") << 0;
        QTest::newRow("1e30, beyond int") << QByteArray("1e30") << 0;
        // One more than the largest signed 64-bit integer.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << 0;
        // Valid JSON, though no double can hold it: the journal must still be read.
        QTest::newRow("1e400, beyond double") << QByteArray("1e400") << 0;
    }
    void wholeScoresReadAsIntegers()
    {
        QFETCH(QByteArray, score);
        QFETCH(int, read);
        const QByteArray text = withFirst("score", score);
        // The first form is compact and the second has white space, so both ways of reading are
        // held to the same result.
        for (const QByteArray &form : {text, spaced(text)}) {
            const auto envelope = MoodStateCodec::read(form);
            QCOMPARE(envelope.outcome, Outcome::Parsed);
            QCOMPARE(envelope.state.entries->size(), 2);
            QCOMPARE(firstEntry(envelope).score(), read);
            QCOMPARE(firstEntry(envelope).note(), QStringLiteral("升职了"));
            // The stored text stays as it was.
            QVERIFY(firstEntry(envelope).json().contains(QByteArray("\"score\":" + score + ",")));
            // An entry keeps its stored text: 7.0 reads as 7 and is written as 7.0 again. The
            // spaced form also comes out as the compact text, so the white space is not kept.
            QCOMPARE(written(envelope), text);
        }
    }

    void aKeyWithALeadingByteOrderMarkIsADifferentKey_data()
    {
        QTest::addColumn<QByteArray>("key");
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // 2025 would become part of the last byte.
        QTest::newRow("as itself") << QByteArray("\xef\xbb\xbf"
                                                 "2025-01-02");
        QTest::newRow("escaped") << QByteArray(R"(\ufeff2025-01-02)");
    }
    void aKeyWithALeadingByteOrderMarkIsADifferentKey()
    {
        QFETCH(QByteArray, key);
        // Its entryDate is the plain date, the same as in the entry after it. Just the key carries
        // the mark.
        const QByteArray entry = R"({"id":"z","entryDate":"2025-01-02","score":3,"note":"",)"
                                 R"("tagIds":[],"createdAt":"t","updatedAt":"t"})";
        QByteArray text = kCompact;
        // Puts the new entry in front, so that two keys differ by nothing but the mark. A reader
        // that dropped the mark would merge them and find two entries in place of three.
        text.replace(R"({"2025-01-02":)",
                     QByteArray("{\"" + key + "\":" + entry + ",\"2025-01-02\":"));
        const auto envelope = MoodStateCodec::read(text);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        const MoodJournal &journal = *envelope.state.entries;
        QCOMPARE(journal.size(), 3);
        const QString marked = kBom + u"2025-01-02";
        QCOMPARE(journal.keyAt(0), marked);
        QCOMPARE(journal.find(marked)->id(), QStringLiteral("z"));
        QCOMPARE(journal.find(u"2025-01-02")->id(), QStringLiteral("b"));
        // The mark is written as plain UTF-8 even if it was read as an escape. For the row that
        // has it as itself, the replacement finds nothing and the text must come back unchanged.
        QByteArray stored = text;
        stored.replace(R"(\ufeff)", "\xef\xbb\xbf");
        QCOMPARE(written(envelope), stored);
    }

    void aTextWithALeadingByteOrderMarkKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QByteArray>("value");
        for (const char *member : {"id", "note", "tagIds", "createdAt", "updatedAt"}) {
            const bool list = QByteArrayView(member) == "tagIds";
            // In the list the mark begins the second tag, so each item is tested as a text of its
            // own.
            const QByteArray text = list ? "[\"p_work\",\"\xef\xbb\xbfx\"]" : "\"\xef\xbb\xbfx\"";
            QTest::newRow(member) << QByteArray(member) << text;
            QTest::addRow("%s, escaped", member)
                << QByteArray(member)
                << QByteArray(list ? R"(["p_work","\ufeffx"])" : R"("\ufeffx")");
        }
    }
    void aTextWithALeadingByteOrderMarkKeepsIt()
    {
        QFETCH(QByteArray, member);
        QFETCH(QByteArray, value);
        const QByteArray text = withFirst(member.constData(), value);
        const auto envelope = MoodStateCodec::read(text);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        const QString read = fieldsOf(firstEntry(envelope)).value(member);
        // A decoder that takes leading EF BB BF for a byte-order mark would return a plain "x".
        QCOMPARE(read,
                 member == "tagIds" ? QString(u"p_work|" + kBom + u"x") : QString(kBom + u"x"));
        QByteArray stored = text;
        // As with the keys, an escaped mark is stored as its three bytes.
        stored.replace(R"(\ufeff)", "\xef\xbb\xbf");
        QCOMPARE(written(envelope), stored);
        // Read again from what was written: the compact reader keeps it too.
        QCOMPARE(fieldsOf(firstEntry(MoodStateCodec::read(stored))).value(member), read);
    }

    // The first value is the one kCompact already has; each row adds another at the end of the
    // same entry.
    void aMemberGivenTwiceInAnEntryTakesTheLast_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QString>("read");
        QTest::newRow("id") << QByteArray("id") << QByteArray(R"("c")") << QStringLiteral("c");
        QTest::newRow("entryDate") << QByteArray("entryDate") << QByteArray(R"("2025-01-03")")
                                   << QStringLiteral("2025-01-03");
        QTest::newRow("score") << QByteArray("score") << QByteArray("4") << QStringLiteral("4");
        QTest::newRow("note") << QByteArray("note") << QByteArray(R"("后来")")
                              << QStringLiteral("后来");
        // A later value of the wrong type does not bring the earlier one back: the note reads as
        // empty and not as 升职了.
        QTest::newRow("note, later not a text")
            << QByteArray("note") << QByteArray("5") << QString();
        QTest::newRow("tagIds") << QByteArray("tagIds") << QByteArray(R"(["p_sleep"])")
                                << QStringLiteral("p_sleep");
        // Here null takes the place of two tags, and the empty list joins to an empty text.
        QTest::newRow("tagIds, later not a list")
            << QByteArray("tagIds") << QByteArray("null") << QString();
        QTest::newRow("createdAt")
            << QByteArray("createdAt") << QByteArray(R"("t5")") << QStringLiteral("t5");
        QTest::newRow("updatedAt")
            << QByteArray("updatedAt") << QByteArray(R"("t6")") << QStringLiteral("t6");
    }
    void aMemberGivenTwiceInAnEntryTakesTheLast()
    {
        QFETCH(QByteArray, member);
        QFETCH(QByteArray, later);
        QFETCH(QString, read);
        QByteArray text = kCompact;
        // "t2" occurs in the first entry alone, so the second stays untouched. For the score, the
        // entry then ends in "updatedAt":"t2","score":4}.
        text.replace(R"("updatedAt":"t2"})",
                     QByteArray(R"("updatedAt":"t2",)" + ('"' + member) + "\":" + later + "}"));
        const auto envelope = MoodStateCodec::read(text);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        QCOMPARE(fieldsOf(firstEntry(envelope)).value(member), read);
        QCOMPARE(written(envelope), text); // kept as stored
    }

    void aLoneSurrogateHalfReadsAsReplacement_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<QString>("read");
        // The raw literal keeps the backslash, so the reader is given the six characters of the
        // escape.
        QTest::newRow("high alone") << QByteArray(R"(\ud800)") << QStringLiteral("\ufffd");
        QTest::newRow("low alone") << QByteArray(R"(a\udc00b)") << QStringLiteral("a\ufffdb");
        QTest::newRow("two highs")
            << QByteArray(R"(\uD800\uD800)") << QStringLiteral("\ufffd\ufffd");
        QTest::newRow("high, then a letter")
            << QByteArray(R"(\ud800\u0041)") << QStringLiteral("\ufffdA");
        // Both halves are there but in the wrong order, so they make no pair and each is replaced.
        QTest::newRow("low before high")
            << QByteArray(R"(\ude00\ud83d)") << QStringLiteral("\ufffd\ufffd");
        // The first two halves pair up as 😀, and only the third is left alone.
        QTest::newRow("a pair, then a high")
            << QByteArray(R"(\ud83d\ude00\ud83d)") << QStringLiteral("😀\ufffd");
        // An escaped backslash followed by the plain letters ud800: there is no surrogate half
        // here and nothing to replace.
        QTest::newRow("an escaped backslash")
            << QByteArray(R"(\\ud800)") << QStringLiteral("\\ud800");
    }
    void aLoneSurrogateHalfReadsAsReplacement()
    {
        QFETCH(QByteArray, note);
        QFETCH(QString, read);
        const QByteArray text = withFirst("note", '"' + note + '"');
        for (const QByteArray &form : {text, spaced(text)}) {
            const auto envelope = MoodStateCodec::read(form);
            QCOMPARE(envelope.outcome, Outcome::Parsed);
            QCOMPARE(envelope.state.entries->size(), 2);
            QCOMPARE(firstEntry(envelope).note(), read);
            // The damage stays within the note: the score and both tags of the same entry must
            // still be read.
            QCOMPARE(firstEntry(envelope).score(), 9);
            QCOMPARE(firstEntry(envelope).tagIds().size(), 2);
            if (read.contains(u'\ufffd')) // stored as it was until the day is saved again
                QCOMPARE(written(envelope), text);
        }
    }

    void numbersBeyondTheParserAreKept_data()
    {
        // 1e400 and 2e308 are too large for a double, and the long integers do not fit in 64 bits.
        // Passing them through a number type would fail or lose digits, so they have to be kept as
        // text.
        QTest::addColumn<QByteArray>("text");
        QByteArray extra = kCompact;
        // Placed after deletedDates but before the brace that closes the state, so it is an
        // unknown member of the state itself.
        extra.replace(R"(["2024-12-31"]})", R"(["2024-12-31"],"x":1e400})");
        QTest::newRow("in a member of the state") << extra;
        QByteArray nested = kCompact;
        nested.replace(R"(["2024-12-31"]})",
                       R"(["2024-12-31"],"x":{"a":[-1E+999,123456789012345678901234567890]}})");
        QTest::newRow("nested in a member of the state") << nested;
        QByteArray inEntry = kCompact;
        inEntry.replace(R"("updatedAt":"t2"})",
                        R"("updatedAt":"t2","mood":-18446744073709551617})");
        QTest::newRow("in a member of an entry") << inEntry;
        QByteArray beside = kCompact;
        beside.replace(R"("version":0})", R"("version":0,"seen":2e308})");
        QTest::newRow("beside the state") << beside;
    }
    void numbersBeyondTheParserAreKept()
    {
        QFETCH(QByteArray, text);
        const auto envelope = MoodStateCodec::read(text);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        QCOMPARE(envelope.state.entries->size(), 2);
        QCOMPARE(envelope.state.deletedDates, QStringList{QStringLiteral("2024-12-31")});
        QCOMPARE(firstEntry(envelope).score(), 9);
        // Members of the state and of an entry come back digit for digit. "seen" stands outside
        // the state, and is not written again.
        QByteArray expected = text;
        expected.replace(R"(,"seen":2e308)", ""); // not a member of the state
        QCOMPARE(written(envelope), expected);
    }

    void stillRefusedWhenDamaged_data()
    {
        QTest::addColumn<QByteArray>("text");
        // A lone half by itself is accepted, but that must not let the invalid escape \x after it
        // through.
        QTest::newRow("bad escape beside a lone half") << withFirst("note", R"("\ud800\x")");
        // Two of the four hex digits are there and then the quote comes: a broken escape, not a
        // lone half.
        QTest::newRow("cut in a lone half") << withFirst("note", R"("\ud8")");
        // The numbers from here on are too large for a double as well, but each also breaks the
        // grammar. Keeping huge numbers must not excuse that.
        QTest::newRow("huge number, no digits after the point") << withFirst("score", "1.e400");
        QTest::newRow("huge number after a value") << withFirst("score", "1 1e400");
        QTest::newRow("huge number with a leading zero") << withFirst("score", "01e400");
        // A name has to be a text, so a number there is refused whatever its size.
        QTest::newRow("huge number as a name") << QByteArray(R"({"state":{1e400:1},"version":0})");
    }
    void stillRefusedWhenDamaged()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(MoodStateCodec::read(text).outcome, Outcome::Invalid);
    }

    // The parser reads past the end of a text it is given in place: only room after the end
    // counts, not the room a removal at the front leaves.
    void textWithRoomOnlyBeforeItIsReadSafely_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("compact") << kCompact;
        QTest::newRow("spaced") << spaced(kCompact);
        QTest::newRow("lone half") << spaced(withFirst("note", R"("\ud800")"));
    }
    void textWithRoomOnlyBeforeItIsReadSafely()
    {
        QFETCH(QByteArray, text);
        // The spaces make the room in front. squeeze() has to come before remove(): it gives up
        // the spare room at the end, and remove() then leaves 256 bytes before the text.
        QByteArray shifted(256, ' ');
        shifted.append(text);
        shifted.squeeze();
        shifted.remove(0, 256); // moves the start, leaving the room before the data
        // Confirms that the layout came out as intended. Capacity also counts the room in front,
        // so capacity minus size gives at least 256 although nothing is free after the text.
        QVERIFY(shifted.capacity() - shifted.size() >= 256);
        QCOMPARE(JsonCursor::roomAfter(shifted), 0);
        QCOMPARE(shifted, text);
        const auto envelope = MoodStateCodec::read(shifted);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        QCOMPARE(envelope.state.entries->size(), 2);
    }

    void roomAfterTheText()
    {
        QByteArray reserved;
        // Reserving 64 bytes beyond the text means that the append does not need to move it, and
        // the rest stays free behind it.
        reserved.reserve(kCompact.size() + 64);
        reserved.append(kCompact);
        QVERIFY(JsonCursor::roomAfter(reserved) >= 64);
        // The array wraps ten bytes it does not own. More of kCompact follows them, but that is
        // not room the array may use.
        QCOMPARE(JsonCursor::roomAfter(QByteArray::fromRawData(kCompact.constData(), 10)), 0);
        QCOMPARE(JsonCursor::roomAfter(QByteArray()), 0);
    }

    void laterDuplicateWinsInTheFirstPlace()
    {
        QByteArray twice = kCompact;
        // Gives the second entry the key of the first, so the same day comes twice, with ids "b"
        // and "c". One entry must remain, and it is the later one.
        twice.replace(R"("2024-12-30":{"id":"a","entryDate":"2024-12-30","score":-3)",
                      R"("2025-01-02":{"id":"c","entryDate":"2025-01-02","score":4)");
        const auto envelope = MoodStateCodec::read(twice);
        QCOMPARE(envelope.outcome, Outcome::Parsed);
        QCOMPARE(envelope.state.entries->size(), 1);
        QCOMPARE(envelope.state.entries->entries().front().id(), QStringLiteral("c"));

        QByteArray twoStates = kCompact;
        // Adds a second state with no entries and no deletedDates behind the first, inside the
        // same outer object.
        twoStates.replace(R"(,"version":0})", R"(,"state":{"entries":{}},"version":0})");
        const auto second = MoodStateCodec::read(twoStates);
        QCOMPARE(second.outcome, Outcome::Parsed);
        QVERIFY(second.state.entries->isEmpty()); // the later state is the one taken
        // The two states are not merged: the date deleted in the first must not appear in the
        // result.
        QVERIFY(!second.state.deletedDates);
    }
};

QTEST_GUILESS_MAIN(TestMoodStateCodec)
#include "tst_moodstatecodec.moc"
