#pragma once

#include "ui/app/Router.h"
#include "ui/components/DialogQueue.h"
#include "ui/components/TagRow.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

class Clock;
class MoodStore;
class TagStore;

// The record screen: the day being recorded, its score, tags and note as edited, the rule that
// allows saving, and the save itself with where it leads (the care screen, a milestone, or back).
// Switching the day drops unsaved edits and loads the new day's entry.
class RecordViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)
    // The path the screen was opened with; its `date` parameter, when it is a date key, is the
    // first day shown. Read once, when the screen is made.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)

    Q_PROPERTY(QString selectedDate READ selectedDate NOTIFY dateChanged)
    Q_PROPERTY(bool backfill READ backfill NOTIFY dateChanged)
    // E.g. "3月5日 ▾", or "3月2日 · 补记 ▾" for an earlier day.
    Q_PROPERTY(QString dateButtonText READ dateButtonText NOTIFY dateChanged)
    Q_PROPERTY(QString title READ title NOTIFY dateChanged)
    // The selected day and today, each at local midnight, for the date input.
    Q_PROPERTY(QDateTime selectedDay READ selectedDay NOTIFY dateChanged)
    Q_PROPERTY(QDateTime latestDay READ latestDay NOTIFY dateChanged)
    Q_PROPERTY(bool dateInputOpen READ dateInputOpen NOTIFY dateInputOpenChanged)

    // 1..10, or 0 while none is chosen.
    Q_PROPERTY(int score READ score NOTIFY scoreChanged)
    Q_PROPERTY(bool hasScore READ hasScore NOTIFY scoreChanged)
    Q_PROPERTY(QString noteTitle READ noteTitle NOTIFY scoreChanged)
    Q_PROPERTY(QString notePlaceholder READ notePlaceholder NOTIFY scoreChanged)
    Q_PROPERTY(QColor background READ background NOTIFY scoreChanged)
    // At most MoodStore::kMaxNoteLength characters: the field takes no more.
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    // Near the limit, e.g. "19,050 / 20,000"; empty before kNoteCounterFrom characters.
    Q_PROPERTY(QString noteCounter READ noteCounter NOTIFY noteChanged)
    // In the order they were picked.
    Q_PROPERTY(QStringList selectedTagIds READ selectedTagIds NOTIFY selectionChanged)
    // Every tag, presets first.
    Q_PROPERTY(QList<TagRow> tags READ tags NOTIFY tagsChanged)
    // The day as it will be kept, for the preview a wide window shows beside the form.
    Q_PROPERTY(QString previewTitle READ previewTitle CONSTANT)
    Q_PROPERTY(QString previewDate READ previewDate NOTIFY dateChanged)
    Q_PROPERTY(QStringList previewTagNames READ previewTagNames NOTIFY previewTagsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

    // The milestone and the failed save, as the screen's one dialog shows them: a save the
    // storage did not take keeps the screen, and its notice says why.
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString pickDateLabel READ pickDateLabel CONSTANT)
    Q_PROPERTY(QString tagsLabel READ tagsLabel CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)

public:
    // For QML, on the stores its engine carries; the day is read once the path is set.
    explicit RecordViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString closeLabel();
    [[nodiscard]] static QString pickDateLabel();
    [[nodiscard]] static QString tagsLabel();
    [[nodiscard]] static QString saveLabel();

    // Opened at `path` at once.
    // The stores it works on.
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        const Clock &clock;
    };
    RecordViewModel(Stores stores, Router *router, const QString &path, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override;

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);
    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);

    [[nodiscard]] QString selectedDate() const { return m_date; }
    [[nodiscard]] bool backfill() const;
    [[nodiscard]] QString dateButtonText() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QDateTime selectedDay() const;
    [[nodiscard]] QDateTime latestDay() const;
    [[nodiscard]] bool dateInputOpen() const { return m_dateInputOpen; }

    [[nodiscard]] int score() const { return m_score; }
    [[nodiscard]] bool hasScore() const { return m_score > 0; }
    [[nodiscard]] QString noteTitle() const;
    [[nodiscard]] QString notePlaceholder() const;
    [[nodiscard]] QColor background() const;
    [[nodiscard]] QString note() const { return m_note; }
    void setNote(const QString &note);
    static constexpr int kNoteCounterFrom = 19000;
    [[nodiscard]] QString noteCounter() const;
    [[nodiscard]] QStringList selectedTagIds() const { return m_tagIds; }
    [[nodiscard]] QList<TagRow> tags() const { return m_tags; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] static QString previewTitle();
    [[nodiscard]] QString previewDate() const;
    // The names of the chosen tags, in the order the picker shows them.
    [[nodiscard]] QStringList previewTagNames() const;

    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }

    // Makes `key` the selected day and loads its entry, dropping edits not saved; the day
    // already selected is left as it is being edited.
    Q_INVOKABLE void selectDate(const QString &key);
    Q_INVOKABLE void openDateInput();
    // What the date input reported: "set" with the chosen day, or "dismissed".
    Q_INVOKABLE void dateInputReported(const QString &kind, const QVariant &date);
    Q_INVOKABLE void setScore(int score);
    // Removes the id when selected, else appends it.
    Q_INVOKABLE void toggleTag(const QString &id);
    // Makes a custom tag at once and selects it.
    Q_INVOKABLE void createTag(const QString &name);
    // Saves when allowed, then moves on: to the care screen, to the milestone, or back.
    Q_INVOKABLE void save();
    // Leaves without saving; with unsaved edits only once "放弃修改？" is answered "放弃".
    Q_INVOKABLE void close();
    // Whether score, tags or note differ from the day as it was loaded.
    [[nodiscard]] bool hasUnsavedEdits() const;
    // The milestone dialog's button: the entry is saved, so the screen closes.
    Q_INVOKABLE void finishMilestone();

Q_SIGNALS:
    void routerChanged();
    void pathChanged();
    void dateChanged();
    void dateInputOpenChanged();
    void scoreChanged();
    void noteChanged();
    void selectionChanged();
    void tagsChanged();
    void previewTagsChanged();
    void canSaveChanged();

private:
    [[nodiscard]] QString todayKey() const;
    void loadEntry();
    void reloadTags();
    void setDateInputOpen(bool open);
    void updateCanSave();
    void leave();

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;
    QString m_path;
    bool m_opened = false;
    QString m_date;
    bool m_dateInputOpen = false;
    int m_score = 0;
    QString m_note;
    QStringList m_tagIds;
    QList<TagRow> m_tags;
    bool m_canSave = false;
    bool m_saved = false;
    // The day as loaded, to tell whether closing loses anything.
    int m_loadedScore = 0;
    QString m_loadedNote;
    QStringList m_loadedTagIds;
    DialogQueue m_dialogs;
};
