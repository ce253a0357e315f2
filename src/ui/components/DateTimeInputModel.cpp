/*
 * Keeps the value, limit, shown month and focused day of a date or time field, and turns clicks
 * and keys into `reported` signals. A choice never changes the value here: the owner must pass it
 * back through setValue() before the text follows. Opening the picker, reporting a choice and
 * closing it share one flag, which decides whether closing counts as a dismissal.
 */
#include "DateTimeInputModel.h"

#include "journal/DateKeys.h"

#include <algorithm>
#include <Qt>

DateTimeInputModel::DateTimeInputModel(QObject *parent)
    : QObject(parent)
{
}

void DateTimeInputModel::setValue(const QDateTime &value)
{
    if (value == m_value)
        return;
    m_value = value;
    // The month moves before any signal goes out, so a handler that reads days() already gets the
    // new one.
    showMonthOf(localDay());
    Q_EMIT valueChanged();
    Q_EMIT textChanged();
    Q_EMIT calendarChanged();
}

void DateTimeInputModel::setMode(const QString &mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The limit applies only in date mode, so a switch can change which month may be shown.
    showMonthOf(localDay());
    Q_EMIT modeChanged();
    Q_EMIT textChanged();
    Q_EMIT calendarChanged();
}

void DateTimeInputModel::setMaximumDate(const QDateTime &maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    showMonthOf(localDay());
    Q_EMIT maximumDateChanged();
    Q_EMIT calendarChanged();
}

QString DateTimeInputModel::text() const
{
    if (!m_value.isValid())
        return {};
    const QDateTime local = m_value.toLocalTime();
    return isTimeMode() ? local.time().toString(QStringLiteral("HH:mm"))
                        : DateKeys::toKey(local.date());
}

int DateTimeInputModel::hour() const
{
    return m_value.isValid() ? m_value.toLocalTime().time().hour() : 0;
}

int DateTimeInputModel::minute() const
{
    return m_value.isValid() ? m_value.toLocalTime().time().minute() : 0;
}

QString DateTimeInputModel::monthTitle() const
{
    if (!m_month.isValid())
        return {};
    return QString::number(m_month.year()) % u'年' % QString::number(m_month.month()) % u'月';
}

QList<CalendarDay> DateTimeInputModel::days() const
{
    QList<CalendarDay> cells;
    if (!m_month.isValid())
        return cells;
    const QDate selected = localDay();
    // A month of 31 days starting on a Wednesday gets 3 blanks, making 34 cells; the rounding
    // below fills them up to 35.
    const int blanks = DateKeys::weekdayIndex(m_month);
    cells.resize(blanks);
    for (QDate day = m_month; day.month() == m_month.month(); day = day.addDays(1)) {
        cells.append(
            {day.day(), DateKeys::toKey(day), offers(day), day == selected, day == m_focus});
    }
    cells.resize((cells.size() + 6) / 7 * 7);
    return cells;
}

bool DateTimeInputModel::canShowNext() const
{
    // Testing the next month's first day is enough: with a limit of 15 March, February can page on
    // and March cannot.
    return m_month.isValid() && offers(m_month.addMonths(1));
}

QString DateTimeInputModel::twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QStringList DateTimeInputModel::weekdayLetters() const
{
    return {DateKeys::WEEKDAY_LETTERS.begin(), DateKeys::WEEKDAY_LETTERS.end()};
}

bool DateTimeInputModel::offers(QDate day) const
{
    const QDate latest = maximumDay();
    return day.isValid() && (!latest.isValid() || day <= latest);
}

QString DateTimeInputModel::focusedKey() const
{
    return m_focus.isValid() ? DateKeys::toKey(m_focus) : QString();
}

void DateTimeInputModel::showPreviousMonth()
{
    if (!m_month.isValid())
        return;
    m_month = m_month.addMonths(-1);
    // The keyboard follows to the same day of the month shown.
    const QDate focus = m_focus.isValid() ? m_focus : m_month;
    // A day the month lacks becomes its last: from 31 May the focus goes to 30 April.
    m_focus = QDate(m_month.year(), m_month.month(), std::min(focus.day(), m_month.daysInMonth()));
    Q_EMIT calendarChanged();
}

void DateTimeInputModel::showNextMonth()
{
    if (!canShowNext())
        return;
    m_month = m_month.addMonths(1);
    const QDate focus = m_focus.isValid() ? m_focus : m_month;
    // focusDay() also applies the limit: from 20 February with a limit of 15 March, the focus
    // lands on 15 March. It emits the change too.
    focusDay(QDate(m_month.year(), m_month.month(), std::min(focus.day(), m_month.daysInMonth())));
}

