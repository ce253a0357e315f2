/*
 * Drives the insight card's model against a fake service and checks three sides after a call: what
 * the card shows, what was sent, and what the insight store holds. A test builds its own context,
 * then a card on that context's stores, so a change made through a store, a login or a logout
 * reaches the card without further wiring. Requests travel through the event loop: tests hold or
 * script an answer first, call `generate()`, and wait with QTRY macros for the request and for
 * `busy()` to end. What the card does itself is read straight after the call.
 */
#include "insights/InsightStore.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "support/CallsUnderWay.h"
#include "support/InsightTestContext.h"
#include "ui/app/Router.h"
#include "ui/screens/analysis/AnalysisSpan.h"
#include "ui/screens/analysis/InsightCardModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The path without its query: the fake keeps `period=...` apart in `query`, so a hold, script or
// count on this path covers requests for whichever period.
const QString kGenerate = QStringLiteral("/insights/generate");

// As a fake answer it is outside the contract, which has further members the program leaves.
OrderedJson record(const char *text, OrderedJson source = "ai",
                   const char *generatedAt = "2025-06-10T12:05:00.000Z",
                   const char *periodLabel = "6月9日 - 6月15日", int recordedDays = 5)
{
    // The members a test leaves alone get defaults, among them five recorded days and a label of
    // one week, which the meta line test for `week` expects back word for word. The unread `mood`
    // member is there for the comparison of whole records: it would be missing if the store kept
    // just the members the program knows.
    return {{"insight", text},
            {"source", std::move(source)},
            {"generatedAt", generatedAt},
            {"periodLabel", periodLabel},
            {"recordedDays", recordedDays},
            {"mood", {{"average", 6.4}}}}; // a member the program does not read
}

// What the store holds for the current span of `period`.
std::optional<OrderedJson> storedFor(InsightTestContext &run, const QString &period)
{
    // The store looks a record up by period and first day of the span, so today has to be turned
    // into that first day before asking. The last argument says that the span is the current one;
    // with it, a record put in by `setInsight(period, record)`, which names no span, is found too.
    // For a span gone by, tests ask the store directly with `false`.
    const QDate today = run.context.clock().today();
    return run.context.insights().insight(period, AnalysisSpan::firstDay(period, today), true);
}

} // namespace

// Lets a test data column hold JSON, as the `source` column of the badge test does. The macro has
// to stand at global scope, so it cannot move into the unnamed namespace above.
Q_DECLARE_METATYPE(OrderedJson)

