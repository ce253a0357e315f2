/*
 * Edits the mood entry of one day and saves it. Setup attaches the stores first and then opens the
 * day named by the path, because today's date comes from the stores' clock. Each change of score
 * or note ends in updateCanSave, so the permission to save follows the edits. loadEntry keeps a
 * copy of what it loaded, and close compares the edits with that copy before it leaves. save
 * writes first and then picks what follows: a failure notice, the care screen, a milestone dialog
 * or the way back.
 */
#include "RecordViewModel.h"

#include "base/AssignIfChanged.h"
#include "ui/app/Routes.h"
#include "ui/app/Theme.h"
#include "base/Clock.h"
#include "insights/SelfHelp.h"
#include "journal/DateKeys.h"
#include "journal/Milestones.h"
#include "journal/MoodStatistics.h"
#include "journal/MoodTexts.h"
#include "base/TrimmedText.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "ui/app/StoreAccess.h"
#include "ui/components/LimitedText.h"

#include <QLocale>

namespace {

// An extreme day needs a reason of at least this many characters.
constexpr int kMinimumReasonLength = 2;

QDateTime localMidnight(QDate day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

RecordViewModel::RecordViewModel(QObject *parent)
    : QObject(parent)
{
    // previewTagNames is worked out from the selection and the tag list together, so a change of
    // either has to refresh the preview.
    connect(this, &RecordViewModel::selectionChanged, this, &RecordViewModel::previewTagsChanged);
    connect(this, &RecordViewModel::tagsChanged, this, &RecordViewModel::previewTagsChanged);
}

RecordViewModel::RecordViewModel(Stores stores, Router *router, const QString &path,
                                 QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_path(path)
{
    connect(this, &RecordViewModel::selectionChanged, this, &RecordViewModel::previewTagsChanged);
    connect(this, &RecordViewModel::tagsChanged, this, &RecordViewModel::previewTagsChanged);
    // The stores must be attached before the day is opened: componentComplete reads both the clock
    // and the mood store through m_stores.
    attach(stores);
    componentComplete();
}

// The QML engine calls this before it sets the properties, so `path` is still unknown. Today
// serves as the day until componentComplete reads the path.
void RecordViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.clock()});
    m_date = todayKey();
}

void RecordViewModel::attach(Stores stores)
{
    // Stores holds references and cannot be assigned to, so it is built in place.
    m_stores.emplace(stores);
    connect(&m_stores->tags, &TagStore::changed, this, &RecordViewModel::reloadTags);
    reloadTags();
}

void RecordViewModel::componentComplete()
{
    // Opening happens once. A second call, for instance from the engine after the constructor
    // already opened the day, would load the entry again and drop the edits.
    if (m_opened)
        return;
    m_opened = true;
    m_date = DateKeys::toKey(Routes::recordDate(m_path, m_stores->clock.today()));
    loadEntry();
    Q_EMIT dateChanged();
}

void RecordViewModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &RecordViewModel::routerChanged);
}

void RecordViewModel::setPath(const QString &path)
{
    assignIfChanged(this, m_path, path, &RecordViewModel::pathChanged);
}

QString RecordViewModel::todayKey() const
{
    return DateKeys::today(m_stores->clock);
}

bool RecordViewModel::backfill() const
{
    return m_date != todayKey();
}

QString RecordViewModel::dateButtonText() const
{
    QString text = DateKeys::formatDate(m_date);
    if (backfill())
        text += QStringLiteral(" · 补记");
    return text + QStringLiteral(" ▾");
}

QString RecordViewModel::title() const
{
    if (!backfill())
        return QStringLiteral("今天的心情");
    return DateKeys::formatDate(m_date) + QStringLiteral("的心情");
}

QDateTime RecordViewModel::selectedDay() const
{
    // The date input works in the system's local time, so the day travels as its midnight there.
    return localMidnight(DateKeys::fromKey(m_date));
}

QDateTime RecordViewModel::latestDay() const
{
    return localMidnight(m_stores->clock.today());
}

QString RecordViewModel::noteTitle() const
{
    return hasScore() ? MoodTexts::noteTitle(m_score) : QString();
}

QString RecordViewModel::notePlaceholder() const
{
    return hasScore() ? MoodTexts::notePlaceholder(m_score) : QString();
}

QColor RecordViewModel::background() const
{
    return hasScore() ? MoodTexts::scoreColor(m_score).soft : ThemeColors().bg;
}

