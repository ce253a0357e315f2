#include "ImportExportScan.h"

#include "ImportDays.h"
#include "MoodEntry.h"
#include "PresetTags.h"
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

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Scanner
{
public:
    explicit Scanner(QByteArrayView text)
        : m_data(text.data())
        , m_end(text.size())
    { }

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
                    const int digit = k < m_end ? hexDigit(m_data[k]) : -1;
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
    qsizetype m_at = 0;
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

class ExportReader
{
public:
    std::optional<ImportFile> read(QByteArrayView text)
    {
        if (!simdjson::validate_utf8(text.data(), size_t(text.size())))
            return std::nullopt;
        m_text = text.data();
        // Each entry is a little over 300 bytes of the file.
        m_pending.reserve(size_t(text.size() / 256));
        m_tagIds.reserve(size_t(text.size() / 128));
        Scanner scan(text);
        QByteArrayView raw;
        bool escaped = false;
        if (!scan.take('{') || !scan.member("app") || !scan.text(raw, escaped) || raw != "Velto" ||
            !scan.take(',') || !scan.member("exportedAt") || !scan.text(raw, escaped) ||
            !scan.take(',') || !scan.member("entries") || !scan.take('['))
            return std::nullopt;
        if (!scan.take(']')) {
            do {
                if (!entry(scan))
                    return std::nullopt;
            } while (scan.take(','));
            if (!scan.take(']'))
                return std::nullopt;
        }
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
    QByteArrayView decoded(QByteArrayView raw, bool escaped, QByteArray &scratch)
    {
        bool replaced = false;
        return escaped ? JsonValue::decodeString(raw, scratch, replaced) : raw;
    }

    bool entry(Scanner &scan)
    {
        ++m_entries;
        QByteArrayView raw;
        bool escaped = false;
        if (!scan.take('{') || !scan.member("id") || !scan.text(raw, escaped) || !scan.take(',') ||
            !scan.member("entryDate") || !scan.text(raw, escaped))
            return false;
        const QByteArrayView date = decoded(raw, escaped, m_scratch);
        const qint32 number = dateNumberOf(date);
        const bool validDate =
            number && QDate::isValid(number / 10000, number / 100 % 100, number % 100);
        const QString dateText = validDate ? QString() : textFromUtf8(date);
        int score = 0;
        if (!scan.take(',') || !scan.member("score") || !scan.score(score) || !scan.take(',') ||
            !scan.member("note") || !scan.text(raw, escaped))
            return false;
        Pending pending{number, score, escaped, 0, raw.size(), qsizetype(m_tagIds.size()), 0};
        if (validDate && score >= 1 && score <= 10) {
            if (escaped) {
                const QByteArrayView note = decoded(raw, escaped, m_scratch);
                pending.noteBegin = m_decoded.size();
                pending.noteSize = note.size();
                m_decoded.append(note);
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
                m_tagIds.push_back(raw);
            } while (scan.take(','));
            if (!scan.take(']'))
                return false;
        }
        if (!scan.take(',') || !scan.member("createdAt") || !scan.text(raw, escaped) ||
            !scan.take(',') || !scan.member("updatedAt") || !scan.text(raw, escaped) ||
            !scan.take('}'))
            return false;

        const auto at = [this] { return QStringLiteral("entries 第 %1 项：").arg(m_entries); };
        if (!validDate) {
            m_days.skip(at() + QStringLiteral("日期「%1」无法识别").arg(shown(dateText)));
            m_tagIds.resize(size_t(pending.firstTag));
        } else if (score < 1 || score > 10) {
            m_days.skip(at() + QStringLiteral("分数「%1」不在 1–10 之间").arg(score));
            m_tagIds.resize(size_t(pending.firstTag));
        } else {
            pending.tagCount = qsizetype(m_tagIds.size()) - pending.firstTag;
            m_pending.push_back(std::move(pending));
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
        for (const auto &[id, name] : m_customTags) {
            places.set(id, m_days.placeOfName(name));
            if (!customNames.contains(name))
                customNames.append(name);
        }

        qsizetype noteBytes = 0;
        for (const Pending &pending : m_pending)
            noteBytes += pending.noteSize;
        m_days.reserve(qsizetype(m_pending.size()), noteBytes, qsizetype(m_tagIds.size()));
        std::vector<qint32> tags;
        for (const Pending &pending : m_pending) {
            tags.clear();
            for (qsizetype i = 0; i < pending.tagCount; ++i) {
                const QByteArrayView id = m_tagIds[size_t(pending.firstTag + i)];
                // An id that names no tag is left out, as a sync leaves it out.
                const qint32 place = places.of(id);
                if (place >= 0 && std::find(tags.begin(), tags.end(), place) == tags.end())
                    tags.push_back(place);
            }
            const char *notes = pending.decodedNote ? m_decoded.constData() : m_text;
            const QByteArrayView note(notes + pending.noteBegin, pending.noteSize);
            std::optional<QByteArrayView> written;
            if (!pending.decodedNote)
                written = note;
            else if (pending.writtenBegin >= 0)
                written = QByteArrayView(m_text + pending.writtenBegin, pending.writtenSize);
            m_days.add(pending.date, pending.score, note, tags, written);
        }
        ImportFile file;
        file.format = ImportFormat::AureloExport;
        m_days.finish(file);
        if (file.ok())
            file.listedTagNames = customNames;
        return file;
    }

    ImportDays m_days;
    int m_entries = 0;
    std::vector<Pending> m_pending;
    // The tag ids of the entries taken, one after another, as written.
    std::vector<QByteArrayView> m_tagIds;
    std::vector<std::pair<QByteArray, QString>> m_customTags;
    QByteArray m_scratch;
    const char *m_text = nullptr;
    QByteArray m_decoded;
};

} // namespace

namespace ImportExportScan {

std::optional<ImportFile> read(QByteArrayView text)
{
    return ExportReader().read(text);
}

} // namespace ImportExportScan
