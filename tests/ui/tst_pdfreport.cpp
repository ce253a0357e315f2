#include "support/JournalContext.h"
#include "ui/screens/pdfreport/PdfReport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text of a PDF as poppler reads it, and its number of pages; fails the test when the
// tools cannot read the file.
struct ReadBack
{
    QString text;
    int pages = 0;
};

ReadBack readBack(const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    ReadBack out;
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0)
        return {};
    out.text = QString::fromUtf8(text.readAllStandardOutput());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return {};
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            out.pages = line.mid(6).trimmed().toInt();
        if (line.startsWith(u"Page size:") && !line.contains(u"A4"))
            out.pages = -1; // not A4
    }
    return out;
}

// pdftotext keeps the drawn lines, but a wrapped sentence may break anywhere. The PDF's text map
// names some glyphs by another character of the same shape (a Kangxi radical for 心, a figure
// dash for the en dash); NFKC folds the radicals back, and the checks step round the others.
QString joined(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.remove(u'\n');
    out.remove(u' ');
    return out;
}

// Whether the read-back text holds `needle`, folded the same way.
bool contains(const QString &text, QStringView needle)
{
    return text.contains(joined(needle.toString()));
}

} // namespace

// The report to take to a doctor, read back from its PDF: what it says, on how many A4 pages,
// and that notes are in it only when asked for.
class TestPdfReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void theSpanReadBack()
    {
        JournalContext journal;
        // 90 days up to 15 June 2025, better days with sport; two hard days with notes.
        for (int i = 0; i < 90; ++i) {
            const bool sport = i % 3 == 0;
            journal.record(i, sport ? 8 : 5, {},
                           {sport ? QStringLiteral("p_sport") : QStringLiteral("p_work")});
        }
        journal.record(3, 2, QStringLiteral("整夜没睡，心里很乱。"));
        journal.record(40, 1, QStringLiteral("和家里吵了一架。"));
        journal.record(120, 9, QStringLiteral("在范围之外的一天"));
        const QDate today = journal.clock.today();

        PdfReport::Options options{today.addDays(-29), today, false, today};
        const ReadBack month = readBack(
            PdfReport::render(journal.context.mood().entries(), journal.context.tags(), options));
        QVERIFY2(month.pages >= 1, "pdftotext and pdfinfo read the report, on A4");
        const QString text = joined(month.text);
        QVERIFY2(contains(text, u"心情报告"), qPrintable(month.text));
        QVERIFY2(text.startsWith(u"心情报告2025年5月17日"), qPrintable(text.left(300)));
        QVERIFY(contains(text, u"2025年6月15日记录天数"));
        QVERIFY(contains(text, u"30/30天"));
        QVERIFY(contains(text, u"平均分"));
        QVERIFY(contains(text, u"2025年5月") && contains(text, u"2025年6月")); // the months
        QVERIFY(contains(text, u"运动明显更好"));
        QVERIFY(contains(text, u"2025年6月12日周四·2分")); // a hard day, listed
        QVERIFY(!contains(text, u"2025年5月6日")); // the other hard day is outside the span
        QVERIFY(!contains(text, u"整夜没睡")); // notes only when asked for
        QVERIFY(contains(text, u"生成于2025年6月15日"));

        options.first = today.addDays(-89);
        options.includeNotes = true;
        const ReadBack quarter = readBack(
            PdfReport::render(journal.context.mood().entries(), journal.context.tags(), options));
        const QString withNotes = joined(quarter.text);
        QVERIFY(contains(withNotes, u"整夜没睡，心里很乱。"));
        QVERIFY(contains(withNotes, u"和家里吵了一架。"));
        QVERIFY(contains(withNotes, u"2025年5月6日周二·1分"));
        QVERIFY(!contains(withNotes, u"在范围之外的一天"));
        QVERIFY(quarter.pages >= month.pages);
    }

    void manyNotesFlowOntoMorePages()
    {
        JournalContext journal;
        const QString note = QStringLiteral("今天走了很远的路，想了很多事情。").repeated(20);
        for (int i = 0; i < 60; ++i)
            journal.record(i, 6, note + QString::number(i));
        const QDate today = journal.clock.today();
        const ReadBack read =
            readBack(PdfReport::render(journal.context.mood().entries(), journal.context.tags(),
                                       {today.addDays(-59), today, true, today}));
        QVERIFY2(read.pages > 5, qPrintable(QString::number(read.pages)));
        const QString text = joined(read.text);
        // Every note is there, the first and the last of the span, nothing cut at a page's end.
        QVERIFY(contains(text, u"想了很多事情。59"));
        QVERIFY(contains(text, u"想了很多事情。0"));
        QVERIFY2(text.contains(QStringLiteral("生成于2025年6月15日第%1").arg(read.pages)),
                 qPrintable(text.right(200)));
        QVERIFY(contains(text, u"这段时间没有1")); // no hard day to list
    }
};

QTEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"