// True means the key was consumed, even when the move was refused or there was nothing to choose.
bool DateTimeInputModel::pressCalendarKey(int key)
{
    if (isTimeMode() || !m_month.isValid())
        return false;
    // With no focused day yet, moves count from the first of the shown month.
    const QDate from = m_focus.isValid() ? m_focus : m_month;
    switch (key) {
    case Qt::Key_Left:
        focusDay(from.addDays(-1));
        return true;
    case Qt::Key_Right:
        if (offers(from.addDays(1)))
            focusDay(from.addDays(1));
        return true;
    case Qt::Key_Up:
        focusDay(from.addDays(-7));
        return true;
    case Qt::Key_Down:
        // Checked first because focusDay() would clamp: with the limit on the 15th, Down from the
        // 12th stays there instead of jumping to the 15th.
        if (offers(from.addDays(7)))
            focusDay(from.addDays(7));
        return true;
    case Qt::Key_PageUp:
        showPreviousMonth();
        return true;
    case Qt::Key_PageDown:
        showNextMonth();
        return true;
    case Qt::Key_Home:
        focusDay(from.addDays(-DateKeys::weekdayIndex(from)));
        return true;
    case Qt::Key_End:
        // Here the clamp is wanted: in the limit's own week, End stops at the limit.
        focusDay(from.addDays(6 - DateKeys::weekdayIndex(from)));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focus.isValid())
            chooseDay(DateKeys::toKey(m_focus));
        return true;
    default:
        return false;
    }
}

void DateTimeInputModel::chooseDay(const QString &key)
{
    const QDate day = DateKeys::fromKey(key);
    // offers() also turns down an invalid day, so nothing is reported for one.
    if (isTimeMode() || !offers(day))
        return;
    report(QDateTime(day, QTime(0, 0)));
}

void DateTimeInputModel::chooseTime(int hour, int minute)
{
    const QTime time(hour, minute);
    // The value supplies the day, so without a valid value there is nothing to combine the time
    // with.
    if (!isTimeMode() || !m_value.isValid() || !time.isValid())
        return;
    report(QDateTime(m_value.toLocalTime().date(), time));
}

void DateTimeInputModel::stepHour(int delta)
{
    // C++ remainders keep the sign, hence the added 24: one hour back from 0 gives -1, then 23.
    // The day stays the same, as chooseTime() takes it from the value.
    const int hour = ((this->hour() + delta) % 24 + 24) % 24;
    chooseTime(hour, minute());
}

void DateTimeInputModel::stepMinute(int delta)
{
    // Ten minutes on from 55 gives 65, then 5, with no carry into the hour.
    const int minute = ((this->minute() + delta) % 60 + 60) % 60;
    chooseTime(hour(), minute);
}

// Forgets the last session's choice and focus. Date mode then starts on the value's day, or on the
// limit without a value; with neither, the focus stays empty and the month unchanged.
void DateTimeInputModel::pickerOpened()
{
    m_chosenSinceOpened = false;
    m_focus = QDate();
    if (!isTimeMode())
        focusDay(localDay().isValid() ? localDay() : maximumDay());
    else
        Q_EMIT calendarChanged();
}

void DateTimeInputModel::pickerClosed()
{
    if (m_chosenSinceOpened)
        return;
    m_chosenSinceOpened = true; // one close, one report
    Q_EMIT reported(QStringLiteral("dismissed"), QVariant());
}

QDate DateTimeInputModel::localDay() const
{
    return m_value.isValid() ? m_value.toLocalTime().date() : QDate();
}

// An invalid date stands for no limit, which callers must test before comparing.
QDate DateTimeInputModel::maximumDay() const
{
    // Time mode edits the value's own day, whatever the limit says.
    return m_maximum.isValid() && !isTimeMode() ? m_maximum.toLocalTime().date() : QDate();
}

// A missing day, or one past the limit, falls back to the limit's month; with neither, the month
// stays. It emits nothing, so callers signal the change themselves.
void DateTimeInputModel::showMonthOf(QDate day)
{
    const QDate latest = maximumDay();
    if (!day.isValid() || (latest.isValid() && day > latest))
        day = latest;
    if (day.isValid())
        m_month = QDate(day.year(), day.month(), 1);
}

void DateTimeInputModel::focusDay(QDate day)
{
    const QDate latest = maximumDay();
    if (day.isValid() && latest.isValid() && day > latest)
        day = latest;
    if (day.isValid()) {
        m_focus = day;
        m_month = QDate(day.year(), day.month(), 1);
    }
    // Emitted even for an invalid day, so callers can rely on the refresh.
    Q_EMIT calendarChanged();
}

void DateTimeInputModel::report(const QDateTime &chosen)
{
    // Set before the signal, so a handler that closes the picker at once does not also cause a
    // "dismissed" report.
    m_chosenSinceOpened = true;
    Q_EMIT reported(QStringLiteral("set"), chosen);
}

QString DateTimeInputModel::previousMonthLabel()
{
    return QStringLiteral("上个月");
}

QString DateTimeInputModel::nextMonthLabel()
{
    return QStringLiteral("下个月");
}

QString DateTimeInputModel::hourUnitLabel()
{
    return QStringLiteral("小时");
}

QString DateTimeInputModel::minuteUnitLabel()
{
    return QStringLiteral("分钟");
}

QString DateTimeInputModel::pickerLabel() const
{
    return isTimeMode() ? QStringLiteral("选择时间") : QStringLiteral("选择日期");
}
