/*
 * Sits between the history list and the view. Without a needle, rows and change signals pass
 * straight through; with one, m_matches maps each shown row to a source row, in ascending order.
 * The search runs over one folded string holding every note and its tag names, built at the first
 * search and patched by splice as rows change. The source announces changes in pairs of signals,
 * and m_resetting tells the second slot that the first opened a reset.
 */
#include "HistorySearchListModel.h"

#include "SearchFolding.h"
#include "journal/TagStore.h"
#include "ui/app/Theme.h"
#include "ui/components/LongRun.h"

#include <QStringMatcher>

#include <algorithm>

namespace {

// A note's one shown line holds some twenty characters: a match further in is shown from a
// few characters before it, and nothing past what the line could show is marked up.
constexpr qsizetype kLeadKept = 12;
// Smaller than kLeadKept, so a shortened note never starts before its text: a match at 13 is shown
// from 7, one at 12 from the note's beginning.
constexpr qsizetype kBeforeMatch = 6;
constexpr qsizetype kMarkedLength = 240;
// Cannot be typed in the field: it keeps a match inside one note or one tag name.
constexpr char16_t kBreak = u'\x01';

QString escaped(QStringView text)
{
    // The result goes into rich text, so the note's own markup characters must be escaped.
    // Escaping changes lengths, so positions have to be taken before it.
    QString plain = text.toString();
    plain.replace(u'\n', u' ');
    return plain.toHtmlEscaped();
}

QString folded(const QString &query)
{
    QString needle = SearchFolding::fold(query.trimmed());
    // Also drops a pasted kBreak, which could otherwise let the needle match across the border of
    // two texts.
    needle.removeIf([](QChar c) { return c.unicode() < 0x20; });
    return needle;
}

} // namespace

HistorySearchListModel::HistorySearchListModel(HistoryListModel &source, TagStore &tags,
                                               QObject *parent)
    : QAbstractListModel(parent)
    , m_source(source)
    , m_tags(tags)
{
    // Unfiltered, each change of the history list is passed on as it is; filtered, any change
    // may show other days, and the rows are made again.
    const auto aboutToChange = [this] {
        // The slot that ends the change goes by this flag, so each begin call meets its matching
        // end call.
        m_resetting = true;
        beginResetModel();
    };
    connect(&source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, aboutToChange](const QModelIndex &, int first, int last) {
                if (isFiltering())
                    aboutToChange();
                else
                    beginInsertRows({}, first, last);
            });
    connect(&source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // The source already holds the new rows here, which splice needs because it reads
                // their text from there. It must precede finishReset, which searches the patched
                // index.
                splice(first, 0, last - first + 1);
                if (m_resetting)
                    finishReset();
                else
                    endInsertRows();
            });
    connect(&source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, aboutToChange](const QModelIndex &, int first, int last) {
                if (isFiltering())
                    aboutToChange();
                else
                    beginRemoveRows({}, first, last);
            });
    connect(&source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                splice(first, last - first + 1, 0);
                if (m_resetting)
                    finishReset();
                else
                    endRemoveRows();
            });
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, aboutToChange);
    connect(&source, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset no stored position can be relied on, so the index is dropped and the next
        // search builds it anew.
        forgetIndex();
        finishReset();
    });
    connect(&source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                const int count = bottomRight.row() - topLeft.row() + 1;
                splice(topLeft.row(), count, count);
                // An edited note may start or stop matching, so the filter has to run again.
                if (isFiltering())
                    refilter();
                else
                    Q_EMIT dataChanged(index(topLeft.row()), index(bottomRight.row()), roles);
            });
    connect(&tags, &TagStore::changed, this, [this] {
        // Tag names are part of the indexed text, so a renamed tag makes all of it stale.
        forgetIndex();
        if (isFiltering())
            refilter();
    });
}

int HistorySearchListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return isFiltering() ? int(m_matches.size()) : m_source.rowCount();
}

int HistorySearchListModel::sourceRow(int row) const
{
    // With matches 0, 4 and 9, shown row 1 is source row 4.
    return isFiltering() ? m_matches[size_t(row)] : row;
}

const MoodEntry &HistorySearchListModel::entryAt(int row) const
{
    return m_source.entryAt(sourceRow(row));
}

QVariant HistorySearchListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case NoteMarkedRole: return noteMarked(entryAt(index.row()));
    case TagsMarkedRole: return tagsMarked(entryAt(index.row()));
    case MatchStartRole:
    case MatchLengthRole: {
        // The position counts in the entry's whole note, not in the shortened text of noteMarked.
        // A day found only through a tag gives -1 and length 0.
        const qsizetype at =
            m_needle.isEmpty() ? -1
                               : SearchFolding::fold(entryAt(index.row()).note()).indexOf(m_needle);
        if (role == MatchStartRole)
            return int(at);
        return at < 0 ? 0 : int(m_needle.size());
    }
    default: return m_source.data(m_source.index(sourceRow(index.row())), role);
    }
}

