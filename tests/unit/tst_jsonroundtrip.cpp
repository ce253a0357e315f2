/*
 * Draws random texts, lists, JSON values and whole journals, writes each one, reads it back and
 * requires the same value and, for the most part by direct comparison, the same bytes. Each test
 * seeds its own Draws with a fixed number, so a failing case comes up again on the next run, and
 * no state passes between tests. Texts and lists go through JsonText, values through dumpJson and
 * parseJson, and journals through storedEnvelopeOf and MoodStateCodec.
 */
#include "base/RandomSource.h"
#include "journal/codec/MoodStateCodec.h"
#include "storage/JsonStore.h"
#include "storage/json/JsonCursor.h"
#include "storage/json/JsonParse.h"
#include "storage/json/JsonText.h"
#include "support/Draws.h"
#include "support/StoredEnvelope.h"
#include "support/TestSetup.h"

#include <QTest>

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
            // The text goes in once as UTF-16 and once as UTF-8, and both overloads must write the
            // same bytes. The UTF-8 form is also what decodeString is held to at the end.
            const QByteArray utf8 = text.toUtf8();
            QByteArray fromUtf8;
            JsonText::appendString(fromUtf8, QByteArrayView(utf8));
            QCOMPARE(fromUtf8, written);
            // The fast writer and the general one agree to the byte.
            QCOMPARE(written, dumpJson(OrderedJson(toJson(text))));

            QVERIFY2(JsonCursor::isJson(written), written.constData());
            const OrderedJson parsed = parseJson(written);
            QVERIFY2(parsed.is_string(), written.constData());
            QCOMPARE(fromJson(parsed), text);

            // The result is a view, so scratch and written both have to stay alive and unchanged
            // until it has been compared.
            QByteArray scratch;
            bool replaced = false;
            const QByteArrayView decoded =
                JsonValue::decodeString(JsonValue::stringContent(written), scratch, replaced);
            QCOMPARE(decoded, QByteArrayView(utf8));
            QVERIFY(!replaced);
        }
    }

    void listsOfTextsComeBackAsWritten()
    {
        Draws draws(7);
        for (int i = 0; i < 500; ++i) {
            QStringList texts;
            // The length is drawn once, before the texts; a draw of 0 tests the empty list.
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
            QVERIFY2(parsed == value, written.constData());
            // Same types too: an integer stays an integer, 5.0 stays a fraction.
            QCOMPARE(dumpJson(parsed), written);

            // Indented by two spaces, with characters outside ASCII left unescaped. Compacting it
            // must give back exactly what dumpJson wrote.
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
            const QByteArray written = storedEnvelopeOf(state);
            QVERIFY2(JsonCursor::isJson(written), written.constData());
            const MoodStateCodec::Envelope read = MoodStateCodec::read(written);
            QCOMPARE(int(read.outcome), int(MoodStateCodec::Outcome::Parsed));
            QVERIFY(read.state.entries.has_value());
            QVERIFY2(*read.state.entries == state.entries, written.constData());
            // These members are optional in what is read; one that is absent counts as empty.
            QCOMPARE(read.state.deletedDates.value_or(QStringList()), state.deletedDates);
            QCOMPARE(read.state.deletedAt.value_or(QHash<QString, QString>()), state.deletedAt);
            // A journal written here is understood in full, so nothing may be left over as
            // verbatim text or extras.
            QVERIFY(!read.state.entriesVerbatim);
            QVERIFY(read.state.extras.empty());

            // The journals were compared as a whole above. Here each entry is also looked up by
            // its date, and a mismatch shows the two values that differ.
            for (qsizetype e = 0; e < state.entries.size(); ++e) {
                const MoodEntry &entry = state.entries.entries()[size_t(e)];
                const MoodEntry *back = read.state.entries->find(entry.entryDate());
                QVERIFY(back);
                QCOMPARE(back->note(), entry.note());
                QCOMPARE(back->tagIds(), entry.tagIds());
                QCOMPARE(back->id(), entry.id());
            }

            // Rebuilt from the members read, without verbatim text or extras, which were just
            // found empty.
            MoodState again;
            again.entries = *read.state.entries;
            again.deletedDates = read.state.deletedDates.value_or(QStringList());
            again.deletedAt = read.state.deletedAt.value_or(QHash<QString, QString>());
            QCOMPARE(storedEnvelopeOf(again), written);
        }
    }
};

QTEST_GUILESS_MAIN(TestJsonRoundTrip)
#include "tst_jsonroundtrip.moc"
