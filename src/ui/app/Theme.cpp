/*
 * Fills the theme from the mood and font helpers and derives the colours that depend on a score or
 * on another colour.
 */
#include "Theme.h"

#include "AppFonts.h"
#include "journal/MoodTexts.h"

Theme::Theme(QObject *parent)
    : QObject(parent)
    , m_fontFamily(appFontFamily())
{
    for (const MoodTexts::MoodColor &pair : MoodTexts::MOOD_COLORS)
        m_moodColors.append(QVariant::fromValue(ThemeMoodColor{pair.main, pair.soft}));
}

ThemeMoodColor Theme::moodColor(int score) const
{
    const MoodTexts::MoodColor pair = MoodTexts::scoreColor(score);
    return {pair.main, pair.soft};
}

QColor Theme::busyTrackColor(const QColor &ring) const
{
    QColor track = ring;
    // Scales the existing alpha: 1.0 becomes 0.2, and 0.5 becomes 0.1.
    track.setAlphaF(float(0.2 * ring.alphaF()));
    return track;
}
