/*
 * Drives the history tab through the real QML frame with simulated mouse input and checks what is
 * visible. The nested Screen holds the context, the harness and the loaded frame; a test usually
 * saves its days in the mood store first, calls open(), and then finds items by object name.
 * Visual changes are awaited with the QTRY macros because they arrive through the event loop,
 * whereas the store is compared directly. Results are checked on both sides, on screen and in the
 * store or its count of writes.
 */
#include "ui/screens/history/HistoryViewModel.h"
#include "ui/app/Router.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Has no line break, so it can only be cut by the width of the row. It must stay too long for one
// line in the frame, or the ellipsis check fails.
const QString kLongNote = QStringLiteral(
    "今天开会拖了很久，回家路上听了一会儿雨声，心情慢慢平静下来。晚上和朋友打了很久的电话，"
    "聊到小时候的事情，笑了好几次。");

} // namespace

// The history tab in the real frame: the days latest first, and deleting one by holding its row.
class TestHistoryScreen : public QObject
{
    Q_OBJECT

    struct Screen
    {
        Screen()
        {
            // The journal has to be loaded before a test saves into it or opens the frame. A
            // constructor cannot report failure to its test, hence qFatal.
            if (!QTest::qWaitFor([&] { return context.mood().hasHydrated(); }))
                qFatal("journal did not load");
        }

        // Opens the history tab of a fresh frame.
        bool open()
        {
            // A false result at any step lets the caller's QVERIFY stop the test before it touches
            // items that do not exist.
            root = harness.loadFrame();
            if (!root)
                return false;
            QQuickItem *tab = QmlHarness::findVisible(root, QStringLiteral("tabButton-history"));
            if (!tab)
                return false;
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre(tab));
            // The click only starts the change of tab; the screen counts as open once its item is
            // visible.
            return QTest::qWaitFor([&] { return item("historyScreen") != nullptr; });
        }

