#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// Comma-separated values as RFC 4180 writes them, read over the file's UTF-8 bytes: fields in
// double quotes may hold separators, line breaks and doubled quotes; records end in CRLF, LF or
// CR. The separator is a comma, a semicolon or a tab, whichever the header line holds most of.
//
// Lenient as most readers are: a quote inside an unquoted field is a character like any other,
// and a quote inside a quoted field that neither doubles nor ends it (one followed by anything
// but the separator or the end of the line) is kept as written; such a record is marked, so the
// import can name it. Lines without any field are left out.
namespace CsvReader {

struct Record
{
    int line = 0; // the file's line where the record starts, from 1
    qsizetype first = 0; // its first field in Table::fields
    qsizetype count = 0;
    bool lenient = false; // a stray quote was read as written
};

// Each field is a view into the text read, or into the table's own buffer where unquoting
// changed it; the table keeps that buffer, so it must outlive nothing but itself.
struct Table
{
    std::vector<Record> records;
    std::vector<QByteArrayView> fields;
    char separator = ',';
    QString error; // a quote left open, naming its line

    // Empty for a column the record does not reach.
    [[nodiscard]] QByteArrayView field(const Record &record, int column) const
    {
        return column >= 0 && column < record.count ? fields[size_t(record.first + column)]
                                                    : QByteArrayView();
    }

    std::unique_ptr<char[]> buffer;
    qsizetype buffered = 0;
};

// The separator the first line uses most, outside quotes; a comma when it holds none.
[[nodiscard]] char separatorOf(QByteArrayView text);

// Line breaks inside quotes become LF, unless `keepLineBreaks` (a file of this program, which
// writes a note's own line breaks as they are).
[[nodiscard]] Table parse(QByteArrayView text, bool keepLineBreaks = false);

} // namespace CsvReader
