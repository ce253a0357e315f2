/*
 * Tests the date and time input at two levels: some functions drive DateTimeInputModel alone, the
 * others load the QML field into a real window and use mouse and keyboard. The window tests start
 * with load(), which fills the three member pointers, and cleanup() deletes the harness after each
 * test. What the field signals is collected in the QML root's reports list, which the tests read
 * back through reports(). The field does not take over a chosen value in these tests unless
 * follow() is connected to do so.
 */
#include "ui/components/DateTimeInputModel.h"
#include "journal/DateKeys.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Each change signal becomes one [kind, date] pair in reports. The double brackets matter: concat
// flattens one level, so with single brackets kind and date would land as two separate entries and
// the size checks would count double. The 430 by 920 size is repeated as plain numbers in
// pickerPlacement() and has to change with it.
const QByteArray inputQml = "import QtQuick\nimport Aurelo\n"
                            "Item {\n"
                            "    width: 430; height: 920\n"
                            "    property var reports: []\n"
                            "    property alias input: field\n"
                            "    DateTimeInput {\n"
                            "        id: field; objectName: \"field\"; x: 40; y: 40; width: 200\n"
                            "        onChange: (kind, date) => parent.reports = parent.reports"
                            ".concat([[kind, date]])\n"
                            "    }\n"
                            "}";

QDateTime local(const char *text)
{
    // Text without an offset is read as local time, so the expected values hold in whatever zone
    // the tests run. The milliseconds may be left out. Malformed text gives an invalid QDateTime,
    // not an error.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// Walks the item tree: popup content and repeater delegates are not QObject children.
} // namespace

class TestDateTimeInput : public QObject
{
    Q_OBJECT

private:
    // Null outside the window tests. m_root and m_field are usable from a successful load() until
    // cleanup(), which resets just this pointer.
    QmlHarness *m_harness = nullptr;
    QQuickItem *m_root = nullptr;
    QQuickItem *m_field = nullptr;

