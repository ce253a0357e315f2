/*
 * Loads small QML scenes around the shared widgets and checks their look, size and reaction to the
 * mouse. The helpers build the scene text: a body is placed in a fixed root, and the button scene
 * counts its clicks in the root's presses property, which the tests read back. Colours are taken
 * from a grabbed picture of the window, geometry from the items found by object name. Each test
 * builds its own harness, so no count or pressed state carries over.
 */
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

namespace {

// A root in the screen background, so the card's white differs from what lies behind it.
QByteArray scene(const QByteArray &body)
{
    return "import QtQuick\nimport Aurelo\n"
           "Rectangle { width: 430; height: 920; color: Theme.colors.bg\n"
           "    property int presses: 0\n"
           + body + "\n}";
}

// Writes the two flags into the QML text as literals, so the button has its state from the moment
// it is created. Each click the button lets through adds one to the root's presses.
QByteArray button(bool disabled, bool loading)
{
    return scene(QByteArrayLiteral("PrimaryButton { objectName: \"button\"; x: 40; y: 40;"
                                   " width: 300; title: \"保存\"; disabled: ")
                 + (disabled ? "true" : "false") + "; loading: " + (loading ? "true" : "false")
                 + "; onClicked: parent.presses++ }");
}

// The item's middle in scene coordinates, rounded to whole pixels for the mouse functions and the
// pixel lookup. It settles the window first so the place read is the final one. The item must
// already be in a window, as that window is dereferenced here.
QPoint centreOf(QQuickItem *item)
{
    QmlHarness::settle(*item->window());
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// AppText, Card, PrimaryButton and the busy indicator as screens use them.
class TestSharedWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Loading alone blocks presses and pales the background just as disabled does; with both set
    // the result is the same.
    void buttonStates_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("presses");
        const QColor brand(0xF5, 0xA6, 0x23);
        const QColor brandSoft(0xFB, 0xD9, 0xA0);
        QTest::newRow("normal") << false << false << brand << 1;
        QTest::newRow("disabled") << true << false << brandSoft << 0;
        QTest::newRow("loading") << false << true << brandSoft << 0;
        QTest::newRow("loading and disabled") << true << true << brandSoft << 0;
    }
    void buttonStates()
    {
        QFETCH(bool, disabled);
        QFETCH(bool, loading);
        QFETCH(QColor, background);
        QFETCH(int, presses);
        QmlHarness harness;
        QQuickItem *root = harness.load(button(disabled, loading));
        QVERIFY(root);
        QQuickItem *button = harness.find(QStringLiteral("button"));
        QVERIFY(button);
        QCOMPARE(button->height(), 54.0);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        // The accessible name stays the title in the loading rows too, where the title itself is
        // hidden.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("保存"));
        QCOMPARE(harness.find(QStringLiteral("primaryButtonIndicator"))->isVisible(), loading);
        QCOMPARE(harness.find(QStringLiteral("primaryButtonTitle"))->isVisible(), !loading);

        // Beside the centred content, well inside the rounded ends.
        const QPoint inside = button->mapToScene(QPointF(60, 27)).toPoint();
        // The button is at (40, 40), so (60, 27) in it is (100, 67) in the scene, at half of its
        // height of 54.
        QCOMPARE(harness.grab().pixelColor(inside), background);

        // The click is sent in the blocked states as well; there it must leave the count at 0.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(button));
        QCOMPARE(root->property("presses").toInt(), presses);
    }

    void pressedButtonShiftsUntilReleased()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(button(false, false));
        QVERIFY(root);
        QQuickItem *button = harness.find(QStringLiteral("button"));
        QQuickItem *background = harness.find(QStringLiteral("primaryButtonBackground"));
        QVERIFY(button && background);
        // The place of the background before the press. The checks below use the difference from
        // it, so they hold wherever the background rests inside the button.
        const QPointF resting = background->mapToItem(button, QPointF(0, 0));

