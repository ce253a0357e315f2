#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One cell of the month's mood calendar: a blank before the 1st, or a day with its disc.
struct MonthCell
{
    Q_GADGET
    QML_VALUE_TYPE(monthCell)
    Q_PROPERTY(bool blank MEMBER blank CONSTANT)
    // "1".."31"
    Q_PROPERTY(QString day MEMBER day CONSTANT)
    // 0 without an entry.
    Q_PROPERTY(int score MEMBER score CONSTANT)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)

public:
    bool blank = true;
    QString day;
    int score = 0;
    QColor fill;
    QColor ink;

    friend bool operator==(const MonthCell &, const MonthCell &) = default;
};
