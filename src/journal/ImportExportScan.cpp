#include "ImportExportScan.h"

#include "ImportDays.h"
#include "MoodEntry.h"
#include "PresetTags.h"
#include "base/SideBySide.h"
#include "base/Utf8Text.h"
#include "storage/json/JsonCursor.h"
#include "storage/json/JsonText.h"

#include <QDate>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <simdjson.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

class Scanner
{
public:
    explicit Scanner(QByteArrayView text, qsizetype at = 0)
        : m_data(text.data())
        , m_end(text.size())
        , m_at(at)
    { }

    // The place of the next token.
    [[nodiscard]] qsizetype position()
    {
        skipSpace();
        return m_at;
    }

    [[nodiscard]] bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || m_data[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // `"name":`, the name written without escapes.
    bool member(QByteArrayView name)
    {
        skipSpace();
        const qsizetype size = name.size();
        if (m_end - m_at < size + 2 || m_data[m_at] != '"' || m_data[m_at + size + 1] != '"')
            return false;
        // Names are a few bytes: a call to memcmp for each costs more than the comparison.
        for (qsizetype i = 0; i < size; ++i) {
            if (m_data[m_at + 1 + i] != name[i])
                return false;
        }
        m_at += size + 2;
        return take(':');
    }

    // A text, its content as written into `raw`; `escaped` tells whether it holds an escape.
    // An escaped half of a surrogate pair is not taken.
    bool text(QByteArrayView &raw, bool &escaped)
    {
        if (!take('"'))
            return false;
        const qsizetype begin = m_at;
        qsizetype close = firstSpecial(begin);
        if (close == m_end)
            return false;
        escaped = m_data[close] != '"';
        if (escaped && !walkEscapes(begin, close))
            return false;
        raw = QByteArrayView(m_data + begin, close - begin);
        m_at = close + 1;
        return true;
    }

    // A whole number as the export writes a score: no sign, no leading zero, no fraction.
    bool score(int &value)
    {
        skipSpace();
        const qsizetype first = m_at;
        int number = 0;
        while (m_at < m_end && m_data[m_at] >= '0' && m_data[m_at] <= '9' && m_at - first < 9)
            number = number * 10 + (m_data[m_at++] - '0');
        const qsizetype digits = m_at - first;
        if (digits == 0 || (digits > 1 && m_data[first] == '0'))
            return false;
        if (m_at < m_end && (std::strchr("0123456789.eE", m_data[m_at]) != nullptr))
            return false;
        value = number;
        return true;
    }

private:
    // The place of the first quote, backslash or control character from `at`, or the end: one
    // pass over the text finds both where it ends and whether it holds an escape.
    [[nodiscard]] qsizetype firstSpecial(qsizetype at) const
    {
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 highs = 0x8080808080808080ULL;
        const auto zeros = [](quint64 x) { return (x - ones) & ~x & highs; };
        for (; at + 8 <= m_end; at += 8) {
            quint64 word;
            std::memcpy(&word, m_data + at, 8);
            word = qFromLittleEndian(word);
            // The lowest flag is exact: a borrow only spoils the bytes above it.
            const quint64 found = ((word - ones * 0x20) & ~word & highs) |
                                  zeros(word ^ (ones * '"')) | zeros(word ^ (ones * '\\'));
            if (found)
                return at + std::countr_zero(found) / 8;
        }
        for (; at < m_end; ++at) {
            const auto c = static_cast<unsigned char>(m_data[at]);
            if (c == '"' || c == '\\' || c < 0x20)
                return at;
        }
        return m_end;
    }

    void skipSpace()
    {
        while (m_at < m_end) {
            const char c = m_data[m_at];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return;
            ++m_at;
        }
    }

    // Checks the escapes of the text from `begin`, and moves `close` to its real closing quote.
    bool walkEscapes(qsizetype begin, qsizetype &close)
    {
        qsizetype i = begin;
        while (i < m_end) {
            const auto c = static_cast<unsigned char>(m_data[i]);
            if (c == '"') {
                close = i;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\') {
                ++i;
                continue;
            }
            if (i + 1 >= m_end)
                return false;
            const char kind = m_data[i + 1];
            if (kind == 'u') {
                int unit = 0;
                for (qsizetype k = i + 2; k < i + 6; ++k) {
                    const int digit = k < m_end ? JsonText::hexDigitValue(m_data[k]) : -1;
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + digit;
                }
                if (unit >= 0xd800 && unit <= 0xdfff)
                    return false;
                i += 6;
            } else if (std::strchr("\"\\/bfnrt", kind) != nullptr && kind != '\0') {
                i += 2;
            } else {
                return false;
            }
        }
        return false;
    }

    const char *m_data;
    qsizetype m_end;
    qsizetype m_at;
};

// A value as the general reader shows it in a message: long ones cut short.
QString shown(QString text)
{
    if (text.size() > 24)
        text = text.left(24) + QStringLiteral("…");
    return text;
}

// An entry read, before the file's own tags are known; its note is in the file or, when it holds
// escapes, decoded into the reader's buffer.
struct Pending
{
    qint32 date = 0;
    int score = 0;
    bool decodedNote = false;
    qsizetype noteBegin = 0;
    qsizetype noteSize = 0;
    qsizetype firstTag = 0;
    qsizetype tagCount = 0;
    // Where the note's escaped text sits in the file, when the journal writes it just so.
    qsizetype writtenBegin = -1;
    qsizetype writtenSize = 0;
    int entry = 0; // its number in the stretch, from 1
    // As written in the file; empty when escaped (no id or time of the program's is).
    EntryStamps stamps;
};

// The place of each tag id among the names. A file knows a few dozen ids, used again and again:
// comparing them in turn is quicker than hashing each one.
class PlacesOfIds
{
public:
    // `id` stays alive while this is used.
    void set(QByteArrayView id, qint32 place)
    {
        for (auto &[known, at] : m_ids) {
            if (known == id) {
                at = place;
                if (m_ids.size() > kCompared)
                    m_hashed.insert_or_assign(std::string_view(id.data(), size_t(id.size())),
                                              place);
                return;
            }
        }
        m_ids.emplace_back(id, place);
        if (m_ids.size() > kCompared)
            m_hashed.insert_or_assign(std::string_view(id.data(), size_t(id.size())), place);
        if (m_ids.size() == kCompared + 1) {
            for (const auto &[known, at] : m_ids)
                m_hashed.insert_or_assign(std::string_view(known.data(), size_t(known.size())), at);
        }
    }
    // -1 for an id no tag has.
    [[nodiscard]] qint32 of(QByteArrayView id) const
    {
        if (m_ids.size() > kCompared) {
            const auto found = m_hashed.find(std::string_view(id.data(), size_t(id.size())));
            return found == m_hashed.end() ? -1 : found->second;
        }
        for (const auto &[known, at] : m_ids) {
            // Ids share their first bytes ("p_work", "p_rest"): the last byte tells most apart.
            if (known.size() == id.size() && !id.isEmpty() && known.back() == id.back() &&
                std::memcmp(known.data(), id.data(), size_t(id.size())) == 0)
                return at;
        }
        return -1;
    }

private:
    static constexpr size_t kCompared = 48;
    std::vector<std::pair<QByteArrayView, qint32>> m_ids;
    std::unordered_map<std::string_view, qint32> m_hashed;
};

// The entries of one stretch of the file, read on a thread of its own; stretches begin where
// the export begins an entry.
struct Stretch
{
    qsizetype begin = 0; // an entry's opening brace
    qsizetype end = 0; // the next stretch's begin, or the end of the file
    bool ok = false;
    // The place of the token after the last entry, when the list of entries ends here.
    qsizetype closedAt = -1;
    int entries = 0;
    std::vector<Pending> pending;
    // The tag ids of the entries taken, one after another, as written.
    std::vector<QByteArrayView> tagIds;
    // The notes that held escapes, decoded.
    QByteArray decoded;
    QByteArray scratch;
    // The entries left out, by their number in the stretch, and why.
    std::vector<std::pair<int, QString>> skipped;
};

// How the export begins each entry: white space holds the only line breaks of a valid file (a
// text cannot hold one unescaped), so these bytes are always the start of an entry or a tag.
constexpr QByteArrayView kEntryStart = "\n    {\n      \"id\": \"";
constexpr qsizetype kBraceInStart = 5;
constexpr qsizetype kMostStretches = 8;

class ExportReader
{
public:
    ExportReader(const QByteArray &file, qsizetype stretchBytes)
        : m_stretchBytes(std::max<qsizetype>(1, stretchBytes))
    {
        m_days.setFile(file);
    }

