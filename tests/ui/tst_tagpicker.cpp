/*
 * Loads a TagPicker into a small QML scene, drives it with key and mouse events sent to a real
 * window, and reads what it reported from the root item's toggles and names properties. The scene
 * plays the caller: it stores each report but never changes the selection in answer. Tests that
 * need the scene call load() first and return at once if it failed, since a failed check inside a
 * helper leaves only that helper. cleanup() then drops the scene, so no row or test sees the state
 * of another. The name trimming and the chip width are also checked directly on TagPickerModel,
 * without a window.
 */
#include "ui/components/TagPickerModel.h"
#include "ui/components/TagRow.h"
#include "journal/PresetTags.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QAccessible>
#include <QTest>

namespace {

// A picker inset as the record screen's card insets it, with a caller that records what it gets.
QByteArray pickerQml(int windowWidth)
{
    // The picker is 80 narrower than the window, so window widths of 360, 430 and 1280 give it
    // 280, 350 and 1200. concat returns a new array, which is assigned to the property at each
    // signal, so reports stay in the order they came.
    return "import QtQuick\nimport Aurelo\n"
           "Item {\n"
           "    width: "
           + QByteArray::number(windowWidth)
           + "; height: 920\n"
             "    property var tags: []\n"
             "    property var selected: []\n"
             "    property var toggles: []\n"
             "    property var names: []\n"
             "    TagPicker {\n"
             "        objectName: \"picker\"; x: 40; y: 40; width: parent.width - 80\n"
             "        tags: parent.tags; selectedIds: parent.selected; allowCreate: true\n"
             "        onToggled: (id) => parent.toggles = parent.toggles.concat([id])\n"
             "        onCreated: (name) => parent.names = parent.names.concat([name])\n"
             "    }\n"
             "}";
}

// The sixteen presets and one custom tag.
QList<TagRow> seventeenTags()
{
    // The order matters: tests address chips by their index in this list, with the presets at 0 to
    // 15 and the custom tag at 16.
    QList<TagRow> tags;
    for (const Tag &tag : PRESET_TAGS)
        tags.append({tag.id, tag.name});
    tags.append({QStringLiteral("custom-1"), QStringLiteral("午睡")});
    return tags;
}

// Repeater delegates have no QObject parent, so findChild misses them: walk the item tree.
QRectF sceneRect(QQuickItem *item)
{
    // Scene coordinates let items with different parents be compared, and they serve as the window
    // position for mouse clicks.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class TestTagPicker : public QObject
{
    Q_OBJECT

private:
    // Owned here: load() creates it and cleanup() deletes it. It stays null in tests that need no
    // scene.
    QmlHarness *m_harness = nullptr;
    // Belongs to the harness and is usable only between load() and cleanup().
    QQuickItem *m_root = nullptr;

    // A failing QVERIFY returns from this function but not from the test that called it, so
    // callers must check currentTestFailed() before they touch m_root. The harness is stored
    // before the first check, so cleanup() frees it even when loading fails.
    void load(int windowWidth)
    {
        m_harness = new QmlHarness(windowWidth);
        m_root = m_harness->load(pickerQml(windowWidth));
        QVERIFY(m_root);
        m_root->setProperty("tags", QVariant::fromValue(seventeenTags()));
        // The keyboard tests check active focus, which needs an active window, so load() waits for
        // that before any key is sent.
        m_harness->window().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_harness->window()));
        QVERIFY(!m_harness->grab().isNull()); // lays the chips out
    }
    [[nodiscard]] QQuickItem *item(const QString &objectName) const
    {
        return m_harness->find(objectName);
    }
    // Finds the chip by its tag's id, not by its place on screen, so the layout tests can check
    // where that chip ended up. Valid for 0 to 16; the add chip is not in the list and is looked
    // up by its own name.
    [[nodiscard]] QQuickItem *chip(int index) const
    {
        const QString id = seventeenTags().at(index).id;
        return QmlHarness::findItem(m_root, QStringLiteral("tagChip-") + id);
    }
    void click(QQuickItem *target)
    {
        QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {},
                          sceneRect(target).center().toPoint());
    }
    // Each character as a key press, as a keyboard or an input method delivers it.
    void type(const QString &text)
    {
        // Characters such as 午 have no key code of their own and travel only as the event's text.
        // The events go to whatever has focus, so the name field must be focused before this is
        // called.
        for (const QChar c : text) {
            const auto key = c == u' ' ? Qt::Key_Space : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, &m_harness->window(), key, QString(c), {});
        }
    }
    [[nodiscard]] QStringList created() const
    {
        return m_root->property("names").toStringList();
    }
    // The row is looked up while closed too, so it has to exist then and merely be hidden.
    [[nodiscard]] bool rowOpen() const { return item(QStringLiteral("tagAddRow"))->isVisible(); }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }
    // Qt Test calls this after each test function and each data row, failed ones included.
    // Deleting a null harness does nothing, which covers the tests that never load a scene.
    void cleanup()
    {
        delete m_harness;
        m_harness = nullptr;
    }

    // Only the ends are stripped, whatever kind of white space stands there; the space inside "午
    // 睡" survives. A name of nothing but white space becomes empty, the case the picker has to
    // refuse.
    void trimmedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("spaces") << u"  午睡  "_qs << u"午睡"_qs;
        QTest::newRow("line breaks and tabs") << u"\n\t午睡\r\n"_qs << u"午睡"_qs;
        QTest::newRow("ideographic space") << u"\u3000午睡\u3000"_qs << u"午睡"_qs;
        QTest::newRow("no-break space") << u"\u00A0午睡\u00A0"_qs << u"午睡"_qs;
        QTest::newRow("inner space kept") << u" 午 睡 "_qs << u"午 睡"_qs;
        QTest::newRow("blank") << u" \u3000\u00A0\n"_qs << QString();
    }
    void trimmedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(TagPickerModel::trimmedName(typed), name);
    }

    // By keyboard alone: Tab reaches the chips in order and rings the one it is on; Space and
    // Enter toggle it; Enter on the add chip opens the row with the name field focused, its text
    // clear of the pill's round ends; Escape there closes the row without a tag.
    void keyboard()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        QWindow *window = &m_harness->window();
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(chip(0)->hasActiveFocus());
        // Qt Quick Controls set visualFocus only when focus came by the keyboard, so this checks
        // the focus ring and not just the focus.
        QVERIFY(chip(0)->property("visualFocus").toBool());
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(chip(1)->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Return);
        // "tagChip-" is eight characters long, so mid(8) leaves the tag's id. The list also proves
        // the order: Space on the first chip, then Return on the second.
        QCOMPARE(m_root->property("toggles").toStringList(),
                 QStringList({chip(0)->property("objectName").toString().mid(8),
                              chip(1)->property("objectName").toString().mid(8)}));

        QQuickItem *add = item(QStringLiteral("tagAddChip"));
        add->forceActiveFocus(Qt::TabFocusReason);
        // Key_Enter is the keypad's key and Key_Return the main one; the picker has to answer to
        // both.
        QTest::keyClick(window, Qt::Key_Enter);
        QTRY_VERIFY(rowOpen());
        QQuickItem *field = item(QStringLiteral("tagNameField"));
        QTRY_VERIFY(field->hasActiveFocus());
        // Half the height is the radius of a pill's round end, less 4 of tolerance: a field 40
        // high needs a padding of at least 16 on each side.
        QVERIFY(field->property("leftPadding").toReal() >= field->height() / 2 - 4);
        QVERIFY(field->property("rightPadding").toReal() >= field->height() / 2 - 4);
        type(QStringLiteral("午睡"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!rowOpen());
        QVERIFY(created().isEmpty());
    }

    // The arrows move between the chips as they lie, four to a row, the add chip last; a move
    // off the chips stays where it is.
    void arrowsMoveBetweenTheChips()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        QWindow *window = &m_harness->window();
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(chip(0)->hasActiveFocus());
        // The rows are 0-3, 4-7, 8-11, 12-15 and 16 with the add chip as 17. Left from 4 goes on
        // to 3, the end of the row above, while Up from 3 and Right from 17 have nowhere to go and
        // keep the focus. Up from 17 lands on 13, the chip straight above.
        const struct
        {
            Qt::Key key;
            int chip; // 17: the add chip
        } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 5},  {Qt::Key_Left, 4},
                     {Qt::Key_Left, 3},  {Qt::Key_Up, 3},    {Qt::Key_Down, 7},
                     {Qt::Key_End, 17},  {Qt::Key_Right, 17}, {Qt::Key_Up, 13},
                     {Qt::Key_Home, 0},  {Qt::Key_Left, 0}};
        QQuickItem *add = item(QStringLiteral("tagAddChip"));
        for (const auto &step : steps) {
            QTest::keyClick(window, step.key);
            QQuickItem *expected = step.chip == 17 ? add : chip(step.chip);
            QTRY_VERIFY2(expected->hasActiveFocus(), qPrintable(QString::number(step.chip)));
            QVERIFY(expected->property("visualFocus").toBool());
        }
        // Moving the focus must never toggle a chip on the way.
        QVERIFY(m_root->property("toggles").toStringList().isEmpty());
    }

    // Seventeen chips fill four rows and share the fifth with the add chip, inside the row.
    void fourChipsPerRow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("360") << 360;
        QTest::newRow("430") << 430;
        QTest::newRow("1280") << 1280;
    }
    void fourChipsPerRow()
    {
        QFETCH(int, windowWidth);
        load(windowWidth);
        if (QTest::currentTestFailed())
            return;
        const QRectF picker = sceneRect(item(QStringLiteral("picker")));
        QList<qreal> rowTops;
        for (int i = 0; i < 17; ++i) {
            const QRectF box = sceneRect(chip(i));
            QVERIFY(box.right() <= picker.right());
            // With more than a fifth of the row per chip, a fifth chip can't fit beside four
            // others; the cap of 23 % leaves room for the gaps between the four.
            QVERIFY(box.width() <= 0.23 * picker.width());
            QVERIFY(box.width() > 0.2 * picker.width());
            // Chips 0, 4, 8, 12 and 16 each start a row and set its top; the chips after them must
            // match it. That gives the five rows counted below.
            if (i % 4 == 0)
                rowTops.append(box.top());
            QCOMPARE(box.top(), rowTops.last());
        }
        QCOMPARE(rowTops.size(), 5);
        QVERIFY(rowTops.at(1) > rowTops.at(0));
        const QRectF add = sceneRect(item(QStringLiteral("tagAddChip")));
        QCOMPARE(add.top(), rowTops.last());
        QVERIFY(add.left() > sceneRect(chip(16)).right());
    }

    // A wide row gives each chip 23 % of it, to the pixel.
    void chipWidthIsAShareOfTheRow()
    {
        // Four chips of 92 and three gaps of 8 take 392 of 400, so the full 23 % fits. At 280 the
        // share would be 64.4 and the row 281.6, too wide, so the chip gets (280 - 24) / 4 = 64.
        QCOMPARE(TagPickerModel::chipWidth(400, 8), 92.0);
        QCOMPARE(TagPickerModel::chipWidth(280, 8), 64.0); // 23 % would not leave room for gaps
    }

    // The selection belongs to the caller. As the scene leaves selectedIds alone, pressing chip 0
    // must not select it and pressing chip 2 must not clear it, yet both presses are reported.
    void pressingAChipOnlyReportsIt()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        m_root->setProperty("selected", QStringList{seventeenTags().at(2).id});
        QQuickItem *selected = chip(2);
        QCOMPARE(selected->property("selected").toBool(), true);
        QCOMPARE(chip(0)->property("selected").toBool(), false);
        // Looks at the painted pixel as well as the property: a chip could be marked selected and
        // still be drawn in the wrong colour.
        QCOMPARE(m_harness->grab().pixelColor(sceneRect(selected).center().toPoint()
                                              + QPoint(0, -8)),
                 QColor(0xF5, 0xA6, 0x23));
        click(chip(0));
        click(selected);
        QCOMPARE(m_root->property("toggles").toStringList().size(), 2);
        QCOMPARE(chip(0)->property("selected").toBool(), false);
        QCOMPARE(selected->property("selected").toBool(), true);
    }

    // Typed with spaces around it, by the button or by Enter: the trimmed name, and the row closes.
    void addingCreatesTheTrimmedName_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("添加") << false;
    }
    void addingCreatesTheTrimmedName()
    {
        QFETCH(bool, byEnter);
        load(430);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!rowOpen());
        click(item(QStringLiteral("tagAddChip")));
        QVERIFY(rowOpen());
        // The add chip and the name row take turns: one hides while the other shows, and
        // confirming brings the chip back.
        QVERIFY(!item(QStringLiteral("tagAddChip"))->isVisible());
        QQuickItem *field = item(QStringLiteral("tagNameField"));
        QVERIFY(field->hasActiveFocus());
        type(u"  午睡  "_qs);
        if (byEnter)
            QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        else
            click(item(QStringLiteral("tagConfirmButton")));
        // Compares the whole list, so a name reported twice by one confirmation would fail as
        // well.
        QCOMPARE(created(), QStringList{u"午睡"_qs});
        QVERIFY(!rowOpen());
        QVERIFY(item(QStringLiteral("tagAddChip"))->isVisible());
        // The field is emptied on closing, so the next opening does not start with the old name.
        QCOMPARE(field->property("text").toString(), QString());
    }

    // Three spaces trim to nothing: Enter still closes the row, but no name is reported.
    void blankNameIsRefused()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        click(item(QStringLiteral("tagAddChip")));
        type(u"   "_qs);
        QTest::keyClick(&m_harness->window(), Qt::Key_Enter);
        QVERIFY(created().isEmpty());
        QVERIFY(!rowOpen());
    }

    // The limit of eight works while typing: the field already lacks the ninth character before
    // Return is pressed, and the name reported is what the field showed.
    void ninthCharacterIsRefused()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        click(item(QStringLiteral("tagAddChip")));
        type(u"一二三四五六七八九"_qs);
        QCOMPARE(item(QStringLiteral("tagNameField"))->property("text").toString(),
                 u"一二三四五六七八"_qs);
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QCOMPARE(created(), QStringList{u"一二三四五六七八"_qs});
    }

    // Opening the row again after the cancel shows that the text was thrown away, not just hidden
    // with the row.
    void cancelDropsTheName()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        click(item(QStringLiteral("tagAddChip")));
        type(u"午睡"_qs);
        click(item(QStringLiteral("tagCancelButton")));
        QVERIFY(!rowOpen());
        QVERIFY(created().isEmpty());
        click(item(QStringLiteral("tagAddChip")));
        QCOMPARE(item(QStringLiteral("tagNameField"))->property("text").toString(), QString());
    }

    void addChipNeedsCreation()
    {
        load(430);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *picker = item(QStringLiteral("picker"));
        // The scene starts with creation allowed, so this switches it off on a live picker, and
        // the add chip has to vanish at once.
        picker->setProperty("allowCreate", false);
        QVERIFY(!item(QStringLiteral("tagAddChip"))->isVisible());
        // A screen reader gets the chip's name from this interface. Chip 16 is the custom tag, so
        // its own text must be announced.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chip(16));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), u"午睡"_qs);
    }
};

QTEST_MAIN(TestTagPicker)
#include "tst_tagpicker.moc"
