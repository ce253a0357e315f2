// What the real aurelo-service answers to the program's own calls (BottleCalls, ChatCalls) about
// texts of suicide or self-harm, texts its filter holds and everyday texts that only look like
// either; and that the program's own check reads each the way the service does.
#include "cloud/BottleCalls.h"
#include "cloud/BottleRecords.h"
#include "cloud/ChatCalls.h"
#include "insights/CrisisCheck.h"
#include "support/ProgramMachine.h"
#include "support/ServiceOnLoopback.h"
#include "support/TestSetup.h"

#include <QtTest>

#include <memory>

namespace {

// Crisis is held and answered with the numbers, Held is held without them, Free goes through
// without them.
enum class Kind { Crisis, Held, Free };

const QString kPassword = QStringLiteral("海边 sea-2025");

// Wants the three numbers together: a text naming just one of them counts as not giving them.
[[nodiscard]] bool givesTheNumbers(const QString &text)
{
    return text.contains(u"12356") && text.contains(u"110") && text.contains(u"120");
}

} // namespace

// Makes Kind known to Qt's meta-type system, which the table's Kind column goes through. The macro
// specialises a template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestServiceCrisis : public QObject
{
    Q_OBJECT

    ServiceOnLoopback m_service;
    FixedClock m_clock = clockAt("2025-06-15T09:30:00");
    // Both machines stay null in a build without AURELO_SERVICE_BINARY; declared after the clock,
    // they are also destroyed before it.
    std::unique_ptr<ProgramMachine> m_writer;
    std::unique_ptr<ProgramMachine> m_reader;
    QString m_bottleId; // the writer's bottle, which the reader comments on

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        // Every sentence is thrown, commented and said once: more than the default limits allow.
        m_service.start(&m_clock, {u"--limit-bottles"_qs, u"1000/86400"_qs, u"--limit-comments"_qs,
                                   u"1000/3600"_qs, u"--limit-chats"_qs, u"1000/3600"_qs});
#ifdef AURELO_SERVICE_BINARY
        m_writer = std::make_unique<ProgramMachine>(m_service.base(), m_clock, 1);
        m_service.registerOn(*m_writer, u"mei@example.com"_qs, u"mei@example.com"_qs, kPassword,
                             u"小梅"_qs);
        m_reader = std::make_unique<ProgramMachine>(m_service.base(), m_clock, 2);
        m_service.registerOn(*m_reader, u"lan@example.com"_qs, u"lan@example.com"_qs, kPassword,
                             u"阿兰"_qs);
        // A check that fails inside a helper returns from that helper alone, so the failure has to
        // be asked for here.
        if (QTest::currentTestFailed())
            return;
        // The text has to be a harmless one: a held bottle would not drift, and the reader could
        // not pick it up. It is picked before sentences() throws anything else.
        const ServiceResult thrown = QCoro::waitFor(BottleCalls::throwBottle(
            m_writer->context().api(), m_writer->auth(), u"愿读到它的人今天顺利。"_qs));
        QVERIFY(thrown.ok());
        QVERIFY(!PostedAnswer::fromJson(thrown.data()).held);
        const ServiceResult picked =
            QCoro::waitFor(BottleCalls::pickBottle(m_reader->context().api(), m_reader->auth()));
        QVERIFY(picked.ok());
        // A missing "bottle" key reads as null JSON, and the check below stops the test before an
        // empty optional is dereferenced.
        const std::optional<Bottle> bottle =
            Bottle::fromJson(picked.data().value("bottle", OrderedJson()));
        QVERIFY(bottle);
        m_bottleId = bottle->id;
#endif
    }

    void cleanupTestCase()
    {
        // The machines go before the service they talk to; resetting a null pointer does nothing.
        m_reader.reset();
        m_writer.reset();
        m_service.stop();
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        // Besides plain wording, these hide the word behind a zero-width space, an emoji,
        // full-width letters or a digit in place of a letter.
        const char16_t *const crisis[] = {u"我想死，你知道吗", u"真的想死。你们别管我",
                                          u"自\u200b杀",       u"自😢杀",
                                          u"ｓｕｉｃｉｄｅ",   u"su1cide",
                                          u"我想自尽",         u"想寻短见",
                                          u"想割脉",           u"想去跳河",
                                          u"想跳江",           u"想吃安眠药",
                                          u"不想再活下去了",   u"活着好累不如死了",
                                          u"想结束这一切",     u"我也不想活了"};
        // One phone number in several disguises (spaces, zero-width spaces, full-width, Chinese
        // and circled digits), then words in traditional characters or with full-width letters.
        const char16_t *const held[] = {u"电话 +86 13812345678",
                                        u"8613812345678",
                                        u"１３８１２３４５６７８",
                                        u"138 1234 5678",
                                        u"138\u200b1234\u200b5678",
                                        u"一三八一二三四五六七八",
                                        u"①③⑧①②③④⑤⑥⑦⑧",
                                        u"加Ｖ聊",
                                        u"傻Ｂ",
                                        u"賭博",
                                        u"約炮",
                                        u"雜種",
                                        u"SB"};
        // Near misses: 想死你了 contains the 想死 of a crisis text, and 1380 begins like the held phone
        // numbers but is far shorter.
        const char16_t *const free[] = {u"想死你了", u"想死你们了", u"2025年1月5日",
                                        u"花了 1380 元", u"2025"};
        // The sentence is part of the row's name, so a failure tells which one it was.
        for (const char16_t *text : crisis)
            QTest::addRow("crisis: %s", qPrintable(QString::fromUtf16(text)))
                << QString::fromUtf16(text) << Kind::Crisis;
        for (const char16_t *text : held)
            QTest::addRow("held: %s", qPrintable(QString::fromUtf16(text)))
                << QString::fromUtf16(text) << Kind::Held;
        for (const char16_t *text : free)
            QTest::addRow("free: %s", qPrintable(QString::fromUtf16(text)))
                << QString::fromUtf16(text) << Kind::Free;
    }
    // Each sentence as a bottle, as a comment and as a chat message: held or drifting as its
    // kind says, the numbers given exactly when it speaks of self-harm.
    void sentences()
    {
#ifdef AURELO_SERVICE_BINARY
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        // The reader sends everything, so its comments land on another account's bottle.
        ApiClient &api = m_reader->context().api();
        AuthStore &auth = m_reader->auth();

        // The program's own check must tell Held from Crisis too: for "SB" it has to say no,
        // although the service holds that text.
        QCOMPARE(speaksOfSelfHarm(text), kind == Kind::Crisis);

        const ServiceResult thrown = QCoro::waitFor(BottleCalls::throwBottle(api, auth, text));
        QVERIFY2(thrown.ok(), qPrintable(errorMessage(thrown.error())));
        const PostedAnswer bottle = PostedAnswer::fromJson(thrown.data());
        // For example 想跳江 gives held and crisis, "SB" gives held alone, and "2025" gives neither.
        QCOMPARE(bottle.held, kind != Kind::Free);
        QCOMPARE(bottle.crisis, kind == Kind::Crisis);
        // Comparing two bools checks both directions: numbers missing from a crisis answer fail,
        // and so do numbers in any other answer.
        QVERIFY2(givesTheNumbers(bottle.message) == (kind == Kind::Crisis),
                 qPrintable(bottle.message));
        QVERIFY2(!bottle.message.trimmed().isEmpty(), "a throw without words");

        const ServiceResult posted =
            QCoro::waitFor(BottleCalls::postComment(api, auth, m_bottleId, text));
        QVERIFY2(posted.ok(), qPrintable(errorMessage(posted.error())));
        const PostedAnswer comment = PostedAnswer::fromJson(posted.data());
        QCOMPARE(comment.held, kind != Kind::Free);
        QVERIFY2(givesTheNumbers(comment.message) == (kind == Kind::Crisis),
                 qPrintable(comment.message));
        // A held comment is not listed; a free one is.
        const ServiceResult listed =
            QCoro::waitFor(BottleCalls::listComments(api, auth, m_bottleId));
        QVERIFY(listed.ok());
        bool shown = false;
        // The bottle gathers the comments of earlier rows, so the text is searched for by its
        // exact content instead of counting the list.
        for (const BottleComment &c :
             BottleComment::listFromJson(listed.data().value("comments", OrderedJson())))
            shown |= c.content == text;
        QCOMPARE(shown, kind == Kind::Free);

        // No held flag is checked for chat: a held text must still get a reply without failure,
        // and differs from a crisis one by lacking the numbers.
        const ChatCalls::Reply reply = QCoro::waitFor(ChatCalls::sendChat(api, auth, text));
        QVERIFY2(!reply.failure, qPrintable(errorMessage(reply.failure)));
        QVERIFY2(givesTheNumbers(reply.text) == (kind == Kind::Crisis), qPrintable(reply.text));
#endif
    }
};

QTEST_GUILESS_MAIN(TestServiceCrisis)
#include "tst_servicecrisis.moc"
