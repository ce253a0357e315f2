#pragma once

#include <QString>
#include <QStringView>

// Text as the program keeps what the user typed: without white space at either end, line breaks,
// the ideographic space U+3000 and the no-break space U+00A0 included.
[[nodiscard]] QString trimmedText(QStringView text);

// How many characters a reader sees: an emoji or a letter with its accents counts once.
[[nodiscard]] int visibleLength(QStringView text);