void RecordViewModel::setNote(const QString &note)
{
    // No text has more characters than UTF-16 units: only a long one is counted.
    bool changed = false;
    if (note.size() > MoodStore::kMaxNoteLength) {
        changed = assignLimitedText(m_note, note, MoodStore::kMaxNoteLength);
    } else if (m_note != note) {
        m_note = note;
        changed = true;
    }
    if (!changed)
        return;
    Q_EMIT noteChanged();
    updateCanSave();
}

QString RecordViewModel::noteCounter() const
{
    // Counting characters is the slower step, so the UTF-16 size rules out short notes first. A
    // note of 19,500 units that holds only 18,500 characters passes this test and is stopped by
    // the next one.
    if (m_note.size() < kNoteCounterFrom)
        return {};
    const int length = visibleLength(m_note);
    if (length < kNoteCounterFrom)
        return {};
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(length) + u" / " + chinese.toString(MoodStore::kMaxNoteLength);
}

bool RecordViewModel::canSave() const
{
    return m_canSave;
}

void RecordViewModel::selectDate(const QString &key)
{
    if (!DateKeys::fromKey(key).isValid())
        return;
    // Choosing the day already shown keeps what is being edited.
    if (key == m_date)
        return;
    m_date = key;
    // Listeners hear of the new day while score, note and tags still belong to the old one;
    // loadEntry then announces those with their own signals.
    Q_EMIT dateChanged();
    loadEntry();
}

void RecordViewModel::openDateInput()
{
    setDateInputOpen(true);
}

void RecordViewModel::dateInputReported(const QString &kind, const QVariant &date)
{
    // Any report closes the input, "dismissed" included; only "set" goes on to change the day.
    setDateInputOpen(false);
    if (kind != u"set")
        return;
    // The conversion to local time has to come before the date is taken. In UTC+8, midnight of 5
    // March may arrive as 16:00 UTC on 4 March, which would otherwise select the wrong day.
    const QDate day = date.toDateTime().toLocalTime().date();
    // The input offers nothing after today; a later day that slips through is not taken.
    if (day.isValid() && day <= m_stores->clock.today())
        selectDate(DateKeys::toKey(day));
}

void RecordViewModel::setScore(int score)
{
    // A score outside 1..10 is ignored, so a chosen score can be changed here but not cleared back
    // to 0. The range is tested first, which keeps a bad value from ever reaching m_score.
    if (score >= 1 && score <= 10 &&
        assignIfChanged(this, m_score, score, &RecordViewModel::scoreChanged))
        updateCanSave();
}

void RecordViewModel::toggleTag(const QString &id)
{
    // removeOne answers false when the id was not selected, and then it is appended, so the list
    // keeps the order of picking.
    if (!m_tagIds.removeOne(id))
        m_tagIds.append(id);
    Q_EMIT selectionChanged();
}

void RecordViewModel::createTag(const QString &name)
{
    const QString trimmed = trimmedText(name);
    if (trimmed.isEmpty())
        return;
    const Tag tag = m_stores->tags.addTag(trimmed);
    m_tagIds.append(tag.id);
    Q_EMIT selectionChanged();
}

void RecordViewModel::save()
{
    if (!m_canSave || m_saved)
        return;
    m_saved = true; // the screen is leaving; a second press must not save or navigate again
    // The trimmed text is what gets stored and what needsCare judges; m_note stays as typed, so a
    // failed save leaves the field untouched.
    const QString note = trimmedText(m_note);
    m_stores->mood.upsert(MoodStore::Draft{m_date, m_score, note, m_tagIds});
    if (const std::optional<QString> &failure = m_stores->mood.writeFailure()) {
        // The entry stands in memory and the next save writes it again; the user may retry.
        m_saved = false;
        m_dialogs.notify(QStringLiteral("保存失败"), *failure);
        return;
    }

    // A hard day, by its score or by its note, meets the care screen and its hotline card.
    if (needsCare(m_score, note)) {
        // Care comes before the streak: a hard day that also completes a milestone shows no
        // milestone dialog.
        if (m_router)
            m_router->replace(QStringLiteral("/care"));
        return;
    }
    // The streak counts back from today, also when an earlier day was filled in.
    const int streak =
        MoodStatistics::computeStreak(m_stores->mood.entries(), m_stores->clock.today());
    // The streak already includes the entry just written, because upsert ran before it was
    // computed.
    if (Milestones::isMilestone(streak)) {
        // The screen shows it and waits for finishMilestone.
        m_dialogs.show(
            QStringLiteral("🎉 连续记录 %1 天").arg(streak), Milestones::milestoneText(streak),
            {DialogQueue::button(QStringLiteral("继续加油"))}, [this](int) { finishMilestone(); });
        return;
    }
    if (m_router)
        m_router->back();
}

