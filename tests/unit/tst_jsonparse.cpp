// The fast JSON reader gives what the JSON library's own parser gives, member order, number
// kinds and refusals included.
#include "journal/JsonParse.h"
#include "support/TestSetup.h"

#include <QTest>

class TestJsonParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void readsAsTheLibraryDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("envelope, members in their order")
            << QByteArray(R"({"success":true,"data":{"zeta":1,"alpha":[{"b":2,"a":"x"}]}})");
        QTest::newRow("texts with escapes") << QByteArray(
            "[\"心情\\n\\\"好\\\"\",\"\\u5fc3\\ud83d\\ude00\",\"tab\\tend\",\"\\\\\"]");
        QTest::newRow("numbers") << QByteArray("[0,7,-3,1.5,-2.25e3,1e2,9223372036854775807,"
                                               "18446744073709551615,-9223372036854775808]");
        QTest::newRow("beyond 64 bits")
            << QByteArray("[18446744073709551616,-9223372036854775809]");
        QTest::newRow("a key twice") << QByteArray(R"({"a":1,"b":2,"a":3})");
        QTest::newRow("scalars") << QByteArray("[true,false,null,\"\",{},[]]");
        QTest::newRow("a bare text") << QByteArray(R"("only")");
        QTest::newRow("white space around") << QByteArray(" \n{\"a\" : [ 1 , 2 ] }\t");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>502</html>");
        QTest::newRow("cut off") << QByteArray("{\"data\":{\"entries\":[{\"note\":\"半");
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xff\xfe\"]");
        QTest::newRow("deep") << QByteArray(2000, '[') + QByteArray(2000, ']');
    }
    void readsAsTheLibraryDoes()
    {
        QFETCH(QByteArray, text);
        const OrderedJson expected = OrderedJson::parse(text.cbegin(), text.cend(), nullptr, false);
        const OrderedJson actual = parseJson(text);
        QCOMPARE(actual.is_discarded(), expected.is_discarded());
        if (expected.is_discarded())
            return;
        QCOMPARE(dumpJson(actual), dumpJson(expected));
        QCOMPARE(actual.type(), expected.type());
        if (actual.is_array()) {
            for (size_t i = 0; i < actual.size(); ++i)
                QCOMPARE(int(actual[i].type()), int(expected[i].type()));
        }
    }
};

QTEST_GUILESS_MAIN(TestJsonParse)
#include "tst_jsonparse.moc"
