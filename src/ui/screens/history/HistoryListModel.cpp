/*
 * Mirrors the mood store as a flat list. Each change of the store makes reload take a fresh copy,
 * compare it with m_rows from both ends and announce the difference as an insertion, a removal,
 * one changed row or a reset. data() formats its texts on demand from m_rows and not from the
 * store, so views see the rows they were last told of.
 */
#include "HistoryListModel.h"

#include "base/Clock.h"
#include "journal/DateKeys.h"
#include "journal/MoodStore.h"
#include "journal/MoodTexts.h"
#include "ui/components/LongRun.h"

#include <limits>

namespace {

// The store's entries, latest day first, as all() orders them. The journal's date index already
// holds that order, so a journal whose every key is its entry's own date is copied without
// sorting; any other journal takes the store's sort.
std::vector<MoodEntry> latestFirst(const MoodStore &store)
{
    const MoodJournal &journal = store.entries();
    std::vector<MoodEntry> rows;
    rows.reserve(size_t(journal.size()));
    // Strictly falling dates are required: 20250603 then 20250601 passes, while the same date
    // twice fails and takes the store's sort. The starting maximum lets the first entry through.
    bool descending = true;
    qint32 previous = std::numeric_limits<qint32>::max();
    journal.forEachLatestFirst([&](const MoodEntry &entry) {
        descending = descending && entry.dateNumber() < previous;
        previous = entry.dateNumber();
        rows.push_back(entry);
    });
    // The size test catches a walk that visited fewer entries than the journal holds.
    if (descending && qsizetype(rows.size()) == journal.size())
        return rows;
    const QList<MoodEntry> sorted = store.all();
    return {sorted.begin(), sorted.end()};
}

// Whether two rows show the same thing. An entry nobody saved again still shares its text with
// the row's copy, so most pairs are told equal without reading a byte.
bool sameEntry(const MoodEntry &a, const MoodEntry &b)
{
    const QByteArrayView left = a.json();
    const QByteArrayView right = b.json();
    return (left.data() == right.data() && left.size() == right.size()) || left == right;
}

} // namespace

HistoryListModel::HistoryListModel(MoodStore &store, const Clock &clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_clock(clock)
    , m_rows(latestFirst(store))
{
    connect(&m_store, &MoodStore::changed, this, &HistoryListModel::reload);
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent must report none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MoodEntry &entry = m_rows[size_t(index.row())];
    switch (role) {
    case EntryIdRole: return entry.id();
    case EntryDateRole: return entry.entryDate();
    case Qt::DisplayRole:
    case DateLineRole: return dateLine(entry.entryDate(), m_clock.today().year());
    case MonthRole: return monthHeading(entry.entryDate());
    case LabelRole: return MoodTexts::scoreLabel(entry.score());
    case NoteRole: return LongRun::shown(entry.note());
    case ScoreRole: return entry.score();
    case ScoreColorRole: return MoodTexts::scoreColor(entry.score()).main;
    case SpokenRole: {
        QString spoken = dateLine(entry.entryDate(), m_clock.today().year()) +
                         QStringLiteral("，%1 分，").arg(entry.score()) +
                         MoodTexts::scoreLabel(entry.score());
        // The full stop is added only with a note, so a row without one ends at its score label.
        if (!entry.note().isEmpty())
            spoken += u"。" + LongRun::shown(entry.note());
        return spoken;
    }
    default: return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},       {EntryDateRole, "entryDate"}, {DateLineRole, "dateLine"},
        {MonthRole, "month"},
        {LabelRole, "label"},           {NoteRole, "note"},           {ScoreRole, "score"},
        {ScoreColorRole, "scoreColor"}, {SpokenRole, "spoken"},
    };
}

QString HistoryListModel::dateLine(const QString &entryDate, int currentYear)
{
    const QDate date = DateKeys::fromKey(entryDate);
    QString line = DateKeys::formatDate(entryDate) + u" · " + DateKeys::weekday(entryDate);
    // With currentYear 2025, a day in 2024 gets "2024年" in front. A key that is no date gets no
    // year.
    if (date.isValid() && date.year() != currentYear)
        line.prepend(QString::number(date.year()) + u'年');
    return line;
}

QString HistoryListModel::monthHeading(const QString &entryDate)
{
    const QDate date = DateKeys::fromKey(entryDate);
    // Without this an invalid date would be headed "0年0月".
    if (!date.isValid())
        return {};
    return QString::number(date.year()) + u'年' + QString::number(date.month()) + u'月';
}

void HistoryListModel::reload()
{
    std::vector<MoodEntry> rows = latestFirst(m_store);
    const size_t oldCount = m_rows.size();
    const size_t newCount = rows.size();
    // Counts the equal rows at the start of both lists.
    size_t head = 0;
    while (head < oldCount && head < newCount && sameEntry(m_rows[head], rows[head]))
        ++head;
    // Counts equal rows from the end, but only among those head left over, so no row is counted
    // twice. Old days 5,4,3 against new 5,4 give head 2 and tail 0, hence the removal of row 2.
    size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           sameEntry(m_rows[oldCount - 1 - tail], rows[newCount - 1 - tail]))
        ++tail;
    // The rows between the unchanged head and tail: what the change touched.
    const int first = int(head);
    // An empty range shows as last < first. Old days 5,3 against new 5,4,3 give head 1 and tail 1,
    // so first is 1, oldLast 0 and newLast 1: one row inserted at 1.
    const int oldLast = int(oldCount - tail) - 1;
    const int newLast = int(newCount - tail) - 1;

    if (oldLast < first && newLast < first) {
        // Nothing visible changed, but taking the new copies keeps their text shared with the
        // store, so the next comparison stays cheap.
        m_rows = std::move(rows);
    } else if (oldLast < first) {
        // m_rows must change between begin and end: views may ask for the old count before and the
        // new one after.
        beginInsertRows({}, first, newLast);
        m_rows = std::move(rows);
        endInsertRows();
    } else if (newLast < first) {
        beginRemoveRows({}, first, oldLast);
        m_rows = std::move(rows);
        endRemoveRows();
    } else if (oldLast == newLast && first == oldLast &&
               m_rows[head].dateNumber() == rows[head].dateNumber()) {
        // One day saved again: its row stays where it is, with new content.
        m_rows = std::move(rows);
        Q_EMIT dataChanged(index(first), index(first));
    } else {
        // Reached when changes lie apart or a row's date differs: days 5,4,3 becoming 6,4,2 share
        // neither end, so all three rows are in the range.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
}
