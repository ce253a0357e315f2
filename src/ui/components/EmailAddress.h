#pragma once

#include <QStringView>

// Whether the sign-in and reset screens take `text` for an e-mail address, by the service's own
// rule. It is judged trimmed (the field keeps what was typed): one "@" after at most 64
// characters of ASCII letters, digits and the marks . ! # $ % & * + - / = ? ^ _ { | } ~ (no dot
// first, last or doubled; no quotes), then a host name of two labels or more, each of letters,
// digits and inner hyphens, the last of two characters or more and not a number.
[[nodiscard]] bool isValidEmailAddress(QStringView text);