    std::optional<ImportFile> read(QByteArrayView text)
    {
        m_text = text.data();
        Scanner scan(text);
        QByteArrayView raw;
        bool escaped = false;
        if (!scan.take('{') || !scan.member("app") || !scan.text(raw, escaped) || raw != "Velto" ||
            !scan.take(',') || !scan.member("exportedAt") || !scan.text(raw, escaped) ||
            !scan.take(',') || !scan.member("entries") || !scan.take('['))
            return std::nullopt;
        qsizetype after = scan.position();
        if (!isUtf8(text.first(after)))
            return std::nullopt;
        if (!scan.take(']')) {
            if (!readEntries(text, after))
                return std::nullopt;
            scan = Scanner(text, after);
            if (!scan.take(']'))
                return std::nullopt;
        } else {
            after = scan.position();
        }
        if (!isUtf8(text.sliced(after)))
            return std::nullopt;
        if (!scan.take(',') || !scan.member("customTags") || !scan.take('['))
            return std::nullopt;
        if (!scan.take(']')) {
            do {
                if (!tag(scan))
                    return std::nullopt;
            } while (scan.take(','));
            if (!scan.take(']'))
                return std::nullopt;
        }
        if (!scan.take('}') || !scan.atEnd())
            return std::nullopt;
        return finish();
    }

private:
    static bool isUtf8(QByteArrayView text)
    {
        return simdjson::validate_utf8(text.data(), size_t(text.size()));
    }

