#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// The export's two forms, told apart by the file name's suffix.
enum class ExportFormat { Json, Csv };

// Where the export is proposed to go and how it is written. A write that fails says why in a
// sentence the user can act on, not the system's English.
namespace ExportFile {

// The documents folder when it exists, otherwise the home folder: proposing a folder that is
// not there makes the save fail or the dialog open somewhere unexpected.
[[nodiscard]] QString defaultFolder();
// aurelo-export-<dateKey>.json or .csv.
[[nodiscard]] QString suggestedName(const QString &dateKey, ExportFormat format);
// By the suffix (any case); without a known one, by the file type chosen in the dialog ("CSV"
// in its label); otherwise JSON.
[[nodiscard]] ExportFormat formatFor(const QString &path, const QString &filterLabel = {});

// Writes all of `bytes` to `path`, replacing the file only once everything is written, readable
// by this user alone. Only `path` itself is written: a link there is refused, never followed.
// Empty on success, else the reason in Chinese.
[[nodiscard]] QString write(const QString &path, const QByteArray &bytes);

// The reason for a failed step: from errno when the system gave one (0 when not), else from
// the file device's error.
[[nodiscard]] QString reason(int errorNumber, QFileDevice::FileError error);

} // namespace ExportFile
