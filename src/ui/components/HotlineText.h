#pragma once

#include <QString>
#include <QStringList>

// The numbers to call for help that the program's texts give (12356, 110 and 120), and a text
// that gives them made ready for styled text, so the numbers stand out wherever it is shown.
namespace HotlineText {

[[nodiscard]] QStringList numbers();

// `plain` as styled text: escaped, its line breaks kept, each of the numbers that stands alone
// (no digit either side) put into `markup` (its %1 is the number), and "24 小时" kept on one
// line.
[[nodiscard]] QString marked(const QString &plain,
                             const QString &markup = QStringLiteral("<b>%1</b>"));

} // namespace HotlineText