    // Reads the entries from `at`, an entry's brace, in stretches side by side; `at` becomes the
    // place of the token after the last one.
    bool readEntries(QByteArrayView text, qsizetype &at)
    {
        const qsizetype count =
            std::clamp<qsizetype>((text.size() - at) / m_stretchBytes, 1, kMostStretches);
        m_stretches.resize(1);
        m_stretches.front().begin = at;
        for (qsizetype k = 1; k < count; ++k) {
            const qsizetype from = at + (text.size() - at) * k / count;
            const qsizetype found = text.sliced(from).indexOf(kEntryStart);
            if (found < 0)
                break;
            const qsizetype brace = from + found + kBraceInStart;
            if (brace > m_stretches.back().begin)
                m_stretches.emplace_back().begin = brace;
        }
        for (size_t k = 0; k + 1 < m_stretches.size(); ++k)
            m_stretches[k].end = m_stretches[k + 1].begin;
        m_stretches.back().end = text.size();

        runSideBySide(qsizetype(m_stretches.size()),
                      [this, text](qsizetype k) { readStretch(text, m_stretches[size_t(k)]); });

        // Stretches after the list's end (in the custom tags) are not entries: they are dropped.
        for (size_t k = 0; k < m_stretches.size(); ++k) {
            const Stretch &stretch = m_stretches[k];
            if (!stretch.ok)
                return false;
            if (stretch.closedAt >= 0) {
                m_stretches.resize(k + 1);
                at = stretch.closedAt;
                return true;
            }
        }
        return false;
    }

    // Entries one after another from the stretch's begin until the next stretch's, which must
    // come right after an entry and its comma.
    void readStretch(QByteArrayView text, Stretch &stretch)
    {
        if (!isUtf8(text.sliced(stretch.begin, stretch.end - stretch.begin)))
            return;
        // Each entry is a little over 300 bytes of the file.
        const qsizetype bytes = stretch.end - stretch.begin;
        stretch.pending.reserve(size_t(bytes / 256));
        stretch.tagIds.reserve(size_t(bytes / 128));
        Scanner scan(text, stretch.begin);
        for (;;) {
            if (!entry(scan, stretch))
                return;
            if (!scan.take(',')) {
                stretch.closedAt = scan.position();
                break;
            }
            const qsizetype next = scan.position();
            if (next > stretch.end || (next == stretch.end && next == text.size()))
                return;
            if (next == stretch.end)
                break;
        }
        stretch.ok = stretch.closedAt < 0 || stretch.closedAt < stretch.end;
    }

