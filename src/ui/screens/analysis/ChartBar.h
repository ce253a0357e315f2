#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// One column of the analysis charts: its label under it, and how far up its track it is filled.
struct ChartBar
{
    Q_GADGET
    QML_VALUE_TYPE(chartBar)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // False: nothing recorded, no bar.
    Q_PROPERTY(bool hasValue MEMBER hasValue CONSTANT)
    // 0..1 of the track.
    Q_PROPERTY(double fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString label;
    bool hasValue = false;
    double fill = 0;
    QColor color;

    friend bool operator==(const ChartBar &, const ChartBar &) = default;
};