// The insight card's view-model against the fake service: what it shows in which order, what it
// sends, where the answer lands, and what the session does to it.
class TestInsightCardModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signedOutSendsNothingAndOpensSignIn()
    {
        InsightTestContext run;
        Router router;
        // The stores are given in the order the model's aggregate declares them. The context is
        // declared before the card and so is destroyed after it; keep that order in new tests, as
        // the card goes on working with the context's stores.
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        card.setRouter(&router);
        QCOMPARE(card.state(), InsightCardModel::SignedOut);
        QCOMPARE(card.title(), u"本月洞察");
        QVERIFY(!card.hasInsight());

        // Signed out, `generate()` returns without starting anything. Two checks are needed: a
        // request takes a turn of the event loop to arrive, so an empty request list alone could
        // just mean that it is still on its way, while the count of calls under way would show it.
        card.generate();
        QVERIFY(!card.busy());
        QCOMPARE(callsUnderWay(run.network), 0);
        QVERIFY(run.fake.requests().isEmpty());

        card.openSignIn();
        QCOMPARE(router.topPath(), u"/auth");

        // Signing in turns the card to its offer at once.
        run.signIn();
        QCOMPARE(card.state(), InsightCardModel::Prompt);
    }

    // Follows one request from the press to the stored record. The hold keeps the answer back so
    // that the busy state, the ignored second press and the still empty store can be looked at in
    // between.
    void generateSendsThePeriodAndShowsTheResult()
    {
        InsightTestContext run;
        run.signIn();
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        card.setPeriod(QStringLiteral("year"));
        QCOMPARE(card.state(), InsightCardModel::Prompt);
        QCOMPARE(card.title(), u"年度洞察");
        run.fake.hold("POST", kGenerate);

        card.generate();
        QVERIFY(card.busy());
        QCOMPARE(card.state(), InsightCardModel::Busy);
        // Waiting for the arrival also makes the `front()` below valid, since the list is empty
        // until then.
        QTRY_COMPARE(run.fake.count("POST", kGenerate), 1);
        // While it runs the card offers nothing more.
        card.generate();
        const RecordedRequest sent = run.fake.requests("POST", kGenerate).front();
        QCOMPARE(sent.query, u"period=year");
        // The machine's zone, for the service to cut the year on the same calendar.
        QCOMPARE(sent.body, QByteArray(R"({"timeZone":"Asia/Shanghai"})"));
        QCOMPARE(sent.bearer(), run.fake.latestAccessToken());
        // Nothing is written when the request starts; the record appears with the answer.
        QVERIFY(!storedFor(run, QStringLiteral("year")));

        run.fake.release("POST", kGenerate);
        QTRY_VERIFY(!card.busy());
        // Counted after the answer has landed, so a second request queued behind the first would
        // show as well: the press made while busy is dropped, not postponed.
        QCOMPARE(run.fake.count("POST", kGenerate), 1);
        QCOMPARE(card.state(), InsightCardModel::Stored);
        QCOMPARE(card.insightText(), u"这段时间你的心情整体平稳，运动的日子更开心。");
        QCOMPARE(card.badge(), u"AI 生成");
        // 01:30 UTC is 09:30 in Shanghai.
        QCOMPARE(card.metaLine(), u"6月15日 09:30 · 今年 · 0 天记录");
        QVERIFY(card.errorMessage().isEmpty());
        // Kept whole, under its period only.
        const std::optional<OrderedJson> kept = storedFor(run, QStringLiteral("year"));
        QVERIFY(kept);
        QCOMPARE(fromJson(kept->value("periodLabel", OrderedJson())), u"今年");
        QCOMPARE(fromJson(kept->value("insight", OrderedJson())), card.insightText());
        // A year's answer must not turn up as this month's or this week's, though today lies in
        // all three spans.
        QVERIFY(!storedFor(run, QStringLiteral("month")));
        QVERIFY(!storedFor(run, QStringLiteral("week")));
    }

    // The badge claims AI for the exact string "ai" and nothing else. Other spelling, null or
    // another JSON type falls back to the local label, so a malformed record never passes for an
    // AI text.
    void badgeFollowsTheSource_data()
    {
        QTest::addColumn<OrderedJson>("source");
        QTest::addColumn<QString>("badge");
        QTest::newRow("ai") << OrderedJson("ai") << QStringLiteral("AI 生成");
        QTest::newRow("local") << OrderedJson("local") << QStringLiteral("本地总结");
        QTest::newRow("capitals") << OrderedJson("AI") << QStringLiteral("本地总结");
        QTest::newRow("null") << OrderedJson() << QStringLiteral("本地总结");
        QTest::newRow("number") << OrderedJson(1) << QStringLiteral("本地总结");
    }

    void badgeFollowsTheSource()
    {
        QFETCH(OrderedJson, source);
        QFETCH(QString, badge);
        InsightTestContext run;
        run.signIn();
        // Stored before the card exists, so the card has to read the store when it is built or
        // switched, not just follow later changes. A new card starts on `month`, which is why the
        // first badge is empty.
        run.context.insights().setInsight(QStringLiteral("week"), record("一周都不错。", source));
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        QCOMPARE(card.badge(), QString()); // month has nothing
        card.setPeriod(QStringLiteral("week"));
        QCOMPARE(card.state(), InsightCardModel::Stored);
        QCOMPARE(card.badge(), badge);
    }

    // Each period shows its own insight however old, the others keep theirs.
    void periodsKeepTheirOwn()
    {
        InsightTestContext run;
        run.signIn();
        run.context.insights().setInsight(QStringLiteral("week"),
                                          record("一周。", "ai", "2023-01-02T00:00:00.000Z"));
        run.context.insights().setInsight(QStringLiteral("year"), record("一年。", "local"));
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        // Set up after the constructor, so it counts the switches alone: one signal for `week`,
        // one for `year`, and none for the refused `decade`, which gives 2.
        QSignalSpy changed(&card, &InsightCardModel::changed);
        QCOMPARE(card.state(), InsightCardModel::Prompt);
        card.setPeriod(QStringLiteral("week"));
        QCOMPARE(card.insightText(), u"一周。");
        // Midnight UTC is 08:00 in Shanghai. The year 2023 is not shown, and the age of the record
        // does not keep it from being displayed.
        QCOMPARE(card.metaLine(), u"1月2日 08:00 · 6月9日 - 6月15日 · 5 天记录");
        card.setPeriod(QStringLiteral("year"));
        QCOMPARE(card.insightText(), u"一年。");
        QCOMPARE(card.badge(), u"本地总结");
        card.setPeriod(QStringLiteral("decade")); // not a period: ignored
        QCOMPARE(card.period(), u"year");
        QCOMPARE(changed.count(), 2);
    }

    // Where the error text comes from: the service's own message if the answer carries one, even
    // under status 200; the status number if the body is not JSON; a fixed connection text if no
    // answer came; and a general text if the answer reports success but has no insight in it.
    void failedRegenerationKeepsTheInsight_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("service error") << FakeAnswer::failure(503, QStringLiteral("AI 服务繁忙"))
                                       << QStringLiteral("AI 服务繁忙");
        QTest::newRow("success false")
            << FakeAnswer::failure(200, QStringLiteral("今天的次数用完了")).outsideContract()
            << QStringLiteral("今天的次数用完了");
        QTest::newRow("not json") << FakeAnswer::text(502, "bad gateway")
                                  << QStringLiteral("请求失败 (502)");
        QTest::newRow("connection lost")
            << FakeAnswer::cutOff() << QStringLiteral("无法连接服务器，请检查后端是否启动");
        // A success without an insight to show must not replace the stored one.
        QTest::newRow("no insight") << FakeAnswer::ok({{"source", "ai"}}).outsideContract()
                                    << QStringLiteral("出错了，请稍后再试");
        QTest::newRow("no data") << FakeAnswer::ok().outsideContract()
                                 << QStringLiteral("出错了，请稍后再试");
    }

    void failedRegenerationKeepsTheInsight()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        InsightTestContext run;
        run.signIn();
        const OrderedJson old = record("上周睡得好的日子更开心。");
        run.context.insights().setInsight(QStringLiteral("week"), old);
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        card.setPeriod(QStringLiteral("week"));
        // A scripted answer serves one request. The second `generate()` below therefore gets the
        // fake's ordinary success, which is what ends the test in `Stored`.
        run.fake.script("POST", kGenerate, answer);

        card.generate();
        QTRY_VERIFY(!card.busy());
        QCOMPARE(card.errorMessage(), message);
        QCOMPARE(card.state(), InsightCardModel::Stored);
        QCOMPARE(card.insightText(), u"上周睡得好的日子更开心。");
        // Compares the whole record, not just its text, so a failure that rewrote a single member,
        // even one the card does not show, would be noticed.
        QVERIFY(storedFor(run, QStringLiteral("week")) == old);

        // The error belongs to the card: it stays across a period switch...
        card.setPeriod(QStringLiteral("month"));
        QCOMPARE(card.state(), InsightCardModel::Prompt);
        QCOMPARE(card.errorMessage(), message);
        // ...until the next request starts.
        run.fake.hold("POST", kGenerate);
        // The message goes when the request starts, not when it succeeds. With the answer held,
        // the empty text checked next can come from the start alone.
        card.generate();
        QVERIFY(card.errorMessage().isEmpty());
        // The count is cumulative: the failed request was the first, this is the second.
        QTRY_COMPARE(run.fake.count("POST", kGenerate), 2);
        run.fake.release("POST", kGenerate);
        QTRY_COMPARE(card.state(), InsightCardModel::Stored);
        QVERIFY(card.errorMessage().isEmpty());
    }

    // The period is fixed when the request starts. The answer must be filed under that period,
    // whatever the card shows by the time it lands.
    void switchingPeriodDuringARequestKeepsItsPeriod()
    {
        InsightTestContext run;
        run.signIn();
        run.context.insights().setInsight(QStringLiteral("week"), record("旧的一周。"));
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        run.fake.hold("POST", kGenerate);
        card.generate(); // for month
        QTRY_COMPARE(run.fake.count("POST", kGenerate), 1);

        card.setPeriod(QStringLiteral("week"));
        QCOMPARE(card.title(), u"本周洞察");
        // Being busy belongs to the card, not to the period: `week` has a stored insight, yet the
        // state is `Busy` until the month's request ends. Badge and text still follow the period
        // shown.
        QCOMPARE(card.state(), InsightCardModel::Busy);
        QCOMPARE(card.badge(), u"AI 生成"); // week's own insight is still stored
        // Asked for `week` while the month's request runs, and dropped like a repeated press; the
        // count of 1 and the query `period=month` below confirm it.
        card.generate();

        run.fake.release("POST", kGenerate);
        QTRY_VERIFY(!card.busy());
        QCOMPARE(run.fake.count("POST", kGenerate), 1);
        QCOMPARE(run.fake.requests().front().query, u"period=month");
        QCOMPARE(card.insightText(), u"旧的一周。");
        const std::optional<OrderedJson> month = storedFor(run, QStringLiteral("month"));
        QVERIFY(month);
        QCOMPARE(fromJson(month->value("periodLabel", OrderedJson())), u"本月");
        card.setPeriod(QStringLiteral("month"));
        QCOMPARE(card.state(), InsightCardModel::Stored);
    }

    // Signed out, the summary is written here from the journal, kept as any insight and written
    // again by "重新生成"; nothing goes to the service, and signed in the card leaves it alone.
    void signedOutSummarisesOnThisMachine()
    {
        InsightTestContext run;
        MoodStore &mood = run.context.mood();
        const QDate today = run.context.clock().today();
        // Scores 8 and 4 on two days give (8 + 4) / 2 = 6.0. Both days, and the one added later,
        // lie in the week of today, as the counts of 2 and 3 show.
        mood.upsert({today.toString(Qt::ISODate), 8, u"散步"_qs, {}});
        mood.upsert({today.addDays(-1).toString(Qt::ISODate), 4, {}, {}});
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        card.setPeriod(u"week"_qs);
        QCOMPARE(card.state(), InsightCardModel::SignedOut);
        QCOMPARE(card.localSummaryLabel(), u"在本机总结"_qs);

        card.summariseLocally();
        QCOMPARE(card.state(), InsightCardModel::Stored);
        QCOMPARE(card.badge(), u"本地总结"_qs);
        // Only the opening sentence is fixed here, so the rest of the summary may be reworded
        // without touching this test; `QVERIFY2` prints the real text when it fails.
        QVERIFY2(card.insightText().startsWith(u"这一周你记录了 2 天心情，平均 6.0 分。"_qs),
                 qPrintable(card.insightText()));
        QVERIFY(!card.insightText().contains(u"散步"_qs)); // a note is never quoted
        const std::optional<OrderedJson> kept = storedFor(run, u"week"_qs);
        QVERIFY(kept);
        QVERIFY(kept->value("source", OrderedJson()) == "local");
        QVERIFY(kept->value("recordedDays", OrderedJson()) == 2);
        QVERIFY(kept->value("averageScore", OrderedJson()) == 6.0);
        QVERIFY(!storedFor(run, u"month"_qs));

        // A third day with 9 makes (8 + 4 + 9) / 3 = 7.0. The stored summary does not follow the
        // journal by itself here; `regenerate()` writes it anew, and signed out it takes the local
        // way rather than the service.
        mood.upsert({today.addDays(-2).toString(Qt::ISODate), 9, {}, {}});
        card.regenerate();
        QVERIFY2(card.insightText().startsWith(u"这一周你记录了 3 天心情，平均 7.0 分。"_qs),
                 qPrintable(card.insightText()));
        QCOMPARE(callsUnderWay(run.network), 0);
        QVERIFY(run.fake.requests().isEmpty());

        run.signIn();
        // The switch to `month` matters: nothing is stored there, so a summary written despite the
        // sign-in would turn the state from `Prompt` to `Stored`.
        card.setPeriod(u"month"_qs);
        card.summariseLocally();
        QCOMPARE(card.state(), InsightCardModel::Prompt);
        QVERIFY(!storedFor(run, u"month"_qs));
    }

    // A span gone by has its own record: written here or asked of the service for that span, and
    // never standing for the current one. An older version's record stands for the current span.
    void aSpanGoneByHasItsOwnInsight()
    {
        InsightTestContext run;
        MoodStore &mood = run.context.mood();
        mood.upsert({u"2025-05-30"_qs, 8, {}, {}});
        mood.upsert({u"2025-05-31"_qs, 6, {}, {}});
        mood.upsert({u"2025-06-01"_qs, 2, {}, {}});
        // Put in without a span, as an older record is. It shows for the current month, and must
        // not show for May, where the card has no insight until one is written.
        run.context.insights().setInsight(u"month"_qs, record("旧版本写下的本月。", "local"));
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        QCOMPARE(card.insightText(), u"旧版本写下的本月。");

        // The shown date may be a day anywhere in the span: May 31 selects the month that the
        // store files under May 1. The title changes from 本月 to 当月 to tell a past span from the
        // current one.
        card.setShownDate(u"2025-05-31"_qs);
        QCOMPARE(card.title(), u"当月洞察");
        QVERIFY(!card.hasInsight());
        card.summariseLocally();
        QCOMPARE(card.badge(), u"本地总结");
        const std::optional<OrderedJson> may =
            run.context.insights().insight(u"month"_qs, QDate(2025, 5, 1), false);
        QVERIFY(may);
        QCOMPARE(fromJson(may->value("periodLabel", OrderedJson())), u"2025年5月");
        // May has 8 and 6, so two days and an average of 7.0. The 2 of June 1 lies one day past
        // the span; counted in, it would give three days and about 5.3.
        QVERIFY(may->value("recordedDays", OrderedJson()) == 2);
        QVERIFY(may->value("averageScore", OrderedJson()) == 7.0);

        card.setShownDate(QString());
        QCOMPARE(card.title(), u"本月洞察");
        QCOMPARE(card.insightText(), u"旧版本写下的本月。");

        run.signIn();
        card.setPeriod(u"week"_qs);
        // June 8, 2025 is a Sunday and weeks start on Monday, so its week is filed under June 2.
        // The request body names the shown date, which the request for the current year above
        // leaves out.
        card.setShownDate(u"2025-06-08"_qs);
        QCOMPARE(card.title(), u"当周洞察");
        card.generate();
        QTRY_VERIFY(!card.busy());
        const RecordedRequest sent = run.fake.requests("POST", kGenerate).front();
        QCOMPARE(sent.body, QByteArray(R"({"timeZone":"Asia/Shanghai","date":"2025-06-08"})"));
        QVERIFY(run.context.insights().insight(u"week"_qs, QDate(2025, 6, 2), false));
        QCOMPARE(card.state(), InsightCardModel::Stored);
        // Back on the current week the card offers to generate again: the answer just stored
        // belongs to the earlier week and does not fill in.
        card.setShownDate(QString());
        QCOMPARE(card.state(), InsightCardModel::Prompt);
    }

    void signingOutEmptiesEveryPeriod()
    {
        InsightTestContext run;
        run.signIn();
        for (const char *period : {"week", "month", "year"})
            run.context.insights().setInsight(QString::fromLatin1(period), record("有记录。"));
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        QCOMPARE(card.state(), InsightCardModel::Stored);

        // Logging out clears the store for the three periods, not just the one on show, and the
        // card follows at once. Otherwise the texts of one account would stay readable after it
        // has left.
        run.context.auth().logout();
        QCOMPARE(card.state(), InsightCardModel::SignedOut);
        QVERIFY(!card.hasInsight());
        for (const char *period : {"week", "month", "year"})
            QVERIFY(!storedFor(run, QString::fromLatin1(period)));
    }

    // An answer for an account that has signed out meanwhile stays out of the emptied store.
    void anAnswerAfterSigningOutIsDropped()
    {
        InsightTestContext run;
        run.signIn();
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        run.fake.hold("POST", kGenerate);
        card.generate();
        QTRY_COMPARE(run.fake.count("POST", kGenerate), 1);
        run.context.auth().logout();
        // The card turns to its signed-out body without waiting for the request still held.
        QCOMPARE(card.state(), InsightCardModel::SignedOut);

        run.fake.release("POST", kGenerate);
        QTRY_VERIFY(!card.busy());
        // A late answer written here would show: signed out, a stored insight puts the card in
        // `Stored`, as the local summary does.
        QVERIFY(!storedFor(run, QStringLiteral("month")));
        QCOMPARE(card.state(), InsightCardModel::SignedOut);
    }

    // A session that cannot be renewed ends: the signed-out body with the failure under it; the
    // next sign-in starts clean.
    void anExpiredSessionSignsOutWithTheError()
    {
        InsightTestContext run;
        run.signIn();
        InsightCardModel card({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        // The 401 makes the client try to renew the session; the refused renewal then ends it.
        // Both answers are scripted before `generate()`, as the renewal follows without the test
        // taking part.
        run.fake.script("POST", kGenerate, FakeAnswer::failure(401, QStringLiteral("会话已失效")));
        run.fake.script("POST", QStringLiteral("/auth/refresh"),
                        FakeAnswer::failure(400, QStringLiteral("请重新登录")));

        card.generate();
        QTRY_VERIFY(!card.busy());
        QVERIFY(!run.context.auth().isAuthed());
        QCOMPARE(card.state(), InsightCardModel::SignedOut);
        QCOMPARE(run.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
        // The message is the one of the request that failed, not the 请重新登录 of the renewal. Signing
        // in clears it, while a mere period switch keeps an error.
        QCOMPARE(card.errorMessage(), u"会话已失效");

        run.signIn();
        QCOMPARE(card.state(), InsightCardModel::Prompt);
        QVERIFY(card.errorMessage().isEmpty());
    }

    // The answer is kept even when the card has gone before it arrived.
    void aCardDestroyedDuringItsRequest()
    {
        InsightTestContext run;
        run.signIn();
        // The pointer lets the test end the card's life in the middle of the request. `Stores` has
        // to be named here, because `make_unique` cannot deduce a type from a bare braced list.
        auto card = std::make_unique<InsightCardModel>(
            InsightCardModel::Stores{run.context.insights(), run.context.api(), run.context.auth(),
                                     run.context.clock(), run.context.mood(), run.context.tags()});
        run.fake.script(
            "POST", kGenerate,
            FakeAnswer::ok(record("走了以后才到的洞察。")).outsideContract().after(100ms));
        card->generate();
        // The card may go only after the request has arrived, and the 100 ms delay keeps the
        // answer from coming first. What stores the answer must therefore not depend on the card
        // still being there.
        QTRY_COMPARE(run.fake.count("POST", kGenerate), 1);
        card.reset();

        QTRY_VERIFY(storedFor(run, QStringLiteral("month")));
        // A new card finds the text in the store and knows nothing of the old card's request, so
        // it is not busy.
        InsightCardModel next({run.context.insights(), run.context.api(), run.context.auth(),
                               run.context.clock(), run.context.mood(), run.context.tags()});
        QCOMPARE(next.insightText(), u"走了以后才到的洞察。");
        QVERIFY(!next.busy());
    }

    // A time is shown in the zone passed in, with the zone's own rules for that date. 16:05 UTC is
    // 00:05 the next day at +8. In New York 06:30 UTC is 01:30 at -5 and 07:30 UTC is 03:30 at -4:
    // one hour apart, two on the clock.
    void metaLine_data()
    {
        QTest::addColumn<QString>("generatedAt");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("meta");
        QTest::newRow("shanghai") << QStringLiteral("2025-06-15T01:30:00.000Z")
                                  << QByteArray("Asia/Shanghai")
                                  << QStringLiteral("6月15日 09:30 · 本周 · 5 天记录");
        QTest::newRow("next local day")
            << QStringLiteral("2025-06-14T16:05:00.000Z") << QByteArray("Asia/Shanghai")
            << QStringLiteral("6月15日 00:05 · 本周 · 5 天记录");
        // Half an hour after New York moved its clocks forward.
        QTest::newRow("summer time")
            << QStringLiteral("2025-03-09T07:30:00.000Z") << QByteArray("America/New_York")
            << QStringLiteral("3月9日 03:30 · 本周 · 5 天记录");
        QTest::newRow("winter time")
            << QStringLiteral("2025-03-09T06:30:00.000Z") << QByteArray("America/New_York")
            << QStringLiteral("3月9日 01:30 · 本周 · 5 天记录");
        // An offset in the text counts: 23:10 at +01:00 is 22:10 UTC. Without one the time is
        // taken as UTC, not as local, so the next row moves from 04:00 to 12:00.
        QTest::newRow("offset given")
            << QStringLiteral("2025-12-31T23:10:00+01:00") << QByteArray("UTC")
            << QStringLiteral("12月31日 22:10 · 本周 · 5 天记录");
        QTest::newRow("no offset is utc")
            << QStringLiteral("2025-10-01T04:00:00") << QByteArray("Asia/Shanghai")
            << QStringLiteral("10月1日 12:00 · 本周 · 5 天记录");
        // A time that cannot be read drops out together with its separator; label and day count
        // remain.
        QTest::newRow("not a time") << QStringLiteral("昨天") << QByteArray("Asia/Shanghai")
                                    << QStringLiteral("本周 · 5 天记录");
    }

    void metaLine()
    {
        QFETCH(QString, generatedAt);
        QFETCH(QByteArray, zone);
        QFETCH(QString, meta);
        // The members are text, source, time, label and day count, in that order. The static
        // function takes the zone as an argument, so these rows need neither a context nor the
        // zone of the machine.
        const Insight insight{QStringLiteral("…"), QStringLiteral("ai"), generatedAt,
                              QStringLiteral("本周"), 5};
        QCOMPARE(InsightCardModel::metaLineOf(insight, QTimeZone(zone)), meta);
    }
};

QTEST_MAIN(TestInsightCardModel)
#include "tst_insightcardmodel.moc"