void RecordViewModel::close()
{
    // m_saved is tested first because saving does not refresh the loaded copy: after a save the
    // edits still differ from it, and the user would be asked about changes that are already
    // stored.
    if (m_saved || !hasUnsavedEdits()) {
        leave();
        return;
    }
    // Pressing close again while a dialog is up must not queue a second question.
    if (m_dialogs.showing())
        return;
    m_dialogs.confirm(QStringLiteral("放弃修改？"), QStringLiteral("这次的修改还没有保存。"),
                      QStringLiteral("放弃"), [this] { leave(); });
}

bool RecordViewModel::hasUnsavedEdits() const
{
    // Copies are sorted so that only the set of tags counts. With a and b loaded, switching a off
    // and on again gives b, a, which is no edit.
    QStringList tags = m_tagIds;
    QStringList loadedTags = m_loadedTagIds;
    tags.sort();
    loadedTags.sort();
    return m_score != m_loadedScore || m_note != m_loadedNote || tags != loadedTags;
}

// m_router is a QPointer and turns null when the router is destroyed; leaving then does nothing.
void RecordViewModel::leave()
{
    if (m_router)
        m_router->back();
}

void RecordViewModel::finishMilestone()
{
    leave();
}

void RecordViewModel::loadEntry()
{
    const std::optional<MoodEntry> entry = m_stores->mood.getByDate(m_date);
    // A stored score outside the scale counts as none, so it cannot be saved back unchanged.
    const int stored = entry ? entry->score() : 0;
    const int score = stored >= 1 && stored <= 10 ? stored : 0;
    if (score != m_score) {
        m_score = score;
        Q_EMIT scoreChanged();
    }
    setNote(entry ? entry->note() : QString());
    m_tagIds = entry ? entry->tagIds() : QStringList();
    // The copy is taken from the members after setNote, not from the entry. A stored note that
    // setNote shortened, or a score read as 0, therefore does not look like an edit by the user.
    m_loadedScore = m_score;
    m_loadedNote = m_note;
    m_loadedTagIds = m_tagIds;
    Q_EMIT selectionChanged();
    // setNote updates the permission only when the text changed, so a day that differs in score
    // alone needs this call.
    updateCanSave();
}

// Replaces the rows the picker shows and leaves m_tagIds alone, so the selection survives any
// change of the tag store.
void RecordViewModel::reloadTags()
{
    QList<TagRow> tags;
    for (const Tag &tag : m_stores->tags.allTags())
        tags.append({tag.id, tag.name});
    m_tags = tags;
    Q_EMIT tagsChanged();
}

void RecordViewModel::setDateInputOpen(bool open)
{
    assignIfChanged(this, m_dateInputOpen, open, &RecordViewModel::dateInputOpenChanged);
}

void RecordViewModel::updateCanSave()
{
    bool allowed = hasScore();
    // Outer white space does not count towards the reason: a single character between spaces has
    // length 1 and keeps saving blocked, while two characters allow it.
    if (allowed && MoodTexts::isExtreme(m_score))
        allowed = visibleLength(trimmedText(m_note)) >= kMinimumReasonLength;
    if (allowed == m_canSave)
        return;
    m_canSave = allowed;
    Q_EMIT canSaveChanged();
}

QString RecordViewModel::closeLabel()
{
    return QStringLiteral("关闭");
}

QString RecordViewModel::pickDateLabel()
{
    return QStringLiteral("选择日期");
}

QString RecordViewModel::previewTitle()
{
    return QStringLiteral("预览");
}

QString RecordViewModel::previewDate() const
{
    return DateKeys::formatDate(m_date);
}

QStringList RecordViewModel::previewTagNames() const
{
    QStringList names;
    // Walking the rows instead of the selection gives the picker's order: b, a picked from rows a,
    // b, c yields a, b. A selected id without a row gives no name.
    for (const TagRow &tag : m_tags) {
        if (m_tagIds.contains(tag.id))
            names.append(tag.name);
    }
    return names;
}

QString RecordViewModel::tagsLabel()
{
    return QStringLiteral("关联标签");
}

QString RecordViewModel::saveLabel()
{
    return QStringLiteral("保存");
}
