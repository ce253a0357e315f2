#include "support/ProfileWithPortal.h"
#include "ui/screens/pdfreport/PdfReportSheetModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Fixture : ProfileWithPortal
{
    explicit Fixture(bool withPortal = true)
        : ProfileWithPortal(withPortal)
    {
        for (int i = 0; i < 40; ++i)
            context.mood().upsert({clock.today().addDays(-i).toString(Qt::ISODate),
                                   4 + i % 5,
                                   QStringLiteral("第 %1 天的笔记").arg(i),
                                   {}});
    }

    // Exports with the sheet as it is and waits for the save dialog's answer to be dealt with.
    bool confirmAndWait()
    {
        QSignalSpy busy(&model, &ProfileViewModel::exportingChanged);
        model.pdfSheet()->confirm();
        return QTest::qWaitFor([&] { return busy.size() >= 2 && !model.exporting(); });
    }

    QTemporaryDir folder;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// "导出 PDF 报告" on the profile: the sheet's span and notes, the save dialog, the file.
class TestProfilePdfReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void theSheetChoosesTheSpan()
    {
        Fixture f;
        PdfReportSheetModel &sheet = *f.model.pdfSheet();
        QVERIFY(!sheet.isOpen());
        f.model.activate(QStringLiteral("pdfReport"));
        QVERIFY(sheet.isOpen());
        QCOMPARE(sheet.span(), u"30");
        QVERIFY(!sheet.includeNotes());
        QCOMPARE(sheet.summary(), u"2025年5月17日 – 2025年6月15日 · 记录了 30 天");

        sheet.setSpan(QStringLiteral("90"));
        QCOMPARE(sheet.summary(), u"2025年3月18日 – 2025年6月15日 · 记录了 40 天");
        sheet.setSpan(QStringLiteral("no such span"));
        QCOMPARE(sheet.span(), u"90");

        // Picked dates keep their order and stop at today.
        sheet.setSpan(QStringLiteral("custom"));
        sheet.setCustomFirst(QDate(2025, 6, 1).startOfDay());
        sheet.setCustomLast(QDate(2025, 7, 9).startOfDay());
        QCOMPARE(sheet.options().first, QDate(2025, 6, 1));
        QCOMPARE(sheet.options().last, QDate(2025, 6, 15));
        sheet.setCustomFirst(QDate(2025, 6, 20).startOfDay());
        QCOMPARE(sheet.options().first, QDate(2025, 6, 15));
        sheet.setCustomLast(QDate(2025, 6, 10).startOfDay());
        QCOMPARE(sheet.options().first, QDate(2025, 6, 10));
        QCOMPARE(sheet.options().last, QDate(2025, 6, 10));

        sheet.cancel();
        QVERIFY(!sheet.isOpen());
        f.model.activate(QStringLiteral("pdfReport"));
        QCOMPARE(sheet.span(), u"30"); // afresh each time
    }

    void savedWhereTheDialogSays()
    {
        Fixture f;
        QVERIFY(f.bus.isUp() && f.portal->isServing());
        const QString path = f.folder.filePath(QStringLiteral("给医生的报告.pdf"));
        f.answerWith(path);
        f.model.activate(QStringLiteral("pdfReport"));
        f.model.pdfSheet()->setIncludeNotes(true);
        QVERIFY(f.confirmAndWait());
        QVERIFY(!f.model.pdfSheet()->isOpen());
        QCOMPARE(f.portal->calls.size(), 1);
        QCOMPARE(f.portal->calls.constFirst().title, u"导出 PDF 报告");
        QCOMPARE(f.portal->calls.constFirst().currentName, u"aurelo-report-2025-06-15.pdf");
        const QByteArray pdf = contents(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(f.model.dialogs()->title(), QString());
    }

    // No portal: the program's own file sheet, for a PDF and without the data formats.
    void withoutAPortalTheFileSheetNamesIt()
    {
        Fixture f(false);
        QVERIFY(f.bus.isUp());
        f.model.activate(QStringLiteral("pdfReport"));
        QVERIFY(f.confirmAndWait());
        FileSheetModel &files = *f.model.fileSheet();
        QVERIFY(files.isOpen());
        QCOMPARE(files.title(), u"导出 PDF 报告");
        QVERIFY(!files.choosesFormat());
        QCOMPARE(files.fileName(), u"aurelo-report-2025-06-15.pdf");
        QSignalSpy data(&files, &FileSheetModel::saveChosen);
        const QString path = f.folder.filePath(QStringLiteral("report.pdf"));
        // Pointed at a folder of the test's own, as a user would walk to one.
        files.openForReport(f.folder.path(), QStringLiteral("report.pdf"));
        files.confirm();
        QTRY_VERIFY(contents(path).startsWith("%PDF-"));
        QCOMPARE(data.size(), 0); // not written as the journal's export

        // The data export afterwards offers its formats again.
        files.openForSave(f.folder.path(), QStringLiteral("a.json"));
        QVERIFY(files.choosesFormat());
        QCOMPARE(files.title(), u"导出数据");
    }
};

QTEST_MAIN(TestProfilePdfReport)
#include "tst_profilepdfreport.moc"
