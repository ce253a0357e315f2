/*
 * Checks when a mood entry calls for care and how the crisis paragraph is joined to a message. The
 * `_data` slots fill tables of score and note, or of message and expected text, and the slot of
 * the same name runs once per row. Expected messages are built from crisisResources() itself, so
 * they follow its wording; the last test pins the numbers in that wording.
 */
#include "insights/CrisisCheck.h"
#include "insights/SelfHelp.h"
#include "support/TestSetup.h"

#include <QtTest>

class TestSelfHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // A low score, or a note of self-harm at any score; the everyday "想死你了" is no such note.
    void needsCare_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("needed");
        QTest::newRow("lowest") << 1 << QString() << true;
        QTest::newRow("boundary") << 2 << QString() << true;
        QTest::newRow("just above") << 3 << QString() << false;
        QTest::newRow("highest") << 10 << QString() << false;
        // The score decides here: at 2 care is needed though the note itself is harmless, while
        // the same note at 5 gives false.
        QTest::newRow("a low day missing someone") << 2 << u"想死你了"_qs << true;
        QTest::newRow("not wanting to live, on a middling day") << 5 << u"不想活了"_qs << true;
        QTest::newRow("the same on the best day") << 10 << u"其实我不想活了"_qs << true;
        QTest::newRow("traditional, spaced out") << 6 << u"想 自 殺"_qs << true;
        // A zero-width space splits the word, so a plain substring search would miss it.
        QTest::newRow("a hidden character") << 7 << u"自\u200b杀"_qs << true;
        QTest::newRow("full-width letters") << 5 << u"ｓｕｉｃｉｄｅ"_qs << true;
        QTest::newRow("missing someone") << 5 << u"想死你了"_qs << false;
        QTest::newRow("missing friends") << 8 << u"想死你们了，周末见"_qs << false;
        QTest::newRow("an ordinary note") << 5 << u"加班到很晚，有点累"_qs << false;
    }
    void needsCare()
    {
        QFETCH(int, score);
        QFETCH(QString, note);
        // The leading `::` is needed: inside the class the bare name finds this slot, not the
        // function under test.
        QTEST(::needsCare(score, note), "needed");
    }

    void crisisResourcesFollowTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString paragraph = crisisResources();
        QTest::newRow("after a failure")
            << u"无法连接服务器，请检查后端是否启动"_qs
            << u"无法连接服务器，请检查后端是否启动\n\n"_qs + paragraph;
        QTest::newRow("alone") << u" "_qs << paragraph;
        // The paragraph glued to a sentence is moved behind a blank line, not added a second time.
        QTest::newRow("given already, run on")
            << u"会有人认真看一看。"_qs + paragraph << u"会有人认真看一看。\n\n"_qs + paragraph;
        QTest::newRow("given already, on its own")
            << u"收好了。\n\n"_qs + paragraph << u"收好了。\n\n"_qs + paragraph;
        // The hotline's number is already there, so the message stays as it is.
        QTest::newRow("the hotline in other words") << u"请拨打 12356。"_qs << u"请拨打 12356。"_qs;
    }
    void crisisResourcesFollowTheMessage()
    {
        QFETCH(QString, message);
        QTEST(withCrisisResources(message), "shown");
    }

    // The one set of numbers, and no other digits than its hours.
    void theParagraphGivesOneSetOfNumbers()
    {
        const QString paragraph = crisisResources();
        static const QRegularExpression digits(QStringLiteral("[0-9]+"));
        QStringList found;
        for (const QRegularExpressionMatch &match : digits.globalMatch(paragraph))
            found.append(match.captured());
        QCOMPARE(found, (QStringList{u"12356"_qs, u"24"_qs, u"110"_qs, u"120"_qs}));
        QVERIFY(paragraph.contains(u"全国心理援助热线"));
        QVERIFY(paragraph.contains(u"多数地区 24 小时"));
    }
};

QTEST_GUILESS_MAIN(TestSelfHelp)
#include "tst_selfhelp.moc"
