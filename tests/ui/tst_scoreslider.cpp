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

    // A track 360 wide from x = 20: ticks every 40, each score owning 20 either side of its tick.
    void positionGivesScore_data()
    {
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
        const qreal tickOf7 = 6 * 40;
        scale.press(0, tickOf7);
        scale.drag(tickOf7 + 15);
        QCOMPARE(picked.count(), 0);

        scale.setScore(3); // another day loaded
        scale.press(0, tickOf7);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 7);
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
        scale.press(100, 140);
        QCOMPARE(picked.at(0).at(0).toInt(), 2);
        scale.setScore(2);
        scale.drag(180);
        QCOMPARE(picked.at(1).at(0).toInt(), 3);
    }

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

    // The fill ends on the score's tick, under the thumb's centre, in the colour of its band.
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
        const QColor main = MoodTexts::scoreColor(score).main;
        QQuickItem *fill = harness.find(QStringLiteral("scoreFill"));
        QQuickItem *thumb = harness.find(QStringLiteral("scoreThumb"));
        const QRectF track = sceneRect(harness.find(QStringLiteral("scoreTrack")));
        const qreal tick = track.left() + track.width() * (score - 1) / 9;
        QCOMPARE(sceneRect(fill).left(), track.left());
        QCOMPARE(sceneRect(fill).right(), tick);
        QCOMPARE(fill->property("color").value<QColor>(), main);
        QCOMPARE(sceneRect(thumb).center(), QPointF(tick, track.center().y()));
        QCOMPARE(thumb->property("color").value<QColor>(), main);
        QCOMPARE(harness.find(QStringLiteral("scoreNumber"))->property("color").value<QColor>(),
                 main);
        QCOMPARE(harness.find(QStringLiteral("scoreLabel"))->property("text").toString(),
                 MoodTexts::scoreLabel(score));
        QCOMPARE(harness.find(QStringLiteral("scoreMascot"))->opacity(), 1.0);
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
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(int(area.left()), y));
        for (int x = int(area.left()); x <= int(area.right()) + 20; x += 3)
            QTest::mouseMove(window, QPoint(x, y));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(int(area.right()) + 20, y));

        QList<int> reports;
        for (const QVariant &score : root->property("reports").toList())
            reports.append(score.toInt());
        QCOMPARE(reports, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(harness.find(QStringLiteral("scoreNumber"))->property("text").toString(),
                 QStringLiteral("10"));
    }
};

QTEST_MAIN(TestScoreSlider)
#include "tst_scoreslider.moc"
