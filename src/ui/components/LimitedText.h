#pragma once

#include <QString>
#include <QStringView>

// The first `limit` characters of `text` as a reader counts them (visibleLength()): a field that
// "takes no more" than `limit` characters keeps this much of what was typed or pasted, and never
// cuts an emoji or a letter from its accents.
[[nodiscard]] QString limitedText(QStringView text, int limit);

// Puts what a field of at most `limit` characters keeps of `text` into `field`. True when the
// field must be told: the kept text changed, or only the cut did (the field then holds more
// than was kept and must follow).
[[nodiscard]] bool assignLimitedText(QString &field, const QString &text, int limit);
