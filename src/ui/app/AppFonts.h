#pragma once

#include <QString>

// With LANG=C the platform falls back to a Japanese CJK face, whose punctuation sits wrong in
// Chinese text; so the program names its family itself.

// The first installed of "Noto Sans CJK SC", "Source Han Sans SC", "PingFang SC" and
// "Microsoft YaHei", or empty when none is.
[[nodiscard]] QString appFontFamily();

// Makes that family the application font, for controls that draw text of their own.
void applyAppFonts();