        QTest::mousePress(&harness.window(), Qt::LeftButton, {}, centreOf(button));
        // Measured against the button, so this is the background moving within it by 2 each way.
        QCOMPARE(background->mapToItem(button, QPointF(0, 0)) - resting, QPointF(2, 2));
        QCOMPARE(button->opacity(), 0.95);
        // Holding the button down is not yet a click; the count rises on release.
        QCOMPARE(root->property("presses").toInt(), 0);

        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, centreOf(button));
        QCOMPARE(root->property("presses").toInt(), 1);
        QCOMPARE(background->mapToItem(button, QPointF(0, 0)), resting);
        QCOMPARE(button->opacity(), 1.0);
    }

    void releaseAwayFromTheButtonDoesNothing()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(button(false, false));
        QVERIFY(root);
        QQuickItem *button = harness.find(QStringLiteral("button"));
        QTest::mousePress(&harness.window(), Qt::LeftButton, {}, centreOf(button));
        // The button reaches from y 40 to 94, so (200, 400) is well below it, though still within
        // its width.
        QTest::mouseMove(&harness.window(), QPoint(200, 400));
        QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, QPoint(200, 400));
        QCOMPARE(root->property("presses").toInt(), 0);
    }

    // The style text is pasted into the card's declaration, so an empty one leaves the card's own
    // colour and its padding of 24.
    void cardLook_data()
    {
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QPointF>("contentAt");
        QTest::newRow("own") << QByteArray() << QColor(Qt::white) << QPointF(24, 24);
        QTest::newRow("caller's colour and padding")
            << QByteArray("color: \"#336699\"; padding: 8") << QColor(0x33, 0x66, 0x99)
            << QPointF(8, 8);
    }
    void cardLook()
    {
        QFETCH(QByteArray, style);
        QFETCH(QColor, colour);
        QFETCH(QPointF, contentAt);
        QmlHarness harness;
        QVERIFY(harness.load(scene("Card { objectName: \"card\"; x: 40; y: 40; " + style
                                   + "\n Item { objectName: \"content\"; implicitWidth: 200;"
                                     " implicitHeight: 100 } }")));
        QQuickItem *card = harness.find(QStringLiteral("card"));
        QQuickItem *content = harness.find(QStringLiteral("content"));
        QVERIFY(card && content);
        QCOMPARE(content->mapToItem(card, QPointF(0, 0)), contentAt);
        // The card takes its width from the content plus the padding on both sides: 200 gives 248
        // with a padding of 24 and 216 with 8.
        QCOMPARE(card->width(), 200 + 2 * contentAt.x());
        // The content is a plain Item, which paints nothing, so the pixel at the centre is the
        // card's own colour.
        QCOMPARE(harness.grab().pixelColor(centreOf(card)), colour);
    }

    void textPiecesRunTogether()
    {
        QmlHarness harness;
        // Numbers and strings are joined without spaces between them: 3 stays "3" and 7.5 keeps
        // its fraction.
        QVERIFY(harness.load(
            scene("AppText { objectName: \"text\"; pieces: [\"共\", 3, \"天，\", 7.5, \"分\"] }")));
        QCOMPARE(harness.find(QStringLiteral("text"))->property("text").toString(),
                 QStringLiteral("共3天，7.5分"));
    }

    void textLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("truncated");
        // A limit of 0 means no limit, so nothing is cut off.
        QTest::newRow("no limit") << 0 << false;
        QTest::newRow("one line") << 1 << true;
        QTest::newRow("two lines") << 2 << true;
    }
    void textLines()
    {
        QFETCH(int, lines);
        QFETCH(bool, truncated);
        QmlHarness harness;
        QVERIFY(harness.load(scene(
            "AppText { objectName: \"text\"; width: 120; lines: " + QByteArray::number(lines)
            + "; text: \"今天的心情像一片安静的湖水，风吹过来的时候也只是轻轻地起了一点涟漪。\\n"
              "第二行\" }")));
        QQuickItem *text = harness.find(QStringLiteral("text"));
        QVERIFY(text);
        QCOMPARE(text->property("truncated").toBool(), truncated);
        // The text holds one line break, which alone makes two lines. More than two without a
        // limit shows that it also wraps at the width of 120, and so both limits really cut
        // something off.
        const int shown = text->property("lineCount").toInt();
        if (lines > 0)
            QCOMPARE(shown, lines);
        else
            QVERIFY(shown > 2);
    }

    void busyIndicatorTurnsWhileShown()
    {
        QmlHarness harness;
        QVERIFY(harness.load(scene("AppBusyIndicator { objectName: \"busy\" }")));
        QQuickItem *busy = harness.find(QStringLiteral("busy"));
        QQuickItem *figure = harness.find(QStringLiteral("busyFigure"));
        QVERIFY(busy && figure);
        // The scene gives no size, so 20 by 20 is the indicator's own.
        QCOMPARE(busy->size(), QSizeF(20, 20));
        const qreal start = figure->rotation();
        // Polls until the angle differs from the first reading; a figure that stands still lets
        // the wait run out and fails.
        QTRY_VERIFY(figure->rotation() != start);
    }
};

QTEST_MAIN(TestSharedWidgets)
#include "tst_sharedwidgets.moc"
