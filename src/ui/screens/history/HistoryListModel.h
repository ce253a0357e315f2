#pragma once

#include "journal/MoodEntry.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

#include <vector>

class Clock;
class MoodStore;

// The history list: one row per journal entry, latest day first, following every change of the
// mood store. Rows hold shared copies of the entries and read their texts only when a view asks,
// so a journal of years costs a copy of its entries and the rows on view their notes.
class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HistoryViewModel")

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        EntryDateRole,
        DateLineRole, // 6月3日 · 周二; 2024年6月3日 · 周一 in another year than today's
        MonthRole, // 2025年6月: the list's sections, each headed by its month
        LabelRole,
        NoteRole,
        ScoreRole,
        ScoreColorRole, // the main colour of the score's band
        // The whole row as a screen reader says it: date, score, label and note.
        SpokenRole,
    };

    HistoryListModel(MoodStore &store, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The entry a row shows.
    [[nodiscard]] const MoodEntry &entryAt(int row) const { return m_rows[size_t(row)]; }

    // Re-reads the store. One saved or deleted day changes one row; anything larger resets.
    void reload();

    // The day as a row names it: the year only when it is not `currentYear`.
    [[nodiscard]] static QString dateLine(const QString &entryDate, int currentYear);
    [[nodiscard]] static QString monthHeading(const QString &entryDate);

private:
    MoodStore &m_store;
    const Clock &m_clock;
    std::vector<MoodEntry> m_rows;
};
