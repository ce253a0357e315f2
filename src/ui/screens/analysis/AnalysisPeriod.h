#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// One segment of the analysis tab's period switch; its key is what the switch sets.
struct AnalysisPeriod
{
    Q_GADGET
    QML_VALUE_TYPE(analysisPeriod)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString key;
    QString label;

    friend bool operator==(const AnalysisPeriod &, const AnalysisPeriod &) = default;
};