QHash<int, QByteArray> HistorySearchListModel::roleNames() const
{
    QHash<int, QByteArray> names = m_source.roleNames();
    names.insert({
        {NoteMarkedRole, "noteMarked"},
        {TagsMarkedRole, "tagsMarked"},
        {MatchStartRole, "matchStart"},
        {MatchLengthRole, "matchLength"},
    });
    return names;
}

void HistorySearchListModel::setQuery(const QString &query)
{
    QString needle = folded(query);
    // Compares folded needles, so added spaces at the ends cost no new search.
    if (needle == m_needle)
        return;
    if (needle.isEmpty()) {
        beginResetModel();
        m_needle.clear();
        m_matches.clear();
        endResetModel();
        Q_EMIT matchesChanged();
        return;
    }
    const bool wasFiltering = isFiltering();
    // findMatches reads m_needle, so the new needle goes in first; the old one waits in the local
    // variable.
    std::swap(m_needle, needle);
    std::vector<int> matches = findMatches();
    // wasFiltering is needed: unfiltered, m_matches is empty, and a query that finds nothing would
    // look like no change while the view still shows every day.
    if (wasFiltering && matches == m_matches) {
        // The same days: only their marks move.
        if (!m_matches.empty())
            Q_EMIT dataChanged(index(0), index(int(m_matches.size()) - 1),
                               {NoteMarkedRole, TagsMarkedRole, MatchStartRole, MatchLengthRole});
    } else {
        // Back to the old needle while the view lets go of the old rows.
        std::swap(m_needle, needle);
        beginResetModel();
        m_needle = std::move(needle);
        m_matches = std::move(matches);
        endResetModel();
    }
    Q_EMIT matchesChanged();
}

// Runs the same needle again after content changed. Equal matches still send dataChanged for all
// roles, because the entries behind them may be new, and matchesChanged goes out either way so
// that the mean can be recomputed.
void HistorySearchListModel::refilter()
{
    std::vector<int> matches = findMatches();
    if (matches == m_matches) {
        if (!m_matches.empty())
            Q_EMIT dataChanged(index(0), index(int(m_matches.size()) - 1));
    } else {
        beginResetModel();
        m_matches = std::move(matches);
        endResetModel();
    }
    Q_EMIT matchesChanged();
}

void HistorySearchListModel::forgetIndex()
{
    m_index = {};
}

void HistorySearchListModel::finishReset()
{
    // The matches must be ready before endResetModel, since views read the rows again as soon as
    // it is called.
    m_matches = findMatches();
    m_resetting = false;
    endResetModel();
    Q_EMIT matchesChanged();
}

// Writes each row as its folded note, then a break and a folded name per known tag, then a closing
// break. Note "ab" with tag "x" takes five characters: the note starts at 0, the tags at 2 and the
// next row at 5. base is where out will lie in the whole text, so the recorded positions need no
// later correction.
void HistorySearchListModel::appendRows(QString &out, qsizetype base, int first, int count,
                                        std::vector<qsizetype> &noteAt,
                                        std::vector<qsizetype> &tagsAt) const
{
    const std::vector<Index::Name> &names = m_index.names;
    for (int row = first; row < first + count; ++row) {
        const MoodEntry &entry = m_source.entryAt(row);
        noteAt.push_back(base + out.size());
        SearchFolding::appendFolded(out, entry.note());
        tagsAt.push_back(base + out.size());
        entry.forEachTagId([&](QByteArrayView id) {
            const auto name = std::find_if(names.cbegin(), names.cend(),
                                           [id](const Index::Name &name) { return name.id == id; });
            if (name != names.cend())
                out += kBreak + name->folded;
        });
        out += kBreak;
    }
}

void HistorySearchListModel::buildIndex()
{
    Index index;
    for (const Tag &tag : m_tags.allTags())
        index.names.push_back({tag.id.toUtf8(), SearchFolding::fold(tag.name)});
    // The names must be in m_index before appendRows runs, as it looks them up there.
    m_index = std::move(index);
    const int rows = m_source.rowCount();
    m_index.noteAt.reserve(size_t(rows));
    m_index.tagsAt.reserve(size_t(rows));
    appendRows(m_index.text, 0, 0, rows, m_index.noteAt, m_index.tagsAt);
    m_index.built = true;
}

