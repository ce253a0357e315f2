#pragma once

#include "HistoryListModel.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

#include <vector>

class TagStore;

// The history rows a search leaves: with an empty query every row of the history list, passed
// through change by change; with a query only the days whose note or tag names hold it, compared
// in SearchFolding's form. Each shown row also says where its match is, for the highlight.
//
// The folded notes and tag names of every day are kept in one text, so a keystroke is one scan
// of it. It is made at the first search, follows the history list row by row, and is made again
// after the list resets or the tags change.
class HistorySearchListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HistorySearch")

public:
    enum Role {
        // The note as styled text, escaped, its matches marked; it starts a little before the
        // first match when that lies beyond what one line shows.
        NoteMarkedRole = Qt::UserRole + 100,
        // "标签：" and the day's tag names, escaped, the matches marked; empty unless a tag name
        // matched.
        TagsMarkedRole,
        // Where the first match in the note begins, or -1; its length in UTF-16 units.
        MatchStartRole,
        MatchLengthRole,
    };

    HistorySearchListModel(HistoryListModel &source, TagStore &tags, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Leading and trailing spaces do not count; a query of spaces alone shows every day.
    void setQuery(const QString &query);
    [[nodiscard]] bool isFiltering() const { return !m_needle.isEmpty(); }
    // The entry behind a shown row.
    [[nodiscard]] const MoodEntry &entryAt(int row) const;

Q_SIGNALS:
    // The shown days may be others: after a new query, or a change of the journal or the tags
    // while filtering.
    void matchesChanged();

private:
    struct Index
    {
        struct Name
        {
            QByteArray id;
            QString folded;
        };
        std::vector<Name> names;
        QString text;
        // Per source row: where its note begins and where its tag names begin in `text`.
        std::vector<qsizetype> noteAt;
        std::vector<qsizetype> tagsAt;
        bool built = false;
    };

    [[nodiscard]] int sourceRow(int row) const;
    void buildIndex();
    // Folds `count` rows from `first` on into `out`, noting where each begins.
    void appendRows(QString &out, qsizetype base, int first, int count,
                    std::vector<qsizetype> &noteAt, std::vector<qsizetype> &tagsAt) const;
    // The rows from `first` on: `removed` of them went, `inserted` of the source's came.
    void splice(int first, int removed, int inserted);
    void finishReset();
    [[nodiscard]] std::vector<int> findMatches();
    // After the source or the tags changed under a filter.
    void refilter();
    void forgetIndex();

    [[nodiscard]] QString noteMarked(const MoodEntry &entry) const;
    [[nodiscard]] QString tagsMarked(const MoodEntry &entry) const;
    [[nodiscard]] QString markAll(QStringView text, qsizetype from) const;
    [[nodiscard]] QList<QString> tagNames(const MoodEntry &entry) const;

    HistoryListModel &m_source;
    TagStore &m_tags;
    QString m_needle;
    std::vector<int> m_matches;
    Index m_index;
    bool m_resetting = false;
};
