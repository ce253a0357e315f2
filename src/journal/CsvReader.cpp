#include "CsvReader.h"

CsvReader::Parsed CsvReader::parse(QStringView text, bool keepLineBreaks)
{
    Parsed parsed;
    Record record;
    QString field;
    int line = 1;
    record.line = 1;
    bool fieldStarted = false;
    // Whether the record has anything at all: a blank line is no record.
    bool recordHasText = false;

    const auto endRecord = [&] {
        if (recordHasText || !record.fields.isEmpty()) {
            record.fields.append(field);
            parsed.records.append(std::move(record));
        }
        record = Record{};
        field.clear();
        fieldStarted = false;
        recordHasText = false;
    };

    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text[i];
        if (c == u'"' && !fieldStarted) {
            const int quoteLine = line;
            fieldStarted = true;
            recordHasText = true;
            ++i;
            bool closed = false;
            while (i < size) {
                const QChar q = text[i];
                if (q == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (q == u'\n')
                    ++line;
                // A line break inside a field is kept as the program writes one: LF.
                if (keepLineBreaks || q != u'\r' || i + 1 >= size || text[i + 1] != u'\n')
                    field.append(q);
                ++i;
            }
            if (!closed) {
                parsed.records.clear();
                parsed.error = QStringLiteral("第 %1 行：引号没有闭合").arg(quoteLine);
                return parsed;
            }
            continue;
        }
        if (c == u',') {
            record.fields.append(field);
            field.clear();
            fieldStarted = false;
            recordHasText = true;
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // CRLF, LF or a lone CR each end one line.
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            ++i;
            endRecord();
            ++line;
            record.line = line;
            continue;
        }
        // The rest of an unquoted field at once: a quote inside it is a plain character.
        qsizetype end = i + 1;
        while (end < size && text[end] != u',' && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        field.append(text.sliced(i, end - i));
        fieldStarted = true;
        recordHasText = true;
        i = end;
    }
    endRecord();
    return parsed;
}
