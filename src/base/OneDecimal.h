#pragma once

#include <QString>

#include <optional>

// A mean as the screens show it: the one-decimal value nearest to the exact binary value of the
// double, an exact tie going up. 6.25 shows 6.3; 127 / 20 lies just below 6.35 and shows 6.3.
[[nodiscard]] QString oneDecimal(double value);
// The same, or the en dash "–" for a mean without entries.
[[nodiscard]] QString oneDecimalOrDash(std::optional<double> value);
// The nearest whole number, halves up (6.5 → 7).
[[nodiscard]] int roundHalfUp(double value);
