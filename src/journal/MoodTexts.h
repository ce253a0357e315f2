#pragma once

#include <QColor>
#include <QString>

#include <array>

// How a score looks and reads: its colour band, its label and the mascot's mood.
namespace MoodTexts {

struct MoodColor
{
    QColor main;
    QColor soft; // the pale fill behind the main colour
};

// One colour pair per score band, from the lowest band to the highest.
inline const std::array<MoodColor, 5> MOOD_COLORS = {{
    {QColor(0x8F, 0xA3, 0xB8), QColor(0xE5, 0xEB, 0xF1)},
    {QColor(0xA8, 0x9B, 0xC4), QColor(0xEC, 0xE7, 0xF4)},
    {QColor(0xD9, 0xC2, 0x9A), QColor(0xF3, 0xEB, 0xDC)},
    {QColor(0xF2, 0xB0, 0x66), QColor(0xFB, 0xEA, 0xD2)},
    {QColor(0xF5, 0x93, 0x31), QColor(0xFC, 0xE2, 0xC4)},
}};

// Bands: 1-2 → 0, 3-4 → 1, 5-6 → 2, 7-8 → 3, 9-10 → 4.
[[nodiscard]] int scoreBand(int score);
// A score so low or so high that the note becomes required.
[[nodiscard]] bool isExtreme(int score);
[[nodiscard]] MoodColor scoreColor(int score);

// Texts shown for a score; the label is empty outside 1..10.
[[nodiscard]] QString scoreLabel(int score);
[[nodiscard]] QString mascotMood(int score);
[[nodiscard]] QString noteTitle(int score);
[[nodiscard]] QString notePlaceholder(int score);

} // namespace MoodTexts