    static QByteArrayView decoded(QByteArrayView raw, bool escaped, QByteArray &scratch)
    {
        bool replaced = false;
        return escaped ? JsonValue::decodeString(raw, scratch, replaced) : raw;
    }

    bool entry(Scanner &scan, Stretch &stretch) const
    {
        ++stretch.entries;
        QByteArrayView raw;
        bool escaped = false;
        if (!scan.take('{') || !scan.member("id") || !scan.text(raw, escaped))
            return false;
        const QByteArrayView id = escaped ? QByteArrayView() : raw;
        if (!scan.take(',') || !scan.member("entryDate") || !scan.text(raw, escaped))
            return false;
        const QByteArrayView date = decoded(raw, escaped, stretch.scratch);
        const qint32 number = dateNumberOf(date);
        const bool validDate =
            number && QDate::isValid(number / 10000, number / 100 % 100, number % 100);
        const QString dateText = validDate ? QString() : textFromUtf8(date);
        int score = 0;
        if (!scan.take(',') || !scan.member("score") || !scan.score(score) || !scan.take(',') ||
            !scan.member("note") || !scan.text(raw, escaped))
            return false;
        Pending pending{number, score, escaped, 0, raw.size(), qsizetype(stretch.tagIds.size()), 0};
        if (validDate && score >= 1 && score <= 10) {
            if (escaped) {
                const QByteArrayView note = decoded(raw, escaped, stretch.scratch);
                pending.noteBegin = stretch.decoded.size();
                pending.noteSize = note.size();
                stretch.decoded.append(note);
                if (JsonText::isWrittenForm(raw)) {
                    pending.writtenBegin = raw.data() - m_text;
                    pending.writtenSize = raw.size();
                }
            } else {
                pending.noteBegin = raw.data() - m_text;
            }
        }
        if (!scan.take(',') || !scan.member("tagIds") || !scan.take('['))
            return false;
        if (!scan.take(']')) {
            do {
                if (!scan.text(raw, escaped) || escaped)
                    return false;
                stretch.tagIds.push_back(raw);
            } while (scan.take(','));
            if (!scan.take(']'))
                return false;
        }
        if (!scan.take(',') || !scan.member("createdAt") || !scan.text(raw, escaped))
            return false;
        const QByteArrayView created = escaped ? QByteArrayView() : raw;
        if (!scan.take(',') || !scan.member("updatedAt") || !scan.text(raw, escaped) ||
            !scan.take('}'))
            return false;
        pending.stamps = {id, created, escaped ? QByteArrayView() : raw};

        if (!validDate) {
            stretch.skipped.emplace_back(stretch.entries,
                                         QStringLiteral("日期「%1」无法识别").arg(shown(dateText)));
            stretch.tagIds.resize(size_t(pending.firstTag));
        } else if (score < 1 || score > 10) {
            stretch.skipped.emplace_back(stretch.entries,
                                         QStringLiteral("分数「%1」不在 1–10 之间").arg(score));
            stretch.tagIds.resize(size_t(pending.firstTag));
        } else {
            pending.tagCount = qsizetype(stretch.tagIds.size()) - pending.firstTag;
            pending.entry = stretch.entries;
            stretch.pending.push_back(pending);
        }
        return true;
    }

