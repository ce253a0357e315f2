#pragma once

#include "ImportedJournal.h"

#include <QByteArrayView>

// The CSV readers of an import: this program's own CSV (the exact header date,score,tags,note,
// read back as JournalCsv writes it: every cell as written, tags split at unescaped "|"), and
// the usual layouts of other journals' exports, separated by commas, semicolons or tabs, whose
// columns are found by their header names: a date (date, full_date, 日期, …; with a year column
// for dates written without one), a mood (a number on a scale, or a mood word), activities or
// tags (split on "|", ";" or ","), a note, and a time that orders the notes of one day.
//
// A row whose date or mood cannot be read is left out and counted; the file is refused when
// its quotes do not close, its header names no date or mood column, or no row is usable.
namespace ImportCsv {

// The columns the header names, by the names above; date or score -1 when not found.
[[nodiscard]] CsvColumns detectColumns(const QStringList &header);

// `file` holds the whole file, valid UTF-8; `text` is its part after any byte-order mark. Notes
// are read as views into `file`, which the days keep.
[[nodiscard]] ImportFile read(const QByteArray &file, QByteArrayView text,
                              const ImportOptions &options);

} // namespace ImportCsv
