#pragma once

#include "journal/JournalImport.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

class Clock;
class MoodStore;
class TagStore;

// The import preview: what a read file would bring (its kind, days, dates, the days that already
// have an entry here, the CSV columns, the score table, new tags, skipped rows) and the choice
// for those days, before "导入" applies it. A table's columns and scale, and a score for each
// mood word the program does not know, can be chosen here: the file is read again at once. A
// file that cannot be imported never opens the sheet, its reason going out through refused(),
// unless it is a table whose columns the user may choose otherwise; nothing changes.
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
    // Why the file as now read cannot be imported; empty when it can.
    Q_PROPERTY(QString error READ error NOTIFY previewChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY previewChanged)
    // "使用导入的" and the notes here it would replace, when there are any.
    Q_PROPERTY(QString replacedNotes READ replacedNotes NOTIFY previewChanged)
    // A table's columns: one picker each for date, mood, tags and note, as
    // {label, options, chosen}: the header's names ("（无）" first where a column may be none).
    Q_PROPERTY(bool hasColumns READ hasColumns NOTIFY previewChanged)
    Q_PROPERTY(QString columnsLabel READ columnsLabel CONSTANT)
    Q_PROPERTY(QVariantList columnPickers READ columnPickers NOTIFY previewChanged)
    Q_PROPERTY(QString scaleLabel READ scaleLabel CONSTANT)
    Q_PROPERTY(QStringList scaleChoices READ scaleChoices CONSTANT)
    Q_PROPERTY(int scaleIndex READ scaleIndex NOTIFY previewChanged)
    Q_PROPERTY(QString customLowLabel READ customLowLabel CONSTANT)
    Q_PROPERTY(QString customHighLabel READ customHighLabel CONSTANT)
    Q_PROPERTY(QString customLow READ customLow NOTIFY previewChanged)
    Q_PROPERTY(QString customHigh READ customHigh NOTIFY previewChanged)
    // The file's mood words the program does not know, as {word, rows, score, skipped}, and the
    // choices for each: the scores 1..10 and "跳过".
    Q_PROPERTY(QString moodWordsLabel READ moodWordsLabel CONSTANT)
    Q_PROPERTY(QVariantList moodWords READ moodWords NOTIFY previewChanged)
    Q_PROPERTY(QString skipWordLabel READ skipWordLabel CONSTANT)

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

    [[nodiscard]] QString error() const { return m_file.error; }
    [[nodiscard]] bool canConfirm() const { return m_open && m_file.ok(); }
    [[nodiscard]] QString replacedNotes() const;
    [[nodiscard]] bool hasColumns() const { return m_file.columns.has_value(); }
    [[nodiscard]] static QString columnsLabel();
    [[nodiscard]] QVariantList columnPickers() const;
    [[nodiscard]] static QString scaleLabel();
    [[nodiscard]] static QStringList scaleChoices();
    [[nodiscard]] int scaleIndex() const;
    [[nodiscard]] static QString customLowLabel();
    [[nodiscard]] static QString customHighLabel();
    [[nodiscard]] QString customLow() const;
    [[nodiscard]] QString customHigh() const;
    [[nodiscard]] static QString moodWordsLabel();
    [[nodiscard]] QVariantList moodWords() const;
    [[nodiscard]] static QString skipWordLabel();

    // Picker `picker` (0 date, 1 mood, 2 tags, 3 note) takes its option `option`.
    Q_INVOKABLE void chooseColumn(int picker, int option);
    // 0 five levels, 1 1..10, 2 0..100, 3 the custom range.
    Q_INVOKABLE void chooseScale(int index);
    // The custom range as typed; a range that does not read, or is empty, is not taken.
    Q_INVOKABLE void setCustomRange(const QString &low, const QString &high);
    // Mood word `index` of moodWords gets `score` (1..10), or is skipped with 0.
    Q_INVOKABLE void scoreMoodWord(int index, int score);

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
    QCoro::Task<> read(QString path, ImportOptions options, bool again);
    void readAgain();
    void refresh();
    void close();

    MoodStore &m_mood;
    TagStore &m_tags;
    const Clock &m_clock;
    bool m_open = false;
    QString m_fileName;
    QString m_path;
    ImportOptions m_options;
    ImportFile m_file;
    ImportPreview m_preview;
    quint64 m_reads = 0;
    ConflictChoice m_choice = ConflictChoice::KeepMine;
};
