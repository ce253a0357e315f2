/*
 * Lets the user walk through folders and settle on one file path, to save to or to import from.
 * One of the three openFor functions sets the mode and name and then calls show(); after that the
 * list and the name field change m_location and m_fileName. confirm() checks the choice again,
 * closes the sheet and emits one of three signals according to m_saving and m_report. Nothing is
 * read from or written to the chosen file here.
 */
#include "FileSheetModel.h"

#include "base/AssignIfChanged.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Judges by the name alone, in either case: "DIARY.JSON" is listed whatever it contains.
bool importable(const QString &name)
{
    return name.endsWith(u".json", Qt::CaseInsensitive) ||
           name.endsWith(u".csv", Qt::CaseInsensitive);
}

QString suffixOf(ExportFormat format)
{
    return format == ExportFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".json");
}

} // namespace

FileSheetModel::FileSheetModel(QObject *parent)
    : QObject(parent)
{ }

void FileSheetModel::openForSave(const QString &folder, const QString &suggestedName)
{
    m_fileName = suggestedName;
    // The format follows the suggested name's suffix, so the JSON/CSV switch and the name agree
    // from the start.
    m_format = ExportFile::formatFor(suggestedName);
    m_report = false;
    show(true, folder);
}

void FileSheetModel::openForReport(const QString &folder, const QString &suggestedName)
{
    m_fileName = suggestedName;
    m_report = true;
    show(true, folder);
}

void FileSheetModel::openForImport(const QString &folder)
{
    m_fileName.clear();
    m_report = false;
    show(false, folder);
}

void FileSheetModel::show(bool saving, const QString &folder)
{
    // All state is set before the first signal, so a binding that reads several properties does
    // not see a mix of two openings.
    m_saving = saving;
    m_location = SaveLocation(folder);
    m_open = true;
    Q_EMIT openChanged();
    // Sent even when the folder is the same as last time, because entries() also depends on the
    // mode and is refreshed by this signal.
    Q_EMIT folderChanged();
    Q_EMIT fileNameChanged();
}

QString FileSheetModel::title() const
{
    // Tested first, because a report is also a save.
    if (m_report)
        return QStringLiteral("导出 PDF 报告");
    return m_saving ? QStringLiteral("导出数据") : QStringLiteral("导入数据");
}

QString FileSheetModel::confirmLabel() const
{
    return m_saving ? QStringLiteral("保存") : QStringLiteral("打开");
}

QString FileSheetModel::cancelLabel()
{
    return QStringLiteral("取消");
}

QString FileSheetModel::upLabel()
{
    return QStringLiteral("上一级");
}

QList<FileSheetEntry> FileSheetModel::entries() const
{
    QList<FileSheetEntry> rows;
    for (const QString &name : m_location.subfolders())
        rows.append({name, true});
    if (m_saving)
        return rows;
    // Read from disk at each call. Hidden files are left out, as QDir lists them only on request.
    const QStringList files =
        QDir(m_location.folder())
            .entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : files) {
        if (importable(name))
            rows.append({name, false});
    }
    return rows;
}

QString FileSheetModel::emptyText() const
{
    return m_saving ? QStringLiteral("这里没有文件夹")
                    : QStringLiteral("这里没有可导入的 JSON 或 CSV 文件");
}

void FileSheetModel::setFileName(const QString &name)
{
    assignIfChanged(this, m_fileName, name, &FileSheetModel::fileNameChanged);
}

// Switching the format keeps the typed name and swaps its suffix.
void FileSheetModel::setCsv(bool csv)
{
    const ExportFormat format = csv ? ExportFormat::Csv : ExportFormat::Json;
    if (format == m_format)
        return;
    const QString old = suffixOf(m_format);
    // With CSV chosen, "diary.JSON" loses five characters and becomes "diary.csv". A name without
    // the old suffix is kept whole, so "diary.txt" becomes "diary.txt.csv".
    if (m_fileName.endsWith(old, Qt::CaseInsensitive))
        m_fileName.chop(old.size());
    m_fileName += suffixOf(format);
    m_format = format;
    Q_EMIT fileNameChanged();
}

bool FileSheetModel::canConfirm() const
{
    if (!SaveLocation::isValidFileName(m_fileName))
        return false;
    // A picked file may have gone since the folder was listed, so the disk is asked again.
    return m_saving || QFileInfo(m_location.filePath(m_fileName)).isFile();
}

QString FileSheetModel::notice() const
{
    if (!m_saving)
        return m_fileName.isEmpty() ? QStringLiteral("选择要导入的文件") : QString();
    if (m_fileName.trimmed().isEmpty())
        return QStringLiteral("请填写文件名");
    if (!SaveLocation::isValidFileName(m_fileName))
        return QStringLiteral("文件名不能含有“/”，首尾也不能有空格");
    // A warning, not a refusal: canConfirm() stays true and the user may replace the file.
    if (m_location.exists(m_fileName))
        return QStringLiteral("这个文件夹里已有同名文件，保存会替换它");
    return {};
}

void FileSheetModel::goUp()
{
    if (m_location.goUp())
        Q_EMIT folderChanged();
}

void FileSheetModel::activateEntry(const QString &name, bool folder)
{
    if (folder) {
        if (m_location.enter(name)) {
            // The picked file belonged to the folder just left. When saving, the typed name is
            // kept for the new folder.
            if (!m_saving)
                setFileName({});
            Q_EMIT folderChanged();
            Q_EMIT fileNameChanged(); // whether the name is taken here
        }
        return;
    }
    if (!m_saving)
        setFileName(name);
}

void FileSheetModel::confirm()
{
    // Enter can arrive here without the button, so the same condition is checked again.
    if (!m_open || !canConfirm())
        return;
    const QString path = m_location.filePath(m_fileName);
    const bool saving = m_saving;
    close();
    if (saving && m_report)
        Q_EMIT reportChosen(path);
    else if (saving)
        Q_EMIT saveChosen(path, m_format == ExportFormat::Csv);
    else
        Q_EMIT openChosen(path);
}

void FileSheetModel::cancel()
{
    close();
}

void FileSheetModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
}

QString FileSheetModel::fileNameLabel()
{
    return QStringLiteral("文件名");
}
