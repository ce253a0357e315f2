/*
 * Opens a QML dialog in a small scene and checks its text layout and its answers to mouse and
 * keys. Each test that shows the dialog builds its own harness, so no state passes from one to the
 * next. Input goes to the window as real events, and the scene's `log` collects each choice as the
 * button index and the dialog's visibility at that moment. The wrapping tests compare BalancedWrap
 * and the QML text items with a second layout computed here by QTextLayout.
 */
#include "ui/components/WordKeeping.h"
#include "ui/components/BalancedWrap.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QFont>
#include <algorithm>
#include <QSignalSpy>
#include <QAccessible>
#include <QTest>
#include <QTextLayout>

// The shared modal dialog: what it shows, and that a choice is reported only after it closed.
class TestAppDialog : public QObject
{
    Q_OBJECT

    static constexpr QByteArrayView kScene = R"(
        import QtQuick
        import Aurelo
        Item {
            id: scene
            width: 430; height: 920
            property alias dialog: dialog
            property var log: []
            AppDialog {
                id: dialog
                title: "删除这天的记录？"
                message: "6月3日 的心情记录将被删除，不可恢复。"
                buttons: [{ text: "取消", role: "cancel" }, { text: "删除", role: "destructive" }]
                onChosen: index => scene.log = scene.log.concat([index + ":" + dialog.visible])
            }
        })";

    // The index is the position in the scene's `buttons` list, the same number that `chosen`
    // reports. Tests that wait for the dialog check the result for null before using it.
    static QQuickItem *button(QmlHarness &harness, int index)
    {
        return harness.find(QStringLiteral("appDialogButton-%1").arg(index));
    }

    // Clicks the middle of `item`, which must not be null. Settling comes first because the
    // position is read once: an item still moving would be missed by the click.
    static void press(QmlHarness &harness, QQuickItem *item)
    {
        harness.settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Returns the dialog once its `opened` property is true, or null if that does not happen in
    // time. QVERIFY cannot be used in a function that returns a value, so callers have to verify
    // the result themselves.
    static QObject *openDialog(QmlHarness &harness, QQuickItem *root)
    {
        QObject *dialog = root->property("dialog").value<QObject *>();
        QMetaObject::invokeMethod(dialog, "open");
        if (!QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }))
            return nullptr;
        harness.settle();
        return dialog;
    }

    // The natural widths of the lines `text` takes at `width`.
    static QList<qreal> lineWidths(const QString &text, const QFont &font, qreal width)
    {
        QTextLayout layout(text, font);
        QTextOption option;
        // Breaks at word boundaries where it can and inside a word only when nothing else fits.
        // The line counts compared later depend on this mode.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // A line takes its share of the text when its width is set, so that must happen before the
        // next line is created. createLine() gives an invalid line once the text is used up, which
        // ends the loop.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        QList<qreal> widths;
        // The natural width is what the characters occupy, not the width the line was offered, so
        // a short last line shows up as short.
        for (int i = 0; i < layout.lineCount(); ++i)
            widths.append(layout.lineAt(i).naturalTextWidth());
        return widths;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Wrapped at the balanced width, a text keeps its number of lines and its last line is no
    // longer a stub; a single line keeps its own width.
    void balancedWidth_data()
    {
        QTest::addColumn<QString>("text");
        // The number of lines at the full width of 272 pixels in the 16 pixel font, both set in
        // balancedWidth().
        QTest::addColumn<int>("lines");
        // These are 26 full-width characters. At 16 pixels each, 17 fit in 272, so two lines are
        // needed; an even split would put 13 on each, about 208 pixels.
        QTest::newRow("one character over")
            << QStringLiteral("所有心情记录、自定义标签和设置都会被删除，不可恢复。") << 2;
        QTest::newRow("three lines")
            << QStringLiteral("退出登录后，本机的心情记录仍然保留，云端的备份不会受到影响，"
                              "下次登录即可继续同步。真的要退出吗？")
            << 3;
        // Nine characters take about 144 pixels, well inside 272, so there is nothing to balance.
        QTest::newRow("one line") << QStringLiteral("一周打卡完成，真棒") << 1;
        QTest::newRow("latin words")
            << QStringLiteral("Sign in again to keep your journal backed up on this computer") << 2;
    }
    void balancedWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        // A size in pixels keeps the measurements independent of the screen's resolution, which a
        // size in points would not.
        font.setPixelSize(16);
        const qreal maximum = 272;
        // Confirms first that the sample fills the expected number of lines at full width;
        // otherwise the comparison at the balanced width would prove little.
        QCOMPARE(BalancedWrap::lineCount(text, font, maximum), lines);
        const qreal balanced = BalancedWrap::width(text, font, maximum);
        QVERIFY(balanced <= maximum);
        const QList<qreal> widths = lineWidths(text, font, balanced);
        QCOMPARE(widths.size(), lines);
        const qreal widest = *std::max_element(widths.begin(), widths.end());
        // Together with the check against `maximum` this bounds the result: no wider than allowed,
        // and no narrower than the widest line it has to hold.
        QVERIFY(balanced >= widest);
        // With one line the last line is also the widest, so the ratio below would hold by itself.
        // What matters here is that the width hugs the text, with at most 3 pixels to spare.
        if (lines == 1) {
            QVERIFY(balanced - widest <= 3);
            return;
        }
        // If the widest line measures 208 pixels, the last one must reach at least 104.
        QVERIFY2(widths.last() >= 0.5 * widest,
                 qPrintable(QStringLiteral("last line %1 of %2").arg(widths.last()).arg(widest)));
    }

    // In the real dialog the message takes the balanced width, centred, in as many lines as
    // at full width.
    void messageWrapsBalanced()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        const QString message = QStringLiteral("所有心情记录、自定义标签和设置都会被删除，不可恢复。");
        // Replaces the scene's message before opening, so the dialog is laid out with the longer
        // text from the start.
        root->property("dialog").value<QObject *>()->setProperty("message", message);
        QVERIFY(openDialog(harness, root));
        QQuickItem *text = harness.find(QStringLiteral("appDialogMessage"));
        // The parent gives the full width, since the text item itself is expected to be narrower.
        const qreal full = text->parentItem()->width();
        const QFont font = text->property("font").value<QFont>();
        QCOMPARE(text->property("lineCount").toInt(), BalancedWrap::lineCount(message, font, full));
        // The fixed number guards against the item and BalancedWrap agreeing on a wrong count.
        QCOMPARE(text->property("lineCount").toInt(), 2);
        // Asks for more than 16 pixels of narrowing, so a message left at full width fails.
        QVERIFY(text->width() < full - 16);
        // The item and its parent have different origins, so their centres can be compared only in
        // scene coordinates.
        QCOMPARE(text->mapToScene(QPointF(text->width() / 2, 0)).x(),
                 text->parentItem()->mapToScene(QPointF(full / 2, 0)).x());
    }

    // In the real dialog a line breaks between words only: "重新登录" stays whole however the
    // message is balanced, and a screen reader hears the message as written.
    void messageLinesBreakBetweenWords()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        const QString message = QStringLiteral("本机数据会保留，重新登录可继续同步。");
        root->property("dialog").value<QObject *>()->setProperty("message", message);
        QVERIFY(openDialog(harness, root));
        QQuickItem *written = harness.find(QStringLiteral("appDialogMessage"));
        QCOMPARE(written->property("text").toString(), message);
        QCOMPARE(QAccessible::queryAccessibleInterface(written)->text(QAccessible::Name), message);
        // A second item carries the text with joiners inserted, while the first keeps the plain
        // message for its text and accessible name.
        QQuickItem *text = harness.find(QStringLiteral("appDialogMessageShown"));
        const QString shown = text->property("text").toString();
        // remove() changes the string in place, hence the copy: `shown` is needed below with its
        // joiners. Taking them out must give back the message, so nothing else was altered.
        QCOMPARE(QString(shown).remove(WordKeeping::kJoiner), message);
        // Without this check, a text that never received a joiner would pass the comparison above.
        QVERIFY(shown.contains(WordKeeping::kJoiner));
        // The item's line count does not tell where a line ends, so the layout is repeated with
        // the same text, font and width. The equal line counts below show that the two agree.
        QTextLayout layout(shown, text->property("font").value<QFont>());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(text->width());
        layout.endLayout();
        QCOMPARE(layout.lineCount(), text->property("lineCount").toInt());
        QCOMPARE(layout.lineCount(), 2);
        QCOMPARE(written->width(), text->width());
        // textLength() counts the joiners too, so the line is cut from `shown` first and cleaned
        // afterwards.
        const QString first =
            shown.left(layout.lineAt(0).textLength()).remove(WordKeeping::kJoiner);
        // A line ending in 重 or 登 would have split 重新 or 登录 in the middle.
        QVERIFY2(!first.endsWith(u"重") && !first.endsWith(u"登"), qPrintable(first));
    }

    // The keyboard starts on the cancel button: Enter presses it. Tab moves to the next button
    // and marks it, Space presses it; the arrows move back.
    void keyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("marked"); // the button ringed before the last key, -1 for none
        QTest::newRow("enter") << QList<int>{Qt::Key_Return} << QStringLiteral("0:false") << -1;
        QTest::newRow("tab, space") << QList<int>{Qt::Key_Tab, Qt::Key_Space}
                                    << QStringLiteral("1:false") << 1;
        // Key_Enter is the keypad key and Key_Return the main one; the rows cover both.
        QTest::newRow("right, enter") << QList<int>{Qt::Key_Right, Qt::Key_Enter}
                                      << QStringLiteral("1:false") << 1;
        QTest::newRow("right, left, space")
            << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Space} << QStringLiteral("0:false")
            << 0;
    }
    void keyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, logged);
        QFETCH(int, marked);
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        harness.window().requestActivate();
        // Focus inside the window becomes active only with the window itself, so this has to come
        // before the focus check and the keys.
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QVERIFY(openDialog(harness, root));
        // Keys sent before the first button has the focus could go elsewhere.
        QTRY_VERIFY(button(harness, 0)->hasActiveFocus());
        for (int i = 0; i < keys.size(); ++i) {
            // The ring is checked just before the last key, because that key presses a button and
            // closes the dialog.
            if (i == keys.size() - 1 && marked >= 0) {
                harness.settle();
                QVERIFY(QmlHarness::findVisible(
                    button(harness, marked), QStringLiteral("appDialogFocus-%1").arg(marked)));
                // The scene has two buttons, so `1 - marked` is the other one: 0 for 1, and 1 for
                // 0.
                QVERIFY(!QmlHarness::findVisible(
                    button(harness, 1 - marked),
                    QStringLiteral("appDialogFocus-%1").arg(1 - marked)));
            }
            QTest::keyClick(&harness.window(), Qt::Key(keys.at(i)));
        }
        // The report follows the closing, so it is waited for. "1:false" means button 1, with the
        // dialog no longer visible; comparing the whole list also rules out a second report.
        QTRY_COMPARE(root->property("log").toStringList(), QStringList{logged});
    }

    // Without a cancel button Escape does nothing: a notice is left only by its button. Enter
    // presses the first button that destroys nothing.
    void escapeWithoutCancel_data()
    {
        // QML source for the button list, put into the scene text before loading.
        QTest::addColumn<QByteArray>("buttons");
        QTest::newRow("notice") << QByteArray(R"([{ text: "继续加油", role: "" }])");
        QTest::newRow("two choices")
            << QByteArray(R"([{ text: "保留", role: "" }, { text: "删除", role: "destructive" }])");
    }
    void escapeWithoutCancel()
    {
        QFETCH(QByteArray, buttons);
        QmlHarness harness;
        QByteArray scene(kScene.data(), kScene.size());
        // The searched text must match kScene character for character. If the two drift apart,
        // nothing is replaced and the cancel button stays.
        scene.replace(R"([{ text: "取消", role: "cancel" }, { text: "删除", role: "destructive" }])",
                      buttons);
        QQuickItem *root = harness.load(scene);
        QVERIFY(root);
        harness.window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QObject *dialog = openDialog(harness, root);
        QVERIFY(dialog);
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        // Gives a close that should not happen time to show before the dialog is checked.
        harness.settle();
        QVERIFY(dialog->property("opened").toBool());
        QVERIFY(root->property("log").toStringList().isEmpty());
        // Index 0 is the only button in the first row and 保留 in the second. A log holding this one
        // entry also shows that Escape added none.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(root->property("log").toStringList(), QStringList{QStringLiteral("0:false")});
    }

    void showsTitleMessageAndButtonsInOrder()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        QMetaObject::invokeMethod(root->property("dialog").value<QObject *>(), "open");
        // Waits for the last button, which may not exist yet when open() returns.
        QTRY_VERIFY(button(harness, 1) && button(harness, 1)->isVisible());
        QCOMPARE(harness.find(QStringLiteral("appDialogTitle"))->property("text").toString(),
                 QStringLiteral("删除这天的记录？"));
        QCOMPARE(harness.find(QStringLiteral("appDialogMessage"))->property("text").toString(),
                 QStringLiteral("6月3日 的心情记录将被删除，不可恢复。"));
        QQuickItem *cancel = button(harness, 0);
        QQuickItem *remove = button(harness, 1);
        // An empty point maps to the item's top left corner, so this compares the left edges.
        QVERIFY(cancel->mapToScene(QPointF()).x() < remove->mapToScene(QPointF()).x());
        QCOMPARE(cancel->property("role").toString(), QStringLiteral("cancel"));
        QCOMPARE(remove->property("role").toString(), QStringLiteral("destructive"));
    }

    // Each way out reports one choice, once the dialog is no longer visible.
    void choiceArrivesAfterClosing_data()
    {
        QTest::addColumn<int>("how"); // 0 cancel button, 1 destructive button, 2 Escape
        QTest::addColumn<QString>("logged");
        QTest::newRow("cancel button") << 0 << QStringLiteral("0:false");
        QTest::newRow("destructive button") << 1 << QStringLiteral("1:false");
        QTest::newRow("escape cancels") << 2 << QStringLiteral("0:false");
    }
    void choiceArrivesAfterClosing()
    {
        QFETCH(int, how);
        QFETCH(QString, logged);
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        QObject *dialog = root->property("dialog").value<QObject *>();
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(button(harness, 1) && button(harness, 1)->isVisible());
        // Values 0 and 1 of `how` double as button indexes. Escape reports 0 as well, because the
        // cancel button comes first in the list.
        if (how == 2)
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        else
            press(harness, button(harness, how));
        QTRY_COMPARE(root->property("log").toStringList(), QStringList{logged});
        QVERIFY(!dialog->property("visible").toBool());
    }
};

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestAppDialog)
#include "tst_appdialog.moc"
