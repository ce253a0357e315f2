#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

// The sun's six faces. Screens name them by text ("happy" … "sad"), as mascotMood() returns them.
enum class MascotMood { Happy, Good, Calm, Care, Low, Sad };

struct MascotLine
{
    QLineF line;
    qreal width = 0;
};

// A stroked quadratic Bézier curve.
struct MascotCurve
{
    QPointF start;
    QPointF control;
    QPointF end;
    qreal width = 0;
};

struct MascotDisc
{
    QPointF centre;
    qreal radius = 0;
};

// Every shape of the sun, in drawing order, in pixels of a size × size box. The figure is
// designed on 100 × 100 units and scaled uniformly, stroke widths included, so a small mascot is
// the same drawing as a large one.
struct SunMascotFigure
{
    static constexpr qreal Units = 100.0;

    QList<MascotLine> rays;
    MascotDisc face;
    QList<MascotDisc> cheeks;
    QList<MascotCurve> eyeCurves; // the closed, smiling eyes of `happy`
    QList<MascotDisc> eyeDots;    // the open eyes of every other mood
    QList<MascotCurve> brows;     // `sad` only
    MascotCurve mouth;

    [[nodiscard]] static SunMascotFigure of(MascotMood mood, qreal size);
};

// The cheeks keep this blush whatever the sun's colour.
inline constexpr QColor mascotCheekColor{0xF3, 0xA9, 0xA0};
inline constexpr qreal mascotCheekOpacity = 0.5;

// An unknown name reads as `happy`, the mascot's default face.
[[nodiscard]] MascotMood mascotMoodFromName(QStringView name);
[[nodiscard]] QString mascotMoodName(MascotMood mood);
