#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// What the small legend under the calendar and the year pixels says: the colour of each score
// from 1 to 10, and the colour of a day without an entry.
class ScoreLegendModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QColor> colors READ colors CONSTANT)
    Q_PROPERTY(QString lowLabel READ lowLabel CONSTANT)
    Q_PROPERTY(QString highLabel READ highLabel CONSTANT)
    Q_PROPERTY(QColor emptyColor READ emptyColor CONSTANT)
    Q_PROPERTY(QString emptyLabel READ emptyLabel CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)

public:
    explicit ScoreLegendModel(QObject *parent = nullptr);

    [[nodiscard]] static QList<QColor> colors();
    [[nodiscard]] static QString lowLabel();
    [[nodiscard]] static QString highLabel();
    [[nodiscard]] static QColor emptyColor();
    [[nodiscard]] static QString emptyLabel();
    [[nodiscard]] static QString description();
};
