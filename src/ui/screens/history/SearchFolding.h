#pragma once

#include <QString>
#include <QStringView>

// The form in which a search compares texts: Latin letters in one case, full-width letters,
// digits and signs as their ASCII forms, the ideographic space as a space. Every UTF-16 unit
// folds to exactly one, so a match found in the folded text sits at the same place in the
// original; Chinese is compared as written.
namespace SearchFolding {

[[nodiscard]] QString fold(QStringView text);
// Appends the folded text to `out`, which may already hold other folded texts.
void appendFolded(QString &out, QStringView text);

} // namespace SearchFolding
