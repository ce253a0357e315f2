/*
 * Splits CSV bytes into records and fields in one pass, after a look at the first line to choose
 * the separator. Fields are mostly views into the input, so the text must stay alive while the
 * table is read; those that unquoting alters are copied to the table's buffer. Working on bytes is
 * sound for UTF-8, because separators, quotes and line breaks are ASCII and do not occur inside a
 * longer character.
 */
#include "CsvReader.h"

#include <algorithm>
#include <array>
#include <cstring>

char CsvReader::separatorOf(QByteArrayView text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote flips this twice and so leaves the state as it was.
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n' || c == '\r')
                break;
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    // A tie with the comma goes to the comma, a tie between semicolon and tab to the semicolon:
    // two of each and one comma give ';'.
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

CsvReader::Table CsvReader::parse(QByteArrayView text, bool keepLineBreaks)
{
    Table table;
    const char separator = separatorOf(text);
    table.separator = separator;
    const char *data = text.data();
    const qsizetype size = text.size();
    // Room for a record a line and the header's count of fields each, made once: counting the
    // lines costs less than growing the lists, and far less than room for the worst case.
    const qsizetype lines = qsizetype(std::count(text.begin(), text.end(), '\n')) + 1;
    // An estimate used for reserving alone: "a;b;c" gives 3, and a text without LF counts as 1.
    // Records with more fields still fit, as the vectors grow.
    qsizetype headerFields = 1;
    for (const char c : text.first(std::max<qsizetype>(0, text.indexOf('\n'))))
        headerFields += c == separator;
    table.records.reserve(size_t(lines));
    table.fields.reserve(size_t(lines * headerFields));

    const auto isEnd = [&](qsizetype at) {
        return at >= size || data[at] == separator || data[at] == '\n' || data[at] == '\r';
    };
    // One look-up a byte finds where a field, or the quoted part of one, may end.
    std::array<bool, 256> endsPlain{};
    // The separator is left out here, since inside quotes it is ordinary text.
    std::array<bool, 256> endsQuoted{};
    for (const char c : {separator, '\n', '\r', '"'})
        endsPlain[uchar(c)] = true;
    for (const char c : {'\n', '\r', '"'})
        endsQuoted[uchar(c)] = true;
    // An unquoted copy of a quoted field; the buffer is as large as the text, so it never moves.
    const auto unquoted = [&](qsizetype from, qsizetype to) {
        // A copy is at most as long as its source and sources do not overlap, so the text's size
        // is enough for all of them. Moving the table leaves the heap block in place, and the
        // views with it.
        if (!table.buffer)
            table.buffer = std::make_unique_for_overwrite<char[]>(size_t(size));
        char *out = table.buffer.get() + table.buffered;
        char *at = out;
        for (qsizetype k = from; k < to; ++k) {
            const char c = data[k];
            if (c == '"' && k + 1 < to && data[k + 1] == '"')
                ++k;
            else if (c == '\r' && !keepLineBreaks && k + 1 < to && data[k + 1] == '\n')
                continue;
            *at++ = data[k];
        }
        table.buffered += at - out;
        return QByteArrayView(out, at - out);
    };

    int line = 1;
    qsizetype i = 0;
    while (i < size) {
        // A blank line makes no record but still counts, so later records keep their true line
        // numbers.
        if (data[i] == '\n' || data[i] == '\r') {
            i += data[i] == '\r' && i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
            ++line;
            continue;
        }
        Record record{line, qsizetype(table.fields.size()), 0, false};
        for (;;) {
            if (i < size && data[i] == '"') {
                // Remembered because `line` moves on with breaks inside the quotes, while the
                // error has to name where the quote was opened.
                const int quoteLine = line;
                const qsizetype from = i + 1;
                qsizetype at = from;
                // Stays false while the content can be used as it stands, which spares the copy.
                bool changed = false;
                bool closed = false;
                qsizetype after = at;
                for (; at < size; ++at) {
                    while (at < size && !endsQuoted[uchar(data[at])])
                        ++at;
                    if (at == size)
                        break;
                    const char c = data[at];
                    if (c == '\n') {
                        ++line;
                    } else if (c == '\r') {
                        changed =
                            changed || (!keepLineBreaks && at + 1 < size && data[at + 1] == '\n');
                    } else if (c == '"') {
                        if (at + 1 < size && data[at + 1] == '"') {
                            changed = true;
                            ++at;
                            continue;
                        }
                        // Spaces between the closing quote and the separator are dropped: "a" ,b
                        // still gives the field a.
                        after = at + 1;
                        while (after < size && data[after] == ' ' && separator != ' ')
                            ++after;
                        if (isEnd(after)) {
                            closed = true;
                            break;
                        }
                        // The quote is content and the scan goes on: "a"b",c gives the field a"b
                        // and marks the record.
                        record.lenient = true;
                    }
                }
                if (!closed) {
                    // A fresh table, so that no records read so far are returned along with the
                    // error.
                    Table refused;
                    refused.separator = separator;
                    refused.error = QStringLiteral("第 %1 行：引号没有闭合").arg(quoteLine);
                    return refused;
                }
                table.fields.push_back(changed ? unquoted(from, at)
                                               : QByteArrayView(data + from, at - from));
                i = after;
            } else {
                // A field that does not start with a quote: the scan steps over quotes further in,
                // so ab"c is kept whole and the record marked.
                qsizetype end = i;
                for (;;) {
                    while (end < size && !endsPlain[uchar(data[end])])
                        ++end;
                    if (end == size || data[end] != '"')
                        break;
                    record.lenient = true;
                    ++end;
                }
                table.fields.push_back(QByteArrayView(data + i, end - i));
                i = end;
            }
            ++record.count;
            // After a separator another field always follows, even at the end of the text: "a,"
            // gives a and an empty field.
            if (i < size && data[i] == separator) {
                ++i;
                continue;
            }
            if (i < size) {
                // CRLF is one break and is passed in one step; otherwise its LF would be counted
                // as a further line.
                i += data[i] == '\r' && i + 1 < size && data[i + 1] == '\n' ? 2 : 1;
                ++line;
            }
            break;
        }
        table.records.push_back(record);
    }
    return table;
}
