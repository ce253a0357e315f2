/*
 * Draws a span of journal days as an A4 PDF held in memory. render() first collects the recorded
 * days in date order, then runs through the sections from top to bottom, handing one Pages object
 * to each drawing function. Pages holds the shared painter and the vertical position: a block asks
 * for room with need(), draws at y() and then moves on with advance(). Since need() may start a
 * new page, a position has to be read after it, not before. The PDF is complete only once Pages
 * and the writer are destroyed, so render() returns the bytes after that.
 */
#include "PdfReport.h"

#include "insights/LocalInsight.h"
#include "journal/DateKeys.h"
#include "journal/MoodJournal.h"
#include "journal/MoodTexts.h"
#include "journal/TagStore.h"
#include "ui/app/AppFonts.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <moodinsights/TagDifferences.h>
#include <optional>
#include <vector>

namespace {

// Points on an A4 page at 72 dots per inch.
constexpr qreal kPageWidth = 595;
constexpr qreal kPageHeight = 842;
constexpr qreal kMargin = 48;
// 595 less two margins of 48 leaves 499 points.
constexpr qreal kContentWidth = kPageWidth - 2 * kMargin;
// 842 - 48 + 12 = 806: the footer sits inside the bottom margin, below the body text.
constexpr qreal kFooterTop = kPageHeight - kMargin + 12;

const QColor kText(0x3A, 0x33, 0x2E);
const QColor kMuted(0x8A, 0x80, 0x79);
const QColor kLine(0xEF, 0xE7, 0xDA);
const QColor kEmptyDay(0xF4, 0xF0, 0xEA);

// A recorded day, copied out of the journal. Days without an entry get none, so a jump in the
// dates marks a gap.
struct Day
{
    QDate date;
    int score = 0;
    QString note;
    QStringList tagIds;
};

// The journal's yyyymmdd number of a day.
qint32 numberOf(QDate date)
{
    // 5 March 2024 gives 20240000 + 300 + 5 = 20240305.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QString longDate(QDate date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString tenths(double value)
{
    // std::round takes halves away from zero: 6.25 becomes 62.5, then 63, and prints as 6.3.
    return QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
}

QString signedTenths(double value)
{
    const double rounded = std::round(value * 10.0) / 10.0;
    // The sign is chosen after rounding, so 0.04 prints as 0.0 without a plus, while 0.06 prints
    // as +0.1.
    return (rounded > 0 ? QStringLiteral("+") : QString()) + QString::number(rounded, 'f', 1);
}

// Draws page after page, moving down as it goes and starting a new page where the next block
// would not fit.
class Pages
{
public:
    // The painter begins on the writer here, so page size, margins and resolution must be set
    // before a Pages is made. The writer is held by reference and must outlive it.
    Pages(QPdfWriter &writer, QString footer)
        : m_writer(writer)
        , m_painter(&writer)
        , m_footer(std::move(footer))
    {
        m_family = appFontFamily();
        startPage();
    }
    // need() finishes only the pages it leaves, so the last page gets its footer here, while the
    // painter member is still active.
    ~Pages() { finishPage(); }

    QPainter &painter() { return m_painter; }
    [[nodiscard]] qreal y() const { return m_y; }
    void advance(qreal by) { m_y += by; }

    // Room for `height` more points on this page, or a new page.
    void need(qreal height)
    {
        // The body ends at 806 - 16 = 790. At y = 700 a block of 90 still fits; one of 91 goes to
        // the next page.
        if (m_y + height <= kFooterTop - 16)
            return;
        // The footer has to be drawn before newPage(), as everything painted after that call lands
        // on the new page.
        finishPage();
        m_writer.newPage();
        startPage();
    }

    QFont font(qreal size, int weight = QFont::Normal) const
    {
        QFont font(m_family);
        // At the writer's 72 dots per inch a point is one unit of the layout, so font sizes and
        // distances share a scale.
        font.setPointSizeF(size);
        font.setWeight(QFont::Weight(weight));
        return font;
    }

    // Text wrapped to `width` at `x`; moves down past it.
    void paragraph(const QString &text, qreal size, const QColor &color, int weight = QFont::Normal,
                   qreal x = kMargin, qreal width = kContentWidth)
    {
        // boundingRect() measures with the painter's current font, so the font is set first. The
        // height of 10000 only gives the wrapped text space to be measured in; the result is its
        // real height.
        m_painter.setFont(font(size, weight));
        const QRectF bounds = m_painter.boundingRect(QRectF(x, 0, width, 10000),
                                                     Qt::TextWordWrap | Qt::AlignLeft, text);
        need(bounds.height());
        m_painter.setPen(color);
        m_painter.drawText(QRectF(x, m_y, width, bounds.height()), Qt::TextWordWrap | Qt::AlignLeft,
                           text);
        m_y += bounds.height();
    }

    void heading(const QString &text)
    {
        // Asks for the gap above, the title line and the gap below together, so a page break comes
        // before the heading's gap and not between the gap and the title.
        need(60);
        m_y += 18;
        paragraph(text, 14, kText, QFont::Bold);
        m_y += 8;
    }

private:
    void startPage()
    {
        // m_page starts at 0, so the first page is numbered 1.
        ++m_page;
        m_y = kMargin;
    }
    void finishPage()
    {
        m_painter.setFont(font(8));
        m_painter.setPen(kMuted);
        m_painter.drawText(QRectF(kMargin, kFooterTop, kContentWidth, 14), Qt::AlignLeft, m_footer);
        m_painter.drawText(QRectF(kMargin, kFooterTop, kContentWidth, 14), Qt::AlignRight,
                           QStringLiteral("第 %1 页").arg(m_page));
    }

    QPdfWriter &m_writer;
    QPainter m_painter;
    QString m_footer;
    QString m_family;
    int m_page = 0;
    qreal m_y = kMargin;
};

// Draws three columns: recorded days out of the span, mean score, and standard deviation. The mean
// needs at least one day and the deviation two; below that a dash is shown.
void drawFigures(Pages &pages, const std::vector<Day> &days, qint64 spanDays)
{
    double sum = 0;
    double squares = 0;
    for (const Day &day : days) {
        sum += day.score;
        squares += double(day.score) * day.score;
    }
    const auto n = double(days.size());
    const double mean = n > 0 ? sum / n : 0;
    // Sample deviation from the running sums, divided by n - 1. Scores 4, 6 and 8 give a mean of 6
    // and squares of 116, so (116 - 108) / 2 = 4 and the result is 2.0. With equal scores,
    // floating-point error can push the difference just below zero; the max keeps sqrt from
    // returning NaN.
    const double spread =
        n > 1 ? std::sqrt(std::max(0.0, (squares - n * mean * mean) / (n - 1))) : 0;

    struct Figure
    {
        QString label;
        QString value;
    };
    const Figure figures[] = {
        {QStringLiteral("记录天数"), QStringLiteral("%1 / %2 天").arg(days.size()).arg(spanDays)},
        {QStringLiteral("平均分"), n > 0 ? tenths(mean) : QStringLiteral("–")},
        {QStringLiteral("波动（标准差）"), n > 1 ? tenths(spread) : QStringLiteral("–")},
    };
    pages.need(64);
    QPainter &painter = pages.painter();
    const qreal width = kContentWidth / 3;
    for (int i = 0; i < 3; ++i) {
        const qreal x = kMargin + i * width;
        painter.setPen(kMuted);
        painter.setFont(pages.font(9));
        painter.drawText(QRectF(x, pages.y(), width, 16), Qt::AlignLeft, figures[i].label);
        painter.setPen(kText);
        painter.setFont(pages.font(20, QFont::Bold));
        painter.drawText(QRectF(x, pages.y() + 16, width, 32), Qt::AlignLeft, figures[i].value);
    }
    // The value's box ends 48 points down, which leaves 8 before the next block.
    pages.advance(56);
}

// Every day of the span from left to right, its score from 1 at the bottom to 10 at the top;
// a day without a record leaves a gap in the line.
void drawChart(Pages &pages, const std::vector<Day> &days, QDate first, QDate last)
{
    constexpr qreal kHeight = 150;
    constexpr qreal kAxis = 22;
    pages.need(kHeight + 24);
    QPainter &painter = pages.painter();
    const QRectF plot(kMargin + kAxis, pages.y(), kContentWidth - kAxis, kHeight);
    // At least 1, so a span of a single day does not divide by zero in xOf; its point lies at the
    // left edge.
    const qint64 span = std::max<qint64>(1, first.daysTo(last));
    const auto xOf = [&](QDate date) {
        return plot.left() + plot.width() * double(first.daysTo(date)) / double(span);
    };
    // Ten scores make nine steps: a 7 lies 150 * 6 / 9 = 100 points above the bottom.
    const auto yOf = [&](int score) { return plot.bottom() - plot.height() * (score - 1) / 9.0; };

    painter.setFont(pages.font(7));
    for (int score : {1, 4, 7, 10}) {
        painter.setPen(QPen(kLine, 0.6));
        painter.drawLine(QPointF(plot.left(), yOf(score)), QPointF(plot.right(), yOf(score)));
        painter.setPen(kMuted);
        painter.drawText(QRectF(kMargin, yOf(score) - 6, kAxis - 6, 12), Qt::AlignRight,
                         QString::number(score));
    }
    QPainterPath line;
    std::optional<QDate> previous;
    for (const Day &day : days) {
        const QPointF point(xOf(day.date), yOf(day.score));
        // Relies on the days being in ascending order. Records on the 3rd, 4th and 6th join the
        // first two and start anew at the 6th; a day with no neighbour shows only as its dot.
        if (previous && previous->daysTo(day.date) == 1)
            line.lineTo(point);
        else
            line.moveTo(point);
        previous = day.date;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kMuted, 0.8));
    painter.drawPath(line);
    // These are radii, and the count is of recorded days, not of the span's length.
    const qreal dot = days.size() > 120 ? 1.4 : 2.4;
    painter.setPen(Qt::NoPen);
    for (const Day &day : days) {
        painter.setBrush(MoodTexts::scoreColor(day.score).main);
        painter.drawEllipse(QPointF(xOf(day.date), yOf(day.score)), dot, dot);
    }
    painter.setBrush(Qt::NoBrush);
    // Text is drawn with the pen, so the dots' NoPen must be replaced before the date labels.
    painter.setPen(kMuted);
    painter.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width() / 2, 12), Qt::AlignLeft,
                     longDate(first));
    painter.drawText(QRectF(plot.center().x(), plot.bottom() + 4, plot.width() / 2, 12),
                     Qt::AlignRight, longDate(last));
    pages.advance(kHeight + 24);
}

