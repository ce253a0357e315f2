/*
 * Loads the application's QML frame, opens /bottles in it and works it like a user: finding items
 * by object name, clicking, typing and reading the text on view. The BottleTestContext supplies
 * the stores and the fake service; a test signs in and scripts special answers on it before
 * building a Screen, since opening the page while signed in already asks for a bottle. Checks then
 * compare what is visible with the requests the fake received. Sheets and dialogs take time to
 * appear, so tests wait for them before pressing or measuring.
 */
#include "insights/CrisisCheck.h"
#include "support/BottleTestContext.h"
#include "support/CallsUnderWay.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"

#include <QInputMethodEvent>
#include <QTest>

namespace {

// The top of an item on the screen and its bottom, transforms included.
std::pair<qreal, qreal> verticalSpan(QQuickItem *item)
{
    // Scene coordinates make items with different parents comparable, which the layout checks
    // below depend on. The item must not be null.
    return {item->mapToScene(QPointF()).y(), item->mapToScene(QPointF(0, item->height())).y()};
}

} // namespace

// The drift-bottle screen in the real frame, against the fake service.
class TestBottlesScreen : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // The context is used by reference and has to outlive the Screen, so tests declare it
        // first. If the frame fails to load, root and router both stay null, which is why tests
        // verify root before anything else.
        explicit Screen(BottleTestContext &sea)
            : harness(sea.context)
        {
            root = harness.loadFrame();
            if (root) {
                router = harness.router();
                router->push(QStringLiteral("/bottles"));
            }
        }

        // Searches the window anew on each call and gives null when no such item is on view. Tests
        // use that to check for absence as well as presence.
        [[nodiscard]] QQuickItem *visible(const char *objectName)
        {
            return QmlHarness::findVisible(harness.window().contentItem(),
                                           QString::fromUtf8(objectName));
        }
        [[nodiscard]] QString text(const char *objectName)
        {
            // An item that has not appeared yet reads as an empty string, so a QTRY_COMPARE on the
            // text simply tries again instead of following a null pointer.
            QQuickItem *item = visible(objectName);
            return item ? item->property("text").toString() : QString();
        }
        // False, naming it, when no such item is on view.
        [[nodiscard]] bool press(const char *objectName)
        {
            QQuickItem *item = visible(objectName);
            if (!item)
                qWarning() << "nothing on view is called" << objectName;
            return harness.click(item);
        }

        // The bottom of an item on the screen, transforms included.
        qreal bottomOf(const char *objectName)
        {
            // A missing item gives -1, which cannot match the resting position that sheetInPlace()
            // waits for.
            QQuickItem *item = visible(objectName);
            return item ? item->mapToScene(QPointF(0, item->height())).y() : -1;
        }
        // A sheet has slid all the way up when its closing link sits spacing.xxl above the edge.
        bool sheetInPlace(const char *closeLink)
        {
            // The window is 920 high, so the link comes to rest with its bottom at 920 - 32 = 888.
            // Pressing earlier could miss, because the item is still moving. The comparison is
            // fuzzy since the position results from floating-point transforms.
            const bool placed =
                QTest::qWaitFor([&] { return qFuzzyCompare(bottomOf(closeLink), 920 - 32); });
            if (!placed)
                qWarning() << closeLink << "ends at" << bottomOf(closeLink);
            return placed;
        }

        QmlHarness harness;
        QQuickItem *root = nullptr;
        Router *router = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signedOutInvitesToSignIn()
    {
        BottleTestContext sea;
        Screen screen(sea);
        QVERIFY(screen.root);
        // The invitation takes the place of the controls for playing, and neither the
        // notifications button nor the pick button may show beside it.
        QTRY_VERIFY(screen.visible("bottlesSignedOut"));
        QCOMPARE(screen.text("bottlesSignedOutText"), QStringLiteral("登录后才能玩漂流瓶哦"));
        QVERIFY(!screen.visible("bottlesNotificationsButton"));
        QVERIFY(!screen.visible("bottlesPick"));

        QVERIFY(screen.press("bottlesSignIn"));
        QCOMPARE(screen.router->topPath(), QStringLiteral("/auth"));
        screen.router->back();
        QTRY_VERIFY(screen.visible("bottlesSignedOut")); // the same screen, as it was
        // Without an account the page must not ask the service for anything, neither on opening
        // nor on coming back from /auth.
        QVERIFY(sea.fake.requests().isEmpty());
    }

    void pickLikeAndReport()
    {
        BottleTestContext sea;
        sea.signIn();
        Screen screen(sea);
        QVERIFY(screen.root);
        // No button has been pressed yet: opening the page while signed in picks the first bottle
        // by itself.
        QTRY_COMPARE(screen.text("bottleContent"), QStringLiteral("今天也要好好吃饭。"));
        QVERIFY(screen.visible("bottlesNotificationsButton"));
        QCOMPARE(screen.text("bottleLikeCount"), QStringLiteral("3"));
        QCOMPARE(screen.visible("bottleLikeIcon")->property("name").toString(),
                 QStringLiteral("heart-outline"));

        QVERIFY(screen.press("bottleLike"));
        // The filled heart and the count of 4 are read without waiting for the service, so the
        // like is shown at once and not when the answer comes.
        QCOMPARE(screen.visible("bottleLikeIcon")->property("name").toString(),
                 QStringLiteral("heart"));
        QCOMPARE(screen.text("bottleLikeCount"), QStringLiteral("4"));
        // A second press neither takes the like back nor adds to it: the count stays at 4.
        QVERIFY(screen.press("bottleLike"));
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/bottles/b-1/like")), 1);
        // Waiting until no call is under way gives a second like time to arrive. Only then does
        // the count of 1 on the next line rule it out.
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/bottles/b-1/like")), 1);
        QCOMPARE(screen.text("bottleLikeCount"), QStringLiteral("4"));

        QVERIFY(screen.press("bottleReport"));
        QTRY_COMPARE(screen.text("appDialogTitle"), QStringLiteral("举报这个漂流瓶？"));
        QTRY_VERIFY(screen.visible("appDialogButton-1"));
        // Checks the button's role before pressing it, so that the test is sure to confirm the
        // report and not dismiss the question.
        QCOMPARE(screen.visible("appDialogButton-1")->property("role").toString(),
                 QStringLiteral("destructive"));
        QVERIFY(screen.press("appDialogButton-1"));
        QTRY_COMPARE(sea.fake.count("POST", QStringLiteral("/report")), 1);
        // The body is compared byte for byte, which also fixes the order of the keys and the empty
        // reason that is sent along.
        QCOMPARE(sea.fake.requests("POST", QStringLiteral("/report")).constFirst().body,
                 QByteArray(R"({"targetType":"bottle","targetId":"b-1","reason":""})"));
        QTRY_COMPARE(screen.text("appDialogTitle"), QStringLiteral("已举报"));
        QCOMPARE(screen.text("appDialogMessage"), QStringLiteral("感谢你帮忙维护这片海。"));
        // The next bottle is picked under the notice, its like mark cleared.
        QTRY_COMPARE(sea.fake.count("GET", QStringLiteral("/bottles/random")), 2);
        // The count is back at 3 where the liked bottle showed 4, so the like belonged to that
        // bottle and not to the screen.
        QTRY_VERIFY(screen.visible("bottleLikeIcon"));
        QCOMPARE(screen.text("bottleLikeCount"), QStringLiteral("3"));
        QTRY_VERIFY(screen.visible("appDialogButton-0"));
        QVERIFY(screen.press("appDialogButton-0"));
        QTRY_VERIFY(!screen.visible("appDialogTitle"));
    }

    // An empty sea says so in the card the bottle comes in, where the bottle stood, and a
    // screen reader hears it; the next bottle takes the same place.
    void anEmptySeaSaysSoWhereTheBottleWouldBe()
    {
        BottleTestContext sea;
        sea.signIn();
        // The scripted answer serves one request. The pick made on opening finds the sea empty,
        // and the press on bottlesPick below gets the fake's ordinary bottle.
        sea.fake.script("GET", QStringLiteral("/bottles/random"),
                        FakeAnswer::ok({{"bottle", nullptr}, {"message", "海面很平静，晚点再来"}}));
        Screen screen(sea);
        QVERIFY(screen.root);
        QTRY_VERIFY(screen.visible("bottlesEmptySea"));
        QQuickItem *empty = screen.visible("bottlesEmptySea");
        QCOMPARE(screen.text("bottlesEmptyText"), QStringLiteral("海面很平静，晚点再来"));
        QVERIFY(QmlHarness::findItem(empty, u"cardBackground"_qs));
        QVERIFY(QmlHarness::findItem(empty, u"bottlesEmptyText"_qs));
        // Measured now, because the empty card leaves the view as soon as a bottle is found and
        // could not be compared afterwards.
        const QRectF emptyArea = empty->mapRectToScene(empty->boundingRect());

        QVERIFY(screen.press("bottlesPick"));
        QTRY_VERIFY(screen.visible("bottleCard"));
        QVERIFY(!screen.visible("bottlesEmptySea"));
        QQuickItem *card = screen.visible("bottleCard");
        const QRectF cardArea = card->mapRectToScene(card->boundingRect());
        // Equal top, left and width mean that the page does not jump between the two states. The
        // height is not compared, as the contents differ.
        QCOMPARE(cardArea.top(), emptyArea.top());
        QCOMPARE(cardArea.left(), emptyArea.left());
        QCOMPARE(cardArea.width(), emptyArea.width());
    }

    void throwSheetFollowsTheField()
    {
        BottleTestContext sea;
        sea.signIn();
        Screen screen(sea);
        QVERIFY(screen.root);
        QTRY_VERIFY(screen.visible("bottleContent"));

        QVERIFY(screen.press("bottlesThrowLink"));
        QVERIFY(screen.sheetInPlace("bottlesThrowCancel"));
        QQuickItem *field = screen.visible("bottlesThrowField");
        // The field takes the focus without a click, so typing can begin as soon as the sheet is
        // up.
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(screen.text("bottlesThrowCounter"), QStringLiteral("0/280"));
        // Chinese arrives from the input method as committed text.
        QInputMethodEvent typed;
        // A commit string reaches the field the way an input method delivers it, which simulated
        // key clicks would not exercise. Two characters make the counter read 2/280.
        typed.setCommitString(QStringLiteral("海风"));
        QCoreApplication::sendEvent(field, &typed);
        QCOMPARE(field->property("text").toString(), QStringLiteral("海风"));
        QCOMPARE(screen.text("bottlesThrowCounter"), QStringLiteral("2/280"));

        // More than fits: the field keeps 280 characters.
        field->setProperty("text", QString(u'浪').repeated(300));
        QCOMPARE(field->property("text").toString(), QString(u'浪').repeated(280));
        QCOMPARE(screen.text("bottlesThrowCounter"), QStringLiteral("280/280"));

        // Escape closes the sheet; the text waits for the next opening.
        QTest::keyClick(&screen.harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!screen.visible("bottlesThrowField"));
        QVERIFY(screen.press("bottlesThrowLink"));
        QVERIFY(screen.sheetInPlace("bottlesThrowCancel"));
        // The reopened sheet still holds all 280 characters, so closing with Escape does not count
        // as throwing the draft away.
        QCOMPARE(screen.visible("bottlesThrowField")->property("text").toString(),
                 QString(u'浪').repeated(280));

        QVERIFY(screen.press("bottlesThrowSubmit"));
        // An ordinary throw is confirmed in a dialog and the sheet closes, unlike a bottle held
        // for checking, which is answered inside the sheet.
        QTRY_COMPARE(screen.text("appDialogTitle"), QStringLiteral("🌊"));
        QTRY_VERIFY(!screen.visible("bottlesThrowField"));
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 1);
    }

    void theHintSaysWhatHappens()
    {
        BottleTestContext sea;
        sea.signIn();
        Screen screen(sea);
        QVERIFY(screen.root);
        QTRY_VERIFY(screen.visible("bottleContent"));
        QQuickItem *hint = screen.visible("bottlesHint");
        QVERIFY(hint);
        QCOMPARE(hint->property("text").toString(),
                 QStringLiteral("漂流瓶会先经过内容过滤再漂向陌生人，被拦下或被举报的会有人工审核，"
                                "请友善表达 💛"));
        // In the 430-px column it takes two lines, all of it inside the column.
        QCOMPARE(hint->property("lineCount").toInt(), 2);
        QVERIFY(!hint->property("truncated").toBool());
        const qreal left = hint->mapToScene(QPointF()).x();
        // The column is 430 wide with a margin of 16 on either side, so the hint has to lie
        // between 16 and 414.
        QVERIFY(left >= 16 && left + hint->width() <= 430 - 16);
    }

    void aHeldCommentShowsTheNoticeInThePanel()
    {
        BottleTestContext sea;
        sea.signIn();
        const QString path = QStringLiteral("/bottles/b-1/comments");
        // The second half comes from crisisResources(), the application's own function, so the
        // answer carries the same wording the application uses. The held and crisis flags go with
        // it.
        const QString words =
            QStringLiteral("你的评论需要先经过审核，通过后才会显示。") + crisisResources();
        sea.fake.script(
            "POST", path,
            FakeAnswer::ok({{"message", toJson(words)}, {"held", true}, {"crisis", true}}));
        Screen screen(sea);
        QVERIFY(screen.root);
        QTRY_VERIFY(screen.visible("bottleContent"));
        QVERIFY(screen.press("bottleComments"));
        QQuickItem *field = nullptr;
        // The assignment inside the macro is deliberate: it is repeated until the item exists, and
        // the pointer stays available for the steps below. The extra parentheses keep it a single
        // expression and mark it as intended.
        QTRY_VERIFY((field = screen.visible("bottleCommentField")));
        QVERIFY(!screen.visible("bottleCommentNotice"));

        field->setProperty("text", QStringLiteral("我也不想活了"));
        QVERIFY(screen.press("bottleCommentSend"));
        QQuickItem *notice = nullptr;
        QTRY_VERIFY((notice = screen.visible("bottleCommentNotice")));
        // The list was read once when the panel opened and is read again after sending, which
        // makes two.
        QTRY_COMPARE(sea.fake.count("GET", path), 2);
        QTRY_COMPARE(callsUnderWay(sea.network), 0);
        // The field is emptied although the comment is being held, for the service has accepted
        // it. The comment itself must not show in the list until it has been approved.
        QVERIFY(field->property("text").toString().isEmpty());
        QVERIFY(!screen.visible("bottleComment-0"));
        // All of the service's words, the numbers in bold, between the list and the field.
        const QString shown = notice->property("text").toString();
        // Each number has to stand in its own bold tags; a notice with the right words but plain
        // numbers fails. QVERIFY2 prints the whole text when one is missing.
        for (const char *number : {"12356", "110", "120"})
            QVERIFY2(shown.contains(u"<b>"_qs + QString::fromLatin1(number) + u"</b>"),
                     qPrintable(shown));
        // Checking the beginning and the end shows that neither the service's sentence nor the
        // closing words were cut off. The line count of at least 3 further down confirms that the
        // long text wraps.
        QVERIFY(shown.startsWith(QStringLiteral("你的评论需要先经过审核，通过后才会显示。")));
        QVERIFY(shown.endsWith(QStringLiteral("你不必一个人扛着。")));
        QVERIFY(!notice->property("truncated").toBool());
        QVERIFY(notice->property("lineCount").toInt() >= 3);
        // Once the panel has been laid out around it (a busy machine may take a frame longer).
        QTRY_VERIFY(verticalSpan(notice).second <= verticalSpan(field).first);
        // The empty-list text is the item above the notice, so the notice has to begin at or below
        // its bottom edge.
        QTRY_VERIFY(verticalSpan(notice).first >=
                    verticalSpan(screen.visible("bottleCommentsEmpty")).second);
    }

    void aHeldBottleShowsTheServiceWordsInTheSheet()
    {
        BottleTestContext sea;
        sea.signIn();
        const QString words =
            QStringLiteral("你的漂流瓶我们先替你收好了，会有人认真看一看。") + crisisResources();
        sea.fake.script(
            "POST", QStringLiteral("/bottles"),
            FakeAnswer::ok({{"message", toJson(words)}, {"held", true}, {"crisis", true}}));
        Screen screen(sea);
        QVERIFY(screen.root);
        QTRY_VERIFY(screen.visible("bottleContent"));
        QVERIFY(screen.press("bottlesThrowLink"));
        QVERIFY(screen.sheetInPlace("bottlesThrowCancel"));
        screen.visible("bottlesThrowField")
            ->setProperty("text", QStringLiteral("活着好累不如死了"));
        QVERIFY(screen.press("bottlesThrowSubmit"));

        QQuickItem *result = nullptr;
        QTRY_VERIFY((result = screen.visible("bottlesThrowResult")));
        // The result replaces the form: the field, submit and cancel are all gone, and no dialog
        // opens. The only way on is the link that closes the sheet.
        QVERIFY(!screen.visible("bottlesThrowField"));
        QVERIFY(!screen.visible("bottlesThrowSubmit"));
        QVERIFY(!screen.visible("bottlesThrowCancel"));
        QVERIFY(!screen.visible("appDialogTitle"));
        const QString shown = result->property("text").toString();
        for (const char *number : {"12356", "110", "120"})
            QVERIFY2(shown.contains(u"<b>"_qs + QString::fromLatin1(number) + u"</b>"),
                     qPrintable(shown));
        QVERIFY(shown.startsWith(QStringLiteral("你的漂流瓶我们先替你收好了")));
        QVERIFY(shown.endsWith(QStringLiteral("你不必一个人扛着。")));
        // Whole, and all of it on the screen once the sheet has slid up to its place.
        QVERIFY(!result->property("truncated").toBool());
        // The closing link is a different one here but rests at the same 888. Waiting for it
        // matters because the span measured next would be wrong while the sheet is still sliding.
        QTRY_VERIFY(qFuzzyCompare(screen.bottomOf("bottlesThrowDone"), 920 - 32));
        const auto [top, bottom] = verticalSpan(result);
        // A long text could push the top of the sheet past the window, so both ends are tested
        // against 0 and 920, and the measured values are printed on failure.
        QVERIFY2(top >= 0 && bottom <= 920,
                 qPrintable(QStringLiteral("%1 – %2").arg(top).arg(bottom)));

        QVERIFY(screen.press("bottlesThrowDone"));
        QTRY_VERIFY(!screen.visible("bottlesThrowResult"));
        QVERIFY(screen.press("bottlesThrowLink"));
        QVERIFY(screen.sheetInPlace("bottlesThrowCancel"));
        // Once acknowledged, the result is forgotten and the sheet opens with its form again. The
        // count below shows that closing and reopening sent no second bottle.
        QVERIFY(screen.visible("bottlesThrowField"));
        QVERIFY(!screen.visible("bottlesThrowResult"));
        QCOMPARE(sea.fake.count("POST", QStringLiteral("/bottles")), 1);
    }
};

QTEST_MAIN(TestBottlesScreen)
#include "tst_bottlesscreen.moc"
