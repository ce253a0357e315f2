/*
 * Tests the naming and deleting of custom tags, first on TagsViewModel and then on the whole
 * screen with clicks and keys. Each test builds its own Stores, a complete AppContext over memory
 * storage, so no tag carries over from one to the next. Results are checked on both sides: what
 * the view model or the screen shows, and what the tag store holds. Deletion takes two steps, a
 * request that opens a dialog and a choice that settles it.
 */
#include "ui/app/Router.h"
#include "ui/screens/tags/TagsViewModel.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Stores
{
    // The members are built by now, but the tags load asynchronously; waiting here keeps a late
    // load from mixing with what a test adds.
    Stores()
    {
        if (!QTest::qWaitFor([&] { return context.tags().hasHydrated(); }))
            qFatal("tags did not load");
    }

    QStringList customNames()
    {
        QStringList names;
        for (const Tag &tag : context.tags().customTags())
            names.append(tag.name);
        return names;
    }

    MemoryStorage storage;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{1};
    // Declared last because it is built from the three members above; it is also destroyed before
    // them.
    AppContext context{storage, clock, random};
};

// Types `text` into the focused item, one key per character, as a keyboard would.
void type(QWindow &window, const QString &text)
{
    // The window passes each key to its focused item, so the field must have focus before this is
    // called.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, &window, ch == u' ' ? Qt::Key_Space : Qt::Key_unknown,
                            QString(ch), Qt::NoModifier);
}

QString textOf(QQuickItem *item)
{
    // A missing item gives a text that no comparison expects, so the check fails readably instead
    // of reading through null.
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

} // namespace

