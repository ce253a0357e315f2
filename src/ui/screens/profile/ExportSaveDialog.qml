import QtQuick
import QtQuick.Dialogs

// Where the export goes: the desktop's save dialog, proposing the file the view-model names.
// Loaded on the first export only, so opening the profile tab does not load the dialogs.
FileDialog {
    title: "导出数据"
    fileMode: FileDialog.SaveFile
    defaultSuffix: "json"
    nameFilters: ["JSON (*.json)"]
}
