/*
 * Drives the profile tab in a loaded QML frame with synthetic mouse and key events, then checks
 * both what the items show and what the stores hold. Each test starts from openProfile(), which
 * hands back a fresh Screen with the reminder on at 07:05, or null if a step failed. Items are
 * looked up by objectName, and the state of the sheet and the dialog is read through properties by
 * name. Opening and closing are polled for with QTRY macros, because they need event-loop turns.
 */
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QTest>

#include <memory>

// The profile tab in the real frame: the reminder-time sheet and the clear-data dialog, pressed
// and typed as a user would.
class TestProfileScreen : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // Members are built in this order and destroyed in reverse: context takes the three before
        // it, and the harness, whose engine context is exposed to, goes before context does.
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        ScriptedRandom random{{0.5, 0.25}};
        AppContext context{storage, clock, random};
        QmlHarness harness;
        QQuickItem *root = nullptr;

        [[nodiscard]] QQuickItem *visible(const char *objectName) const
        {
            return QmlHarness::findVisible(root, QString::fromLatin1(objectName));
        }
        // Searches through the harness instead of from root, and the result may be hidden, so
        // callers add an isVisible() check where that matters.
        [[nodiscard]] QQuickItem *anywhere(const char *objectName) const
        {
            return harness.find(QString::fromLatin1(objectName));
        }
        [[nodiscard]] bool click(QQuickItem *item) { return harness.click(item); }
        // Takes scene coordinates and presses whatever lies there, which lets a test hit a gap
        // between controls or the dimmed area.
        void clickAt(QPointF scenePoint)
        {
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, scenePoint.toPoint());
        }
        [[nodiscard]] bool sheetShown() const
        {
            QQuickItem *sheet = anywhere("reminderTimeDone");
            return sheet && sheet->isVisible();
        }
        // Reads the model's flag, which can already be false while the popup is still on its way
        // out. False also results when the screen or its model is not found.
        [[nodiscard]] bool sheetOpen() const
        {
            QQuickItem *screen = visible("profileScreen");
            QObject *model = screen ? screen->findChild<QObject *>(u"profileModel"_qs) : nullptr;
            return model && model->property("timeSheetOpen").toBool();
        }
        [[nodiscard]] QObject *sheet() const
        {
            QQuickItem *screen = visible("profileScreen");
            return screen ? screen->findChild<QObject *>(u"reminderTimeSheet"_qs) : nullptr;
        }
    };

    // The order matters: the context reaches the engine before any QML loads, and the settings are
    // in place before the frame first shows them. A failed step returns null and destroys the
    // half-built Screen, so callers must check the result.
    std::unique_ptr<Screen> openProfile()
    {
        auto screen = std::make_unique<Screen>();
        screen->context.exposeTo(screen->harness.engine());
        if (!QTest::qWaitFor([&] { return screen->context.settings().hasHydrated(); }))
            return nullptr;
        screen->context.settings().setOnboarded(true);
        screen->context.settings().setReminderEnabled(true);
        // Hour and minute are both single digits, so the expected "07:05" covers the zero padding
        // too.
        screen->context.settings().setReminderTime(7, 5);
        screen->root = screen->harness.loadFrame();
        if (!screen->root)
            return nullptr;
        if (!screen->click(screen->visible("tabButton-profile")) ||
            !QTest::qWaitFor([&] { return screen->visible("profileScreen") != nullptr; }))
            return nullptr;
        return screen;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void timeSheetClosesUnchangedOnEscapeAndTheDimmedArea_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("dimmed area") << false;
    }
    void timeSheetClosesUnchangedOnEscapeAndTheDimmedArea()
    {
        QFETCH(bool, byEscape);
        auto s = openProfile();
        QVERIFY(s);
        QQuickItem *time = s->visible("profileReminderTime");
        QVERIFY(time);
        QCOMPARE(time->property("text").toString(), QStringLiteral("07:05"));

        QVERIFY(s->click(time));
        QTRY_VERIFY(s->sheetShown());
        QVERIFY(s->sheet());
        QQuickItem *input = s->anywhere("reminderTimeInput");
        // The field starts from the stored time, not from the clock, which stands at 09:30.
        QCOMPARE(s->anywhere("dateTimeText")->property("text").toString(), QStringLiteral("07:05"));
        // A press on the sheet beside its controls leaves it open.
        QQuickItem *done = s->anywhere("reminderTimeDone");
        QVERIFY(s->sheetOpen());
        // The point is in the button's own coordinates: x = -40 lies 40 pixels left of its left
        // edge, at half its height.
        s->clickAt(done->mapToScene(QPointF(-40, done->height() / 2)));
        QVERIFY(s->sheetOpen());
        QVERIFY(s->sheetShown());
        QVERIFY(input);

        if (byEscape)
            QTest::keyClick(&s->harness.window(), Qt::Key_Escape);
        else
            s->clickAt(QPointF(215, 100));
        // The model's flag drops at once, whereas the popup is polled for because it may stay
        // visible until it has finished closing.
        QVERIFY(!s->sheetOpen());
        QTRY_VERIFY(!s->sheet()->property("visible").toBool());
        QCOMPARE(s->context.settings().reminderHour(), 7);
        QCOMPARE(s->context.settings().reminderMinute(), 5);
        QCOMPARE(s->visible("profileReminderTime")->property("text").toString(),
                 QStringLiteral("07:05"));
    }

    void timeSheetStoresTheChosenTimeOnDone()
    {
        auto s = openProfile();
        QVERIFY(s);
        QVERIFY(s->click(s->visible("profileReminderTime")));
        QTRY_VERIFY(s->sheetShown());

        QVERIFY(s->click(s->anywhere("reminderTimeInput")));
        // Both items must exist by the time of this lookup; the wait below polls only for
        // visibility.
        QQuickItem *hour = s->anywhere("timeHour");
        QQuickItem *minute = s->anywhere("timeMinute");
        QTRY_VERIFY(hour && hour->isVisible());
        // Key events go to the window and reach the item with active focus, so focus is moved
        // before each run of presses. One press adds one: 7 + 15 = 22 and 5 + 25 = 30, with no
        // wrap-around.
        hour->forceActiveFocus();
        for (int i = 0; i < 15; ++i) // 07 → 22
            QTest::keyClick(&s->harness.window(), Qt::Key_Up);
        minute->forceActiveFocus();
        for (int i = 0; i < 25; ++i) // 05 → 30
            QTest::keyClick(&s->harness.window(), Qt::Key_Up);
        QCOMPARE(s->anywhere("dateTimeText")->property("text").toString(), QStringLiteral("22:30"));
        // Closing the picker keeps the sheet and its choice; nothing is stored yet.
        QTest::keyClick(&s->harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!hour->isVisible());
        QVERIFY(s->sheetOpen());
        QCOMPARE(s->context.settings().reminderHour(), 7);

        QVERIFY(s->click(s->anywhere("reminderTimeDone")));
        QTRY_VERIFY(!s->sheet()->property("visible").toBool());
        // Both parts differ from the starting 7 and 5, so storing only one of them would fail
        // here.
        QCOMPARE(s->context.settings().reminderHour(), 22);
        QCOMPARE(s->context.settings().reminderMinute(), 30);
        QCOMPARE(s->visible("profileReminderTime")->property("text").toString(),
                 QStringLiteral("22:30"));
    }

    // The time's picker opens under its field and inside the sheet, which grows to hold it:
    // the title and "完成" stay in view, and nothing reaches past the sheet's top.
    void theTimePickerOpensInsideTheSheet()
    {
        auto s = openProfile();
        QVERIFY(s);
        QVERIFY(s->click(s->visible("profileReminderTime")));
        QTRY_VERIFY(s->sheetShown());
        QQuickItem *input = s->anywhere("reminderTimeInput");
        QVERIFY(s->click(input));
        QObject *picker = input->findChild<QObject *>(u"dateTimePicker"_qs);
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        // The sheet grows to hold the picker, so geometry is read only once the layout has come to
        // rest.
        s->harness.settle();

        // Maps an item's own rectangle to the scene, so that boxes with different parents can be
        // compared.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // A popup is not a QQuickItem and cannot be mapped itself, so its background item supplies
        // the rectangle.
        auto *pickerBox = picker->property("background").value<QQuickItem *>();
        QVERIFY(pickerBox);
        const QRectF shown = sceneRect(pickerBox);
        QObject *sheet = s->sheet();
        const QRectF sheetArea(sheet->property("x").toReal(), sheet->property("y").toReal(),
                               sheet->property("width").toReal(),
                               sheet->property("height").toReal());
        // Built ahead of the checks so that a failing one prints both rectangles, for example
        // "picker 20,300 390×200 in sheet 0,150 430×750".
        const QString where = QStringLiteral("picker %1,%2 %3×%4 in sheet %5,%6 %7×%8")
                                  .arg(shown.x()).arg(shown.y()).arg(shown.width())
                                  .arg(shown.height()).arg(sheetArea.x()).arg(sheetArea.y())
                                  .arg(sheetArea.width()).arg(sheetArea.height());
        QVERIFY2(sheetArea.contains(shown), qPrintable(where));
        QVERIFY2(shown.top() >= sceneRect(input).bottom(), qPrintable(where));
        QVERIFY2(shown.top() > sceneRect(s->anywhere("reminderTimeTitle")).bottom(),
                 qPrintable(where));
        // Rectangles that merely share an edge do not intersect, so the picker may sit flush
        // against the button.
        QVERIFY2(!shown.intersects(sceneRect(s->anywhere("reminderTimeDone"))), qPrintable(where));
        // Half a pixel of slack allows for fractional positions: in a window 900 high, a bottom
        // edge at 900.5 still passes.
        QVERIFY(sheetArea.bottom() <= s->harness.window().height() + 0.5);
    }

    void clearDataDialog()
    {
        auto s = openProfile();
        QVERIFY(s);
        s->context.mood().upsert({QStringLiteral("2025-06-14"), 8, QStringLiteral("爬山"), {}});
        // This entry has an empty note, so the hint's count of 2 goes by recorded days and not by
        // notes.
        s->context.mood().upsert({QStringLiteral("2025-06-15"), 5, QString(), {}});
        s->context.tags().addTag(QStringLiteral("咖啡"));
        QQuickItem *hint = s->visible("profileAccountHint");
        QVERIFY(hint->property("text").toString().contains(u"记录 2 天"));

        // "取消" changes nothing.
        QVERIFY(s->click(s->visible("profileRow-clearLocal")));
        // The button may not exist before the dialog first shows, so each poll repeats the lookup
        // as well as the visibility check.
        QTRY_VERIFY(s->anywhere("appDialogButton-1") &&
                    s->anywhere("appDialogButton-1")->isVisible());
        QCOMPARE(s->anywhere("appDialogTitle")->property("text").toString(),
                 QStringLiteral("清空本机记录？"));
        QObject *dialog = s->visible("profileScreen")->findChild<QObject *>(u"profileDialog"_qs);
        QVERIFY(dialog && dialog->property("visible").toBool());
        QVERIFY(s->click(s->anywhere("appDialogButton-0")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(s->context.mood().entries().size(), 2);

        // "清空" empties the journal and keeps the custom tags.
        QVERIFY(s->click(s->visible("profileRow-clearLocal")));
        QTRY_VERIFY(s->anywhere("appDialogButton-1") &&
                    s->anywhere("appDialogButton-1")->isVisible());
        QCOMPARE(s->anywhere("appDialogButton-1")->property("role").toString(),
                 QStringLiteral("destructive"));
        QVERIFY(s->click(s->anywhere("appDialogButton-1")));
        QTRY_COMPARE(s->context.mood().entries().size(), 0);
        QCOMPARE(s->context.tags().customTags().size(), 1);
        QVERIFY(hint->property("text").toString().contains(u"记录 0 天"));
    }
};

QTEST_MAIN(TestProfileScreen)
#include "tst_profilescreen.moc"
