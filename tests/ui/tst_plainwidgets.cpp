/*
 * Builds small QML scenes from strings, works the button or card in them by key, mouse or
 * accessible action, and reads the effect from two counters on the scene's root. scene() supplies
 * that root with a mouse area behind the given body, and button() puts a PrimaryButton into it. A
 * press that the button acts on raises `presses`, while one that falls through to the background
 * raises `below`. The markup test needs no scene: it compares strings row by row.
 */
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "ui/components/EmojiText.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

namespace {

// A root that counts presses: of the button, and of whatever lies under the card.
QByteArray scene(const QByteArray &body)
{
    // The body comes after the mouse area, and later siblings lie on top, so the area gets just
    // those presses that nothing in the body takes.
    return "import QtQuick\nimport Aurelo\n"
           "Rectangle { width: 430; height: 920; color: Theme.colors.bg\n"
           "    property int presses: 0\n"
           "    property int below: 0\n"
           "    MouseArea { anchors.fill: parent; onPressed: parent.below++ }\n" +
           body + "\n}";
}

// `states` is QML source put in as the button's last properties, such as "loading: true"; empty
// leaves the defaults.
QByteArray button(const QByteArray &states)
{
    return scene("PrimaryButton { objectName: \"button\"; x: 40; y: 40; width: 300;"
                 " title: \"保存\"; onClicked: parent.presses++; " +
                 states + " }");
}

} // namespace

