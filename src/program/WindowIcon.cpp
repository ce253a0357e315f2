/*
 * Paints the window icon in layers: gradient, rays, white disc, then the face on top. Coordinates
 * are in grid units that the painter scales to the requested size, so a 64-pixel image uses a
 * factor of 2.
 */
#include "WindowIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

constexpr int SIZE = 32;
constexpr QPointF CENTRE(16, 16);

void drawRays(QPainter &painter)
{
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Eight rays, 45 degrees apart. The first runs from (26.5, 16) to (29.5, 16), clear of the
    // disc, whose edge is at 24.5.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(CENTRE + direction * 10.5, CENTRE + direction * 13.5);
    }
}

void drawFace(QPainter &painter)
{
    const QColor ink(0x3A, 0x32, 0x2B);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF7, 0x9E, 0x9E));
    painter.drawEllipse(QPointF(11.2, 17.6), 1.6, 1.1);
    painter.drawEllipse(QPointF(20.8, 17.6), 1.6, 1.1);

    painter.setBrush(ink);
    painter.drawEllipse(QPointF(13.3, 13.8), 1.0, 1.2);
    painter.drawEllipse(QPointF(18.7, 13.8), 1.0, 1.2);

    // y grows downwards, so the control point below both ends bends the mouth into a smile, lowest
    // at y = 19.5.
    QPainterPath smile(QPointF(13.6, 18.2));
    smile.quadTo(QPointF(16, 20.8), QPointF(18.4, 18.2));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(smile);
}

} // namespace

QImage windowIconImage(int size)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The design is laid out on a 32-unit grid.
    painter.scale(qreal(size) / SIZE, qreal(size) / SIZE);

    QLinearGradient gradient(0, 0, 0, SIZE);
    gradient.setColorAt(0, QColor(0xF8, 0xB1, 0x3D));
    gradient.setColorAt(1, QColor(0xED, 0x92, 0x0F));
    // Covers the whole image, whose pixels start out uninitialised.
    painter.fillRect(QRectF(0, 0, SIZE, SIZE), gradient);

    drawRays(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(CENTRE, 8.5, 8.5);
    drawFace(painter);
    return image;
}

QIcon windowIcon()
{
    return QIcon(QPixmap::fromImage(windowIconImage()));
}
