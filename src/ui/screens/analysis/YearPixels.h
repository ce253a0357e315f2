#pragma once

#include "journal/MoodStatistics.h"

#include <QList>
#include <QQuickPaintedItem>
#include <QtQmlIntegration>

// The year in pixels: twelve rows of 31 squares, one a day, coloured by the day's score. Painted
// in one pass: 372 squares as items would cost far more to rebuild on every change. It draws
// what it is given, takes no input and marks nothing.
class YearPixels : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // 12 × 31 values, January's 1st first: kAbsent past a month's end, kNone for a day without
    // an entry, else the day's score.
    Q_PROPERTY(QList<int> pixels READ pixels WRITE setPixels NOTIFY pixelsChanged)

public:
    static constexpr int kAbsent = -1;
    static constexpr int kNone = 0;
    static constexpr qreal kLabelWidth = 18;
    static constexpr qreal kLabelGap = 4;
    static constexpr qreal kPixelGap = 2;
    static constexpr qreal kRowGap = 3;

    explicit YearPixels(QQuickItem *parent = nullptr);

    [[nodiscard]] QList<int> pixels() const { return m_pixels; }
    void setPixels(const QList<int> &pixels);

    // The statistics' rows in the form `pixels` takes.
    [[nodiscard]] static QList<int> flatten(const MoodStatistics::YearPixels &rows);

    // Where the square of month 1..12, day 1..31 lies, and the side of every square.
    [[nodiscard]] QRectF pixelRect(int month, int day) const;
    [[nodiscard]] qreal pixelSize() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void pixelsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void updateImplicitHeight();

    QList<int> m_pixels;
};
