/*
 * Draws four screens from a filled journal, exports it, empties it, imports the export and draws
 * the same screens again, expecting identical images. Both rounds use the same context but a new
 * QmlHarness, so the second starts from a freshly loaded interface. The export has to be taken
 * before the clearing, as it is all the import gets to work from.
 */
#include "journal/JournalExport.h"
#include "journal/JournalImport.h"
#include "program/AppContext.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "ui/app/Router.h"

#include <QTest>

// Export, clear, import: the analysis in each period and the report draw exactly as before,
// ties broken by the order the journal held its days in included.
class TestRestoreScreens : public QObject
{
    Q_OBJECT

    // The analysis tab in each period and the report, as drawn.
    static QList<QImage> shots(QmlHarness &harness, QQuickItem *root)
    {
        // Images come in the order week, month, year, report. Any step that fails returns an empty
        // list, which the caller notices by its size.
        QList<QImage> images;
        if (!harness.click(QmlHarness::findVisible(root, QStringLiteral("tabButton-analysis"))))
            return {};
        for (const char *period : {"week", "month", "year"}) {
            QQuickItem *segment = nullptr;
            // The lambda keeps the item it finds in segment, so the click after the wait acts on
            // that item.
            if (!QTest::qWaitFor([&] {
                    return (segment = QmlHarness::findVisible(
                                root, QStringLiteral("periodSegment-") + QLatin1String(period)));
                }) ||
                !harness.click(segment))
                return {};
            const QString section = QLatin1String(period) + QStringLiteral("Section");
            if (!QTest::qWaitFor([&] { return QmlHarness::findVisible(root, section); }))
                return {};
            images.append(harness.grab());
        }
        harness.router()->push(QStringLiteral("/report"));
        if (!QTest::qWaitFor(
                [&] { return QmlHarness::findVisible(root, QStringLiteral("reportScroll")); }))
            return {};
        // The wait keeps the event loop running, so updates still pending after the page appears
        // can be drawn before the grab.
        QTest::qWait(100);
        images.append(harness.grab());
        return images;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void screensComeBackPixelForPixel()
    {
        JournalContext journal("2025-06-15T09:30:00", 3);
        MoodStore &mood = journal.context.mood();
        TagStore &tags = journal.context.tags();
        mood.seedDemo();
        const Tag cat = tags.addTag(QStringLiteral("猫"));
        // Equal scores recorded out of date order: which is "最暖的一天" or first among the
        // happy days depends on the order they were saved in.
        for (const int daysAgo : {3, 40, 1, 90, 20}) {
            journal.record(daysAgo, 10, QStringLiteral("好"), {cat.id, QStringLiteral("p_rest")});
            // Each record gets a later time. Five steps add about five minutes to 09:30, so the
            // day that daysAgo counts from stays the same.
            journal.clock.advanceMSecs(61'000);
        }
        const QByteArray exported = JournalExport::text(mood, tags, journal.clock);

        // Declared outside the block so the images outlive the first harness, which is gone before
        // the journal is emptied.
        QList<QImage> before;
        {
            QmlHarness harness(journal.context);
            QQuickItem *root = harness.loadFrame();
            QVERIFY(root);
            before = shots(harness, root);
            QCOMPARE(before.size(), 4);
        }

        mood.clearAll();
        tags.removeTag(cat.id);
        // An hour later it is still 15 June, so the week, month and year periods cover the same
        // days as before.
        journal.clock.advanceMSecs(3'600'000);
        QVERIFY(mood.entries().isEmpty());
        const ImportFile file = JournalImport::read(exported);
        QVERIFY2(file.ok(), qPrintable(file.error));
        // The mood store is empty at this point, so no day can conflict and the choice does not
        // affect the result.
        QVERIFY(JournalImport::apply(file, ConflictChoice::KeepMine, mood, tags).ok());

        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        const QList<QImage> after = shots(harness, root);
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            // The comparison is exact: one differing pixel fails the test. Both images are saved
            // first, under the index of the screen, where 0 is the week and 3 the report.
            if (after.at(i) != before.at(i)) {
                before.at(i).save(QStringLiteral("restore-before-%1.png").arg(i));
                after.at(i).save(QStringLiteral("restore-after-%1.png").arg(i));
                QFAIL(qPrintable(QStringLiteral("screen %1 differs after the restore").arg(i)));
            }
        }
    }
};

QTEST_MAIN(TestRestoreScreens)
#include "tst_restorescreens.moc"
