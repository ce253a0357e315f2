// The fast JSON reader gives what the JSON library's own parser gives, member order, number
// kinds and refusals included, and refuses text nested too deep for code that walks a value.
#include "storage/json/JsonParse.h"
#include "support/TestSetup.h"

#include <QTest>

namespace {

// `depth` lists or objects, one inside the other, around `inner`.
QByteArray nested(int depth, bool objects, const QByteArray &inner = "1")
{
    // Built by repetition, not recursion, so even 100000 levels need no call stack here. nested(2,
    // true) gives {"k":{"k":1}}.
    const QByteArray open = objects ? QByteArray(R"({"k":)") : QByteArray("[");
    return open.repeated(depth) + inner + QByteArray(objects ? "}" : "]").repeated(depth);
}

// An object of `count` members whose keys come round again every `distinct` members.
QByteArray repeatedKeys(int count, int distinct, const QByteArray &tail = {})
{
    // The closing "tail" member is always written, which makes the comma after each counted member
    // valid. repeatedKeys(3, 2) gives {"k0":0,"k1":1,"k0":2,"tail":[]}.
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + QByteArray::number(i % distinct) + "\":" + QByteArray::number(i) + ',';
    return text + "\"tail\":[" + tail + "]}";
}

// Beyond 64 bits: simdjson refuses it, so the text takes the library parser's path.
const QByteArray kHuge = "18446744073709551616";

} // namespace

class TestJsonParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void readsAsTheLibraryDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        // zeta stands before alpha, and b before a, so a reader that sorted its members would be
        // caught.
        QTest::newRow("envelope, members in their order")
            << QByteArray(R"({"success":true,"data":{"zeta":1,"alpha":[{"b":2,"a":"x"}]}})");
        QTest::newRow("texts with escapes") << QByteArray(
            "[\"心情\\n\\\"好\\\"\",\"\\u5fc3\\ud83d\\ude00\",\"tab\\tend\",\"\\\\\"]");
        // Holds the largest signed, the largest unsigned and the smallest signed 64-bit integer,
        // the last values that still fit.
        QTest::newRow("numbers") << QByteArray("[0,7,-3,1.5,-2.25e3,1e2,9223372036854775807,"
                                               "18446744073709551615,-9223372036854775808]");
        // One step past the unsigned maximum and one below the signed minimum.
        QTest::newRow("beyond 64 bits")
            << QByteArray("[18446744073709551616,-9223372036854775809]");
        QTest::newRow("a key twice") << QByteArray(R"({"a":1,"b":2,"a":3})");
        // 40 members over 13 keys: k0 comes four times, with 0, 13, 26 and 39, and the other keys
        // three times each.
        QTest::newRow("keys again past the index") << repeatedKeys(40, 13);
        // The same members, with a number in the tail that sends the whole text down the library's
        // path, so both paths face repeated keys.
        QTest::newRow("keys again past the index, beyond 64 bits") << repeatedKeys(40, 13, kHuge);
        QTest::newRow("nested, beyond 64 bits")
            << QByteArray(R"({"a":[1,{"b":[],"c":{}},"x"],"d":{"e":null},"a":[)" + kHuge + "]}");
        QTest::newRow("scalars") << QByteArray("[true,false,null,\"\",{},[]]");
        QTest::newRow("a bare text") << QByteArray(R"("only")");
        QTest::newRow("white space around") << QByteArray(" \n{\"a\" : [ 1 , 2 ] }\t");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>502</html>");
        QTest::newRow("cut off") << QByteArray("{\"data\":{\"entries\":[{\"note\":\"半");
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xff\xfe\"]");
        // Exactly as many lists as the limit allows, so it must still be read.
        QTest::newRow("deep within the limit") << nested(kJsonNestingLimit, false);
    }
    void readsAsTheLibraryDoes()
    {
        QFETCH(QByteArray, text);
        // The last argument turns exceptions off: text that is not JSON comes back as a discarded
        // value, which can be compared with the other reader's refusal.
        const OrderedJson expected = OrderedJson::parse(text.cbegin(), text.cend(), nullptr, false);
        const OrderedJson actual = parseJson(text);
        QCOMPARE(actual.is_discarded(), expected.is_discarded());
        // Both refused the text, so there is no value left to compare.
        if (expected.is_discarded())
            return;
        // Comparing the written text also covers member order and the spelling of numbers at every
        // depth.
        QCOMPARE(dumpJson(actual), dumpJson(expected));
        QCOMPARE(actual.type(), expected.type());
        if (actual.is_array()) {
            // A signed and an unsigned 7 are written alike, so the dump cannot tell them apart;
            // the types of a list's own items are compared one by one.
            for (size_t i = 0; i < actual.size(); ++i)
                QCOMPARE(int(actual[i].type()), int(expected[i].type()));
        }
    }

    void refusesTextNestedTooDeep_data()
    {
        QTest::addColumn<QByteArray>("text");
        // True where parseJson must give a value, false where it must refuse the text.
        QTest::addColumn<bool>("taken");
        const int limit = int(kJsonNestingLimit);
        for (const bool objects : {false, true}) {
            const QByteArray kind = objects ? "objects" : "lists";
            // The plain 1 stays with the fast reader while kHuge forces the library's path, so the
            // limit is checked at the same depth on both.
            for (const QByteArray &inner : {QByteArray("1"), kHuge}) {
                const QByteArray path = inner == kHuge ? ", library path" : "";
                QTest::addRow("%s at the limit%s", kind.data(), path.data())
                    << nested(limit, objects, inner) << true;
                // The smallest depth that must be refused; together with the row before, it pins
                // the limit to the exact level.
                QTest::addRow("%s one past%s", kind.data(), path.data())
                    << nested(limit + 1, objects, inner) << false;
                QTest::addRow("%s 100000 deep%s", kind.data(), path.data())
                    << nested(100000, objects, inner) << false;
            }
        }
        // An answer the service could send: the error member nested far too deep.
        QTest::newRow("deep error of an answer")
            << QByteArray(R"({"success":false,"error":)" + nested(100000, false) + "}") << false;
        // Brackets within a string are not nesting: this text is one level deep, so a check that
        // merely counted brackets would wrongly refuse it.
        QTest::newRow("brackets inside a text")
            << QByteArray("[\"" + QByteArray(100000, '[') + "\"]") << true;
    }
    void refusesTextNestedTooDeep()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, taken);
        const OrderedJson value = parseJson(text);
        QCOMPARE(!value.is_discarded(), taken);
        // A refused text has no value to write, so only accepted ones are compared with the
        // library.
        if (taken)
            QCOMPARE(dumpJson(value), dumpJson(OrderedJson::parse(text)));
    }
};

QTEST_GUILESS_MAIN(TestJsonParse)
#include "tst_jsonparse.moc"
