#pragma once

#include <QStringView>

// Whether the sign-in and reset screens take `text` for an e-mail address. It is judged trimmed
// (the field keeps what was typed): no white space inside, exactly one "@" with something before
// it, and after it a dot that is neither the first nor the last character of that part.
[[nodiscard]] bool isValidEmailAddress(QStringView text);
