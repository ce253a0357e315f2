#include "storage/json/JsonCursor.h"
#include "support/TestSetup.h"

#include <QTest>

// The fast readers' scan for the end of a string without escapes: it goes sixteen bytes at a
// time, so each case is tried with the byte that decides it at every place around those steps.
class TestJsonPlainString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void findsWhatComesFirst_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qsizetype>("end");
        const QByteArray filler = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
        for (const int at : {0, 1, 7, 15, 16, 17, 31, 32, 33, 40}) {
            const QByteArray before = filler.left(at);
            const QByteArray after = "tail\"";
            QTest::addRow("quote at %d", at) << before + "\"" + after << qsizetype(at);
            QTest::addRow("backslash at %d", at) << before + "\\\"" + after << qsizetype(-1);
            QTest::addRow("newline at %d", at) << before + "\n\"" + after << qsizetype(-1);
            QTest::addRow("NUL at %d", at) << before + QByteArray(1, '\0') + "\"" << qsizetype(-1);
            QTest::addRow("unit separator at %d", at) << before + "\x1f\"" << qsizetype(-1);
            QTest::addRow("no quote, %d bytes", at) << before << qsizetype(-1);
            // Bytes of 0x80 and up are text (UTF-8), not control characters: a signed
            // comparison would take them for ones.
            QTest::addRow("UTF-8 before a quote at %d", at)
                << before + "\xe5\xbf\x83\x7f\x20\xff" + "\"" << qsizetype(at + 6);
        }
        QTest::addRow("empty") << QByteArray() << qsizetype(-1);
        QTest::addRow("a backslash after the quote does not count")
            << QByteArray("升职了\"\\n") << qsizetype(9);
    }
    void findsWhatComesFirst()
    {
        QFETCH(QByteArray, text);
        QFETCH(qsizetype, end);
        QCOMPARE(JsonValue::plainStringEnd(text.constData(), text.size()), end);
    }

    // The size it is given is the bound: a quote just past it is not looked at.
    void staysWithinTheGivenSize()
    {
        const QByteArray text = QByteArray(40, 'a') + '"';
        for (qsizetype size = 0; size <= 40; ++size)
            QCOMPARE(JsonValue::plainStringEnd(text.constData(), size), qsizetype(-1));
        QCOMPARE(JsonValue::plainStringEnd(text.constData(), 41), qsizetype(40));
    }
};

QTEST_GUILESS_MAIN(TestJsonPlainString)
#include "tst_jsonplainstring.moc"
