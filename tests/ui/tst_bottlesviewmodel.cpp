/*
 * Drives a drift-bottle view model through its public methods against a scripted fake HTTP service
 * and checks the state a user would see and the requests that went out. Each test builds its own
 * context, holding the fake, the network manager and the session, so nothing scripted or recorded
 * passes from one test to the next. All but the first test sign in before constructing the model,
 * because a model made while signed in sends a pick at once. Answers therefore have to be scripted
 * before the call that uses them, and that includes the constructor. Results that arrive over the
 * network are awaited with the QTRY macros, which run the event loop, while plain checks right
 * after a call pin down what must change immediately.
 */
#include "insights/CrisisCheck.h"
#include "support/BottleTestContext.h"
#include "support/CallsUnderWay.h"
#include "ui/app/Router.h"
#include "ui/screens/bottles/BottlesViewModel.h"

#include <QAbstractItemModelTester>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a bottle record in the shape the pick route returns. It takes UTF-8 literals, so a test
// whose id is a QString has to build its record itself with toJson().
OrderedJson bottle(const char *id, const char *content, int likes)
{
    return {{"id", id}, {"content", content}, {"likeCount", likes}};
}

// Wraps a record the way the pick route answers, with an empty message beside it. Scripting two of
// these in a row gives two successive picks, since scripted answers for one route are used in
// order, one per request.
FakeAnswer pickAnswer(const OrderedJson &bottleRecord)
{
    return FakeAnswer::ok({{"bottle", bottleRecord}, {"message", ""}});
}

// Reads the rows through index() and data(), as a view would, so a comparison with the result
// covers row count, order and role lookup together.
QStringList commentTexts(const BottlesCommentListModel &list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.append(list.index(row).data(BottlesCommentListModel::ContentRole).toString());
    return texts;
}

// The recorded requests, as "METHOD path" lines.
QStringList requestLines(const FakeService &fake)
{
    QStringList lines;
    // Paths are listed as the fake recorded them, with percent-escapes still in place, so an id of
    // "../account" shows up as "POST /bottles/..%2Faccount/like".
    for (const RecordedRequest &request : fake.requests())
        lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
    return lines;
}

} // namespace

