#pragma once

#include <QString>
#include <QStringView>

// What the service refuses in a new password that this machine can tell without asking: blank,
// control characters, the address itself; empty when none of these. Its length is checked by
// each screen in its own words, and the service alone knows the common passwords.
[[nodiscard]] QString newPasswordProblem(QStringView password, QStringView email);
