#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One recorded day as the review screens list it. Score 0 stands for no such day.
struct DayRow
{
    Q_GADGET
    QML_VALUE_TYPE(dayRow)
    Q_PROPERTY(int score MEMBER score CONSTANT)
    // The strong colour of the score's band.
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    // Formatted, e.g. 6月15日.
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)

public:
    int score = 0;
    QColor color;
    QString date;
    QString note;

    friend bool operator==(const DayRow &, const DayRow &) = default;
};
