#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One cell of the month's mood calendar: a blank before the 1st, or a day with its disc: a score's
// colour, a missed day's grey, or the outline of a day to come; today carries a ring.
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
    // A day still to come: drawn as an outline, apart from a past day left unrecorded.
    Q_PROPERTY(bool future MEMBER future CONSTANT)
    Q_PROPERTY(bool today MEMBER today CONSTANT)
    // The tile's border: the outline of a day to come, the mark of today; transparent otherwise.
    Q_PROPERTY(QColor border MEMBER border CONSTANT)

public:
    bool blank = true;
    QString day;
    int score = 0;
    QColor fill;
    QColor ink;
    bool future = false;
    bool today = false;
    QColor border = Qt::transparent;

    friend bool operator==(const MonthCell &, const MonthCell &) = default;
};
