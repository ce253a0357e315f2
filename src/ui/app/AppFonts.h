#pragma once

#include <QString>
#include <QStringList>

// With LANG=C the platform falls back to a Japanese CJK face, whose punctuation sits wrong in
// Chinese text; so the program names its family itself.

// The first installed of "Noto Sans CJK SC", "Source Han Sans SC", "PingFang SC" and
// "Microsoft YaHei", or empty when none is.
[[nodiscard]] QString appFontFamily();

// The first installed colour emoji family ("Noto Color Emoji", "Apple Color Emoji",
// "Segoe UI Emoji"), or empty when none is.
[[nodiscard]] QString emojiFontFamily();

// The CJK family, then the emoji family, each when installed: glyphs the first lacks come from
// the colour face before any monochrome fallback the system would pick.
[[nodiscard]] QStringList appFontFamilies();

// Makes those families the application font, for controls that draw text of their own.
void applyAppFonts();