// The months of the span as small calendars, four to a row, each day in its score's colour.
void drawMonths(Pages &pages, const MoodJournal &journal, QDate first, QDate last)
{
    constexpr int kPerRow = 4;
    constexpr qreal kGap = 14;
    const qreal monthWidth = (kContentWidth - (kPerRow - 1) * kGap) / kPerRow;
    const qreal cell = monthWidth / 7;
    // Six rows of cells, because a month can need them: 31 days after 6 leading blanks take 37
    // slots, more than five rows hold.
    const qreal monthHeight = 16 + 6 * cell + 8;
    QPainter &painter = pages.painter();
    // Starts on the 1st so that whole months are drawn. As month stays on a 1st, the loop also
    // takes in the month that last falls in.
    QDate month(first.year(), first.month(), 1);
    int column = 0;
    while (month <= last) {
        // Room is asked for only at the start of a row, so the four months beside each other stay
        // on one page and share one y.
        if (column == 0)
            pages.need(monthHeight);
        const qreal x = kMargin + column * (monthWidth + kGap);
        painter.setPen(kText);
        painter.setFont(pages.font(8, QFont::Bold));
        painter.drawText(QRectF(x, pages.y(), monthWidth, 14), Qt::AlignLeft,
                         QStringLiteral("%1年%2月").arg(month.year()).arg(month.month()));
        // Qt counts Monday as 1 and Sunday as 7, and the remainder turns Sunday into 0. A month
        // starting on a Wednesday has lead 3: its 1st takes slot 3 and its 5th, a Sunday, slot 7,
        // the first cell of the second row.
        const int lead = month.dayOfWeek() % 7; // Sunday first, as the calendar on screen
        for (int d = 0; d < month.daysInMonth(); ++d) {
            const QDate date = month.addDays(d);
            const int slot = lead + d;
            const QRectF square(x + (slot % 7) * cell + 0.6,
                                pages.y() + 16 + (slot / 7) * cell + 0.6, cell - 1.2, cell - 1.2);
            // Days of these months outside the span are not looked up and get the empty colour,
            // even if the journal has an entry for them.
            const MoodEntry *entry =
                date >= first && date <= last ? journal.findDate(numberOf(date)) : nullptr;
            // The squares' pen and brush stay theirs: the PDF engine drew the next text
            // invisibly after a filled shape without a pen.
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(entry ? MoodTexts::scoreColor(entry->score()).main : kEmptyDay);
            painter.drawRoundedRect(square, 1.5, 1.5);
            painter.restore();
        }
        month = month.addMonths(1);
        // month is already the next one here, so the second test catches the last month drawn and
        // closes a row that is not full. Five months advance twice: after the fourth and after the
        // fifth.
        if (++column == kPerRow || month > last) {
            column = 0;
            pages.advance(monthHeight);
        }
    }
}