        // Null means that nothing visible has this name, and the tests use that to show that
        // something is absent. It searches below root, so open() has to come first.
        QQuickItem *item(const char *name) const
        {
            return QmlHarness::findVisible(root, QString::fromLatin1(name));
        }
        // The date is part of the object name, so a row is found wherever it stands in the list.
        QQuickItem *row(const QString &date) const
        {
            return QmlHarness::findVisible(root, u"historyRow-" + date);
        }
        // Gives the middle of an item in scene coordinates, the ones mouse events on the window
        // take. The window is settled before measuring, and the item must not be null and must
        // belong to a window.
        static QPoint centre(QQuickItem *item)
        {
            QmlHarness::settle(*item->window());
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        }
        // Looks the button up through the harness and not below root, so it has to test visibility
        // itself. A button that exists but is hidden counts as none.
        QQuickItem *dialogButton(int index) const
        {
            QQuickItem *button = harness.find(QStringLiteral("appDialogButton-%1").arg(index));
            return button && button->isVisible() ? button : nullptr;
        }
        bool dialogOpen() const { return dialogButton(1) != nullptr; }
        // Holds the row down until the dialog opens, then lets go.
        bool hold(const QString &date)
        {
            QQuickItem *target = row(date);
            if (!target)
                return false;
            // Measured once and used for both press and release, as the dialog is already open
            // when the button comes up.
            const QPoint at = centre(target);
            QTest::mousePress(&harness.window(), Qt::LeftButton, {}, at);
            // Waiting runs the event loop with the button still down, which is what lets the hold
            // time elapse. If no dialog comes, the wait ends with false.
            const bool opened = QTest::qWaitFor([&] { return dialogOpen(); });
            // Released whether or not the dialog opened, so that no later step starts with the
            // button held.
            QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, at);
            return opened;
        }
        // The dialog must be open, because centre() measures the button it is given. Index 0
        // cancels and 1 deletes.
        void choose(int index)
        {
            QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre(dialogButton(index)));
        }

        // Members are initialised in the order declared: the context needs the three above it, and
        // the harness needs the context. Reordering them would pass on objects not yet
        // constructed.
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random{1};
        AppContext context{storage, clock, random};
        QmlHarness harness{context};
        // Null until open() has loaded the frame.
        QQuickItem *root = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void listsTheDaysLatestFirst()
    {
        Screen screen;
        screen.context.mood().upsert({QStringLiteral("2025-06-13"), 7, kLongNote, {}});
        screen.context.mood().upsert({QStringLiteral("2025-06-15"), 9, QStringLiteral("很棒"), {}});
        screen.context.mood().upsert(
            {QStringLiteral("2025-06-10"), 5, QStringLiteral("早起\n跑步"), {}});
        // Recorded last, listed at its date's place.
        screen.context.mood().upsert({QStringLiteral("2025-06-01"), 3, {}, {}});
        QVERIFY(screen.open());

        QQuickItem *hint = screen.item("historyHint");
        QVERIFY(hint);
        QCOMPARE(hint->property("text").toString(), QStringLiteral("长按某天可删除"));
        QVERIFY(!screen.item("historyEmpty"));
        const QStringList order = {QStringLiteral("2025-06-15"), QStringLiteral("2025-06-13"),
                                   QStringLiteral("2025-06-10"), QStringLiteral("2025-06-01")};
        // Starting from the hint's position makes the first row prove that it lies below the hint;
        // each later row must then lie below the one before.
        qreal previous = hint->mapToScene(QPointF()).y();
        for (const QString &date : order) {
            QQuickItem *row = screen.row(date);
            // Names the missing date in the failure message, which the loop alone would not show.
            QVERIFY2(row, qPrintable(date));
            const qreal y = row->mapToScene(QPointF()).y();
            QVERIFY(y > previous);
            previous = y;
        }

        // An empty note leaves two lines; a long one shows one line cut with an ellipsis.
        QVERIFY(!screen.item("historyNote-2025-06-01"));
        QQuickItem *longNote = screen.item("historyNote-2025-06-13");
        QVERIFY(longNote);
        QCOMPARE(longNote->property("lineCount").toInt(), 1);
        QVERIFY(longNote->property("truncated").toBool());
        // A note of several lines shows its first, marked as cut.
        QQuickItem *lines = screen.item("historyNote-2025-06-10");
        QVERIFY(lines);
        QCOMPARE(lines->property("lineCount").toInt(), 1);
        // Each line of this note is short, so the cut comes from its line break and not from the
        // width.
        QVERIFY(lines->property("truncated").toBool());
        QQuickItem *shortNote = screen.item("historyNote-2025-06-15");
        QVERIFY(shortNote);
        QVERIFY(!shortNote->property("truncated").toBool());
        QVERIFY(screen.row(order[0])->height() > screen.row(order[3])->height());
    }

    // Each month's first row carries the month's heading over it, the year in it; a day of
    // another year names its year; a day saved at the top takes the heading over.
    void monthsHeadTheirRows()
    {
        Screen screen;
        for (const char *date : {"2025-06-13", "2025-06-02", "2025-05-20", "2024-12-31"})
            screen.context.mood().upsert({QString::fromLatin1(date), 6, {}, {}});
        QVERIFY(screen.open());
        // Uses findItem and not findVisible, as a row that does not start a month still has its
        // heading item, only hidden. That way hidden can be told from missing.
        const auto heading = [&](const char *date, const QString &month) -> QQuickItem * {
            QQuickItem *row = screen.row(QString::fromLatin1(date));
            return row ? QmlHarness::findItem(row, u"historyMonth-" + month) : nullptr;
        };
        const struct
        {
            const char *date;
            QString month;
            bool headed;
        } rows[] = {{"2025-06-13", u"2025年6月"_qs, true},
                    {"2025-06-02", u"2025年6月"_qs, false},
                    {"2025-05-20", u"2025年5月"_qs, true},
                    {"2024-12-31", u"2024年12月"_qs, true}};
        for (const auto &expected : rows) {
            QQuickItem *shown = heading(expected.date, expected.month);
            QVERIFY2(shown, expected.date);
            QCOMPARE(shown->isVisible(), expected.headed);
            if (!expected.headed)
                continue;
            QCOMPARE(shown->property("text").toString(), expected.month);
            QQuickItem *press =
                QmlHarness::findItem(screen.row(QString::fromLatin1(expected.date)),
                                     u"historyRowPress-"_qs + QString::fromLatin1(expected.date));
            // The heading's lower edge may not reach into the area that takes presses. Half a
            // pixel is allowed for rounding in the layout.
            QVERIFY(shown->mapToScene(QPointF(0, shown->height())).y() <=
                    press->mapToScene(QPointF()).y() + 0.5);
        }
        QQuickItem *lastYear = screen.row(u"2024-12-31"_qs);
        QCOMPARE(lastYear->property("dateLine").toString(), u"2024年12月31日 · 周二"_qs);

        screen.context.mood().upsert({QStringLiteral("2025-06-15"), 8, {}, {}});
        // The new row must exist before its heading is looked at, because heading() gives null for
        // a missing row and the next line dereferences the result.
        QTRY_VERIFY(screen.row(u"2025-06-15"_qs));
        QTRY_VERIFY(heading("2025-06-15", u"2025年6月"_qs)->isVisible());
        // The 13th was June's first row until the 15th was saved, so its heading has to disappear
        // again.
        QTRY_VERIFY(!heading("2025-06-13", u"2025年6月"_qs)->isVisible());
    }

    void holdingARowDeletesItsDayAfterTheConfirmation()
    {
        Screen screen;
        screen.context.mood().upsert({QStringLiteral("2025-06-03"), 6, {}, {}});
        screen.context.mood().upsert({QStringLiteral("2025-06-14"), 8, {}, {}});
        QVERIFY(screen.open());
        QQuickItem *press = screen.item("historyRowPress-2025-06-03");
        QVERIFY(press);
        // The hold time in milliseconds, as the row's press area itself has it.
        QCOMPARE(press->property("pressAndHoldInterval").toInt(), 400);

        QVERIFY(screen.hold(QStringLiteral("2025-06-03")));
        QCOMPARE(screen.harness.find(QStringLiteral("appDialogTitle"))->property("text").toString(),
                 QStringLiteral("删除这天的记录？"));
        QCOMPARE(
            screen.harness.find(QStringLiteral("appDialogMessage"))->property("text").toString(),
            QStringLiteral("6月3日 的心情记录将被删除，不可恢复。"));
        // Fixes the button order that choose() and dialogOpen() rely on: 0 cancels, 1 deletes.
        QCOMPARE(screen.dialogButton(0)->property("role").toString(), QStringLiteral("cancel"));
        QCOMPARE(screen.dialogButton(1)->property("role").toString(),
                 QStringLiteral("destructive"));

        screen.choose(1);
        // The row leaves through the event loop, hence the wait. The store checks after it need
        // none.
        QTRY_VERIFY(!screen.row(QStringLiteral("2025-06-03")));
        QVERIFY(!screen.context.mood().getByDate(QStringLiteral("2025-06-03")));
        QCOMPARE(screen.context.mood().deletedDates(), QStringList{QStringLiteral("2025-06-03")});
        QVERIFY(screen.row(QStringLiteral("2025-06-14")));
        QVERIFY(!screen.item("historyEmpty"));

        // The last one gone, the empty state takes the list's place.
        QVERIFY(screen.hold(QStringLiteral("2025-06-14")));
        screen.choose(1);
        // Once the empty state is visible, the hint and the list must already be gone, so those
        // two are checked without waiting.
        QTRY_VERIFY(screen.item("historyEmpty"));
        QVERIFY(!screen.item("historyHint"));
        QVERIFY(!screen.item("historyList"));
        QVERIFY(screen.context.mood().entries().isEmpty());
    }

    void cancelAndShortPressesChangeNothing()
    {
        Screen screen;
        screen.context.mood().upsert({QStringLiteral("2025-06-03"), 6, {}, {}});
        QVERIFY(screen.open());
        // Taken after the set-up, so the comparison at the end covers the cancelled hold, both
        // short presses and the trips to the record screen.
        const qsizetype writes = screen.storage.writes.size();

        QVERIFY(screen.hold(QStringLiteral("2025-06-03")));
        screen.choose(0);
        // The dialog has to be gone before the row is clicked, or the click could land on the
        // dialog.
        QTRY_VERIFY(!screen.dialogOpen());
        QVERIFY(screen.row(QStringLiteral("2025-06-03")));

        // A short press opens the day on the record screen, and changes nothing.
        const QPoint at = Screen::centre(screen.row(QStringLiteral("2025-06-03")));
        QTest::mouseClick(&screen.harness.window(), Qt::LeftButton, {}, at);
        Router *router = screen.harness.router();
        // The row passes its own date on in the route, so the record screen opens on that day and
        // not on today.
        QTRY_COMPARE(router->topPath(), QStringLiteral("/record?date=2025-06-03"));
        QTRY_VERIFY(screen.item("recordScreen"));
        QCOMPARE(screen.item("recordDateText")->property("text").toString(),
                 QStringLiteral("6月3日 · 补记 ▾"));
        router->back();
        QTRY_VERIFY(screen.row(QStringLiteral("2025-06-03")));
        QVERIFY(!screen.dialogOpen());
        // A press let go at once must not open the dialog late, when its hold time comes: a timer
        // started after the press, of twice the interval, fires after the row's own would have.
        QTest::mousePress(&screen.harness.window(), Qt::LeftButton, {}, at);
        QTimer holdTime;
        holdTime.setSingleShot(true);
        // Qt's default coarse timer may be off by some percent; a precise one keeps the doubled
        // interval meaningful.
        holdTime.setTimerType(Qt::PreciseTimer);
        QSignalSpy holdTimeCame(&holdTime, &QTimer::timeout);
        holdTime.start(2 * HistoryViewModel::holdInterval());
        QTest::mouseRelease(&screen.harness.window(), Qt::LeftButton, {}, at);
        // Returns as soon as the timer fires; the 20 seconds are just a ceiling for a slow
        // machine. The event loop runs meanwhile, so a hold timer still alive would get its chance
        // to open the dialog.
        QVERIFY(holdTimeCame.wait(20000));
        QVERIFY(!screen.dialogOpen());

        // Press and release together made another short press, which opened the record screen
        // again.
        router->back();
        QTRY_VERIFY(screen.row(QStringLiteral("2025-06-03")));
        QVERIFY(screen.context.mood().deletedDates().isEmpty());
        QCOMPARE(screen.storage.writes.size(), writes);
    }

    void emptyJournalShowsTheMascotOnly()
    {
        Screen screen;
        QVERIFY(screen.open());
        QQuickItem *empty = screen.item("historyEmpty");
        QVERIFY(empty);
        QVERIFY(!screen.item("historyHint"));
        QVERIFY(!screen.item("historyList"));
        bool saysIt = false;
        // Only direct children are searched. A child without a text property reads as an empty
        // string and does not match.
        for (QQuickItem *child : empty->childItems())
            saysIt = saysIt || child->property("text").toString() == u"还没有记录，从今天开始吧";
        QVERIFY(saysIt);

        // A day saved elsewhere shows at once.
        screen.context.mood().upsert({QStringLiteral("2025-06-15"), 7, {}, {}});
        // Saved straight into the store while the tab is open, so the screen has to change without
        // being reopened.
        QTRY_VERIFY(screen.row(QStringLiteral("2025-06-15")));
        QVERIFY(!screen.item("historyEmpty"));
    }
};

QTEST_MAIN(TestHistoryScreen)
#include "tst_historyscreen.moc"
