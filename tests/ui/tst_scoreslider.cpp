/*
 * Checks the score slider twice over: first its model alone, with numbers for positions, then the
 * QML component in a window with real mouse and key events. The model turns a position or key into
 * a score from 1 to 10 and reports it through picked, but leaves its own score alone. The caller
 * has to write the reported score back, as the small QML scene here does, and the next report is
 * judged against that value. A score of 0 means that nothing is chosen yet.
 */
#include "ui/components/ScoreSliderModel.h"
#include "journal/MoodTexts.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A caller that takes every picked score, as the record screen does.
const QByteArray sliderQml = "import QtQuick\nimport Aurelo\n"
                             "Item {\n"
                             "    width: 430; height: 920\n"
                             "    property int score: 0\n"
                             "    property var reports: []\n"
                             "    ScoreSlider {\n"
                             "        objectName: \"slider\"; x: 35; y: 100; width: 360\n"
                             "        score: parent.score\n"
                             "        onPicked: (s) => {\n"
                             "            parent.reports = parent.reports.concat([s])\n"
                             "            parent.score = s\n"
                             "        }\n"
                             "    }\n"
                             "}";

// The item's own box in scene coordinates, so that items with different parents can be compared
// and a point of it can be handed to the mouse functions.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class TestScoreSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // A key the slider has no use for is left to others.
    void otherKeysPassOn()
    {
        // The return value tells whether the key was used. Of the three keys Right alone is, and
        // it accounts for the single report.
        ScoreSliderModel scale;
        scale.setScore(4);
        QSignalSpy picked(&scale, &ScoreSliderModel::picked);
        QVERIFY(!scale.pressKey(Qt::Key_A));
        QVERIFY(!scale.pressKey(Qt::Key_Return));
        QVERIFY(scale.pressKey(Qt::Key_Right));
        QCOMPARE(picked.count(), 1);
    }

    // A track 360 wide from x = 20: ticks every 40, each score owning 20 either side of its tick.
    void positionGivesScore_data()
    {
        // A position counts for the nearest tick, and one exactly halfway goes to the higher
        // score. At 39.9 the distance from the edge is 19.9, under half a gap, so the score is 1;
        // at 40 it is 20, half a gap, so the score is 2. Positions beyond either end are held at 1
        // and 10.
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("score");
        QTest::newRow("left of the track") << -30.0 << 1;
        QTest::newRow("left end") << 20.0 << 1;
        QTest::newRow("last of 1") << 39.9 << 1;
        QTest::newRow("first of 2") << 40.0 << 2;
        QTest::newRow("tick of 2") << 60.0 << 2;
        QTest::newRow("last of 5") << 199.9 << 5;
        QTest::newRow("middle") << 200.0 << 6;
        QTest::newRow("last of 9") << 359.9 << 9;
        QTest::newRow("first of 10") << 360.0 << 10;
        QTest::newRow("right end") << 380.0 << 10;
        QTest::newRow("right of the track") << 900.0 << 10;
    }
    void positionGivesScore()
    {
        QFETCH(qreal, x);
        QFETCH(int, score);
        QCOMPARE(ScoreSliderModel::scoreAt(x, 20, 360), score);
    }

    void trackWithoutWidthPicksNothing()
    {
        ScoreSliderModel scale;
        QSignalSpy picked(&scale, &ScoreSliderModel::picked);
        // No track width was set, so the ticks have no spacing and the position cannot stand for a
        // score.
        scale.press(0, 10);
        QCOMPARE(picked.count(), 0);
    }

    // Only a score other than the shown one is reported; the scale never changes it itself.
    void reportsOnlyChanges()
    {
        ScoreSliderModel scale;
        scale.setTrackWidth(360);
        scale.setScore(7);
        QSignalSpy picked(&scale, &ScoreSliderModel::picked);
        // Score 7 lies six gaps of 40 from the edge, at 240. The drag to 255 stays within 20 of
        // that tick, so it still means 7, the score already shown.
        const qreal tickOf7 = 6 * 40;
        scale.press(0, tickOf7);
        scale.drag(tickOf7 + 15);
        QCOMPARE(picked.count(), 0);

        scale.setScore(3); // another day loaded
        scale.press(0, tickOf7);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 7);
        // The report of 7 did not touch the score; it stays 3 until the caller sets it.
        QCOMPARE(scale.score(), 3);
    }

    // A press measures the edge anew, as the screen may have scrolled since the last layout;
    // the drag goes on from that edge.
    void pressMeasuresTheEdge()
    {
        ScoreSliderModel scale;
        scale.setTrackWidth(360);
        scale.setTrackLeft(0);
        QSignalSpy picked(&scale, &ScoreSliderModel::picked);
        // The press brings the edge 100 with it, which replaces the 0 set above. 140 is then 40
        // into the track, one gap, so the score is 2; measured from the old edge it would have
        // been 5.
        scale.press(100, 140);
        QCOMPARE(picked.at(0).at(0).toInt(), 2);
        // Write the score back as a caller does, so that the drag is compared with 2.
        scale.setScore(2);
        // 180 less the edge of 100 is 80, two gaps, so the score is 3. From an edge of 0 it would
        // have been 6.
        scale.drag(180);
        QCOMPARE(picked.at(1).at(0).toInt(), 3);
    }

    // With score 0 the slider shows a dash and a hint in place of number and label, and a faint
    // calm mascot. Fill and thumb are hidden, since there is no tick for them to stand on.
    void withoutScore()
    {
        QmlHarness harness;
        QVERIFY(harness.load(sliderQml));
        QCOMPARE(harness.find(QStringLiteral("scoreNumber"))->property("text").toString(),
                 QStringLiteral("–"));
        QCOMPARE(harness.find(QStringLiteral("scoreLabel"))->property("text").toString(),
                 QStringLiteral("滑动选择"));
        QQuickItem *mascot = harness.find(QStringLiteral("scoreMascot"));
        QCOMPARE(mascot->opacity(), 0.3);
        QCOMPARE(mascot->property("mood").toString(), QStringLiteral("calm"));
        QVERIFY(!harness.find(QStringLiteral("scoreFill"))->isVisible());
        QVERIFY(!harness.find(QStringLiteral("scoreThumb"))->isVisible());
    }

    // The fill ends on the score's tick, under the thumb's centre, in the colour of its band; the
    // thumb stays inside the slider and every tick dot inside the track, also at 1 and 10.
    void scoreLook_data()
    {
        QTest::addColumn<int>("score");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("9") << 9;
        QTest::newRow("10") << 10;
    }
    void scoreLook()
    {
        QFETCH(int, score);
        QmlHarness harness;
        QQuickItem *root = harness.load(sliderQml);
        QVERIFY(root);
        root->setProperty("score", score);
        // The expected colour is asked of MoodTexts, so this test follows the score bands and does
        // not repeat them.
        const QColor main = MoodTexts::scoreColor(score).main;
        QQuickItem *fill = harness.find(QStringLiteral("scoreFill"));
        QQuickItem *thumb = harness.find(QStringLiteral("scoreThumb"));
        const QRectF slider = sceneRect(harness.find(QStringLiteral("slider")));
        const QRectF track = sceneRect(harness.find(QStringLiteral("scoreTrack")));
        const QRectF first = sceneRect(harness.find(QStringLiteral("scoreTick-1")));
        const QRectF last = sceneRect(harness.find(QStringLiteral("scoreTick-10")));
        // Where the tick should be, worked out from the two end ticks: ten ticks make nine gaps,
        // so score 3 lies two ninths of the way along. The tick dot, the end of the fill and the
        // thumb are all held against this one value.
        const qreal tick = first.center().x() + (last.center().x() - first.center().x()) * (score - 1) / 9;
        QCOMPARE(sceneRect(harness.find(QStringLiteral("scoreTick-%1").arg(score))).center().x(),
                 tick);
        QVERIFY(track.contains(first));
        QVERIFY(track.contains(last));
        QCOMPARE(sceneRect(fill).left(), track.left());
        QCOMPARE(sceneRect(fill).right(), tick);
        QCOMPARE(fill->property("color").value<QColor>(), main);
        QCOMPARE(sceneRect(thumb).center(), QPointF(tick, track.center().y()));
        // At 1 and 10 the thumb is centred on an end tick, where it is nearest to sticking out of
        // the slider.
        QVERIFY2(slider.contains(sceneRect(thumb)), "the thumb leaves the slider");
        QCOMPARE(thumb->property("color").value<QColor>(), main);
        QCOMPARE(harness.find(QStringLiteral("scoreNumber"))->property("color").value<QColor>(),
                 main);
        QCOMPARE(harness.find(QStringLiteral("scoreLabel"))->property("text").toString(),
                 MoodTexts::scoreLabel(score));
        QCOMPARE(harness.find(QStringLiteral("scoreMascot"))->opacity(), 1.0);
    }

    // Pressing a tick picks its score, from the first tick to the last.
    void pressingATickPicksItsScore()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(sliderQml);
        QVERIFY(root);
        // The click points are taken from the ticks' places in the scene, so the layout has to be
        // at rest before they are read.
        harness.settle();
        // Starting from no score and going down from 10, each click asks for a score other than
        // the shown one. So no comparison can pass on a value left by the click before.
        for (int score = 10; score >= 1; --score) {
            const QPointF at =
                sceneRect(harness.find(QStringLiteral("scoreTick-%1").arg(score))).center();
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at.toPoint());
            QCOMPARE(root->property("score").toInt(), score);
        }
    }

    // Tab reaches the slider, which then shows a ring; the arrows step once per press and stop
    // at the ends, Home and End jump there.
    void keyboard_data()
    {
        // Each row gives the score at the start, the keys pressed and the scores reported. From no
        // score either arrow leads to 1. A key that would not change the score reports nothing:
        // the second Right at 10 and the second End leave no entry.
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("reports");
        QTest::newRow("right from none") << 0 << QList<int>{Qt::Key_Right} << QList<int>{1};
        QTest::newRow("left from none") << 0 << QList<int>{Qt::Key_Left} << QList<int>{1};
        QTest::newRow("steps up")
            << 5 << QList<int>{Qt::Key_Right, Qt::Key_Up, Qt::Key_Up} << QList<int>{6, 7, 8};
        QTest::newRow("steps down") << 3 << QList<int>{Qt::Key_Left, Qt::Key_Down, Qt::Key_Down}
                                    << QList<int>{2, 1};
        QTest::newRow("stops at 10") << 9 << QList<int>{Qt::Key_Right, Qt::Key_Right}
                                     << QList<int>{10};
        QTest::newRow("home and end")
            << 6 << QList<int>{Qt::Key_End, Qt::Key_End, Qt::Key_Home} << QList<int>{10, 1};
    }
    void keyboard()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, reports);
        QmlHarness harness;
        QQuickItem *root = harness.load(sliderQml);
        QVERIFY(root);
        // Set from outside, not picked, so the list of reports is still empty when the keys begin.
        root->setProperty("score", start);
        // Key focus needs an active window; without it the wait for the slider's focus below would
        // run out.
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickItem *area = harness.find(QStringLiteral("scoreTrackArea"));
        QQuickItem *ring = harness.find(QStringLiteral("scoreFocusRing"));
        QVERIFY(!ring->isVisible());
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(area->hasActiveFocus());
        QVERIFY(ring->isVisible());
        // Each key click is handled before the next is sent, so the scene has written the new
        // score back by then. That is why Right, Up, Up from 5 gives 6, 7, 8; without the
        // write-back each step would start from 5 again.
        for (const int key : keys)
            QTest::keyClick(&harness.window(), Qt::Key(key));
        QList<int> reported;
        for (const QVariant &score : root->property("reports").toList())
            reported.append(score.toInt());
        QCOMPARE(reported, reports);
    }

    // Pressing the far left and dragging slowly to the far right reports each score once.
    void dragAcrossTheTrack()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(sliderQml);
        QVERIFY(root);
        const QRectF area = sceneRect(harness.find(QStringLiteral("scoreTrackArea")));
        const int y = int(area.center().y());
        QWindow *window = &harness.window();
        // The press at the far left already picks 1, as the scene starts without a score.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(int(area.left()), y));
        // Steps of 3 are much smaller than the gap between ticks, so no score is jumped over. The
        // drag ends about 20 beyond the right edge, where the score has to stay at 10.
        for (int x = int(area.left()); x <= int(area.right()) + 20; x += 3)
            QTest::mouseMove(window, QPoint(x, y));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(int(area.right()) + 20, y));

        QList<int> reports;
        for (const QVariant &score : root->property("reports").toList())
            reports.append(score.toInt());
        // Many moves fall on the same score, but the scene writes each report back, so the repeats
        // stay silent.
        QCOMPARE(reports, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(harness.find(QStringLiteral("scoreNumber"))->property("text").toString(),
                 QStringLiteral("10"));
    }
};

QTEST_MAIN(TestScoreSlider)
#include "tst_scoreslider.moc"
