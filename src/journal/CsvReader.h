#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Comma-separated values as RFC 4180 writes them: fields in double quotes may hold commas, line
// breaks and doubled quotes; records end in CRLF or LF. Lenient where that loses nothing: text
// after a closing quote is kept, lines without any field are left out.
namespace CsvReader {

struct Record
{
    int line = 0; // the file's line where the record starts, from 1
    QStringList fields;
};

struct Parsed
{
    QList<Record> records;
    QString error; // a quote left open, naming its line
};

// Line breaks inside quotes become LF, unless `keepLineBreaks` (a file of this program, which
// writes a note's own line breaks as they are).
[[nodiscard]] Parsed parse(QStringView text, bool keepLineBreaks = false);

} // namespace CsvReader