    bool tag(Scanner &scan)
    {
        QByteArrayView id;
        bool idEscaped = false;
        QByteArrayView name;
        bool nameEscaped = false;
        QByteArrayView category;
        bool categoryEscaped = false;
        if (!scan.take('{') || !scan.member("id") || !scan.text(id, idEscaped) || !scan.take(',') ||
            !scan.member("name") || !scan.text(name, nameEscaped) || !scan.take(',') ||
            !scan.member("category") || !scan.text(category, categoryEscaped) || !scan.take('}'))
            return false;
        QByteArray idScratch;
        QByteArray nameScratch;
        const QByteArrayView idText = decoded(id, idEscaped, idScratch);
        const QString nameText = textFromUtf8(decoded(name, nameEscaped, nameScratch));
        if (nameText.isEmpty() || idText.isEmpty())
            return true;
        m_customTags.emplace_back(idText.toByteArray(), nameText);
        return true;
    }

    // A name of each tag id, as a file's entries name their tags: the file's own over a preset's.
    std::optional<ImportFile> finish()
    {
        std::vector<QByteArray> presetIds;
        presetIds.reserve(size_t(PRESET_TAGS.size()));
        PlacesOfIds places;
        for (const Tag &tag : PRESET_TAGS) {
            presetIds.push_back(tag.id.toUtf8());
            places.set(presetIds.back(), m_days.placeOfName(tag.name));
        }
        QStringList customNames;
        QStringList customIds;
        for (const auto &[id, name] : m_customTags) {
            places.set(id, m_days.placeOfName(name));
            if (!customNames.contains(name)) {
                customNames.append(name);
                customIds.append(QString::fromUtf8(id));
            }
        }
        m_days.keepOrderOfCreation();

        qsizetype days = 0;
        qsizetype noteBytes = 0;
        qsizetype tagCount = 0;
        for (const Stretch &stretch : m_stretches) {
            days += qsizetype(stretch.pending.size());
            tagCount += qsizetype(stretch.tagIds.size());
            for (const Pending &pending : stretch.pending)
                noteBytes += pending.noteSize;
        }
        m_days.reserve(days, noteBytes, tagCount);
        std::vector<qint32> tags;
        int entriesBefore = 0;
        for (const Stretch &stretch : m_stretches) {
            for (const auto &[number, reason] : stretch.skipped)
                m_days.skip(QStringLiteral("entries 第 %1 项：").arg(entriesBefore + number) +
                            reason);
            for (const Pending &pending : stretch.pending) {
                tags.clear();
                for (qsizetype i = 0; i < pending.tagCount; ++i) {
                    const QByteArrayView id = stretch.tagIds[size_t(pending.firstTag + i)];
                    // An id that names no tag is left out, as a sync leaves it out.
                    const qint32 place = places.of(id);
                    if (place >= 0 && std::find(tags.begin(), tags.end(), place) == tags.end())
                        tags.push_back(place);
                }
                const char *notes = pending.decodedNote ? stretch.decoded.constData() : m_text;
                const QByteArrayView note(notes + pending.noteBegin, pending.noteSize);
                if (!ImportDays::noteFits(note)) {
                    m_days.skip(QStringLiteral("entries 第 %1 项：").arg(entriesBefore + pending.entry) +
                                ImportDays::noteTooLong());
                    continue;
                }
                std::optional<QByteArrayView> written;
                if (!pending.decodedNote)
                    written = note;
                else if (pending.writtenBegin >= 0)
                    written = QByteArrayView(m_text + pending.writtenBegin, pending.writtenSize);
                m_days.add(pending.date, pending.score, note, tags, written, pending.stamps);
            }
            entriesBefore += stretch.entries;
        }
        ImportFile file;
        file.format = ImportFormat::AureloExport;
        m_days.finish(file);
        if (file.ok()) {
            file.listedTagNames = customNames;
            file.listedTagIds = customIds;
        }
        return file;
    }

    qsizetype m_stretchBytes;
    ImportDays m_days;
    std::vector<Stretch> m_stretches;
    std::vector<std::pair<QByteArray, QString>> m_customTags;
    const char *m_text = nullptr;
};

} // namespace

namespace ImportExportScan {

std::optional<ImportFile> read(const QByteArray &file, qsizetype from, qsizetype stretchBytes)
{
    return ExportReader(file, stretchBytes).read(QByteArrayView(file).sliced(from));
}

} // namespace ImportExportScan
