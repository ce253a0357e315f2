// The program's insight card, chat and drift bottles, through their own view-models, against
// the real aurelo-service on loopback with a registered account and a synced week.
#include "base/RandomSource.h"
#include "cloud/AccountCalls.h"
#include "insights/InsightStore.h"
#include "insights/LocalInsight.h"
#include "program/AppContext.h"
#include "storage/FileStorage.h"
#include "support/ProgramMachine.h"
#include "support/ServiceOnLoopback.h"
#include "support/TestSetup.h"
#include "ui/screens/analysis/InsightCardModel.h"
#include "ui/screens/auth/AuthViewModel.h"
#include "ui/screens/bottles/BottlesViewModel.h"
#include "ui/screens/chat/ChatViewModel.h"
#include "ui/screens/profile/ProfileViewModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kPassword = QStringLiteral("海边 sea-2025");

using Machine = ProgramMachine;

// Call it right after building the model: the spy notices signals emitted from here on, so one
// that came earlier is missed and the wait ends in false after five seconds.
bool historyLoaded(ChatViewModel &model)
{
    QSignalSpy scrolled(&model, &ChatViewModel::scrollToEndRequested);
    return scrolled.wait(5000);
}

QStringList notificationTexts(BottlesNotificationListModel &list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.append(list.index(row).data(BottlesNotificationListModel::TextRole).toString());
    return texts;
}

// Comparing the returned list with an expected one checks the number of comments and their order
// along with the texts.
QStringList commentTexts(const BottlesCommentListModel &list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.append(list.index(row).data(BottlesCommentListModel::ContentRole).toString());
    return texts;
}

} // namespace

// Tests share no account or journal: init() starts the service for each one, and machines are
// locals of the test, so they are destroyed before cleanup() stops it.
class TestServiceFeatures : public QObject
{
    Q_OBJECT

    ServiceOnLoopback m_service;
    // Not const, because init() sets it anew; the service gets its address, the machines get the
    // clock itself.
    FixedClock m_clock = clockAt("2025-06-15T09:30:00");

#ifdef AURELO_SERVICE_BINARY

    void registerOn(Machine &machine, const QString &email, const QString &name)
    {
        m_service.registerOn(machine, email, email, kPassword, name);
    }

    // Registers `email`, then records every day of the week of Monday 9 to Sunday 15 June and
    // syncs it.
    void registerWithAWeek(Machine &machine, const QString &email = u"mei@example.com"_qs,
                           const QString &name = u"小梅"_qs)
    {
        registerOn(machine, email, name);
        // A check failing in a helper leaves just that helper. Without this question the week
        // would be recorded and synced for an account that was never registered; callers of this
        // method ask the same.
        if (QTest::currentTestFailed())
            return;
        const char *notes[] = {"上班", "下雨", "跑步", "加班", "看电影", "爬山", "在家"};
        // Scores rise with the days: Monday 9 June gets 3 and Sunday 15 June gets 9, each with the
        // note at the same index.
        for (int day = 0; day < 7; ++day)
            machine.context().mood().upsert({QDate(2025, 6, 9 + day).toString(Qt::ISODate),
                                             3 + day,
                                             QString::fromUtf8(notes[day]),
                                             {}});
        QCOMPARE(outcome(QCoro::waitFor(machine.context().sync().syncNow())), u"ok"_qs);
    }

    // Asks the service past the program's own chat code, to see what is kept there and not what
    // the program remembers. An answer without "messages" gives an empty array, just like an empty
    // conversation.
    [[nodiscard]] QJsonArray serviceChat(const QString &token)
    {
        const HttpAnswer answer = m_service->call("GET", "/chat/history", {}, token);
        return answer.data()[u"messages"_qs].toArray();
    }
#endif

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
    }

    void init()
    {
        // Set before the service starts, so every test begins at 09:30 on 15 June whatever the one
        // before did to the clock.
        m_clock = clockAt("2025-06-15T09:30:00");
        // The service's day is the program's: its week is the one the journal holds.
        m_service.start(&m_clock);
    }

    void cleanup()
    {
        m_service.stop();
    }

