#pragma once

#include "FileSheetEntry.h"
#include "desktop/ExportFile.h"
#include "desktop/SaveLocation.h"

#include <QObject>
#include <QQmlEngine>

// The program's own file sheet, for desktops without a file chooser: in "save" mode it asks
// where the export goes (a folder, a file name and JSON or CSV), in "open" mode which .json or
// .csv file to import. It only chooses; the profile model writes or reads the chosen file.
class FileSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The profile model owns its file sheet")

    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY openChanged)
    // Saving the journal offers JSON or CSV; saving the PDF report offers nothing to choose.
    Q_PROPERTY(bool choosesFormat READ choosesFormat NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY openChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY openChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString upLabel READ upLabel CONSTANT)
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    // The subfolders, then (open mode) the files that can be imported.
    Q_PROPERTY(QList<FileSheetEntry> entries READ entries NOTIFY folderChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY openChanged)
    // Save mode: the typed name. Open mode: the file picked in the list.
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool csv READ csv WRITE setCsv NOTIFY fileNameChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY fileNameChanged)
    // A line under the name: that a file would be replaced, or why the name cannot be used.
    Q_PROPERTY(QString notice READ notice NOTIFY fileNameChanged)
    Q_PROPERTY(QString fileNameLabel READ fileNameLabel CONSTANT)

public:
    explicit FileSheetModel(QObject *parent = nullptr);

    [[nodiscard]] static QString fileNameLabel();

    Q_INVOKABLE void openForSave(const QString &folder, const QString &suggestedName);
    void openForReport(const QString &folder, const QString &suggestedName);
    Q_INVOKABLE void openForImport(const QString &folder);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool choosesFormat() const { return m_saving && !m_report; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString confirmLabel() const;
    [[nodiscard]] static QString cancelLabel();
    [[nodiscard]] static QString upLabel();
    [[nodiscard]] QString folderName() const { return m_location.folderName(); }
    [[nodiscard]] QString folderPath() const { return m_location.folder(); }
    [[nodiscard]] bool canGoUp() const { return m_location.canGoUp(); }
    [[nodiscard]] QList<FileSheetEntry> entries() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    [[nodiscard]] bool csv() const { return m_format == ExportFormat::Csv; }
    void setCsv(bool csv);
    [[nodiscard]] bool canConfirm() const;
    [[nodiscard]] QString notice() const;

    Q_INVOKABLE void goUp();
    // A press on a list row: a folder is entered, a file (open mode) is picked.
    Q_INVOKABLE void activateEntry(const QString &name, bool folder);
    // "保存" / "打开", or Enter: closes the sheet and hands over the file.
    Q_INVOKABLE void confirm();
    // "取消", Escape, or a press beside the sheet.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void openChanged();
    void folderChanged();
    void fileNameChanged();
    void saveChosen(const QString &path, bool csv);
    void reportChosen(const QString &path);
    void openChosen(const QString &path);

private:
    void show(bool saving, const QString &folder);
    void close();

    bool m_open = false;
    bool m_saving = true;
    bool m_report = false;
    SaveLocation m_location;
    QString m_fileName;
    ExportFormat m_format = ExportFormat::Json;
};
