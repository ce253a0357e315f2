#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class MoodJournal;
class TagStore;

// A summary of a span of the journal on A4 pages, to take to a doctor or therapist: the span,
// the days recorded, the mean and spread, every day's score as a chart, the calendar months in
// their colours, the clear tag differences, the days of score 1 and 2, and the notes only when
// asked for. Drawn by Qt's own PDF writer in the program's font, which it embeds.
namespace PdfReport {

struct Options
{
    QDate first;
    QDate last;
    bool includeNotes = false;
    // Printed in the footer: when the report was made.
    QDate madeOn;
};

// The PDF's bytes; days after `last` or before `first` are left out.
[[nodiscard]] QByteArray render(const MoodJournal &journal, const TagStore &tags,
                                const Options &options);

// aurelo-report-<dateKey>.pdf
[[nodiscard]] QString suggestedName(const QString &dateKey);

} // namespace PdfReport
