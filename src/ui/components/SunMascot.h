#pragma once

#include "SunMascotGeometry.h"
#include "ui/app/Theme.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration>

// The sun mascot, drawn with QPainter from SunMascotFigure. Its box is size × size; it takes no
// input.
class SunMascot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY moodChanged)
    // The rays and the face disc; the cheeks and the features keep their own colours.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit SunMascot(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal size() const { return m_size; }
    void setSize(qreal size);
    [[nodiscard]] QString mood() const { return mascotMoodName(m_mood); }
    void setMood(const QString &mood);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sizeChanged();
    void moodChanged();
    void colorChanged();

private:
    qreal m_size = 96;
    MascotMood m_mood = MascotMood::Happy;
    QColor m_color = ThemeColors().brand;
};