// The drift-bottle screen's state against the fake service: picks, likes, comments, reports,
// throws and notifications, with what each failure shows.
class TestBottlesViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the first test function. The slots whose names end in
    // _data are not tests themselves: each fills the table of rows for the test it is named after.
    void initTestCase() { setUpTestEnvironment(); }

    // Calls every action that would reach the service while no one is signed in. Each has to
    // return without a request, a sheet or a dialog.
    void signedOutSendsNothing()
    {
        BottleTestContext sea;
        Router router;
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        model.setRouter(&router);

        QVERIFY(!model.signedIn());
        model.pick();
        model.like();
        model.openComments();
        model.report();
        model.openThrowSheet();
        model.openNotifications();
        model.throwSheet()->setText(QStringLiteral("你好"));
        model.throwSheet()->submit();
        // Looking at the calls still under way as well as the recorded requests catches a call
        // that has left the model but has not reached the fake yet.
        QCOMPARE(callsUnderWay(sea.network), 0);
        QVERIFY2(sea.fake.requests().isEmpty(), qPrintable(requestLines(sea.fake).join(u", ")));
        QVERIFY(!model.picking());
        QVERIFY(!model.throwSheet()->isOpen());
        QVERIFY(!model.notifications()->isOpen());
        QVERIFY(!model.dialogs()->showing());

        // signIn() goes through the router set above: it puts the sign-in page on top, and close()
        // takes it off again, leaving one entry.
        model.signIn();
        QCOMPARE(router.topPath(), QStringLiteral("/auth"));
        model.close();
        QCOMPARE(router.depth(), 1);
    }

    // Constructing the model while signed in starts one pick by itself. The default bottle of the
    // fake has three likes, and later tests count up from that number.
    void picksOnceWhenMadeSignedIn()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});

        QVERIFY(model.picking()); // at once, before the answer
        QTRY_VERIFY(!model.picking());
        QVERIFY(model.hasBottle());
        QCOMPARE(model.bottleContent(), QStringLiteral("今天也要好好吃饭。"));
        QCOMPARE(model.likeCount(), 3);
        QVERIFY(!model.liked());
        QCOMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 1);
        // The pick must be the first request on record, carrying the current access token, so
        // signing in through the context may not leave requests of its own there.
        QCOMPARE(sea.fake.requests().constFirst().bearer(), sea.fake.latestAccessToken());
    }

    // Each row is an answer that brings no bottle, with the line the empty screen then shows. The
    // order of preference is the service's own text, then a built-in one.
    void pickWithoutBottle_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("shown");

        QTest::newRow("null bottle, a message")
            << FakeAnswer::ok({{"bottle", nullptr}, {"message", "海面很平静，晚点再来"}})
            << QStringLiteral("海面很平静，晚点再来");
        QTest::newRow("no bottle, no message")
            << FakeAnswer::ok(OrderedJson::object()).outsideContract()
            << QStringLiteral("暂时没有漂流瓶了～");
        // A message of nothing but spaces counts as no message, otherwise the empty screen would
        // show a blank line.
        QTest::newRow("a blank message") << FakeAnswer::ok({{"bottle", nullptr}, {"message", " "}})
                                         << QStringLiteral("暂时没有漂流瓶了～");
        QTest::newRow("no body") << FakeAnswer::noContent() << QStringLiteral("暂时没有漂流瓶了～");
        QTest::newRow("the service's error")
            << FakeAnswer::failure(500, QStringLiteral("大海在维护"))
            << QStringLiteral("大海在维护");
        // A failing answer whose body is not the service's error format falls back to a text made
        // from the status, so 502 becomes "请求失败 (502)" and the raw "Bad Gateway" is not shown.
        QTest::newRow("a failure without a text")
            << FakeAnswer::text(502, "Bad Gateway") << QStringLiteral("请求失败 (502)");
        QTest::newRow("no connection")
            << FakeAnswer::cutOff() << QStringLiteral("无法连接服务器，请检查后端是否启动");
    }
    void pickWithoutBottle()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, shown);
        BottleTestContext sea;
        sea.signIn();
        // Scripted before the model exists, because the constructor sends the pick that uses this
        // answer. It serves one request, which is why the second pick below gets the default
        // bottle.
        sea.fake.script("GET", QStringLiteral("/bottles/random"), answer);
        BottlesViewModel model({sea.context.api(), sea.context.auth()});

        QTRY_VERIFY(!model.picking());
        QVERIFY(!model.hasBottle());
        QCOMPARE(model.emptyText(), shown);

        // The next pick empties the message at once and finds the default bottle.
        model.pick();
        QVERIFY(model.message().isEmpty());
        QTRY_VERIFY(model.hasBottle());
    }

    // A pick that fails may show its message but must leave the bottle, its like and its count as
    // they were. The count goes from 3 to 4 with the like and stays at 4.
    void failedPickKeepsTheBottleAndItsLike()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        model.like();
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles/b-1/like")), 1);

        sea.fake.script("GET", QStringLiteral("/bottles/random"),
                        FakeAnswer::failure(503, QStringLiteral("稍后再试")));
        model.pick();
        QVERIFY(model.picking());
        QTRY_VERIFY(!model.picking());
        QVERIFY(model.hasBottle());
        QCOMPARE(model.message(), QStringLiteral("稍后再试"));
        QVERIFY(model.liked());
        QCOMPARE(model.likeCount(), 4);
        model.like(); // still the same bottle: not liked twice
        // Waiting until no call is under way gives a second like, were one sent, the time to be
        // counted below.
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/bottles/b-1/like")), 1);
    }

    // The accepted row answers with a count of 1 although the screen shows 4 by then. The test
    // expects 4 to stay, so the number in the answer does not replace the local one.
    void like_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("stays");
        QTest::newRow("accepted") << FakeAnswer::ok({{"likeCount", 1}}) << true;
        QTest::newRow("refused") << FakeAnswer::failure(500, QStringLiteral("点赞失败")) << false;
        QTest::newRow("no connection") << FakeAnswer::cutOff() << false;
    }
    // A like is shown before the service has answered: 3 becomes 4 at once. A refusal or a lost
    // connection takes both the mark and the added one back, giving 3 again.
    void like()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, stays);
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        sea.fake.script("POST", QStringLiteral("/bottles/b-1/like"), answer);

        model.like();
        QVERIFY(model.liked()); // at once
        QCOMPARE(model.likeCount(), 4);
        // The second press comes while the first like is still unanswered. It must neither raise
        // the count to 5 nor send another request.
        model.like();
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles/b-1/like")), 1);
        QTRY_COMPARE(model.liked(), stays);
        QCOMPARE(model.likeCount(), stays ? 4 : 3);
        QVERIFY(!model.dialogs()->showing()); // a failed like is undone without a word
        // The like is a POST without a body, since the bottle is named by the path alone.
        QVERIFY(sea.fake.requests("POST", QStringLiteral("/bottles/b-1/like"))
                    .constFirst()
                    .body.isEmpty());
    }

    // A like belongs to the bottle it was given to. Bottle a goes from 1 to 2, the user moves on
    // to b, which goes from 7 to 8, and then the like of a fails. Undoing it on whatever bottle is
    // on show would turn 8 into 7 and clear the mark of b.
    void lateLikeFailureLeavesTheNextBottleAlone()
    {
        BottleTestContext sea;
        sea.signIn();
        sea.fake.script("GET", QStringLiteral("/bottles/random"), pickAnswer(bottle("a", "甲", 1)));
        sea.fake.script("GET", QStringLiteral("/bottles/random"), pickAnswer(bottle("b", "乙", 7)));
        sea.fake.script("POST", QStringLiteral("/bottles/a/like"),
                        FakeAnswer::failure(500, QStringLiteral("失败")));
        // Holding the route keeps the failure back until the second bottle is on show and liked.
        // The request is still recorded while its answer is held, so the count below can reach 1
        // before the release.
        sea.fake.hold("POST", QStringLiteral("/bottles/a/like"));
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        model.like();
        model.pick();
        QTRY_COMPARE(model.bottleContent(), QStringLiteral("乙"));
        model.like();
        QCOMPARE(model.likeCount(), 8);
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles/b/like")), 1);
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles/a/like")), 1);
        // Nothing visible changes when the failure is handled rightly, so the test watches the
        // network manager for that one reply. The connection has to be made before the release, or
        // the reply could finish unseen. The lambda writes to a local by reference, which is sound
        // because the network manager that emits the signal belongs to this same function.
        bool failureArrived = false;
        connect(&sea.network, &QNetworkAccessManager::finished, this,
                [&failureArrived](QNetworkReply *reply) {
                    failureArrived |= reply->url().path().endsWith(u"/bottles/a/like");
                });
        sea.fake.release("POST", QStringLiteral("/bottles/a/like"));
        QTRY_VERIFY(failureArrived);
        QVERIFY(model.liked());
        QCOMPARE(model.likeCount(), 8);
    }

    // Whatever the service gives as an id stays one segment of the bottle's own path.
    void idsStayInsideTheirSegment_data()
    {
        // The escaping has to cover the slash, the question mark, the equals sign, the hash and
        // the percent sign itself. With "%2e%2e" the percent sign becomes "%25", so a server that
        // decodes once gets the id back as text and not as two dots.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment"); // empty: nothing may be sent
        QTest::newRow("parent step")
            << QStringLiteral("../account") << QStringLiteral("..%2Faccount");
        QTest::newRow("query and fragment")
            << QStringLiteral("x?y=1#z") << QStringLiteral("x%3Fy%3D1%23z");
        QTest::newRow("encoded dots") << QStringLiteral("%2e%2e") << QStringLiteral("%252e%252e");
        // Dots are unreserved characters in a URL, so ".." has no escaped form that a path would
        // keep apart from a step to the parent. Such an id gets no request that needs it in the
        // path.
        QTest::newRow("only dots") << QStringLiteral("..") << QString();
    }
    // Sends all the actions that name a bottle, then compares the complete set of requests with
    // the expected one, so a request to some unexpected path fails the test as well.
    void idsStayInsideTheirSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        BottleTestContext sea;
        sea.signIn();
        // The record is built by hand here because the id comes from the table as a QString and
        // has to pass through toJson().
        sea.fake.script("GET", QStringLiteral("/bottles/random"),
                        pickAnswer({{"id", toJson(id)}, {"content", "瓶子"}, {"likeCount", 0}}));
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());

        // A refused report keeps the bottle on show (a granted one would pick the next).
        sea.fake.script("POST", QStringLiteral("/report"),
                        FakeAnswer::failure(500, QStringLiteral("稍后")));
        model.report();
        model.dialogs()->choose(1);
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/report")), 1);
        model.like();
        model.openComments();
        model.comments()->setText(QStringLiteral("你好"));
        model.comments()->send();
        // The posted comment is awaited only where one is expected. For the id of dots there is
        // nothing to wait for, and the check that no call is under way is enough.
        if (!segment.isEmpty())
            QTRY_COMPARE(sea.fake.count("POST", u"/bottles/" + segment + u"/comments"), 1);
        QTRY_COMPARE(callsUnderWay(sea.network), 0);

        const QString bottlePath = u"/bottles/" + segment;
        const QStringList expected =
            segment.isEmpty()
                ? QStringList{}
                : QStringList{u"POST " + bottlePath + u"/like", u"GET " + bottlePath + u"/comments",
                              u"POST " + bottlePath + u"/comments"};
        QStringList sent = requestLines(sea.fake);
        // What remains after these removals is the traffic that carries the id in its path.
        // Duplicates go because the comments are fetched twice, on opening the panel and again
        // after the post, and both lists are sorted because the order in which the requests arrive
        // is not what is tested.
        sent.removeAll(QStringLiteral("GET /bottles/random"));
        sent.removeAll(QStringLiteral("POST /report"));
        sent.removeDuplicates();
        sent.sort();
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(sent, sorted);
        // The report names the bottle in its body, unchanged.
        const OrderedJson report =
            sea.fake.requests("POST", QStringLiteral("/report")).constFirst().json();
        // The body is JSON, so the id needs no path escaping there. Even the id of dots can be
        // reported, though it can be neither liked nor commented on.
        QCOMPARE(fromJson(report["targetId"]), id);
        if (segment.isEmpty())
            QVERIFY(!model.liked()); // a like that could not be sent is undone
    }

    // Follows the comment list through a load, a failed reload and a change of bottle.
    void comments()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        BottlesCommentPanelModel &panel = *model.comments();
        // The tester listens to the model's signals from here on and checks the item model rules
        // at each change, so a row inserted or removed without its begin and end calls fails the
        // test.
        QAbstractItemModelTester tester(panel.list());
        const QString path = QStringLiteral("/bottles/b-1/comments");

        // One id is a string and the other a number. Both rows have to appear, so a numeric id
        // must not cost the reader a comment.
        sea.fake.script("GET", path,
                        FakeAnswer::ok({{"comments",
                                         {{{"id", "c1"}, {"content", "抱抱你"}},
                                          {{"id", 2}, {"content", "加油"}}}}})
                            .outsideContract());
        model.openComments();
        QVERIFY(panel.shown()); // at once
        QTRY_COMPARE(commentTexts(*panel.list()), (QStringList{u"抱抱你"_qs, u"加油"_qs}));

        // Until the next answer arrives the list loaded before stays; a failed load empties it.
        sea.fake.hold("GET", path);
        // Held and failing at once: the request is counted as the second one, the two old rows are
        // still there, and after the release the list drops to zero without a dialog.
        sea.fake.script("GET", path, FakeAnswer::failure(500, QStringLiteral("出错")));
        model.openComments();
        QTRY_COMPARE(sea.fake.count("GET", path), 2);
        QCOMPARE(panel.list()->rowCount(), 2);
        sea.fake.release("GET", path);
        QTRY_COMPARE(panel.list()->rowCount(), 0);
        QVERIFY(!model.dialogs()->showing());

        // A pick closes the panel; the next bottle starts without the last one's comments.
        sea.fake.script("GET", path,
                        FakeAnswer::ok({{"comments", {{{"id", "c1"}, {"content", "旧的"}}}}}));
        model.openComments();
        QTRY_COMPARE(panel.list()->rowCount(), 1);
        sea.fake.script("GET", QStringLiteral("/bottles/random"),
                        pickAnswer(bottle("b-2", "新的", 0)));
        model.pick();
        // The panel closes as soon as the pick starts, before the new bottle is known. The rows
        // are checked after the new bottle has arrived.
        QVERIFY(!panel.shown());
        QTRY_COMPARE(model.bottleContent(), QStringLiteral("新的"));
        QCOMPARE(panel.list()->rowCount(), 0);
    }

    // Checks what counts as blank, how the text is trimmed, that two quick presses post once, and
    // that a successful post reloads the list and empties the field.
    void postComment()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        BottlesCommentPanelModel &panel = *model.comments();
        const QString path = QStringLiteral("/bottles/b-1/comments");
        model.openComments();
        // The first load has to be over with before the next answer for this route is scripted, or
        // that load would use it up and the reload after the post would get the default.
        QTRY_COMPARE(sea.fake.count("GET", path), 1);

        // Besides a plain space and a line break the text holds an ideographic space, which
        // Chinese input methods produce, and a no-break space. All of them count as blank.
        panel.setText(QStringLiteral(" \u3000\n\u00a0"));
        panel.send();
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("POST", path), 0); // blank: nothing sent

        sea.fake.script("GET", path,
                        FakeAnswer::ok({{"comments", {{{"id", "c9"}, {"content", "你真棒"}}}}}));
        panel.setText(QStringLiteral("  你真棒 \n"));
        panel.send();
        panel.send(); // a second press while the first is on its way
        // The second GET is the reload that follows a successful post. Once it is seen, a POST
        // count of 1 shows that the second press was dropped.
        QTRY_COMPARE(sea.fake.count("GET", path), 2);
        QCOMPARE(sea.fake.count("POST", path), 1);
        QCOMPARE(sea.fake.requests("POST", path).constFirst().body,
                 QByteArray(R"({"content":"你真棒"})"));
        QTRY_COMPARE(commentTexts(*panel.list()), QStringList{u"你真棒"_qs});
        QVERIFY(panel.text().isEmpty());
        QVERIFY(!model.dialogs()->showing());
    }

    // The rows differ in which half fails. If the post is refused the text stays in the field to
    // be corrected. If only the reload fails the comment is already with the service, so the field
    // is emptied and a second press cannot post it again.
    void postCommentFailure_data()
    {
        QTest::addColumn<FakeAnswer>("post");
        QTest::addColumn<FakeAnswer>("reload");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("textKept");
        QTest::newRow("post refused") << FakeAnswer::failure(400, QStringLiteral("内容不合适"))
                                      << FakeAnswer::ok({{"comments", OrderedJson::array()}})
                                      << QStringLiteral("内容不合适") << true;
        QTest::newRow("reload fails")
            << FakeAnswer::ok({{"message", "评论已发送。"}, {"held", false}, {"crisis", false}})
            << FakeAnswer::text(500, "") << QStringLiteral("请求失败 (500)") << false;
    }
    void postCommentFailure()
    {
        QFETCH(FakeAnswer, post);
        QFETCH(FakeAnswer, reload);
        QFETCH(QString, message);
        QFETCH(bool, textKept);
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        const QString path = QStringLiteral("/bottles/b-1/comments");
        sea.fake.script("POST", path, post);
        // The panel is not opened in this test, so the one request that can take this answer is
        // the reload after the post. In the row where the post is refused no reload is needed for
        // the dialog to appear.
        sea.fake.script("GET", path, reload);
        // The spy counts the dialogs asked for. A single one is expected, whichever half failed.
        QSignalSpy requested(model.dialogs(), &DialogQueue::requested);

        model.comments()->setText(QStringLiteral("一句话"));
        model.comments()->send();
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(model.dialogs()->title(), QStringLiteral("评论失败"));
        QCOMPARE(model.dialogs()->message(), message);
        QCOMPARE(model.dialogs()->buttons().size(), 1);
        QCOMPARE(model.comments()->text().isEmpty(), !textKept);
    }

    // A comment the service holds is not listed: what the service says about it stays in the
    // panel, in full, until the next comment or the next bottle; one of self-harm always gets the
    // numbers to call.
    void heldCommentShowsTheServiceNotice_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("notice");
        const QString review = QStringLiteral("你的评论需要先经过审核，通过后才会显示。");
        const QString crisis = u"我也不想活了"_qs;
        QTest::newRow("held by the filter")
            << u"加Ｖ聊"_qs
            << FakeAnswer::ok({{"message", toJson(review)}, {"held", true}, {"crisis", false}})
            << review;
        // The service joins its notice and the numbers without a gap, while the panel is expected
        // to show them as two paragraphs. The numbers must appear once, so they may not simply be
        // appended to the message as received.
        QTest::newRow("held as a crisis")
            << crisis
            << FakeAnswer::ok({{"message", toJson(review + crisisResources())},
                               {"held", true},
                               {"crisis", true}})
            << review + u"\n\n" + crisisResources();
        // Held without a message falls back to the built-in review notice, so the writer still
        // learns why the comment is not in the list.
        QTest::newRow("held without words")
            << u"傻Ｂ"_qs << FakeAnswer::ok({{"held", true}}).outsideContract() << review;
        QTest::newRow("not held") << u"抱抱你"_qs
                                  << FakeAnswer::ok({{"message", "评论已发送。"},
                                                     {"held", false},
                                                     {"crisis", false}})
                                  << QString();
        QTest::newRow("an answer without a body")
            << u"抱抱你"_qs << FakeAnswer::noContent() << QString();
        // The service neither held the comment nor marked it as a crisis. The numbers still have
        // to appear, which means the app judges the typed text itself and does not rely on the
        // flags alone.
        QTest::newRow("self-harm the service let through")
            << crisis
            << FakeAnswer::ok({{"message", "评论已发送。"}, {"held", false}, {"crisis", false}})
            << crisisResources();
    }
    // Sends the same content twice with a plain comment in between, then picks a new bottle, to
    // cover how a notice appears and both ways it goes away.
    void heldCommentShowsTheServiceNotice()
    {
        QFETCH(QString, content);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, notice);
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        BottlesCommentPanelModel &panel = *model.comments();
        const QString path = QStringLiteral("/bottles/b-1/comments");
        model.openComments();
        QTRY_COMPARE(sea.fake.count("GET", path), 1);
        QSignalSpy changed(&panel, &BottlesCommentPanelModel::noticeChanged);

        sea.fake.script("POST", path, answer);
        panel.setText(content);
        panel.send();
        QTRY_COMPARE(sea.fake.count("GET", path), 2);
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(panel.notice(), notice);
        // The spy starts after the panel was opened, so it sees the effect of the post alone: one
        // change where a notice appears, none where it stays empty. Clearing a notice that is
        // already empty must not emit.
        QCOMPARE(changed.size(), notice.isEmpty() ? 0 : 1);
        QVERIFY(panel.text().isEmpty());
        QCOMPARE(panel.list()->rowCount(), 0);
        QVERIFY(!model.dialogs()->showing());
        // Taken from the expected notice and not from the service's flag, so the row the service
        // let through also asks for bold numbers. In the other rows none of the three may be bold.
        const bool crisis = notice.contains(u"12356");
        for (const char *number : {"12356", "110", "120"}) {
            const QString bold = u"<b>"_qs + QString::fromLatin1(number) + u"</b>";
            QCOMPARE(panel.noticeStyled().contains(bold), crisis);
        }

        // The next comment starts without it; so does the next bottle.
        panel.setText(QStringLiteral("抱抱你"));
        panel.send();
        // Checked without waiting: the old notice goes when the next comment is sent, not when its
        // answer arrives.
        QCOMPARE(panel.notice(), QString());
        QTRY_COMPARE(sea.fake.count("GET", path), 3);
        // The answer is scripted a second time because the first one was used up. The plain
        // comment in between got the default answer.
        sea.fake.script("POST", path, answer);
        panel.setText(content);
        panel.send();
        QTRY_COMPARE(sea.fake.count("GET", path), 4);
        // A plain comparison right after the reload is seen, so the notice has to be set by the
        // time the reload is requested.
        QCOMPARE(panel.notice(), notice);
        sea.fake.script("GET", QStringLiteral("/bottles/random"),
                        pickAnswer(bottle("b-2", "新的", 0)));
        model.pick();
        QTRY_COMPARE(model.bottleContent(), QStringLiteral("新的"));
        QCOMPARE(panel.notice(), QString());
    }

    // Whether a comment or a bottle of self-harm could not go out, its notice gives the numbers.
    void failedCrisisPostShowsTheNumbers_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("crisis");
        QTest::newRow("self-harm") << u"我也不想活了"_qs << true;
        QTest::newRow("plain") << u"抱抱你"_qs << false;
    }
    // Tries a comment and then a bottle over a cut connection. The dialog shows the connection
    // error in both cases, and for a text of self-harm the numbers follow after an empty line.
    // With no answer to go by, the decision rests on the typed text.
    void failedCrisisPostShowsTheNumbers()
    {
        QFETCH(QString, content);
        QFETCH(bool, crisis);
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        const QString failure = u"无法连接服务器，请检查后端是否启动"_qs;
        const QString shown = crisis ? failure + u"\n\n" + crisisResources() : failure;
        sea.fake.script("POST", QStringLiteral("/bottles/b-1/comments"), FakeAnswer::cutOff());
        sea.fake.script("POST", QStringLiteral("/bottles"), FakeAnswer::cutOff());

        model.comments()->setText(content);
        model.comments()->send();
        QTRY_VERIFY(model.dialogs()->showing());
        QCOMPARE(model.dialogs()->title(), QStringLiteral("评论失败"));
        QCOMPARE(model.dialogs()->message(), shown);
        // The first dialog has to be closed here, or the wait for the second one would be
        // satisfied by the first.
        model.dialogs()->choose(0);

        model.openThrowSheet();
        model.throwSheet()->setText(content);
        model.throwSheet()->submit();
        QTRY_VERIFY(model.dialogs()->showing());
        QCOMPARE(model.dialogs()->title(), QStringLiteral("没扔出去"));
        QCOMPARE(model.dialogs()->message(), shown);
        // After the failure the sheet remains open, so the user can try again.
        QVERIFY(model.throwSheet()->isOpen());
    }

    // A report asks first, with button 0 to cancel and button 1 to go ahead. A granted report
    // replaces the bottle with the next pick.
    void report()
    {
        BottleTestContext sea;
        sea.signIn();
        sea.fake.script("GET", QStringLiteral("/bottles/random"),
                        pickAnswer(bottle("b-7", "坏话", 0)));
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        DialogQueue &dialogs = *model.dialogs();

        model.report();
        QCOMPARE(dialogs.title(), QStringLiteral("举报这个漂流瓶？"));
        QCOMPARE(dialogs.message(), QStringLiteral("我们会尽快处理违规内容。"));
        const QList<DialogButton> buttons = dialogs.buttons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0].text, QStringLiteral("取消"));
        QCOMPARE(buttons[0].role, QStringLiteral("cancel"));
        QCOMPARE(buttons[1].text, QStringLiteral("举报"));
        QCOMPARE(buttons[1].role, QStringLiteral("destructive"));
        dialogs.choose(0);
        // After a cancel nothing should happen, and waiting for the network to be idle makes sure
        // that a report sent by mistake is not missed.
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/report")), 0);
        QVERIFY(!dialogs.showing());

        model.report();
        dialogs.choose(1);
        QTRY_VERIFY(dialogs.showing());
        QCOMPARE(dialogs.title(), QStringLiteral("已举报"));
        QCOMPARE(dialogs.message(), QStringLiteral("感谢你帮忙维护这片海。"));
        const QList<RecordedRequest> reports = sea.fake.requests("POST", QStringLiteral("/report"));
        QCOMPARE(reports.size(), 1);
        // The body is compared byte for byte, so the order of the keys matters along with their
        // values. The reason is sent as an empty string and not left out.
        QCOMPARE(reports[0].body,
                 QByteArray(R"({"targetType":"bottle","targetId":"b-7","reason":""})"));
        // The next bottle comes without waiting for the notice.
        QTRY_COMPARE(model.bottleContent(), QStringLiteral("今天也要好好吃饭。"));
        // Two picks in all: the one from the constructor, which took the scripted bottle, and the
        // one the granted report set off, which got the default.
        QCOMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 2);
    }

    // A refused report shows the service's text and leaves the bottle on show. The pick count
    // stays at 1, since a next bottle is fetched only after a report was accepted.
    void reportFailure()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        sea.fake.script("POST", QStringLiteral("/report"),
                        FakeAnswer::failure(429, QStringLiteral("举报太频繁了")));
        model.report();
        model.dialogs()->choose(1);
        QTRY_COMPARE(model.dialogs()->title(), QStringLiteral("举报失败"));
        QCOMPARE(model.dialogs()->message(), QStringLiteral("举报太频繁了"));
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 1);
        QVERIFY(model.hasBottle());
    }

    // The limit counts characters as the reader sees them, not UTF-16 units, and the same limit of
    // 280 holds for the comment field.
    void throwSheetLimits()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        BottlesThrowSheetModel &sheet = *model.throwSheet();
        QCOMPARE(sheet.counterText(), QStringLiteral("0/280"));
        sheet.setText(QStringLiteral("海"));
        QCOMPARE(sheet.counterText(), QStringLiteral("1/280"));

        // Typing stops at 280 characters, an emoji counting once and never cut in half.
        const QString flags = (u"🇨🇳"_qs).repeated(300);
        QSignalSpy changed(&sheet, &BottlesThrowSheetModel::textChanged);
        sheet.setText(flags);
        QCOMPARE(sheet.text(), (u"🇨🇳"_qs).repeated(280));
        QCOMPARE(sheet.counterText(), QStringLiteral("280/280"));
        // One more typed: the kept text is the same, yet the field hears it must drop the extra.
        changed.clear();
        // This offers a 281st character. The stored text does not change, so a setter that emits
        // only on a real change would stay silent and the extra letter would remain in the field
        // on screen.
        sheet.setText(sheet.text() + u'a');
        QCOMPARE(changed.size(), 1);
        QCOMPARE(sheet.text().size(), 280 * 4);

        model.comments()->setText(QString(u'字').repeated(281));
        QCOMPARE(model.comments()->text(), QString(u'字').repeated(280));
    }

    // Takes a bottle through a refused blank text, a held throw with a double press, and a success
    // that closes the sheet.
    void throwBottle()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        BottlesThrowSheetModel &sheet = *model.throwSheet();
        model.openThrowSheet();
        QVERIFY(sheet.isOpen());

        sheet.setText(QStringLiteral("   \u3000 "));
        sheet.submit();
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 0);
        // A blank text must not switch the sheet to its throwing state either, since no answer
        // would come to end it.
        QVERIFY(!sheet.throwing());

        // Holding the answer keeps the throw under way long enough to press submit again and to
        // see that the second press sends nothing.
        sea.fake.hold("POST", QStringLiteral("/bottles"));
        sheet.setText(QStringLiteral("\n今天被陌生人夸了 "));
        sheet.submit();
        QVERIFY(sheet.throwing());
        sheet.submit();
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 1);
        sea.fake.release("POST", QStringLiteral("/bottles"));
        QTRY_VERIFY(!sheet.throwing());
        // The line break in front and the space behind are trimmed before sending, and the text
        // between them goes out unchanged.
        QCOMPARE(sea.fake.requests("POST", QStringLiteral("/bottles")).constFirst().body,
                 QByteArray(R"({"content":"今天被陌生人夸了"})"));
        // When the throw succeeds the sheet closes, its text is emptied and a dialog takes over
        // the message. A held bottle takes another way and keeps the sheet open.
        QVERIFY(!sheet.isOpen());
        QVERIFY(sheet.text().isEmpty());
        QCOMPARE(model.dialogs()->title(), QStringLiteral("🌊"));
        QCOMPARE(model.dialogs()->message(),
                 QStringLiteral("漂流瓶已经扔进大海，愿它遇见温柔的人。"));
    }

    // A bottle the service holds stays in the sheet: the service's words in full in place of
    // the field, the numbers to call in bold when it speaks of self-harm, until the sheet closes.
    void heldBottleShowsTheServiceWords_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("shown");
        const QString review = QStringLiteral("你的漂流瓶需要先经过审核，通过后才会漂向大海。");
        const QString care = QStringLiteral("你的漂流瓶我们先替你收好了，会有人认真看一看。");
        const QString crisis = u"活着好累不如死了"_qs;
        QTest::newRow("held by the filter")
            << u"傻Ｂ"_qs
            << FakeAnswer::ok({{"message", toJson(review)}, {"held", true}, {"crisis", false}})
            << review;
        QTest::newRow("a crisis") << crisis
                                  << FakeAnswer::ok({{"message", toJson(care + crisisResources())},
                                                     {"held", true},
                                                     {"crisis", true}})
                                  << care + u"\n\n" + crisisResources();
        // The crisis mark alone is enough to keep the sheet open with the service's words, even
        // when the answer does not say that the bottle is held.
        QTest::newRow("a crisis not marked held")
            << crisis
            << FakeAnswer::ok({{"message", toJson(care + crisisResources())}, {"crisis", true}})
                   .outsideContract()
            << care + u"\n\n" + crisisResources();
        QTest::newRow("held without words")
            << u"傻Ｂ"_qs << FakeAnswer::ok({{"held", true}}).outsideContract() << review;
        const QString thrown = QStringLiteral("漂流瓶已经扔进大海，愿它遇见温柔的人。");
        // The bottle did go out here, so the text begins with the usual success message. It is
        // still shown in the sheet and not in the dialog, because the numbers have to follow it.
        QTest::newRow("self-harm the service let through")
            << crisis
            << FakeAnswer::ok({{"message", toJson(thrown)}, {"held", false}, {"crisis", false}})
            << thrown + u"\n\n" + crisisResources();
    }
    // Follows the result text from the answer through a blocked second throw to the closing and
    // reopening of the sheet.
    void heldBottleShowsTheServiceWords()
    {
        QFETCH(QString, content);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, shown);
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        BottlesThrowSheetModel &sheet = *model.throwSheet();
        sea.fake.script("POST", QStringLiteral("/bottles"), answer);
        model.openThrowSheet();
        sheet.setText(content);
        sheet.submit();
        QTRY_VERIFY(!sheet.throwing());
        QTRY_COMPARE(callsUnderWay(sea.network), 0);

        QVERIFY(sheet.isOpen());
        QCOMPARE(sheet.result(), shown);
        QVERIFY(sheet.text().isEmpty()); // the service has it: nothing to throw twice
        QVERIFY(!model.dialogs()->showing());
        const bool crisis = shown.contains(u"12356");
        for (const char *number : {"12356", "110", "120"}) {
            const QString bold = u"<b>"_qs + QString::fromLatin1(number) + u"</b>";
            QCOMPARE(sheet.resultStyled().contains(bold), crisis);
        }
        // Setting the text is still accepted while the result is on show, and only submit()
        // refuses. That text comes back when the sheet is opened again.
        sheet.setText(QStringLiteral("再扔一次"));
        sheet.submit(); // the words are on show: nothing goes out
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 1);

        // "知道了" closes it; it opens again on the field, with what was typed since.
        sheet.close();
        QVERIFY(!sheet.isOpen());
        QCOMPARE(sheet.result(), shown); // kept while the sheet slides away
        // Opening the sheet is what clears the result, so the next bottle starts from the field.
        model.openThrowSheet();
        QVERIFY(sheet.result().isEmpty());
        QCOMPARE(sheet.text(), QStringLiteral("再扔一次"));
    }

    // Closed while the bottle was on its way, the sheet comes back to show that it is held.
    void heldBottleReopensTheSheet()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        BottlesThrowSheetModel &sheet = *model.throwSheet();
        sea.fake.script("POST", QStringLiteral("/bottles"),
                        FakeAnswer::ok({{"message", "等审核"}, {"held", true}, {"crisis", false}}));
        sea.fake.hold("POST", QStringLiteral("/bottles"));
        model.openThrowSheet();
        sheet.setText(QStringLiteral("傻Ｂ"));
        sheet.submit();
        // Waits until the throw has reached the service, so that the sheet is closed with the
        // request truly under way.
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 1);
        sheet.close();
        sea.fake.release("POST", QStringLiteral("/bottles"));
        QTRY_VERIFY(sheet.isOpen());
        QCOMPARE(sheet.result(), QStringLiteral("等审核"));

        // Signed out meanwhile, it stays shut.
        sheet.close();
        // Both the answer and the hold are set up again, since the first throw used the one and
        // released the other.
        sea.fake.script("POST", QStringLiteral("/bottles"),
                        FakeAnswer::ok({{"message", "等审核"}, {"held", true}, {"crisis", false}}));
        sea.fake.hold("POST", QStringLiteral("/bottles"));
        model.openThrowSheet();
        sheet.setText(QStringLiteral("傻Ｂ"));
        sheet.submit();
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 2);
        sea.context.auth().logout();
        QVERIFY(!sheet.isOpen());
        sea.fake.release("POST", QStringLiteral("/bottles"));
        // The late answer has to be handled before the final checks, or they would pass merely
        // because it had not arrived.
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QVERIFY(!sheet.isOpen());
        QVERIFY(sheet.result().isEmpty());
    }

    // A refused throw leaves the sheet open with its text and ends the throwing state, so the text
    // can be changed and sent again. Closing the sheet does not discard the text.
    void throwFailureKeepsTheSheet()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        BottlesThrowSheetModel &sheet = *model.throwSheet();
        sea.fake.script("POST", QStringLiteral("/bottles"),
                        FakeAnswer::failure(400, QStringLiteral("内容包含敏感词")));
        model.openThrowSheet();
        sheet.setText(QStringLiteral("一段话"));
        sheet.submit();
        QTRY_VERIFY(model.dialogs()->showing());
        QCOMPARE(model.dialogs()->title(), QStringLiteral("没扔出去"));
        QCOMPARE(model.dialogs()->message(), QStringLiteral("内容包含敏感词"));
        QVERIFY(sheet.isOpen());
        QCOMPARE(sheet.text(), QStringLiteral("一段话"));
        QVERIFY(!sheet.throwing());

        // Cancelling keeps the text for the next opening.
        sheet.close();
        model.openThrowSheet();
        QCOMPARE(sheet.text(), QStringLiteral("一段话"));
    }

    // Checks how each notification becomes a row, that reopening reloads the list, and that the
    // two sheets push each other out.
    void notifications()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        BottlesNotificationSheetModel &sheet = *model.notifications();
        BottlesNotificationListModel &list = *sheet.list();
        QAbstractItemModelTester tester(&list);
        const QString path = QStringLiteral("/notifications");
        // The like has no preview and gets a fixed sentence. A reply is shown just like a comment,
        // with the same wording and the same glyph.
        sea.fake.script(
            "GET", path,
            FakeAnswer::ok({{"notifications",
                             {{{"id", "n1"}, {"type", "like"}, {"preview", ""}},
                              {{"id", "n2"}, {"type", "comment"}, {"preview", "好温暖"}},
                              {{"id", "n3"}, {"type", "reply"}, {"preview", "谢谢"}}}}})
                .outsideContract());

        model.openThrowSheet();
        model.openNotifications();
        QVERIFY(sheet.isOpen());
        QVERIFY(!model.throwSheet()->isOpen()); // one sheet at a time
        QTRY_COMPARE(list.rowCount(), 3);
        const QStringList texts = {u"有人喜欢了你的漂流瓶"_qs, u"有人评论：好温暖"_qs,
                                   u"有人评论：谢谢"_qs};
        const QStringList glyphs = {u"heart"_qs, u"chatbubble"_qs, u"chatbubble"_qs};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(list.index(row).data(BottlesNotificationListModel::TextRole).toString(),
                     texts[row]);
            QCOMPARE(list.index(row).data(BottlesNotificationListModel::GlyphRole).toString(),
                     glyphs[row]);
            // Only the first row is a like. The flag must be false for the comment and for the
            // reply.
            QCOMPARE(list.index(row).data(BottlesNotificationListModel::IsLikeRole).toBool(),
                     row == 0);
        }

        // Reopened: the old list until the answer, an empty one when it fails.
        sheet.close();
        // With the answer held, the three rows of the first load are still listed. Once the
        // failure is let through they go, and no dialog is raised.
        sea.fake.hold("GET", path);
        sea.fake.script("GET", path, FakeAnswer::failure(500, QStringLiteral("出错")));
        model.openNotifications();
        QTRY_COMPARE(sea.fake.count("GET", path), 2);
        QCOMPARE(list.rowCount(), 3);
        sea.fake.release("GET", path);
        QTRY_COMPARE(list.rowCount(), 0);
        QVERIFY(!model.dialogs()->showing());

        model.openThrowSheet();
        QVERIFY(!sheet.isOpen());
    }

    // Signing out while a pick is under way has to empty the screen at once, and the answer that
    // comes later must not put a bottle back.
    void signingOutEmptiesTheScreen()
    {
        BottleTestContext sea;
        sea.signIn();
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(model.hasBottle());
        model.openComments();
        model.openNotifications();
        sea.fake.hold("GET", QStringLiteral("/bottles/random"));
        model.pick();
        QTRY_COMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 2);

        // The spy expects a single change for the one logout, and the checks after it do not wait,
        // so the model has to reset itself within the logout call.
        QSignalSpy signedIn(&model, &BottlesViewModel::signedInChanged);
        sea.context.auth().logout();
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(!model.signedIn());
        QVERIFY(!model.hasBottle());
        QVERIFY(!model.picking());
        QVERIFY(!model.comments()->shown());
        QVERIFY(!model.notifications()->isOpen());
        sea.fake.release("GET", QStringLiteral("/bottles/random"));
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QVERIFY(!model.hasBottle()); // the answer for the old session is dropped

        // Back in, the sea is empty until the user picks.
        sea.signIn();
        // Signing in again on a living model does not pick, unlike constructing one while signed
        // in.
        QVERIFY(model.signedIn());
        QCOMPARE(model.emptyText(), QStringLiteral("捞一个漂流瓶看看？"));
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        // Two picks were recorded before the sign-out, so a count of zero also relies on the
        // second sign-in starting the record afresh.
        QCOMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 0);
        model.pick();
        QTRY_VERIFY(model.hasBottle());
    }

    // The screen may be left while its calls are on their way; their answers find it gone.
    void leavingWhileCallsAreOnTheirWay()
    {
        BottleTestContext sea;
        sea.signIn();
        // The six routes the screen calls. They are listed once so that the hold before the
        // actions and the release after them cover the same set.
        const QList<std::pair<QByteArray, QString>> routes = {
            {"GET", QStringLiteral("/bottles/random")},
            {"POST", QStringLiteral("/bottles/b-1/like")},
            {"GET", QStringLiteral("/bottles/b-1/comments")},
            {"POST", QStringLiteral("/bottles")},
            {"GET", QStringLiteral("/notifications")},
            {"POST", QStringLiteral("/report")}};
        {
            // The inner scope ends the model's life before the answers are released, while the
            // context with its network manager and session lives on.
            BottlesViewModel model({sea.context.api(), sea.context.auth()});
            QTRY_VERIFY(model.hasBottle());
            // The holds come after the first bottle has arrived. Set any earlier, they would keep
            // back the pick from the constructor and there would be no bottle to act on.
            for (const auto &[method, path] : routes)
                sea.fake.hold(method, path);
            model.like();
            model.openComments();
            model.openThrowSheet();
            model.throwSheet()->setText(QStringLiteral("再见"));
            model.throwSheet()->submit();
            model.openNotifications();
            model.report();
            model.dialogs()->choose(1);
            model.pick();
            // One pick from the constructor plus the six held calls makes seven. Waiting for all
            // of them makes sure that each is under way when the model is destroyed.
            QTRY_COMPARE(sea.fake.requests().size(), 7);
        }
        for (const auto &[method, path] : routes)
            sea.fake.release(method, path);
        // Every answer arrives and is dropped without touching the model.
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        // A granted report normally sets off another pick. The count staying at 2 shows that the
        // report's answer no longer ran the model's follow-up.
        QCOMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 2);
    }

    // The access token has expired and the attempt to renew it is refused. The model then ends up
    // signed out, without a bottle and no longer picking, after a single attempt at renewal.
    void unrenewableSessionSignsOut()
    {
        BottleTestContext sea;
        sea.signIn();
        sea.fake.expireAccessTokens();
        sea.fake.script("POST", QStringLiteral("/auth/refresh"),
                        FakeAnswer::failure(400, QStringLiteral("登录已过期")));
        BottlesViewModel model({sea.context.api(), sea.context.auth()});
        QTRY_VERIFY(!model.signedIn());
        QVERIFY(!model.hasBottle());
        QVERIFY(!model.picking());
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/auth/refresh")), 1);
    }
};

// The macro supplies main() and runs the test class. The moc output has to be included below it
// because the Q_OBJECT class is defined in this source file and not in a header, and its
// meta-object code needs the full class definition.
QTEST_MAIN(TestBottlesViewModel)
#include "tst_bottlesviewmodel.moc"
