/*
 * Holds JsonText::isWrittenForm to what the writer really does. Each row is checked twice: the
 * predicate must give the expected flag, and the text, once decoded and written anew by
 * appendString, must equal the quoted original exactly when that flag is true. A separate test
 * holds writeString, which fills a buffer given by its caller, to the bytes that appendString
 * appends.
 */
#include "storage/json/JsonCursor.h"
#include "storage/json/JsonText.h"

#include <QtTest>

// A text's escaped form is copied as it stands only when the writer would write those very bytes.
class TestJsonWrittenForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheWriter_data()
    {
        QTest::addColumn<QByteArray>("escaped");
        QTest::addColumn<bool>("written");
        QTest::newRow("plain") << QByteArray("晚安 good night") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("short escapes") << QByteArray(R"(a\"b\\c\b\f\n\r\t)") << true;
        QTest::newRow("control as \\u00xx") << QByteArray(R"(\u0001\u001f\u0000)") << true;
        QTest::newRow("control in capitals") << QByteArray(R"(\u001F)") << false;
        QTest::newRow("newline as \\u000a") << QByteArray(R"(\u000a)") << false;
        QTest::newRow("tab as \\u0009") << QByteArray(R"(\u0009)") << false;
        QTest::newRow("quote as \\u0022") << QByteArray(R"(\u0022)") << false;
        QTest::newRow("slash escaped") << QByteArray(R"(a\/b)") << false;
        QTest::newRow("letter escaped") << QByteArray(R"(\u00e9)") << false;
        QTest::newRow("surrogate pair") << QByteArray(R"(\ud83d\ude00)") << false;
        QTest::newRow("raw emoji and line separator")
            << QByteArray("\xf0\x9f\x98\x80\xe2\x80\xa8") << true;
        QTest::newRow("escape cut short") << QByteArray(R"(\u00)") << false;
    }

    void agreesWithTheWriter()
    {
        QFETCH(QByteArray, escaped);
        QFETCH(bool, written);
        QCOMPARE(JsonText::isWrittenForm(escaped), written);
        // An escape without its last two digits has no character to decode, so this row ends with
        // the predicate.
        if (escaped.endsWith("\\u00"))
            return;
        QByteArray scratch;
        bool replaced = false;
        const QByteArray decoded =
            JsonValue::decodeString(escaped, scratch, replaced).toByteArray();
        QByteArray rewritten;
        JsonText::appendString(rewritten, QByteArrayView(decoded));
        QCOMPARE(rewritten == '"' + escaped + '"', written);
    }

    void writesWhatAppendStringAppends()
    {
        const QByteArray text("a\"b\\\x01\n\xe2\x80\xa8 一二三四五六七八九十");
        QByteArray appended;
        JsonText::appendString(appended, QByteArrayView(text));
        // writeString gets no size for the buffer, so the buffer must hold the longest form the
        // text can take. The returned end marks how much was used; the zero bytes after it stay
        // out of the comparison.
        QByteArray room(JsonText::maxStringSize(text.size()), '\0');
        const char *end = JsonText::writeString(room.data(), text);
        QCOMPARE(QByteArrayView(room.constData(), end - room.constData()),
                 QByteArrayView(appended));
    }
};

QTEST_MAIN(TestJsonWrittenForm)
#include "tst_jsonwrittenform.moc"
