#pragma once

#include <QString>
#include <QStringView>

// The first `limit` characters of `text` as a reader counts them (visibleLength()): a field that
// "takes no more" than `limit` characters keeps this much of what was typed or pasted, and never
// cuts an emoji or a letter from its accents.
[[nodiscard]] QString limitedText(QStringView text, int limit);