void HistorySearchListModel::splice(int first, int removed, int inserted)
{
    // An index not yet built needs no patch: building it reads the source as it is then.
    if (!m_index.built)
        return;
    std::vector<qsizetype> &noteAt = m_index.noteAt;
    std::vector<qsizetype> &tagsAt = m_index.tagsAt;
    // A row past the last one starts at the end of the text, so appending and removing at the end
    // need no special case.
    const auto startOf = [&](size_t row) {
        return row < noteAt.size() ? noteAt[row] : m_index.text.size();
    };
    const qsizetype from = startOf(size_t(first));
    const qsizetype to = startOf(size_t(first + removed));
    QString piece;
    std::vector<qsizetype> notes;
    std::vector<qsizetype> tags;
    appendRows(piece, from, first, inserted, notes, tags);
    m_index.text.replace(from, to - from, piece);

    noteAt.erase(noteAt.begin() + first, noteAt.begin() + first + removed);
    tagsAt.erase(tagsAt.begin() + first, tagsAt.begin() + first + removed);
    noteAt.insert(noteAt.begin() + first, notes.cbegin(), notes.cend());
    tagsAt.insert(tagsAt.begin() + first, tags.cbegin(), tags.cend());
    // Rows starting at 0, 5 and 9: replacing row 1 with six characters swaps out four, so shift is
    // 2 and row 2 now starts at 11. The inserted rows already have their final positions and are
    // left out of the loop.
    const qsizetype shift = piece.size() - (to - from);
    for (size_t row = size_t(first + inserted); row < noteAt.size(); ++row) {
        noteAt[row] += shift;
        tagsAt[row] += shift;
    }
}

std::vector<int> HistorySearchListModel::findMatches()
{
    if (m_needle.isEmpty())
        return {};
    if (!m_index.built)
        buildIndex();
    std::vector<int> matches;
    const QStringMatcher matcher(m_needle);
    const std::vector<qsizetype> &noteAt = m_index.noteAt;
    qsizetype at = matcher.indexIn(m_index.text, 0);
    while (at >= 0) {
        // Finds the first row that starts after the hit; the one before it owns the hit. With
        // starts 0, 5 and 9, a hit at 6 belongs to row 1.
        const auto next = std::upper_bound(noteAt.cbegin(), noteAt.cend(), at);
        matches.push_back(int(next - noteAt.cbegin()) - 1);
        if (next == noteAt.cend())
            break;
        // Going on from the next row's start lists a day once, however often it matches, and keeps
        // the matches ascending.
        at = matcher.indexIn(m_index.text, *next);
    }
    return matches;
}

QString HistorySearchListModel::markAll(QStringView text, qsizetype from) const
{
    // Positions found in the folded text are used to cut the original, so this relies on folding
    // to keep every character at its place.
    const QString folded = SearchFolding::fold(text);
    const qsizetype end = std::min(text.size(), from + kMarkedLength);
    const QString open = u"<b><font color=\"" + ThemeColors{}.brand.name() + u"\">";
    QString out;
    qsizetype at = from;
    qsizetype hit = m_needle.isEmpty() ? -1 : folded.indexOf(m_needle, at);
    // A match reaching past the cut is left unmarked, which also keeps `at` from passing `end`
    // below. In "abcabc" the needle "bc" gives "a", a marked "bc", "a" and another marked "bc".
    while (hit >= 0 && hit + m_needle.size() <= end) {
        out += escaped(text.sliced(at, hit - at)) + open +
               escaped(text.sliced(hit, m_needle.size())) + u"</font></b>";
        at = hit + m_needle.size();
        hit = folded.indexOf(m_needle, at);
    }
    out += escaped(text.sliced(at, end - at));
    if (end < text.size())
        out += u'…';
    return out;
}

QString HistorySearchListModel::noteMarked(const MoodEntry &entry) const
{
    // The match is looked for in the text as shown, because the cut below is made in that text.
    const QString note = LongRun::shown(entry.note());
    const qsizetype first = m_needle.isEmpty() ? -1 : SearchFolding::fold(note).indexOf(m_needle);
    qsizetype from = first > kLeadKept ? first - kBeforeMatch : 0;
    // Steps back one unit when the cut would split a surrogate pair, which would leave a broken
    // character at the front.
    if (from > 0 && note.at(from).isLowSurrogate())
        --from;
    return (from > 0 ? QStringLiteral("…") : QString()) + markAll(note, from);
}

QList<QString> HistorySearchListModel::tagNames(const MoodEntry &entry) const
{
    QList<QString> names;
    for (const QString &id : entry.tagIds()) {
        // An id the tag store does not know is left out, as it is in the index.
        if (const std::optional<Tag> tag = m_tags.byId(id))
            names.append(tag->name);
    }
    return names;
}

QString HistorySearchListModel::tagsMarked(const MoodEntry &entry) const
{
    if (m_needle.isEmpty())
        return {};
    const QList<QString> names = tagNames(entry);
    // Each name is tested alone, so a match cannot run from one tag into the next. One matching
    // name is enough to list them all, the others unmarked.
    const bool matched = std::any_of(names.cbegin(), names.cend(), [this](const QString &name) {
        return SearchFolding::fold(name).contains(m_needle);
    });
    if (!matched)
        return {};
    QStringList marked;
    for (const QString &name : names)
        marked.append(markAll(name, 0));
    return u"标签：" + marked.join(u" · ");
}
