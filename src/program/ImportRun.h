#pragma once

#include "journal/JournalImport.h"

#include <QString>
#include <QStringList>

// The import from the command line, without a window or a display:
//
//   aurelo --import FILE [--dry-run] [--take-imported]
//
// The file is read as the import sheet reads it. With --dry-run the preview is printed as plain
// text, its first line `days: N skipped: M`, and nothing is changed; otherwise the days are
// imported into the data folder, keeping the days already recorded there unless
// --take-imported, and what was done is printed. A file that cannot be imported, a data folder
// another instance owns, or a wrong option ends with status 101 and the reason on standard error.
struct ImportRequest
{
    QString path;
    bool dryRun = false;
    bool takeImported = false;
    QString problem; // why the options cannot be taken, when they cannot

    // From the raw arguments, before any application object: nothing when --import is not there.
    [[nodiscard]] static bool requested(int argc, char **argv);
    [[nodiscard]] static ImportRequest read(const QStringList &arguments);
};

// The preview in the plain form the command line prints, one line each.
[[nodiscard]] QStringList importPreviewText(const ImportPreview &preview);

// The whole run, from the application object to its end; the exit status.
int runImportOnly(int argc, char **argv);
