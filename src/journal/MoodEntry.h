#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

// One day's record; at most one per local calendar day. Fields, in stored order: id, entryDate
// (a date key), score (1..10), note, tagIds (in picking order), createdAt and updatedAt (ISO 8601
// UTC with milliseconds).
//
// An entry is held as its stored JSON text and reads its texts from it on demand: a journal has
// tens of thousands of entries, most of which are only counted or written back, so none pays
// for texts nobody shows. Copies share the text.
class MoodEntry
{
public:
    MoodEntry() = default;
    MoodEntry(const QString &id, const QString &entryDate, int score, const QString &note,
              const QStringList &tagIds, const QString &createdAt, const QString &updatedAt);

    [[nodiscard]] QString id() const;
    [[nodiscard]] QString entryDate() const;
    [[nodiscard]] int score() const { return m_layout.score; }
    [[nodiscard]] QString note() const;
    [[nodiscard]] QStringList tagIds() const;
    [[nodiscard]] QString createdAt() const;
    [[nodiscard]] QString updatedAt() const;

    // The entry date as the number yyyymmdd, which orders like the key; 0 when it is not a key.
    [[nodiscard]] qint32 dateNumber() const { return m_layout.date; }
    // Each tag id as UTF-8, without building a list.
    template <typename Visit> void forEachTagId(Visit &&visit) const;

    // Appends the note as the quoted, escaped JSON text that json() holds, without decoding it:
    // a sync writes every note of the journal out again.
    void appendQuotedNote(QByteArray &out) const;
    // Appends updatedAt as a quoted JSON text when it is a timestamp of the stored form (see
    // isUtcTimestamp); appends nothing and yields false for any other value.
    bool appendQuotedUpdatedAt(QByteArray &out) const;

    // The entry's compact stored JSON object.
    [[nodiscard]] QByteArrayView json() const
    {
        return QByteArrayView(m_text.constData() + m_begin, m_size);
    }

    bool operator==(const MoodEntry &other) const;

    // Builds entries while reading a stored journal (see MoodStateCodec).
    class Builder;
    // The values of an entry as read from stored text, as UTF-8.
    struct Parts
    {
        QByteArrayView id;
        QByteArrayView entryDate;
        int score = 0;
        QByteArrayView note;
        std::span<const QByteArrayView> tagIds;
        QByteArrayView createdAt;
        QByteArrayView updatedAt;
        // The note is already escaped as the journal writes it, without its quotes.
        bool noteIsJson = false;
        // The id, date and times are of the forms this program makes, which need no escape.
        bool ownForms = false;
    };
    // The entry of `parts`, written anew into `scratch` and copied out.
    static MoodEntry fromParts(const Parts &parts, QByteArray &scratch);
    // Where the values sit in an entry's compact text (each text at its opening quote; the id
    // always at 6), with the two values the statistics read most.
    struct Layout
    {
        quint32 entryDateAt = 0;
        quint32 noteAt = 0;
        quint32 tagsAt = 0;
        quint32 createdAt = 0;
        quint32 updatedAt = 0;
        int score = 0;
        qint32 date = 0;
    };
    // The entry whose compact text is the `size` bytes of `text` from `begin`; it shares `text`.
    static MoodEntry shareText(const QByteArray &text, qsizetype begin, qsizetype size,
                               const Layout &layout);
    // Appends the compact text of `parts` to `out`, for entries that will share one text; the
    // layout counts from where the entry starts.
    static Layout appendText(QByteArray &out, const Parts &parts);
    // The same for a writer that makes room once: the most bytes writeText can take for
    // `parts`, and the text written at `out`, which has that room; returns the end.
    [[nodiscard]] static qsizetype maxTextSize(const Parts &parts);
    static char *writeText(char *out, const Parts &parts, Layout &layout);
    // An entry read from a stored object of another shape (unknown members, other types): it
    // keeps that text to write back and answers from the fields it could read.
    static MoodEntry fromOtherShape(QByteArray storedJson, const QString &id,
                                    const QString &entryDate, int score, const QString &note,
                                    const QStringList &tagIds, const QString &createdAt,
                                    const QString &updatedAt);

private:
    struct OtherShape;
    [[nodiscard]] QString textAt(quint32 offset) const;
    void setText(QByteArray text, qsizetype begin, qsizetype size);
    void visitTags(void (*visit)(void *, QByteArrayView), void *context) const;

    // The stored text, shared with others read from the same file: the entry is m_size bytes
    // from m_begin.
    QByteArray m_text;
    quint32 m_begin = 0;
    quint32 m_size = 0;
    Layout m_layout;
    std::shared_ptr<const OtherShape> m_other;
};

// Appends the members of an entry in stored order, recording where each text starts.
class MoodEntry::Builder
{
public:
    explicit Builder(QByteArray &scratch);
    // Appends to what `out` holds instead of starting it afresh.
    struct Appending
    {
    };
    Builder(QByteArray &out, Appending);

    void id(QByteArrayView utf8);
    void entryDate(QByteArrayView utf8);
    void score(int score);
    void note(QByteArrayView utf8);
    void beginTags();
    void tag(QByteArrayView utf8);
    void endTags();
    void createdAt(QByteArrayView utf8);
    void updatedAt(QByteArrayView utf8);
    // Every member of `parts`, in stored order.
    void parts(const Parts &parts);
    // The entry; the scratch buffer can be reused afterwards.
    [[nodiscard]] MoodEntry finish();

private:
    friend class MoodEntry;
    [[nodiscard]] quint32 offset() const { return quint32(m_out.size() - m_base); }

    QByteArray &m_out;
    qsizetype m_base = 0;
    MoodEntry m_entry;
    bool m_firstTag = true;
};

template <typename Visit> void MoodEntry::forEachTagId(Visit &&visit) const
{
    visitTags([](void *context, QByteArrayView tag) { (*static_cast<Visit *>(context))(tag); },
              &visit);
}

// The yyyymmdd number of a "YYYY-MM-DD" key, or 0 when the text does not have that shape.
qint32 dateNumberOf(QByteArrayView key);
qint32 dateNumberOf(QStringView key);
// Whether `text` is a timestamp as the program writes them, "2025-01-01T08:30:00.000Z": a real
// UTC date and time with milliseconds.
bool isUtcTimestamp(QByteArrayView text);
bool isUtcTimestamp(QStringView text);
// The key of a yyyymmdd number.
QString dateKeyOf(qint32 number);
void appendDateKeyOf(QByteArray &out, qint32 number);