// The tags screen: naming new tags, deleting custom ones after a confirmation, and the presets.
class TestTagsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void confirmTrimsTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("tags");
        // What is left in the field after confirming: empty once a tag was made, the typed text
        // when it was refused.
        QTest::addColumn<QString>("input");
        QTest::newRow("spaces around") << u" 旅行  "_s << QStringList{u"旅行"_s} << QString();
        QTest::newRow("ideographic and no-break spaces")
            << QStringLiteral("\u3000读书\u00a0") << QStringList{u"读书"_s} << QString();
        QTest::newRow("spaces only") << u"   "_s << QStringList{} << u"   "_s;
        QTest::newRow("nothing") << QString() << QStringList{} << QString();
        // A preset's name is no obstacle: a custom tag with the same name is added beside it.
        QTest::newRow("a preset's name") << u"工作"_s << QStringList{u"工作"_s} << QString();
    }
    void confirmTrimsTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, tags);
        QFETCH(QString, input);
        Stores stores;
        TagsViewModel viewModel({stores.context.tags()});
        viewModel.setName(typed);
        viewModel.confirm();
        QCOMPARE(stores.customNames(), tags);
        QCOMPARE(viewModel.name(), input);
        // The title counts custom tags alone, so with one tag it reads 我的标签（1） despite the
        // presets.
        QCOMPARE(viewModel.customTitle(), u"我的标签（" + QString::number(tags.size()) + u"）");
    }

    void nameHoldsEightCharacters()
    {
        Stores stores;
        TagsViewModel viewModel({stores.context.tags()});
        viewModel.setName(QStringLiteral("一二三四五六七八九"));
        QCOMPARE(viewModel.name(), QStringLiteral("一二三四五六七八"));
    }

    void deletingKeepsTheEntriesThatCarryTheTag()
    {
        Stores stores;
        TagsViewModel viewModel({stores.context.tags()});
        const Tag kept = stores.context.tags().addTag(QStringLiteral("旅行"));
        const Tag gone = stores.context.tags().addTag(QStringLiteral("猫"));
        // Gives the entry the id of the tag that is about to go; the check at the end looks for
        // this id.
        stores.context.mood().upsert({QStringLiteral("2025-06-14"), 8, {}, {gone.id}});
        QCOMPARE(viewModel.customTags().size(), 2);

        DialogQueue &dialogs = *viewModel.dialogs();
        // Only opens the question. Button 0 cancels and button 1 deletes, and each answer uses the
        // question up, so the second attempt has to ask again.
        viewModel.requestDelete(gone.id);
        QCOMPARE(dialogs.title(), QStringLiteral("删除标签「猫」？"));
        QCOMPARE(dialogs.message(), QStringLiteral("已有记录里的此标签不受影响。"));
        dialogs.choose(0);
        QCOMPARE(stores.customNames(), (QStringList{u"旅行"_s, u"猫"_s}));

        viewModel.requestDelete(gone.id);
        dialogs.choose(1);
        QCOMPARE(stores.customNames(), QStringList{u"旅行"_s});
        QCOMPARE(viewModel.customTitle(), QStringLiteral("我的标签（1）"));
        // The entry still lists the deleted tag's id, as the dialog's message promises.
        QCOMPARE(stores.context.mood().getByDate(QStringLiteral("2025-06-14"))->tagIds(),
                 QStringList{gone.id});
        // A preset cannot be picked for deletion.
        viewModel.requestDelete(QStringLiteral("p_work"));
        QVERIFY(!dialogs.showing());
        // With no dialog showing, a choice must change nothing, so the remaining custom tag is
        // still there.
        dialogs.choose(1);
        QCOMPARE(stores.context.tags().customTags().first().id, kept.id);
    }

    void addAndDeleteOnTheScreen()
    {
        // Declared before the harness so that the context outlives the window that uses it.
        Stores stores;
        QmlHarness harness(stores.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/tags"));
        QQuickItem *screen = nullptr;
        // The lookup is repeated until the pushed screen is visible, and the assignment keeps the
        // item it found.
        QTRY_VERIFY((screen = QmlHarness::findVisible(root, QStringLiteral("tagsScreen"))));
        const auto find = [&](const QString &name) {
            return QmlHarness::findVisible(screen, name);
        };

        QCOMPARE(textOf(find(QStringLiteral("tagsCustomTitle"))), QStringLiteral("我的标签（0）"));
        QVERIFY(find(QStringLiteral("tagsEmptyHint")));
        QQuickItem *presets = find(QStringLiteral("tagsPresets"));
        QVERIFY(presets);
        QStringList chips;
        // A Repeater is itself a child item beside the chips it makes. It has no children of its
        // own, so the test for children leaves it out; in a chip the first child is the label.
        for (QQuickItem *chip : presets->childItems()) {
            if (!chip->childItems().isEmpty())
                chips.append(textOf(chip->childItems().first()));
        }
        QCOMPARE(chips.size(), 16);
        QCOMPARE(chips.first(), QStringLiteral("工作"));
        QCOMPARE(chips.last(), QStringLiteral("孤独"));

        // Typed with spaces around it and confirmed with Enter.
        QQuickItem *field = find(QStringLiteral("tagsNameField"));
        QVERIFY(field);
        QVERIFY(harness.click(field));
        QTRY_VERIFY(field->hasActiveFocus());
        type(harness.window(), QStringLiteral(" 旅行 "));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // Rows are named by position, so the first custom tag is row 0.
        QTRY_COMPARE(textOf(find(QStringLiteral("tagsRowName-0"))), QStringLiteral("旅行"));
        QCOMPARE(textOf(find(QStringLiteral("tagsCustomTitle"))), QStringLiteral("我的标签（1）"));
        QCOMPARE(textOf(field), QString());
        QVERIFY(!find(QStringLiteral("tagsEmptyHint")));

        // Blank: nothing added, the spaces stay.
        type(harness.window(), QStringLiteral("  "));
        QVERIFY(harness.click(find(QStringLiteral("tagsAddButton"))));
        QCOMPARE(textOf(field), QStringLiteral("  "));
        QCOMPARE(stores.customNames(), QStringList{u"旅行"_s});

        // The ninth character is refused; "添加" confirms.
        type(harness.window(), QStringLiteral("一二三四五六七"));
        // The limit counts untrimmed text: two spaces from before plus six characters make eight,
        // so the seventh is refused. Confirming then trims the name to those six.
        QCOMPARE(textOf(field), QStringLiteral("  一二三四五六"));
        QVERIFY(harness.click(find(QStringLiteral("tagsAddButton"))));
        QTRY_COMPARE(textOf(find(QStringLiteral("tagsRowName-1"))), QStringLiteral("一二三四五六"));
        QCOMPARE(textOf(find(QStringLiteral("tagsCustomTitle"))), QStringLiteral("我的标签（2）"));

        // The trash button asks first; "取消" keeps the tag, "删除" removes it.
        const auto dialogButton = [&](int index) -> QQuickItem * {
            // The button can exist while hidden, so visibility decides whether the dialog counts
            // as open.
            QQuickItem *button = harness.find(QStringLiteral("appDialogButton-%1").arg(index));
            return button && button->isVisible() ? button : nullptr;
        };
        // Both rounds act on row 0. The second can ask about 旅行 again only if cancelling in the
        // first kept it.
        for (int choice : {0, 1}) {
            QVERIFY(harness.click(find(QStringLiteral("tagsRowDelete-0"))));
            QTRY_VERIFY(dialogButton(choice));
            QCOMPARE(textOf(harness.find(QStringLiteral("appDialogTitle"))),
                     QStringLiteral("删除标签「旅行」？"));
            QCOMPARE(textOf(harness.find(QStringLiteral("appDialogMessage"))),
                     QStringLiteral("已有记录里的此标签不受影响。"));
            QVERIFY(harness.click(dialogButton(choice)));
            // Waits for the dialog to go, as it would otherwise be in the way of the next click.
            QTRY_VERIFY(!dialogButton(choice));
        }
        QTRY_COMPARE(textOf(find(QStringLiteral("tagsCustomTitle"))),
                     QStringLiteral("我的标签（1）"));
        // The second tag has moved up to row 0.
        QCOMPARE(textOf(find(QStringLiteral("tagsRowName-0"))), QStringLiteral("一二三四五六"));
        QCOMPARE(stores.customNames(), QStringList{u"一二三四五六"_s});

        // Back to where it was opened from.
        QVERIFY(harness.click(find(QStringLiteral("tagsBack"))));
        // Searched from the root, because the screen item may be gone once the router has left it.
        QTRY_VERIFY(!QmlHarness::findVisible(root, QStringLiteral("tagsScreen")));
    }
};

QTEST_MAIN(TestTagsScreen)
#include "tst_tagsscreen.moc"