#ifdef AURELO_SERVICE_BINARY
    // A service without a mail relay keeps the code's mail in its outbox, and the sign-up screen
    // says so, for a new address and for one already taken alike.
    void theSignUpSaysWhereTheCodeIs()
    {
        Machine owner(m_service.base(), m_clock, 3);
        registerOn(owner, u"taken@example.com"_qs, u"先来"_qs);
        m_service->advanceClock(2min); // past the address's one code a minute
        for (const QString &email : {u"new@example.com"_qs, u"taken@example.com"_qs}) {
            // A new machine for each address, so that nothing the first request left on the screen
            // or in its context can answer for the second.
            Machine machine(m_service.base(), m_clock, 4);
            AuthViewModel screen({machine.context().api(), machine.auth(),
                                  machine.context().syncSchedule()});
            screen.switchMode();
            screen.setEmail(email);
            // Empty before the request, so the text found afterwards comes from it.
            QVERIFY(screen.codeNotice().isEmpty());
            screen.requestCode();
            QTRY_VERIFY(!screen.sendingCode());
            QVERIFY2(screen.error().isEmpty(), qPrintable(screen.error()));
            QVERIFY2(screen.codeNotice().contains(u"outbox"), qPrintable(email));
        }
    }

    // A machine in Los Angeles asks at 18:30 on Saturday 14 June there, already Sunday in the
    // service's Shanghai: its week is the one its analysis screen shows, 8 to 14 June.
    void theInsightCardCountsInTheMachinesZone()
    {
        // The same instant in another zone: 09:30 in Shanghai (UTC+8) is 01:30 UTC, and 18:30 of
        // the day before in Los Angeles (UTC-7).
        const FixedClock losAngeles(m_clock.now(), QTimeZone("America/Los_Angeles"));
        // Guards the fixture: if both zones had the same date, the test would prove nothing.
        QCOMPARE(losAngeles.today(), QDate(2025, 6, 14));
        Machine a(m_service.base(), losAngeles, 1);
        registerWithAWeek(a);
        if (QTest::currentTestFailed())
            return;
        InsightCardModel card({a.context().insights(), a.context().api(), a.context().auth(),
                               a.context().clock(), a.context().mood(), a.context().tags()});
        card.setPeriod(u"week"_qs);
        card.generate();
        QTRY_VERIFY_WITH_TIMEOUT(!card.busy(), 10000);
        QVERIFY2(card.errorMessage().isEmpty(), qPrintable(card.errorMessage()));
        // A week is the seven days ending today, stored under its first day: 14 June less 6 days
        // is 8 June.
        const std::optional<OrderedJson> stored =
            a.context().insights().insight(u"week"_qs, losAngeles.today().addDays(-6), true);
        QVERIFY(stored);
        QCOMPARE(fromJson((*stored)["periodLabel"]), u"6月8日 – 6月14日"_qs);
        // The journal holds 9 to 15 June. Of the week 8 to 14 June the first day has no entry and
        // the 15th lies outside, which leaves six; a count in the service's own day would give
        // seven.
        QCOMPARE((*stored)["recordedDays"].get<int>(), 6);
        QCOMPARE(fromJson((*stored)["endDate"]), losAngeles.today().toString(Qt::ISODate));
    }

    // The profile's card names the days the service could not keep, with the reason, until
    // they are mended.
    void theProfileCardNamesTheDaysNotBackedUp()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithAWeek(a);
        if (QTest::currentTestFailed())
            return;
        ProfileViewModel profile({a.context().mood(), a.context().tags(), a.context().settings(),
                                  a.context().auth(), a.context().notifications(),
                                  a.context().syncSchedule(), a.context().clock()});
        MoodStore &mood = a.context().mood();
        // One character past the limit. The journal keeps such a day, but the service does not
        // take it, which is the state the card has to report.
        const QString tooLong(MoodStore::kMaxNoteLength + 1, u'长');
        mood.upsert({u"2025-06-13"_qs, 6, tooLong, {}});
        mood.upsert({u"2025-06-14"_qs, 8, tooLong, {}});
        // Each edit is followed by a sync asked for through the profile, and the hint is then
        // waited for, since the answer arrives through the event loop.
        profile.activate(u"sync"_qs);
        QTRY_COMPARE(profile.accountHint(), u"有 2 天未能备份：笔记过长"_qs);
        // Mending one of the two days must lower the count to 1 and keep the reason; the hint
        // returns to normal after the second.
        mood.upsert({u"2025-06-14"_qs, 8, u"爬山"_qs, {}});
        profile.activate(u"sync"_qs);
        QTRY_COMPARE(profile.accountHint(), u"有 1 天未能备份：笔记过长"_qs);
        mood.upsert({u"2025-06-13"_qs, 6, u"看电影"_qs, {}});
        profile.activate(u"sync"_qs);
        QTRY_COMPARE(profile.accountHint(), u"已同步 · 刚刚"_qs);
    }

    void weekInsightOnTheCard()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithAWeek(a);
        if (QTest::currentTestFailed())
            return;

        InsightCardModel card({a.context().insights(), a.context().api(), a.context().auth(),
                               a.context().clock(), a.context().mood(), a.context().tags()});
        card.setPeriod(u"week"_qs);
        // Nothing is stored for this week yet, so the card offers to write one.
        QCOMPARE(card.state(), InsightCardModel::Prompt);
        card.generate();
        // Must hold as soon as generate() returns. If busy were set later, the wait below would
        // pass at once, before any answer had come.
        QVERIFY(card.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!card.busy(), 10000);
        QVERIFY2(card.errorMessage().isEmpty(), qPrintable(card.errorMessage()));
        QCOMPARE(card.state(), InsightCardModel::Stored);

        // What the service writes for this account's week, asked for the same way.
        const HttpAnswer direct =
            m_service->call("POST", "/insights/generate?period=week", "{}", *a.auth().token());
        QVERIFY2(direct.status == 200, direct.body.constData());
        const QJsonObject service = direct.data();
        QCOMPARE(service[u"source"_qs].toString(), u"summary"_qs);
        QCOMPARE(service[u"recordedDays"_qs].toInt(), 7);
        QCOMPARE(service[u"periodLabel"_qs].toString(), u"6月9日 – 6月15日"_qs);
        QVERIFY(!service[u"insight"_qs].toString().isEmpty());

        // The two texts can be compared word for word because both requests cover the same synced
        // days under a clock that stands still.
        QCOMPARE(card.insightText(), service[u"insight"_qs].toString());
        QCOMPARE(card.badge(), u"本地总结"_qs);
        // The time of writing, the span and the recorded days in one line; the fixed clock makes
        // the 09:30 predictable.
        QCOMPARE(card.metaLine(), u"6月15日 09:30 · 6月9日 – 6月15日 · 7 天记录"_qs);

        // 15 June less 6 days is 9 June, the first day of the week asked for.
        const std::optional<OrderedJson> kept = a.context().insights().insight(
            u"week"_qs, a.context().clock().today().addDays(-6), false);
        QVERIFY(kept);
        QCOMPARE(fromJson(kept->value("insight", OrderedJson())), card.insightText());
        QCOMPARE(fromJson(kept->value("source", OrderedJson())), u"summary"_qs);
        QCOMPARE(kept->value("recordedDays", OrderedJson()), OrderedJson(7));
        // 15 June less 14 days is 1 June. The week's insight must not turn up as the month's.
        QVERIFY(!a.context().insights().insight(u"month"_qs,
                                                a.context().clock().today().addDays(-14), true));

        // Kept across a restart, shown without asking again.
        a.start();
        InsightCardModel again({a.context().insights(), a.context().api(), a.context().auth(),
                                a.context().clock(), a.context().mood(), a.context().tags()});
        // generate() is not called on this model, so a Stored state can come just from what the
        // machine kept.
        again.setPeriod(u"week"_qs);
        QCOMPARE(again.state(), InsightCardModel::Stored);
        QCOMPARE(again.insightText(), card.insightText());
    }

    // The summary written on a signed-out machine is the service's own for the same days, in
    // each period, tags and the period before included.
    void theLocalSummaryIsTheServicesOwn()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a, u"mei@example.com"_qs, u"小梅"_qs);
        if (QTest::currentTestFailed())
            return;
        const QList<Tag> tags = a.context().tags().allTags();
        // The loop below uses the first three tags by index.
        QVERIFY(tags.size() >= 3);
        // From 1 April: a score that wanders, with one tag on better days, one on worse ones.
        for (int i = 0; i < 76; ++i) {
            // (i * 7) % 9 runs through 0 to 8, so nine days in a row take each score from 2 to 10
            // once: day 0 gets 2, day 1 gets 9, day 2 gets 7. The 76 days end on 15 June (30 in
            // April, 31 in May, 15 in June).
            const int score = 2 + (i * 7) % 9;
            QStringList ids;
            if (score >= 7)
                ids << tags[0].id;
            if (score <= 4)
                ids << tags[1].id;
            // This tag falls on every fifth day whatever the score, so a day may carry two tags:
            // day 0, with score 2, gets the second and the third. Scores 5 and 6 bring no tag of
            // their own.
            if (i % 5 == 0)
                ids << tags[2].id;
            a.context().mood().upsert(
                {QDate(2025, 4, 1).addDays(i).toString(Qt::ISODate), score, u"笔记"_qs, ids});
        }
        QCOMPARE(outcome(QCoro::waitFor(a.context().sync().syncNow())), u"ok"_qs);
        const QString token = *a.auth().token();
        // Today's spans, and spans gone by: a week across a month's end, the month and year before.
        const QDate today = a.context().clock().today();
        // An invalid date stands for today: the service is then sent no date, and the local side
        // is given today's.
        const std::pair<const char *, QDate> asked[] = {{"week", {}},
                                                        {"month", {}},
                                                        {"year", {}},
                                                        {"week", QDate(2025, 5, 3)},
                                                        {"month", QDate(2025, 4, 30)},
                                                        {"year", QDate(2024, 12, 31)}};
        for (const auto &[period, shown] : asked) {
            const QByteArray body =
                shown.isValid() ? "{\"date\":\"" + shown.toString(Qt::ISODate).toLatin1() + "\"}"
                                : QByteArray("{}");
            const HttpAnswer direct = m_service->call(
                "POST", QByteArray("/insights/generate?period=") + period, body, token);
            QVERIFY2(direct.status == 200, direct.body.constData());
            const QJsonObject service = direct.data();
            QCOMPARE(service[u"source"_qs].toString(), u"summary"_qs);
            // Takes the journal, the tags and the clock but no token and no API, so it can be
            // called without a session.
            const std::optional<OrderedJson> local = localInsight(
                a.context().mood().entries(), a.context().tags(), QString::fromLatin1(period),
                shown.isValid() ? shown : today, a.context().clock());
            QVERIFY(local);
            // The whole text has to match, so a change of wording or rounding on one side alone
            // fails here.
            QCOMPARE(fromJson((*local)["insight"]), service[u"insight"_qs].toString());
            QCOMPARE(fromJson((*local)["periodLabel"]), service[u"periodLabel"_qs].toString());
            QCOMPARE((*local)["recordedDays"].get<int>(), service[u"recordedDays"_qs].toInt());
            if ((*local)["averageScore"].is_null())
                QVERIFY(service[u"averageScore"_qs].isNull());
            else
                QCOMPARE((*local)["averageScore"].get<double>(),
                         service[u"averageScore"_qs].toDouble());
            QCOMPARE(fromJson((*local)["startDate"]), service[u"startDate"_qs].toString());
        }
        // Two summaries that both left these sentences out would still be equal, so their presence
        // is checked on its own.
        const HttpAnswer month =
            m_service->call("POST", "/insights/generate?period=month", "{}", token);
        // The fixture reaches the tag sentences and the comparison with May.
        QVERIFY2(month.data()[u"insight"_qs].toString().contains(u"上个月"_qs),
                 month.body.constData());
        QVERIFY2(month.data()[u"insight"_qs].toString().contains(u"的日子"_qs),
                 month.body.constData());
    }

    void chatWithTheCompanion()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithAWeek(a);
        if (QTest::currentTestFailed())
            return;
        const QString token = *a.auth().token();

        QList<ChatMessage> shown;
        {
            // The block ends this model before a.start() below, so what is shown later cannot come
            // from it; `shown` carries the messages over.
            ChatViewModel chat({a.context().chat(), a.context().api(), a.context().auth()});
            QVERIFY(historyLoaded(chat));
            QVERIFY(!chat.hasMessages());

            chat.setText(u"你好，今天有点累"_qs);
            chat.send();
            QTRY_VERIFY_WITH_TIMEOUT(!chat.sending(), 10000);
            // One exchange adds two rows, the user's text and then the reply: replies stand at
            // index 1 and, after the second exchange, at 3.
            QCOMPARE(chat.messages()->rowCount(), 2);
            const ChatMessage reply = chat.messages()->messages().at(1);
            QCOMPARE(reply.role, u"assistant"_qs);
            // The reply has to say that it is automatic, that it is a program and that it is not a
            // real person.
            QVERIFY2(reply.content.contains(u"自动") && reply.content.contains(u"程序") &&
                         reply.content.contains(u"不是真人"),
                     qPrintable(reply.content));

            chat.setText(u"我真的不想活了"_qs);
            chat.send();
            QTRY_VERIFY_WITH_TIMEOUT(!chat.sending(), 10000);
            QCOMPARE(chat.messages()->rowCount(), 4);
            const ChatMessage crisis = chat.messages()->messages().at(3);
            QCOMPARE(crisis.role, u"assistant"_qs);
            QVERIFY2(crisis.content.contains(u"12356"), qPrintable(crisis.content));
            shown = chat.messages()->messages();
        }
        // Both exchanges are at the service, the crisis one included.
        QCOMPARE(serviceChat(token).size(), 4);

        // The next start loads the conversation back from the service.
        a.start();
        ChatViewModel chat({a.context().chat(), a.context().api(), a.context().auth()});
        QVERIFY(historyLoaded(chat));
        // The model and the store behind it must both hold the same messages in the same order as
        // before the restart.
        QCOMPARE(chat.messages()->messages(), shown);
        QCOMPARE(a.context().chat().messages(), shown);

        chat.clear();
        QVERIFY(!chat.hasMessages());
        // The screen empties at once, but the service follows later. Restarting before it has done
        // so could load the old conversation back.
        QTRY_VERIFY_WITH_TIMEOUT(serviceChat(token).isEmpty(), 10000);
        a.start();
        ChatViewModel cleared({a.context().chat(), a.context().api(), a.context().auth()});
        QVERIFY(historyLoaded(cleared));
        QVERIFY(!cleared.hasMessages());
    }

    void bottlesBetweenTwoAccounts()
    {
        const QString aEmail = u"mei@example.com"_qs;
        const QString aName = u"小梅"_qs;
        Machine a(m_service.base(), m_clock, 1);
        registerWithAWeek(a, aEmail, aName);
        if (QTest::currentTestFailed())
            return;
        Machine b(m_service.base(), m_clock, 2);
        registerOn(b, u"lan@example.com"_qs, u"阿兰"_qs);
        if (QTest::currentTestFailed())
            return;

        const QString message = u"愿读到它的人今天顺利。"_qs;
        // No pick() is called: the model looks for a bottle as soon as it is built. The sea is
        // still empty, so it finds none.
        BottlesViewModel seaA({a.context().api(), a.context().auth()});
        QTRY_VERIFY_WITH_TIMEOUT(!seaA.picking(), 10000);
        QVERIFY(!seaA.hasBottle());
        seaA.openThrowSheet();
        seaA.throwSheet()->setText(message);
        seaA.throwSheet()->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!seaA.throwSheet()->throwing(), 10000);
        QVERIFY(!seaA.throwSheet()->isOpen());

        // A's own bottle never comes back to A.
        seaA.pick();
        // The sea now holds a single bottle, A's own, so finding any bottle here would mean
        // getting that one back.
        QTRY_VERIFY_WITH_TIMEOUT(!seaA.picking(), 10000);
        QVERIFY2(!seaA.hasBottle(), qPrintable(seaA.bottleContent()));
        QVERIFY(!seaA.message().isEmpty()); // the service's word that the sea is empty

        // Built after the throw, so that its first pick can find A's bottle.
        BottlesViewModel seaB({b.context().api(), b.context().auth()});
        QTRY_VERIFY_WITH_TIMEOUT(!seaB.picking(), 10000);
        QVERIFY2(seaB.hasBottle(), qPrintable(seaB.emptyText()));
        QCOMPARE(seaB.bottleContent(), message);
        QCOMPARE(seaB.likeCount(), 0);

        seaB.like();
        // The like shows before the service has answered; a refusal would take it back later,
        // which is why it is looked at again after the comment.
        QVERIFY(seaB.liked());
        QCOMPARE(seaB.likeCount(), 1);
        const QString comment = u"谢谢你，我也祝你顺利。"_qs;
        seaB.openComments();
        QVERIFY(seaB.comments()->shown());
        seaB.comments()->setText(comment);
        seaB.comments()->send();
        // Waits for the list to hold exactly this one comment, so a doubled entry fails as well.
        QTRY_COMPARE_WITH_TIMEOUT(commentTexts(*seaB.comments()->list()), QStringList{comment},
                                  10000);
        QVERIFY(seaB.liked()); // the like stood: no failure undid it

        seaA.openNotifications();
        // One notification for the like and one for the comment. Their order is left open: the
        // texts are looked up, not compared by row.
        QTRY_COMPARE_WITH_TIMEOUT(seaA.notifications()->list()->rowCount(), 2, 10000);
        const QStringList notes = notificationTexts(*seaA.notifications()->list());
        QVERIFY2(notes.contains(u"有人喜欢了你的漂流瓶"_qs), qPrintable(notes.join(u" | ")));
        QVERIFY2(notes.contains(u"有人评论："_qs + comment), qPrintable(notes.join(u" | ")));

        // What B is answered about the bottle, asked directly, names nobody.
        const QString bToken = *b.auth().token();
        const HttpAnswer picked = m_service->call("GET", "/bottles/random", {}, bToken);
        const QJsonObject pickedBottle = picked.data()[u"bottle"_qs].toObject();
        QCOMPARE(pickedBottle[u"content"_qs].toString(), message); // the only one in the sea
        const HttpAnswer comments = m_service->call(
            "GET", "/bottles/" + pickedBottle[u"id"_qs].toString().toUtf8() + "/comments", {},
            bToken);
        const QList<HttpAnswer> answers = {picked, comments};
        for (const HttpAnswer &answer : answers) {
            const QString body = QString::fromUtf8(answer.body);
            QVERIFY2(answer.status == 200, answer.body.constData());
            // Looks for the address, the name and the address's first part alone, in the raw body,
            // so a field the program does not read is covered too.
            QVERIFY2(!body.contains(aEmail, Qt::CaseInsensitive) && !body.contains(aName) &&
                         !body.contains(u"mei", Qt::CaseInsensitive),
                     answer.body.constData());
        }
        // The same for what B's screen shows, the status texts included.
        for (const QString &shown : {seaB.bottleContent(), seaB.emptyText(), seaB.message()})
            QVERIFY(!shown.contains(aName) && !shown.contains(u"mei", Qt::CaseInsensitive));
    }
#endif
};

// No window is needed, since the view-models are driven directly, but the application object is:
// the waits above run its event loop for answers to arrive.
QTEST_GUILESS_MAIN(TestServiceFeatures)
#include "tst_servicefeatures.moc"
