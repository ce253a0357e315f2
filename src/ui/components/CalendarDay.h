#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// One cell of the date picker's month; a blank before the first or after the last has day 0.
struct CalendarDay
{
    Q_GADGET
    QML_VALUE_TYPE(calendarDay)
    Q_PROPERTY(int day MEMBER day CONSTANT)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(bool offered MEMBER offered CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool focused MEMBER focused CONSTANT)

public:
    int day = 0;
    QString key;
    bool offered = false;
    bool selected = false;
    bool focused = false;

    friend bool operator==(const CalendarDay &, const CalendarDay &) = default;
};
