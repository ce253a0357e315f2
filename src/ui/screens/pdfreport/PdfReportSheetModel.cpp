/*
 * Turns the choices made before a PDF report is saved into PdfReport::Options. The setters change
 * the span, the picked dates and the notes switch, and emit changed() when a value differs.
 * summary() and confirm() both take their dates from options(), so the line shown and the report
 * agree. openSheet() comes first: it fills the picked dates, and confirm() does nothing while the
 * sheet is closed.
 */
#include "PdfReportSheetModel.h"

#include "base/Clock.h"
#include "journal/MoodJournal.h"

namespace {

QString longDate(QDate date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace

PdfReportSheetModel::PdfReportSheetModel(const MoodJournal &journal, const Clock &clock,
                                         QObject *parent)
    : QObject(parent)
    , m_journal(journal)
    , m_clock(clock)
{ }

QString PdfReportSheetModel::title()
{
    return QStringLiteral("导出 PDF 报告");
}

QString PdfReportSheetModel::spanLabel()
{
    return QStringLiteral("报告的时间范围");
}

QList<PdfReportSpan> PdfReportSheetModel::spans()
{
    return {{QStringLiteral("30"), QStringLiteral("最近 30 天")},
            {QStringLiteral("90"), QStringLiteral("最近 90 天")},
            {QStringLiteral("365"), QStringLiteral("最近一年")},
            {QStringLiteral("custom"), QStringLiteral("自选日期")}};
}

void PdfReportSheetModel::setSpan(const QString &span)
{
    // An unknown key must not get through: options() would read it as the number 0 and start the
    // span tomorrow, after its last day.
    const QList<PdfReportSpan> known = spans();
    if (span == m_span || std::none_of(known.begin(), known.end(),
                                       [&](const PdfReportSpan &s) { return s.key == span; }))
        return;
    m_span = span;
    Q_EMIT changed();
}

void PdfReportSheetModel::setCustomFirst(const QDateTime &first)
{
    // A date after today becomes today. An invalid date sorts before every valid one, so it
    // survives the min and is turned away by the next check.
    const QDate date = std::min(first.date(), m_clock.today());
    if (!date.isValid() || date == m_customFirst)
        return;
    m_customFirst = date;
    // Keeps first <= last by pulling the other end along: with 1 to 10 June, a first day of 15
    // June gives 15 to 15 June.
    m_customLast = std::max(m_customLast, date);
    Q_EMIT changed();
}

void PdfReportSheetModel::setCustomLast(const QDateTime &last)
{
    const QDate date = std::min(last.date(), m_clock.today());
    if (!date.isValid() || date == m_customLast)
        return;
    m_customLast = date;
    m_customFirst = std::min(m_customFirst, date);
    Q_EMIT changed();
}

QDateTime PdfReportSheetModel::latestDate() const
{
    return m_clock.today().startOfDay();
}

QString PdfReportSheetModel::fromLabel()
{
    return QStringLiteral("从");
}

QString PdfReportSheetModel::toLabel()
{
    return QStringLiteral("到");
}

void PdfReportSheetModel::setIncludeNotes(bool include)
{
    if (include == m_includeNotes)
        return;
    m_includeNotes = include;
    Q_EMIT changed();
}

QString PdfReportSheetModel::notesLabel()
{
    return QStringLiteral("附上笔记");
}

QString PdfReportSheetModel::notesHint()
{
    return QStringLiteral("笔记可能很私密，只有勾选时才会写进报告。");
}

QString PdfReportSheetModel::confirmLabel()
{
    return QStringLiteral("导出");
}

QString PdfReportSheetModel::cancelLabel()
{
    return QStringLiteral("取消");
}

PdfReport::Options PdfReportSheetModel::options() const
{
    const QDate today = m_clock.today();
    PdfReport::Options options;
    options.includeNotes = m_includeNotes;
    options.madeOn = today;
    options.last = today;
    if (m_span == u"custom") {
        options.first = m_customFirst;
        options.last = m_customLast;
    } else {
        // Both ends count, hence the minus one: "90" on 15 June 2025 goes back 89 days, to 18
        // March.
        options.first = today.addDays(-(m_span.toInt() - 1));
    }
    return options;
}

QString PdfReportSheetModel::summary() const
{
    const PdfReport::Options chosen = options();
    int recorded = 0;
    for (QDate date = chosen.first; date <= chosen.last; date = date.addDays(1)) {
        // The journal is asked by a yyyymmdd number, so 15 June 2025 is 20250615. Days without an
        // entry are passed over.
        if (m_journal.findDate(date.year() * 10000 + date.month() * 100 + date.day()))
            ++recorded;
    }
    return QStringLiteral("%1 – %2 · 记录了 %3 天")
        .arg(longDate(chosen.first), longDate(chosen.last))
        .arg(recorded);
}

void PdfReportSheetModel::openSheet()
{
    m_open = true;
    m_span = QStringLiteral("30");
    m_includeNotes = false;
    m_customLast = m_clock.today();
    // The picked dates start on the same 30 days as the "30" span, so switching to "custom" does
    // not move the range.
    m_customFirst = m_customLast.addDays(-29);
    Q_EMIT changed();
}

void PdfReportSheetModel::confirm()
{
    if (!m_open)
        return;
    // Closed before confirmed() goes out, so its receivers find the sheet shut and a second press
    // does nothing. The choices themselves stay until the next openSheet().
    m_open = false;
    Q_EMIT changed();
    Q_EMIT confirmed(options());
}

void PdfReportSheetModel::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT changed();
}
