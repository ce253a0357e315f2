/*
 * Paints the mascot in layers from back to front: rays, face, cheeks, eyes, brows and mouth. Each
 * paint takes shapes already scaled to the current size from SunMascotFigure, so the code here
 * only adds pens, brushes and opacity. The setters ask for a repaint when their value changes.
 */
#include "SunMascot.h"

#include "base/AssignIfChanged.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The features are always ink, whatever the sun's colour.
const QColor ink = ThemeColors().ink;

QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillDisc(QPainter *painter, const MascotDisc &disc)
{
    painter->drawEllipse(disc.centre, disc.radius, disc.radius);
}

void strokeCurve(QPainter *painter, const MascotCurve &curve)
{
    QPainterPath path(curve.start);
    path.quadTo(curve.control, curve.end);
    painter->setPen(roundPen(ink, curve.width));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

} // namespace

SunMascot::SunMascot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void SunMascot::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    update();
    Q_EMIT sizeChanged();
}

void SunMascot::setMood(const QString &mood)
{
    if (assignIfChanged(this, m_mood, mascotMoodFromName(mood), &SunMascot::moodChanged))
        update();
}

void SunMascot::setColor(const QColor &color)
{
    if (assignIfChanged(this, m_color, color, &SunMascot::colorChanged))
        update();
}

void SunMascot::paint(QPainter *painter)
{
    const SunMascotFigure figure = SunMascotFigure::of(m_mood, m_size);
    painter->setRenderHint(QPainter::Antialiasing);

    for (const MascotLine &ray : figure.rays) {
        painter->setPen(roundPen(m_color, ray.width));
        painter->drawLine(ray.line);
    }

    // The pen is dropped before the discs are filled, as the one left from the rays would draw an
    // outline and widen them by half its width.
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    fillDisc(painter, figure.face);

    painter->setOpacity(mascotCheekOpacity);
    painter->setBrush(mascotCheekColor);
    for (const MascotDisc &cheek : figure.cheeks)
        fillDisc(painter, cheek);
    // Opacity stays set on the painter, so without this reset the eyes, brows and mouth would be
    // as faint as the cheeks.
    painter->setOpacity(1);

    for (const MascotCurve &eye : figure.eyeCurves)
        strokeCurve(painter, eye);
    // strokeCurve() leaves its pen and an empty brush behind, so both are set anew before the eye
    // dots are filled.
    painter->setPen(Qt::NoPen);
    painter->setBrush(ink);
    for (const MascotDisc &eye : figure.eyeDots)
        fillDisc(painter, eye);
    for (const MascotCurve &brow : figure.brows)
        strokeCurve(painter, brow);
    strokeCurve(painter, figure.mouth);
}
