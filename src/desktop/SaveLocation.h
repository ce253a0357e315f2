#pragma once

#include <QString>
#include <QStringList>

// The folder an in-app save sheet is showing, for desktops without a save dialog of their own:
// which folders it holds, moving into one and back up, and whether a typed file name can be
// used there. Starts in the export's proposed folder.
class SaveLocation
{
public:
    SaveLocation();
    // A folder that is not there starts at the nearest one above it that is.
    explicit SaveLocation(const QString &folder);

    [[nodiscard]] const QString &folder() const { return m_folder; }
    // The folder's own name; "/" for the root.
    [[nodiscard]] QString folderName() const;
    // The folders inside, hidden ones left out, sorted by name ignoring case.
    [[nodiscard]] QStringList subfolders() const;

    [[nodiscard]] bool canGoUp() const;
    bool goUp();
    // Moves into the subfolder `name`; false (staying put) when there is no such folder.
    bool enter(const QString &name);

    // Whether `name` can be a file's name here: not empty, no "/" or NUL, not "." or "..",
    // no white space at either end, at most 255 bytes in UTF-8.
    [[nodiscard]] static bool isValidFileName(const QString &name);
    // Whether saving as `name` would replace something already there.
    [[nodiscard]] bool exists(const QString &name) const;
    [[nodiscard]] QString filePath(const QString &name) const;

private:
    QString m_folder;
};