void drawTagDifferences(Pages &pages, const MoodJournal &journal, const TagStore &tags, QDate first,
                        QDate last)
{
    const calendar::Day from = dayOf(first);
    const calendar::Day to = dayOf(last);
    const std::vector<insights::TagDifference> found =
        insights::tagDifferences(journalDays(journal, tags, from, to), from, to);
    bool any = false;
    for (const insights::TagDifference &difference : found) {
        // Tags without a clear lean are left out. Past this point, whatever is not clearlyBetter
        // is worded as clearly worse.
        if (difference.lean == insights::Lean::unclear)
            continue;
        any = true;
        const bool better = difference.lean == insights::Lean::clearlyBetter;
        pages.paragraph(
            QStringLiteral("%1　%2：有它的日子平均 %3 分（%4 天），没有的日子 %5 分（%6 天），相差 "
                           "%7 分，95% 区间 %8 ~ %9 分。")
                .arg(QString::fromStdString(difference.tag),
                     better ? QStringLiteral("明显更好") : QStringLiteral("明显更差"),
                     tenths(difference.meanWith), QString::number(difference.daysWith),
                     tenths(difference.meanWithout), QString::number(difference.daysWithout),
                     signedTenths(difference.difference), signedTenths(difference.low),
                     signedTenths(difference.high)),
            9.5, kText);
        pages.advance(4);
    }
    if (!any)
        pages.paragraph(QStringLiteral("这段时间还没有明显和心情有关的标签。"), 9.5, kMuted);
    pages.advance(4);
    // Printed whether or not a tag was found. The 5 days and the kind of interval are fixed text
    // here, so a change to how insights::tagDifferences compares has to be repeated in this
    // string.
    pages.paragraph(
        QStringLiteral("这里只说明哪些事常和更好或更差的心情一起出现，并不说明是它们让心"
                       "情变好或变差。区间为韦尔奇 t 区间；一个标签要有至少 5 天带着它、"
                       "5 天没有它才会比较。"),
        8, kMuted);
}

