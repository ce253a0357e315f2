#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// One thing to try on the care screen: its glyph, what to do and how.
struct CareSuggestion
{
    Q_GADGET
    QML_VALUE_TYPE(careSuggestion)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString desc MEMBER desc CONSTANT)

public:
    QString icon;
    QString title;
    QString desc;

    friend bool operator==(const CareSuggestion &, const CareSuggestion &) = default;
};