    [[nodiscard]] bool load(const char *mode, const char *value, const char *maximum = nullptr)
    {
        // Stored before anything can fail, so cleanup() frees the harness even when load() returns
        // false. Call load() once per test, because cleanup() deletes just the harness held at the
        // end.
        m_harness = new QmlHarness;
        m_root = m_harness->load(inputQml);
        if (!m_root)
            return false;
        m_field = m_harness->find(QStringLiteral("field"));
        if (!m_field)
            return false;
        m_field->setProperty("mode", QString::fromLatin1(mode));
        m_field->setProperty("value", local(value));
        // Without a maximum the property is left untouched, so the field runs with its own
        // default.
        if (maximum)
            m_field->setProperty("maximumDate", local(maximum));
        // Key clicks go to the window and from there to the item with active focus, which needs an
        // active window. A window that never becomes active makes load() return false.
        m_harness->window().requestActivate();
        return QTest::qWaitForWindowActive(&m_harness->window());
    }
    [[nodiscard]] QQuickItem *item(const QString &objectName) const
    {
        // Searches from the window's content item, not from the field, so that it also reaches
        // what the open picker shows.
        return QmlHarness::findItem(m_harness->window().contentItem(), objectName);
    }
    void click(QQuickItem *target)
    {
        // Pending layout is let through first, since the click point is computed from the target's
        // present geometry. The press goes to a point in the window and not to the item itself, so
        // a disabled target is tested as a user would meet it. The target must not be null.
        m_harness->settle();
        const QPointF centre(target->width() / 2, target->height() / 2);
        QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {},
                          target->mapToScene(centre).toPoint());
    }
    [[nodiscard]] bool openPicker()
    {
        click(m_field);
        if (!QTest::qWaitFor([this] { return pickerOpen(); }))
            return false;
        return !m_harness->grab().isNull(); // lays the picker out
    }
    [[nodiscard]] bool pickerOpen() const
    {
        QObject *picker = m_field->findChild<QObject *>(QStringLiteral("dateTimePicker"));
        // A picker that cannot be found counts as closed, so a check for "closed" is meaningful
        // after openPicker() has succeeded.
        return picker && picker->property("opened").toBool();
    }
    [[nodiscard]] QVariantList reports() const { return m_root->property("reports").toList(); }
    [[nodiscard]] QString shown() const
    {
        return item(QStringLiteral("dateTimeText"))->property("text").toString();
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }
    void cleanup()
    {
        // Runs after each test function, also after a failed check has left it early. For the
        // tests that use the model alone the pointer is null and the delete does nothing.
        delete m_harness;
        m_harness = nullptr;
    }

    void showsTheValue_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << u"date"_qs << local("2025-03-05T15:40:00") << u"2025-03-05"_qs;
        QTest::newRow("time") << u"time"_qs << local("2025-03-05T21:00:00") << u"21:00"_qs;
        // Seconds are cut off, not rounded: 07:05:59 shows as 07:05, with the leading zero kept.
        QTest::newRow("early time") << u"time"_qs << local("2025-03-05T07:05:59") << u"07:05"_qs;
        QTest::newRow("no value") << u"date"_qs << QDateTime() << QString();
    }
    void showsTheValue()
    {
        QFETCH(QString, mode);
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        DateTimeInputModel model;
        model.setMode(mode);
        model.setValue(value);
        QCOMPARE(model.text(), text);
    }

    // With the maximum on the 5th, nothing after it is offered, not even a later month.
    void calendarEndsAtTheMaximum()
    {
        DateTimeInputModel model;
        model.setValue(local("2025-03-05T15:40:00"));
        // The maximum is earlier in the day than the value, 09:00 against 15:40, yet the 5th is
        // still offered below: the limit works by day, not by time.
        model.setMaximumDate(local("2025-03-05T09:00:00"));
        QCOMPARE(model.monthTitle(), u"2025年3月"_qs);
        const QList<CalendarDay> days = model.days();
        QCOMPARE(days.size(), 42); // 1 March 2025 is a Saturday: six blanks, six weeks
        // Weeks start on Sunday, so indexes 0 to 5 are blanks with day 0 and index 6 holds the
        // 1st. The loop below covers blanks too: day 0 fails the range test, so a blank must be
        // neither offered nor selected.
        QCOMPARE(days.at(5).day, 0);
        QCOMPARE(days.at(6).key, u"2025-03-01"_qs);
        for (const CalendarDay &day : days) {
            QCOMPARE(day.offered, day.day >= 1 && day.day <= 5);
            QCOMPARE(day.selected, day.day == 5);
        }
        QVERIFY(!model.canShowNext());
        // Called although canShowNext() is false, to show that the model itself refuses the step
        // and does not rely on a disabled button.
        model.showNextMonth();
        QCOMPARE(model.shownMonth(), QDate(2025, 3, 1));

        QSignalSpy reported(&model, &DateTimeInputModel::reported);
        // The model also ignores a day past the maximum when it is named directly, and reports
        // nothing.
        model.chooseDay(u"2025-03-06"_qs);
        QCOMPARE(reported.count(), 0);

        model.showPreviousMonth();
        QCOMPARE(model.shownMonth(), QDate(2025, 2, 1));
        QVERIFY(model.canShowNext());
    }

    // In the real field: a later day cannot be pressed; an earlier one is set at local midnight
    // and closes the picker without a "dismissed".
    void choosingADay()
    {
        QVERIFY(load("date", "2025-03-05T15:40:00", "2025-03-05T23:59:00"));
        QCOMPARE(shown(), u"2025-03-05"_qs);
        QVERIFY(openPicker());
        QQuickItem *later = item(u"calendarDay-2025-03-06"_qs);
        // Days past the maximum are still laid out, just disabled, so the item must exist before
        // its state is checked.
        QVERIFY(later);
        QVERIFY(!later->isEnabled());
        QVERIFY(!item(u"calendarNext"_qs)->isEnabled());
        click(later);
        QVERIFY(reports().isEmpty());

        click(item(u"calendarDay-2025-03-02"_qs));
        QTRY_VERIFY(!pickerOpen());
        // The size is checked after the picker has closed, so a "dismissed" sent on closing would
        // make it two.
        QCOMPARE(reports().size(), 1);
        const QVariantList report = reports().at(0).toList();
        QCOMPARE(report.at(0).toString(), u"set"_qs);
        QCOMPARE(report.at(1).toDateTime().toLocalTime(), local("2025-03-02T00:00:00.000"));
    }

    void closingWithoutAChoiceDismisses()
    {
        QVERIFY(load("date", "2025-03-05T15:40:00"));
        QVERIFY(openPicker());
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!pickerOpen());
        QCOMPARE(reports().size(), 1);
        const QVariantList report = reports().at(0).toList();
        QCOMPARE(report.at(0).toString(), u"dismissed"_qs);
        // A dismissal carries no date at all: the second entry is an invalid QVariant, not one
        // that holds an invalid QDateTime.
        QVERIFY(!report.at(1).isValid());
    }

    // The value's own day at the chosen hour and minute, seconds and milliseconds cleared.
    void choosingATime_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QDateTime>("set");
        QTest::newRow("morning") << local("2025-06-15T21:00:00") << 7 << 5
                                 << local("2025-06-15T07:05:00.000");
        // Both 37 seconds and 250 milliseconds must go, so 21:00:37.250 with 23 and 59 chosen
        // gives exactly 23:59:00.000.
        QTest::newRow("seconds cleared") << local("2025-06-15T21:00:37.250") << 23 << 59
                                         << local("2025-06-15T23:59:00.000");
        // Hour 0 and minute 0 are real choices, not "nothing chosen", and stay at the start of the
        // same day.
        QTest::newRow("midnight") << local("2025-06-15T00:30:00") << 0 << 0
                                  << local("2025-06-15T00:00:00.000");
    }
    void choosingATime()
    {
        QFETCH(QDateTime, value);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QDateTime, set);
        DateTimeInputModel model;
        model.setMode(u"time"_qs);
        model.setValue(value);
        model.setMaximumDate(value.addDays(-3)); // ignored in time mode
        QSignalSpy reported(&model, &DateTimeInputModel::reported);
        model.chooseTime(hour, minute);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toString(), u"set"_qs);
        QCOMPARE(reported.at(0).at(1).toDateTime(), set);
    }

    // Each step of the hour or minute is set at once and the picker stays open; closing it then
    // dismisses nothing.
    void timePickerReportsEachChange()
    {
        QVERIFY(load("time", "2025-06-15T21:00:00"));
        // The signal is declared in QML and has no C++ member pointer, so the connection is made
        // by text. The signature must match the QML signal and follow() must stay a slot; a
        // mismatch shows up at run time, not when compiling.
        connect(m_field, SIGNAL(change(QString, QVariant)), this, SLOT(follow(QString, QVariant)));
        QCOMPARE(shown(), u"21:00"_qs);
        QVERIFY(openPicker());
        QQuickItem *hour = item(u"timeHour"_qs);
        QQuickItem *minute = item(u"timeMinute"_qs);
        QCOMPARE(hour->property("value").toInt(), 21);
        hour->forceActiveFocus();
        QTest::keyClick(&m_harness->window(), Qt::Key_Down);
        minute->forceActiveFocus();
        // One hour step and five minute steps make six reports. The hour goes from 21 to 20, then
        // the minute from 0 to 5, so the first report is 20:00 and the last 20:05, which still
        // holds the earlier hour step.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&m_harness->window(), Qt::Key_Up);
        QVERIFY(pickerOpen());
        QCOMPARE(reports().size(), 6);
        QCOMPARE(reports().at(0).toList().at(1).toDateTime(), local("2025-06-15T20:00:00"));
        QCOMPARE(reports().at(5).toList().at(1).toDateTime(), local("2025-06-15T20:05:00"));
        QCOMPARE(shown(), u"20:05"_qs);

        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!pickerOpen());
        // Still six after closing: Escape neither adds a "dismissed" nor takes back the times
        // already set.
        QCOMPARE(reports().size(), 6);
    }

    // The model's keys: by a day and a week, never past the maximum, a month with the pages,
    // and Enter chooses the day the keyboard is on.
    void calendarKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focused");
        QTest::newRow("opens on the value") << QList<int>{} << u"2025-03-05"_qs;
        QTest::newRow("a day back") << QList<int>{Qt::Key_Left} << u"2025-03-04"_qs;
        QTest::newRow("into February")
            << QList<int>{Qt::Key_Up} << u"2025-02-26"_qs;
        // Both keys would pass the 5th, so the focus stays there. They still count as handled,
        // since the test expects true for each key.
        QTest::newRow("no later than the maximum")
            << QList<int>{Qt::Key_Right, Qt::Key_Down} << u"2025-03-05"_qs;
        // The steps run 26 February, 19 February, 26 February, 27 February.
        QTest::newRow("back and forth")
            << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right} << u"2025-02-27"_qs;
        QTest::newRow("a month back") << QList<int>{Qt::Key_PageUp} << u"2025-02-05"_qs;
        // PageUp gives 5 February and two steps right the 7th. PageDown would then land on 7
        // March, past the maximum, and is pulled back to the 5th.
        QTest::newRow("and forward, held at the maximum")
            << QList<int>{Qt::Key_PageUp, Qt::Key_Right, Qt::Key_Right, Qt::Key_PageDown}
            << u"2025-03-05"_qs;
        // 5 March 2025 is a Wednesday, and Home goes to the Sunday before it, the 2nd.
        QTest::newRow("start of the week") << QList<int>{Qt::Key_Home} << u"2025-03-02"_qs;
    }
    void calendarKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focused);
        DateTimeInputModel model;
        model.setValue(local("2025-03-05T15:40:00"));
        model.setMaximumDate(local("2025-03-05T09:00:00"));
        // Must come before the keys. The row without keys checks where this call alone puts the
        // keyboard focus.
        model.pickerOpened();
        for (const int key : keys)
            QVERIFY(model.pressCalendarKey(key));
        QCOMPARE(model.focusedKey(), focused);
        // The shown month follows the focused day: 2025-02-26 gives 2025-02-01. That is why the
        // focused day is always among the cells, and exactly one of them is marked.
        QCOMPARE(model.shownMonth(), QDate::fromString(focused.left(7) + u"-01"_qs, Qt::ISODate));
        int marked = 0;
        for (const CalendarDay &cell : model.days())
            marked += cell.focused ? 1 : 0;
        QCOMPARE(marked, 1);

        QSignalSpy reported(&model, &DateTimeInputModel::reported);
        QVERIFY(model.pressCalendarKey(Qt::Key_Return));
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(1).toDateTime(),
                 QDateTime(DateKeys::fromKey(focused), QTime(0, 0)));
        // A key the calendar has no use for returns false, which tells the caller it was not
        // handled.
        QVERIFY(!model.pressCalendarKey(Qt::Key_A));
    }

    // In the real field, by keyboard alone: Space opens, arrows move the ring, Enter sets the day
    // and closes; opened again, Escape dismisses.
    void calendarByKeyboard()
    {
        QVERIFY(load("date", "2025-03-05T15:40:00", "2025-03-05T23:59:00"));
        m_field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&m_harness->window(), Qt::Key_Space);
        QTRY_VERIFY(pickerOpen());
        // The arrows go to whichever item has active focus, so they must wait until the calendar
        // has it.
        QTRY_VERIFY(item(u"calendar"_qs)->hasActiveFocus());
        QTest::keyClick(&m_harness->window(), Qt::Key_Left);
        QTest::keyClick(&m_harness->window(), Qt::Key_Left);
        m_harness->settle();
        QQuickItem *day3 = item(u"calendarDay-2025-03-03"_qs);
        // Two steps left of the 5th is the 3rd. Both cells are looked at, because the ring has to
        // leave the old day as well as reach the new one.
        QVERIFY(QmlHarness::findVisible(day3, u"calendarFocus"_qs));
        QVERIFY(!QmlHarness::findVisible(item(u"calendarDay-2025-03-05"_qs), u"calendarFocus"_qs));
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QTRY_VERIFY(!pickerOpen());
        QCOMPARE(reports().size(), 1);
        QCOMPARE(reports().at(0).toList().at(1).toDateTime().toLocalTime(),
                 local("2025-03-03T00:00:00.000"));

        m_field->forceActiveFocus(Qt::TabFocusReason);
        // Key_Enter is the keypad key and Key_Return, used above, the main one; the field opens on
        // this one too.
        QTest::keyClick(&m_harness->window(), Qt::Key_Enter);
        QTRY_VERIFY(pickerOpen());
        QTest::keyClick(&m_harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!pickerOpen());
        QCOMPARE(reports().size(), 2);
        QCOMPARE(reports().at(1).toList().at(0).toString(), u"dismissed"_qs);
    }

    // The picker stays inside the window's margins, centred under its field, or over it when
    // the window has no room below.
    void pickerPlacement_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("below");
        QTest::newRow("calendar, left") << u"date"_qs << 10 << 40 << true;
        // The field is 200 wide, so at x 330 it runs to 530, past the window's 430. The picker
        // cannot be centred under it and has to be pushed back inside the margin.
        QTest::newRow("calendar, right edge") << u"date"_qs << 330 << 40 << true;
        QTest::newRow("time, middle") << u"time"_qs << 115 << 300 << true;
        // At y 860 just 60 of the window's 920 are left beneath the field's top edge, so the
        // picker has to go above.
        QTest::newRow("time, at the bottom") << u"time"_qs << 115 << 860 << false;
        QTest::newRow("calendar, at the bottom") << u"date"_qs << 115 << 860 << false;
    }
    void pickerPlacement()
    {
        QFETCH(QString, mode);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, below);
        QVERIFY(load(mode.toLatin1().constData(), "2025-06-15T21:00:00"));
        m_field->setX(x);
        m_field->setY(y);
        QVERIFY(openPicker());
        auto *picker = m_field->findChild<QObject *>(QStringLiteral("dateTimePicker"));
        // Measures the item around the picker's content, so any padding between the two counts
        // against the margins.
        QQuickItem *box = picker->property("contentItem").value<QQuickItem *>()->parentItem();
        const QRectF shown = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        const QRectF field = m_field->mapRectToScene(QRectF(0, 0, m_field->width(), m_field->height()));
        const qreal margin = 16;
        QVERIFY2(QRectF(margin, margin, 430 - 2 * margin, 920 - 2 * margin).contains(shown),
                 qPrintable(QStringLiteral("picker at %1,%2 %3x%4")
                                .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        if (below)
            QVERIFY(shown.top() >= field.bottom());
        else
            QVERIFY(shown.bottom() <= field.top());
        // Centring is checked when the picker touches neither side margin. One held at a margin is
        // rightly off centre, as in the right edge row.
        if (shown.left() > margin && shown.right() < 430 - margin)
            QCOMPARE(shown.center().x(), field.center().x());
    }

    // The wheels show the time between its neighbours round the clock face: a press on a
    // neighbour chooses it, the keys step the focused wheel, and Enter closes the picker.
    void timeWheels()
    {
        QVERIFY(load("time", "2025-06-15T23:58:00"));
        connect(m_field, SIGNAL(change(QString, QVariant)), this, SLOT(follow(QString, QVariant)));
        QVERIFY(openPicker());
        QTRY_VERIFY(item(u"timeHour"_qs)->hasActiveFocus());
        QQuickItem *hour = item(u"timeHour"_qs);
        QQuickItem *minute = item(u"timeMinute"_qs);
        // The chosen values in the middle of their wheels, once they have turned there.
        const auto middleOf = [](QQuickItem *option, QQuickItem *wheel) {
            return option->mapToItem(wheel, QPointF(0, option->height() / 2)).y();
        };
        // The wheel may still be turning when the picker opens, so the position is retried until
        // the option's middle meets the wheel's middle.
        QTRY_COMPARE(middleOf(item(u"timeHourOption-23"_qs), hour), hour->height() / 2);
        QTRY_COMPARE(middleOf(item(u"timeMinuteOption-58"_qs), minute), minute->height() / 2);
        // Two neighbours on each side, past midnight too.
        for (const char *name : {"timeHourOption-21", "timeHourOption-22", "timeHourOption-23",
                                 "timeHourOption-0", "timeHourOption-1", "timeMinuteOption-59",
                                 "timeMinuteOption-0"}) {
            QQuickItem *option = item(QString::fromLatin1(name));
            QVERIFY2(option && option->isVisible(), name);
            // The fifth letter tells the wheels apart: H in timeHour, M in timeMinute. Bounds are
            // taken in that wheel's own coordinates, with half a pixel allowed for rounding.
            const QRectF at = option->mapRectToItem(name[4] == 'H' ? hour : minute,
                                                    option->boundingRect());
            QVERIFY2(at.top() >= -0.5 && at.bottom() <= (name[4] == 'H' ? hour : minute)->height() + 0.5,
                     name);
        }
        click(item(u"timeHourOption-0"_qs));
        QTRY_COMPARE(shown(), u"00:58"_qs);
        click(item(u"timeMinuteOption-59"_qs));
        QTRY_COMPARE(shown(), u"00:59"_qs);
        QCOMPARE(reports().size(), 2);
        // Going from 23 past midnight to 0 changes the hour alone. The day stays 15 June and does
        // not move on to the 16th.
        QCOMPARE(reports().at(1).toList().at(1).toDateTime(), local("2025-06-15T00:59:00"));
        QCOMPARE(minute->property("value").toInt(), 59);

        // A press gives its wheel the keyboard; the keys step the focused wheel, and the wheel
        // turns with them.
        QVERIFY(minute->hasActiveFocus());
        QTest::keyClick(&m_harness->window(), Qt::Key_Left);
        QTRY_VERIFY(hour->hasActiveFocus());
        QTest::keyClick(&m_harness->window(), Qt::Key_Up);
        // The text is compared at once, while the wheel's index below is retried, as the wheel may
        // lag behind the value. Both wheels count from 0, so index and value are the same number.
        QCOMPARE(shown(), u"01:59"_qs);
        QTRY_COMPARE(item(u"timeHourWheel"_qs)->property("currentIndex").toInt(), 1);
        QTest::keyClick(&m_harness->window(), Qt::Key_Right);
        QTRY_VERIFY(minute->hasActiveFocus());
        // PageDown takes ten off, 59 to 49, and Up then adds one.
        QTest::keyClick(&m_harness->window(), Qt::Key_PageDown);
        QVERIFY(shown().endsWith(u":49"));
        QTest::keyClick(&m_harness->window(), Qt::Key_Up);
        QVERIFY(shown().endsWith(u":50"));
        QTRY_COMPARE(item(u"timeMinuteWheel"_qs)->property("currentIndex").toInt(), 50);
        // Taken just before Return, so the last check shows that closing this way adds no report
        // of either kind.
        const int reported = int(reports().size());
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QTRY_VERIFY(!pickerOpen());
        QCOMPARE(reports().size(), reported);
    }

private Q_SLOTS:
    // The caller's part: take every time that is set.
    void follow(const QString &kind, const QVariant &date)
    {
        // A dismissal has no date, so passing it on would overwrite the value. Qt Test runs
        // private slots without parameters as tests; this one takes two and is therefore not run
        // as a test itself.
        if (kind == u"set")
            m_field->setProperty("value", date);
    }
};

QTEST_MAIN(TestDateTimeInput)
#include "tst_datetimeinput.moc"
