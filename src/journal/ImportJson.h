#pragma once

#include "ImportedJournal.h"
#include "storage/JsonStore.h"

#include <QByteArrayView>

// The JSON readers of an import.
//
// This program's export file is a true restore: each entry's date, score, note and tags (named
// by the file's own custom tags, or a preset) as exported; the file's custom tags that no entry
// carries come along too.
//
// Another journal's JSON backup is a list of days, the document itself or its member "days"
// (or "entries", "data", "records"). Each day has `date` (a text ImportDates reads, or a count of
// milliseconds); `scores` (the older backup writes `mood`), five-level, one number or a list,
// half points allowed, or a mood word, whose mean on the 1..10 scale (each value through the
// five-level table) rounded half up is the day's score; `notes`, a text or a list of texts
// joined by blank lines; `tags`, a list of names.
//
// An entry or day that cannot be read is left out and counted, naming its place ("第 3 项");
// a file with none left is refused.
namespace ImportJson {

// Whether `root` is this program's export file.
[[nodiscard]] bool isExport(const OrderedJson &root);

[[nodiscard]] ImportFile readExport(const OrderedJson &root);
[[nodiscard]] ImportFile readBackup(const OrderedJson &root, const ImportOptions &options = {});

// Why `text` is not JSON, naming the line of the first fault.
[[nodiscard]] QString syntaxError(QByteArrayView text);

} // namespace ImportJson
