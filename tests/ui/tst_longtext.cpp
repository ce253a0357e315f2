/*
 * Checks the long-text rule first on the plain LongRun functions and then on the AppText element
 * that relies on it. The data table drives LongRun::in to either side of its limit, a separate
 * test covers how LongRun::shown cuts a text, and the last test loads AppText through the harness
 * and reads back the wrap mode it chose.
 */
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "ui/components/LongRun.h"

#include <QTest>
#include <QTextOption>

// Text with a run too long to keep whole wraps anywhere, so laying it out does not stall the
// window; ordinary text keeps its words whole.
class TestLongText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void whichTextsHoldALongRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longRun");
        // The bound is inclusive: a run of exactly this length still counts as an ordinary word,
        // and one letter more makes it a long run.
        const int longest = LongRun::kLongestWord;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a word at the bound") << QString(longest, u'a') << false;
        QTest::newRow("one letter more") << QString(longest + 1, u'a') << true;
        QTest::newRow("a megabyte of one letter") << QString(1024 * 1024, u'a') << true;
        QTest::newRow("English sentences")
            << QString(u"a long day at work, then dinner with friends. "_qs.repeated(200)) << false;
        // Chinese breaks between any two characters.
        QTest::newRow("Chinese without spaces") << u"今天很开心"_qs.repeated(2000) << false;
        QTest::newRow("a long run after some words") << u"看这个 "_qs + QString(500, u'x') << true;
    }
    void whichTextsHoldALongRun()
    {
        QFETCH(QString, text);
        QTEST(LongRun::in(text), "longRun");
    }

    void aTextBeyondAnyEntryIsShownCut()
    {
        const qsizetype longest = LongRun::kLongestShown;
        QCOMPARE(LongRun::shown(u"晚饭很好吃"_qs), u"晚饭很好吃"_qs);
        QCOMPARE(LongRun::shown(QString(longest, u'好')), QString(longest, u'好'));
        QCOMPARE(LongRun::shown(QString(2 * 1024 * 1024, u'a')), QString(longest, u'a') + u"…");
        // The emoji is two UTF-16 units, so this text is one unit over the limit and a plain cut
        // would keep half of the pair. The whole emoji has to go, leaving longest - 1 letters
        // before the ellipsis.
        QCOMPARE(LongRun::shown(QString(longest - 1, u'a') + u"😀"),
                 QString(longest - 1, u'a') + u"…");
    }

    // As a list makes its rows: a chat reply of one letter repeated wraps anywhere.
    void theTextElementFollows()
    {
        MemoryStorage storage;
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(7);
        AppContext context(storage, clock, random);
        QmlHarness harness(context);
        QQuickItem *words =
            harness.load("import Aurelo\nAppText { width: 400; text: \"晚饭很好吃 and a walk\" }");
        QVERIFY(words);
        QCOMPARE(words->property("wrapMode").toInt(),
                 int(QTextOption::WrapAtWordBoundaryOrAnywhere));
        QQuickItem *run =
            harness.load("import Aurelo\nAppText { width: 400; text: \"a\".repeat(300000) }");
        QVERIFY(run);
        // The same element with the same width now breaks between any two letters, since a single
        // run has no word boundary to use.
        QCOMPARE(run->property("wrapMode").toInt(), int(QTextOption::WrapAnywhere));
        QVERIFY(run->property("contentHeight").toReal() > 1000); // laid out, over many lines
    }
};

QTEST_MAIN(TestLongText)
#include "tst_longtext.moc"
