#pragma once

#include "journal/JournalImport.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

class Clock;
class MoodStore;
class TagStore;

// The import preview: what a read file would bring (its kind, days, dates, the days that already
// have an entry here, the CSV columns, the score table, new tags, skipped rows) and the choice
// for those days, before "导入" applies it. A file that cannot be imported never opens the sheet:
// its reason goes out through refused() and nothing changes.
class ImportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The profile model owns its import sheet")

    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString fileName READ fileName NOTIFY previewChanged)
    Q_PROPERTY(QStringList lines READ lines NOTIFY previewChanged)
    // Whether some day of the file already has an entry here, so the choice matters.
    Q_PROPERTY(bool hasConflicts READ hasConflicts NOTIFY previewChanged)
    Q_PROPERTY(QString choiceLabel READ choiceLabel CONSTANT)
    Q_PROPERTY(QString keepMineLabel READ keepMineLabel CONSTANT)
    Q_PROPERTY(QString takeImportedLabel READ takeImportedLabel CONSTANT)
    Q_PROPERTY(bool takeImported READ takeImported WRITE setTakeImported NOTIFY previewChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

public:
    ImportSheetModel(MoodStore &mood, TagStore &tags, const Clock &clock,
                     QObject *parent = nullptr);

    // Reads `path` on a worker thread; then opens the preview, or reports why the file cannot be
    // imported. Of two reads under way, only the later one is shown.
    Q_INVOKABLE void load(const QString &path);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] static QString title();
    [[nodiscard]] QString fileName() const { return m_fileName; }
    [[nodiscard]] QStringList lines() const { return m_preview.lines(); }
    [[nodiscard]] bool hasConflicts() const { return m_preview.existingCount > 0; }
    [[nodiscard]] static QString choiceLabel();
    [[nodiscard]] static QString keepMineLabel();
    [[nodiscard]] static QString takeImportedLabel();
    [[nodiscard]] bool takeImported() const { return m_choice == ConflictChoice::TakeImported; }
    void setTakeImported(bool take);
    [[nodiscard]] static QString cancelLabel();
    [[nodiscard]] static QString confirmLabel();

    // "导入": applies the file with the chosen way for existing days and closes the sheet.
    Q_INVOKABLE void confirm();
    // "取消", Escape, or a press beside the sheet: nothing changes.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void openChanged();
    void previewChanged();
    // `reason` in Chinese; the journal and the tags are as they were.
    void refused(const QString &fileName, const QString &reason);
    void imported(const QString &summary);

private:
    QCoro::Task<> read(QString path);
    void refresh();
    void close();

    MoodStore &m_mood;
    TagStore &m_tags;
    const Clock &m_clock;
    bool m_open = false;
    QString m_fileName;
    ImportFile m_file;
    ImportPreview m_preview;
    quint64 m_reads = 0;
    ConflictChoice m_choice = ConflictChoice::KeepMine;
};