// The card and the primary button are plain Qt Quick items: what a control gave them for free
// (keyboard activation, an accessible press, a card that takes the presses on it) they keep.
class TestPlainWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void keysPressTheFocusedButton_data()
    {
        // A row holds the key, the extra properties of the button and the number of presses
        // expected. The key is kept as an int and turned back into a Qt::Key in the test.
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("states");
        QTest::addColumn<int>("presses");
        QTest::newRow("space") << int(Qt::Key_Space) << QByteArray() << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << QByteArray() << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << QByteArray() << 1;
        QTest::newRow("another key") << int(Qt::Key_A) << QByteArray() << 0;
        QTest::newRow("loading") << int(Qt::Key_Space) << QByteArray("loading: true") << 0;
        QTest::newRow("disabled") << int(Qt::Key_Return) << QByteArray("disabled: true") << 0;
    }
    void keysPressTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(QByteArray, states);
        QFETCH(int, presses);
        QmlHarness harness;
        QQuickItem *root = harness.load(button(states));
        QVERIFY(root);
        QQuickItem *button = harness.find(QStringLiteral("button"));
        QVERIFY(button);
        button->forceActiveFocus();
        // A disabled item cannot take the active focus, so focus is expected exactly when the
        // button is enabled. This lets one line serve all rows.
        QCOMPARE(button->hasActiveFocus(), button->isEnabled());
        QTest::keyClick(&harness.window(), Qt::Key(key));
        QCOMPARE(root->property("presses").toInt(), presses);
    }

    void spaceHeldShowsThePressedLook()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(button(QByteArray()));
        QVERIFY(root);
        QQuickItem *button = harness.find(QStringLiteral("button"));
        button->forceActiveFocus();
        // Held down without a release: the look changes now, but the press counts only once the
        // key comes up.
        QTest::keyPress(&harness.window(), Qt::Key_Space);
        // Read right after the event, so the opacity has to change at once and not through an
        // animation.
        QCOMPARE(button->opacity(), 0.95);
        QCOMPARE(root->property("presses").toInt(), 0);
        QTest::keyRelease(&harness.window(), Qt::Key_Space);
        QCOMPARE(button->opacity(), 1.0);
        QCOMPARE(root->property("presses").toInt(), 1);
    }

    void tabReachesTheButton()
    {
        QmlHarness harness;
        QVERIFY(harness.load(button(QByteArray())));
        QQuickItem *button = harness.find(QStringLiteral("button"));
        // Nothing is given the focus beforehand, so one Tab has to be enough to get to the button.
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QVERIFY(button->hasActiveFocus());
    }

    void accessiblePressActs()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(button(QByteArray()));
        QVERIFY(root);
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(harness.find(QStringLiteral("button")));
        // The action interface may be null for an item that offers no actions, so it is checked
        // before use.
        QVERIFY(accessible && accessible->actionInterface());
        QCOMPARE(accessible->role(), QAccessible::Button);
        QVERIFY(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // Triggers the button the way assistive software does, with no key or mouse event, and has
        // to count as one press.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(root->property("presses").toInt(), 1);
    }

    void cardTakesThePressesOnIt()
    {
        QmlHarness harness;
        QQuickItem *root =
            harness.load(scene("Card { objectName: \"card\"; x: 40; y: 40; width: 300\n"
                               " Item { implicitHeight: 100 } }"));
        QVERIFY(root);
        QQuickItem *card = harness.find(QStringLiteral("card"));
        QVERIFY(card);
        // The card's height is its content plus the default padding above and below: 100 + 2 × 24
        // = 148.
        QCOMPARE(card->height(), 100 + 2 * 24.0);
        QVERIFY(harness.click(card));
        QCOMPARE(root->property("below").toInt(), 0);
        // The card covers x from 40 to 340 and y from 40 to 188, so this point lies outside it.
        // The counter going up shows that the 0 above came from the card and not from a dead mouse
        // area.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, QPoint(400, 600));
        QCOMPARE(root->property("below").toInt(), 1);
    }

    void cardPaddingsOnEachSide()
    {
        QmlHarness harness;
        QVERIFY(harness.load(
            scene("Card { objectName: \"card\"; x: 40; y: 40; topPadding: 4; bottomPadding: 6;"
                  " leftPadding: 10; rightPadding: 20\n"
                  " Item { objectName: \"content\"; implicitWidth: 200; implicitHeight: 100 } }")));
        QQuickItem *card = harness.find(QStringLiteral("card"));
        QQuickItem *content = harness.find(QStringLiteral("content"));
        QVERIFY(card && content);
        // The content's origin is moved by the left and top padding, 10 and 4.
        QCOMPARE(content->mapToItem(card, QPointF(0, 0)), QPointF(10, 4));
        // No width is set, so the size follows from the content: 200 + 10 + 20 = 230 wide and 100
        // + 4 + 6 = 110 high.
        QCOMPARE(card->size(), QSizeF(230, 110));
    }

    void emojiMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("markup");
        // The outer span keeps runs of spaces as they are; the inner one switches the font for an
        // emoji alone.
        const QString open = QStringLiteral("<span style=\"white-space:pre-wrap\">");
        const QString emoji = QStringLiteral("<span style=\"font-family:'Noto Color Emoji'\">");
        // The sun is followed by a variation selector, and both go into the emoji span together.
        // That span closes first, then the outer one.
        QTest::newRow("sun with its selector")
            << QStringLiteral("Aurelo会一直在 ☀️")
            << open + u"Aurelo会一直在 " + emoji + u"☀️</span></span>";
        // With no selector in the text there is no inner span, just the outer one.
        QTest::newRow("emoji without a selector stays as it is")
            << QStringLiteral("🌊 再捞一个") << open + u"🌊 再捞一个</span>";
        // The characters that mean something in markup are escaped once: the less-than sign
        // becomes &lt; and its ampersand is not escaped again. The line feed becomes a line break
        // tag.
        QTest::newRow("markup characters and lines")
            << QStringLiteral("a<b>&\"c\"\n第二行")
            << open + u"a&lt;b&gt;&amp;&quot;c&quot;<br>第二行</span>";
    }
    void emojiMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QString, markup);
        QCOMPARE(EmojiText::markup(text), markup);
    }
};

QTEST_MAIN(TestPlainWidgets)
#include "tst_plainwidgets.moc"