QString dayLine(const Day &day)
{
    // The first arg() fills %1 and %2 together; the score then takes the lowest marker left, %3.
    return QStringLiteral("%1 %2 · %3 分")
        .arg(longDate(day.date), DateKeys::weekday(day.date))
        .arg(day.score);
}

} // namespace

namespace PdfReport {

QString suggestedName(const QString &dateKey)
{
    return QStringLiteral("aurelo-report-") + dateKey + QStringLiteral(".pdf");
}

QByteArray render(const MoodJournal &journal, const TagStore &tags, const Options &options)
{
    const QDate first = options.first;
    // A last day before the first is raised to it, so the report covers at least that one day.
    const QDate last = std::max(options.first, options.last);
    std::vector<Day> days;
    // Walks day by day, both ends included, which gives the ascending order drawChart() needs.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        if (const MoodEntry *entry = journal.findDate(numberOf(date)))
            days.push_back({date, entry->score(), entry->note(), entry->tagIds()});
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // This block ends before bytes is returned. pages is declared last and so destroyed first:
        // it draws the last footer and ends the painter, which completes the document in the
        // buffer, and then the writer goes.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With no margins the origin is the corner of the paper, which the layout constants count
        // from; kMargin does the insetting.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("心情报告 %1 – %2").arg(longDate(first), longDate(last)));
        writer.setCreator(QStringLiteral("Aurelo"));
        Pages pages(writer,
                    QStringLiteral("Aurelo 心情报告 · 生成于 %1").arg(longDate(options.madeOn)));

        pages.paragraph(QStringLiteral("心情报告"), 22, kText, QFont::Bold);
        pages.advance(4);
        pages.paragraph(QStringLiteral("%1 – %2").arg(longDate(first), longDate(last)), 11, kMuted);
        pages.advance(18);
        // daysTo() leaves out one end: from the 1st to the 31st it gives 30, and the span is 31
        // days.
        drawFigures(pages, days, first.daysTo(last) + 1);

        pages.heading(QStringLiteral("每天的分数"));
        if (days.empty())
            pages.paragraph(QStringLiteral("这段时间没有记录。"), 9.5, kMuted);
        else
            drawChart(pages, days, first, last);

        pages.heading(QStringLiteral("日历"));
        // Drawn even when there are no records; all squares are then in the empty colour.
        drawMonths(pages, journal, first, last);

        pages.heading(QStringLiteral("和心情有关的事"));
        drawTagDifferences(pages, journal, tags, first, last);

        pages.heading(QStringLiteral("很难过的日子（1–2 分）"));
        bool anyLow = false;
        for (const Day &day : days) {
            if (day.score > 2)
                continue;
            anyLow = true;
            pages.paragraph(dayLine(day), 9.5, kText);
            pages.advance(2);
        }
        if (!anyLow)
            pages.paragraph(QStringLiteral("这段时间没有 1–2 分的日子。"), 9.5, kMuted);

        if (options.includeNotes) {
            pages.heading(QStringLiteral("笔记"));
            bool anyNote = false;
            for (const Day &day : days) {
                // A note of spaces alone counts as none. The trimming is only for this test; the
                // note is printed as written.
                if (day.note.trimmed().isEmpty())
                    continue;
                anyNote = true;
                pages.need(40);
                pages.paragraph(dayLine(day), 9, kMuted, QFont::Bold);
                pages.advance(2);
                pages.paragraph(day.note, 9.5, kText);
                pages.advance(8);
            }
            if (!anyNote)
                pages.paragraph(QStringLiteral("这段时间没有写下笔记。"), 9.5, kMuted);
        }
    }
    return bytes;
}

} // namespace PdfReport
