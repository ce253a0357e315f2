/*
 * Holds the mascot's drawing as constants on the 100 × 100 design grid and builds a scaled figure
 * from them for one mood and size. Rays, face and cheeks are shared by all moods, while eyes,
 * brows and mouth depend on the mood. The same enum order ties moods to mouths and to their text
 * names.
 */
#include "SunMascotGeometry.h"

#include <array>

namespace {

constexpr qreal rayWidth = 5;
constexpr qreal eyeCurveWidth = 2.6;
constexpr qreal browWidth = 2.2;
constexpr qreal mouthWidth = 2.8;

struct Curve
{
    QPointF start;
    QPointF control;
    QPointF end;
};

constexpr std::array<QLineF, 8> rayLines{{
    {50, 5, 50, 15},
    {50, 85, 50, 95},
    {5, 50, 15, 50},
    {85, 50, 95, 50},
    {19, 19, 26, 26},
    {74, 74, 81, 81},
    {81, 19, 74, 26},
    {26, 74, 19, 81},
}};

// Indexed by MascotMood.
constexpr std::array<Curve, 6> mouthCurves{{
    {{41, 55}, {50, 65}, {59, 55}},
    {{43, 56}, {50, 62}, {57, 56}},
    {{43, 57}, {50, 60}, {57, 57}},
    {{45, 57}, {50, 59.5}, {55, 57}},
    {{43, 58}, {50, 56.5}, {57, 58}},
    {{43, 60}, {50, 54}, {57, 60}},
}};

// In the order of MascotMood, since the lookups cast between index and enum both ways; a mood
// added or moved there must be matched here and in mouthCurves.
constexpr std::array<QLatin1StringView, 6> moodNames{{
    QLatin1StringView("happy"),
    QLatin1StringView("good"),
    QLatin1StringView("calm"),
    QLatin1StringView("care"),
    QLatin1StringView("low"),
    QLatin1StringView("sad"),
}};

} // namespace

SunMascotFigure SunMascotFigure::of(MascotMood mood, qreal size)
{
    // At size 50 the factor is 0.5, so the face is centred at (25, 25) with radius 14.5 and a ray
    // is 2.5 wide.
    const qreal k = size / Units;
    const auto curve = [k](const Curve &c, qreal width) {
        return MascotCurve{c.start * k, c.control * k, c.end * k, width * k};
    };
    const auto disc = [k](QPointF centre, qreal radius) {
        return MascotDisc{centre * k, radius * k};
    };

    SunMascotFigure figure;
    for (const QLineF &ray : rayLines)
        figure.rays.append({QLineF(ray.p1() * k, ray.p2() * k), rayWidth * k});
    figure.face = disc({50, 50}, 29);
    figure.cheeks = {disc({35, 56}, 4.5), disc({65, 56}, 4.5)};
    if (mood == MascotMood::Happy) {
        figure.eyeCurves = {curve({{37, 48}, {41, 44}, {45, 48}}, eyeCurveWidth),
                            curve({{55, 48}, {59, 44}, {63, 48}}, eyeCurveWidth)};
    } else {
        figure.eyeDots = {disc({41, 47}, 3.2), disc({59, 47}, 3.2)};
    }
    if (mood == MascotMood::Sad) {
        figure.brows = {curve({{37, 41}, {41, 39}, {45, 41.5}}, browWidth),
                        curve({{63, 41}, {59, 39}, {55, 41.5}}, browWidth)};
    }
    // With y growing downwards, a control point below the ends makes a smile (65 against 55 for
    // Happy), and one above them a frown (54 against 60 for Sad).
    figure.mouth = curve(mouthCurves.at(static_cast<std::size_t>(mood)), mouthWidth);
    return figure;
}

MascotMood mascotMoodFromName(QStringView name)
{
    for (std::size_t i = 0; i < moodNames.size(); ++i) {
        if (name == moodNames.at(i))
            return static_cast<MascotMood>(i);
    }
    return MascotMood::Happy;
}

QString mascotMoodName(MascotMood mood)
{
    return moodNames.at(static_cast<std::size_t>(mood));
}
