#pragma once

#include "ImportedJournal.h"

#include <QStringView>

// The CSV readers of an import: this program's own CSV (the exact header date,score,tags,note,
// read back as JournalCsv writes it: every cell as written, tags split at unescaped "|"), and the usual layout of other journals' exports, whose columns are
// found by their header names: a date (date, full_date, 日期, …), a mood (a number 1..5 or
// 1..10, or a mood word), activities or tags (split on "|", ";" or ","), and a note.
//
// A row whose date or mood cannot be read is left out and counted; the file is refused when
// its quotes do not close, its header names no date or mood column, or no row is usable.
namespace ImportCsv {

// The columns the header names, by the names above; date or score -1 when not found.
[[nodiscard]] CsvColumns detectColumns(const QStringList &header);

// `text` is the whole file, decoded, without a byte-order mark.
[[nodiscard]] ImportFile read(QStringView text, const ImportOptions &options);

} // namespace ImportCsv
