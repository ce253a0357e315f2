#pragma once

#include <QString>

// The program's own reading of what a person writes, done on this machine: nothing is sent, and
// nothing about a match is kept. It finds the words of suicide and self-harm the service finds.
[[nodiscard]] bool speaksOfSelfHarm(const QString &text);

// The one crisis paragraph: the national psychological assistance hotline 12356, and 110 / 120.
[[nodiscard]] QString crisisResources();

// `message` with the crisis paragraph after a blank line. A message that already holds the
// paragraph gets only the blank line before it; one that gives the hotline in other words stays
// as it is; an empty one becomes the paragraph alone.
[[nodiscard]] QString withCrisisResources(const QString &message);

// Builds what the first check would (the converter between written forms, the word lists), so
// that check costs the UI thread no more than any other. Safe from any thread.
void prepareCrisisCheck();
