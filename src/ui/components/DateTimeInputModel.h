#pragma once

#include "CalendarDay.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

// The field that picks a calendar day or a time of day. Controlled: it shows `value` and reports
// a choice through `reported`, "set" with the new local date and time, or "dismissed" with none
// when the picker closes without one. In date mode it also pages a month calendar that offers no
// day after `maximumDate`.
class DateTimeInputModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime value READ value WRITE setValue NOTIFY valueChanged)
    // "date" or "time".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString pickerLabel READ pickerLabel NOTIFY modeChanged)
    // Its local day is the latest the calendar offers; invalid for no limit.
    Q_PROPERTY(QDateTime maximumDate READ maximumDate WRITE setMaximumDate
                   NOTIFY maximumDateChanged)
    // "YYYY-MM-DD" in date mode, "HH:mm" in time mode.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int hour READ hour NOTIFY valueChanged)
    Q_PROPERTY(int minute READ minute NOTIFY valueChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY calendarChanged)
    // The shown month's cells, Sunday first, in whole weeks.
    Q_PROPERTY(QList<CalendarDay> days READ days NOTIFY calendarChanged)
    Q_PROPERTY(bool canShowNext READ canShowNext NOTIFY calendarChanged)
    // The day the keyboard is on; always one the calendar offers, in the shown month.
    Q_PROPERTY(QString focusedKey READ focusedKey NOTIFY calendarChanged)
    Q_PROPERTY(QStringList weekdayLetters READ weekdayLetters CONSTANT)
    Q_PROPERTY(QString previousMonthLabel READ previousMonthLabel CONSTANT)
    Q_PROPERTY(QString nextMonthLabel READ nextMonthLabel CONSTANT)
    Q_PROPERTY(QString hourUnitLabel READ hourUnitLabel CONSTANT)
    Q_PROPERTY(QString minuteUnitLabel READ minuteUnitLabel CONSTANT)

public:
    explicit DateTimeInputModel(QObject *parent = nullptr);

    [[nodiscard]] static QString previousMonthLabel();
    [[nodiscard]] static QString nextMonthLabel();
    [[nodiscard]] static QString hourUnitLabel();
    [[nodiscard]] static QString minuteUnitLabel();

    [[nodiscard]] QDateTime value() const { return m_value; }
    void setValue(const QDateTime &value);
    [[nodiscard]] QString mode() const { return m_mode; }
    [[nodiscard]] QString pickerLabel() const;
    void setMode(const QString &mode);
    [[nodiscard]] QDateTime maximumDate() const { return m_maximum; }
    void setMaximumDate(const QDateTime &maximum);

    [[nodiscard]] QString text() const;
    [[nodiscard]] int hour() const;
    [[nodiscard]] int minute() const;
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QList<CalendarDay> days() const;
    [[nodiscard]] bool canShowNext() const;
    [[nodiscard]] QStringList weekdayLetters() const;
    [[nodiscard]] QDate shownMonth() const { return m_month; }
    [[nodiscard]] QString focusedKey() const;

    // An hour or minute as the time picker writes it, e.g. "07".
    Q_INVOKABLE static QString twoDigits(int number);
    // Whether the calendar lets the user pick that day.
    [[nodiscard]] bool offers(QDate day) const;

    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    // Reports the day at local midnight, if the calendar offers it.
    Q_INVOKABLE void chooseDay(const QString &key);
    // Reports the value's day at that hour and minute.
    Q_INVOKABLE void chooseTime(int hour, int minute);
    // Reports the value's time moved by whole hours or minutes, round the clock face: a minute
    // past :59 is :00 of the same hour.
    Q_INVOKABLE void stepHour(int delta);
    Q_INVOKABLE void stepMinute(int delta);
    // The calendar's keys: arrows move the focused day by a day or a week, Page Up and Page Down
    // by a month, Home and End to the ends of its week; Enter, Return and Space choose it. False
    // for any other key, and in time mode.
    Q_INVOKABLE bool pressCalendarKey(int key);
    // The picker opens on the value's month; closing it without a choice dismisses the field.
    Q_INVOKABLE void pickerOpened();
    Q_INVOKABLE void pickerClosed();

Q_SIGNALS:
    void valueChanged();
    void modeChanged();
    void maximumDateChanged();
    void textChanged();
    void calendarChanged();
    void reported(const QString &kind, const QVariant &date);

private:
    [[nodiscard]] bool isTimeMode() const { return m_mode == u"time"; }
    [[nodiscard]] QDate localDay() const;
    [[nodiscard]] QDate maximumDay() const;
    void showMonthOf(QDate day);
    // Puts the keyboard on `day`, or on the latest offered day when it is later, and shows its
    // month.
    void focusDay(QDate day);
    void report(const QDateTime &chosen);

    QDateTime m_value;
    QString m_mode = QStringLiteral("date");
    QDateTime m_maximum;
    QDate m_month; // its first day
    QDate m_focus;
    bool m_chosenSinceOpened = false;
};
