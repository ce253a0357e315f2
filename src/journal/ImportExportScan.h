#pragma once

#include "ImportedJournal.h"

#include <QByteArray>

#include <optional>

// Reads this program's export file straight from its bytes, without building a JSON document:
// a hundred years of days import in milliseconds instead of a third of a second.
//
// It takes only the form the export writes: the members "app" (here "Velto"), "exportedAt",
// "entries" and "customTags" in that order, each entry's seven members and each tag's three in
// theirs, white space anywhere between tokens. Anything else (another member, another type, an
// escaped half of a surrogate pair, a text that is not UTF-8, a fault) gives nothing, and the
// caller reads the file the general way, which gives the same result for whatever this takes.
namespace ImportExportScan {

// How much of a file one thread reads at least: a large export's entries are read in stretches
// of at least this size side by side, up to eight of them.
inline constexpr qsizetype kStretchBytes = 1024 * 1024;

// The document starts at `from` in `file`, at its opening brace. The notes of the days read are
// places in `file`, which the days keep.
[[nodiscard]] std::optional<ImportFile> read(const QByteArray &file, qsizetype from = 0,
                                             qsizetype stretchBytes = kStretchBytes);

} // namespace ImportExportScan
