/*
 * Drives the export sheet with real clicks and key presses and checks which files end up on disk.
 * Each test starts with openSheet(), which fills the stores, loads the frame in a window and walks
 * to the open sheet; the test then finds items by objectName and acts on them. HOME points at a
 * temporary folder by the time the sheet opens, so its Documents folder lies in there. That folder
 * is shared by the tests, so cleanup() clears its files after each one, and a test that writes
 * below it or makes a folder tidies up itself.
 */
#include "base/RandomSource.h"
#include "desktop/ExportFile.h"
#include "journal/JournalCsv.h"
#include "journal/JournalExport.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "program/AppContext.h"
#include "ui/app/StoreSingletons.h"
#include "ui/screens/profile/FileSheetModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The program's own save sheet in the real profile tab, where the desktop offers no file
// chooser (the test's bus has no portal): the export lands in the folder it shows, as JSON or
// CSV; "取消" and Escape write nothing.
class TestExportSheet : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // The body runs after the members below are built, so HOME changes once context and
        // harness exist already. It counts for folder lookups made later, such as when the sheet
        // opens.
        explicit Screen(const QString &home) { qputenv("HOME", home.toUtf8()); }
        // Declaration order matters here: context is built from storage, clock and random, and
        // harness from context. Destruction runs the other way, so the harness goes first.
        MemoryStorage storage;
        // The suggested file name carries this day: aurelo-export-2025-06-15.json.
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        ScriptedRandom random{{0.5, 0.25}};
        AppContext context{storage, clock, random};
        QmlHarness harness{context};
        // Null until openSheet() has loaded the QML.
        QQuickItem *root = nullptr;

        [[nodiscard]] QQuickItem *item(const char *objectName) const
        {
            return harness.find(QString::fromUtf8(objectName));
        }
        // A missing item counts as not shown, so `!shown(...)` holds whether a closed sheet is
        // hidden or destroyed. isVisible() is also false when a parent item is hidden.
        [[nodiscard]] bool shown(const char *objectName) const
        {
            QQuickItem *found = item(objectName);
            return found && found->isVisible();
        }
        // The profile's dialog is a popup, an object of the screen rather than an item.
        [[nodiscard]] QObject *dialog() const
        {
            QQuickItem *screen = item("profileScreen");
            return screen ? screen->findChild<QObject *>(QStringLiteral("profileDialog")) : nullptr;
        }
        // Read through the property system, as the dialog is a plain QObject here. No dialog at
        // all counts as not shown.
        [[nodiscard]] bool dialogShown() const
        {
            QObject *found = dialog();
            return found && found->property("visible").toBool();
        }
    };

    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir m_home;
    QString m_documents;
    QByteArray m_oldHome;

    // The profile tab with one recorded day, its save sheet open.
    std::unique_ptr<Screen> openSheet()
    {
        // Gives null when a step fails, and callers check that with QVERIFY. The macro cannot be
        // used in here: on failure it returns without a value.
        auto screen = std::make_unique<Screen>(m_home.path());
        // Both stores must have finished loading before the test writes to them.
        if (!QTest::qWaitFor([&] {
                return screen->context.settings().hasHydrated() &&
                       screen->context.mood().hasHydrated();
            }))
            return nullptr;
        screen->context.settings().setOnboarded(true);
        // One entry, dated the day before the clock's day, gives the export something to hold.
        screen->context.mood().upsert(
            {QStringLiteral("2025-06-14"), 8, QStringLiteral("爬山"), {QStringLiteral("p_sport")}});
        screen->root = screen->harness.load(R"(
            import QtQuick
            import Aurelo
            Item {
                width: 430; height: 920
                Router { id: router }
                AppFrame { anchors.fill: parent; router: router }
            })");
        if (!screen->root)
            return nullptr;
        if (!screen->harness.click(screen->item("tabButton-profile")))
            return nullptr;
        if (!QTest::qWaitFor([&] { return screen->shown("profileRow-export"); }))
            return nullptr;
        if (!screen->harness.click(screen->item("profileRow-export")))
            return nullptr;
        // The confirm button stands for the whole sheet: seen means open, and the tests take its
        // vanishing as closed.
        if (!QTest::qWaitFor([&] { return screen->shown("fileSheetConfirm"); }))
            return nullptr;
        return screen;
    }

    // Files directly in Documents only: folders are not listed, nor is a file saved inside 心情.
    [[nodiscard]] QStringList written() const { return QDir(m_documents).entryList(QDir::Files); }
    // A file that cannot be opened gives an empty array, which then fails the comparison with the
    // expected text.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        QVERIFY(m_home.isValid());
        // Kept before the first Screen overwrites it, for cleanupTestCase() to put back.
        m_oldHome = qgetenv("HOME");
        m_documents = QDir(m_home.path()).filePath(QStringLiteral("Documents"));
        // mkpath() makes Documents on the way to 心情, the subfolder that the listing and subfolder
        // tests look for.
        QVERIFY(QDir().mkpath(QDir(m_documents).filePath(QStringLiteral("心情"))));
    }
    void cleanupTestCase() { qputenv("HOME", m_oldHome); }
    // Runs after each test and each data row, failed ones too. The 心情 folder stays, since
    // written() lists no folders.
    void cleanup()
    {
        for (const QString &name : written())
            QFile::remove(QDir(m_documents).filePath(name));
    }

    void startsInTheDefaultFolder()
    {
        auto screen = openSheet();
        QVERIFY(screen);
        QCOMPARE(ExportFile::defaultFolder(), m_documents);
        QCOMPARE(screen->item("fileSheetTitle")->property("text").toString(),
                 QStringLiteral("导出数据"));
        QCOMPARE(screen->item("fileSheetFolder")->property("text").toString(),
                 QStringLiteral("Documents"));
        QVERIFY(screen->shown("fileSheetUp"));
        // Waited for, as the folder's listing may come in after the sheet itself is on view.
        QTRY_VERIFY(screen->shown("fileSheetEntry-心情"));
        QCOMPARE(screen->item("fileSheetName")->property("text").toString(),
                 QStringLiteral("aurelo-export-2025-06-15.json"));
        // The whole name fits the field.
        QQuickItem *field = screen->item("fileSheetName");
        QVERIFY(field->property("contentWidth").toReal() <
                field->width() - field->property("leftPadding").toReal() -
                    field->property("rightPadding").toReal());
    }

    // Scrolled down a long folder, the rows stay inside the list's box: they draw nothing over
    // "上一级", and a press there goes up instead of choosing the file row scrolled under it.
    void theScrolledListKeepsToItsBox()
    {
        auto screen = openSheet();
        QVERIFY(screen);
        // Made inside the temporary home, so that going up from it leads to a known folder. The
        // X's are replaced by random characters.
        QTemporaryDir folder(QDir(m_home.path()).filePath(QStringLiteral("many-XXXXXX")));
        QVERIFY(folder.isValid());
        for (int i = 0; i < 21; ++i) {
            // Two digits padded with zeros: 7 gives day-07.json, and the names run from day-00 to
            // day-20.
            QFile file(folder.filePath(QStringLiteral("day-%1.json").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QObject *profile =
            screen->item("profileScreen")->findChild<QObject *>(QStringLiteral("profileModel"));
        QVERIFY(profile);
        auto *files = qvariant_cast<FileSheetModel *>(profile->property("fileSheet"));
        QVERIFY(files);
        // Points the sheet that is already open at the long folder, now for choosing a file.
        files->openForImport(folder.path());
        QQuickItem *list = screen->item("fileSheetList");
        QQuickItem *up = screen->item("fileSheetUp");
        QTRY_COMPARE(list->property("count").toInt(), 21);
        QVERIFY(list->clip());
        // Moves 176 units of content above the list's top edge, towards the button over it.
        list->setProperty("contentY", 4 * 44);
        screen->harness.settle();

        // A row scrolled up behind "上一级" is cut at the list's top edge.
        const QRectF upArea = up->mapRectToScene(up->boundingRect());
        const QRectF listArea = list->mapRectToScene(list->boundingRect());
        // Both areas are in scene coordinates, so they can be compared although the items may have
        // different parents.
        QVERIFY(listArea.top() >= upArea.bottom());
        QVERIFY(screen->harness.click(up));
        // section() with 0 and -2 drops the last part of the path: /tmp/home/many-Ab12Cd becomes
        // /tmp/home.
        QTRY_COMPARE(files->folderPath(), QDir(folder.path()).absolutePath().section(u'/', 0, -2));
        // Still empty, so no file row took the press.
        QVERIFY(files->fileName().isEmpty());
    }

    void savesJsonAndCsv_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("json, 保存") << false << false;
        QTest::newRow("json, Enter") << false << true;
        QTest::newRow("csv, 保存") << true << false;
    }
    void savesJsonAndCsv()
    {
        QFETCH(bool, csv);
        QFETCH(bool, byEnter);
        auto screen = openSheet();
        QVERIFY(screen);
        if (csv) {
            QVERIFY(screen->harness.click(screen->item("fileSheetCsv")));
            // The ending has to change before the save below, or the file could go out under the
            // .json name.
            QTRY_COMPARE(screen->item("fileSheetName")->property("text").toString(),
                         QStringLiteral("aurelo-export-2025-06-15.csv"));
        }
        // The key goes to the window and from there to the item with focus; nothing in the sheet
        // was clicked first.
        if (byEnter)
            QTest::keyClick(&screen->harness.window(), Qt::Key_Return);
        else
            QVERIFY(screen->harness.click(screen->item("fileSheetConfirm")));
        const QString name = csv ? QStringLiteral("aurelo-export-2025-06-15.csv")
                                 : QStringLiteral("aurelo-export-2025-06-15.json");
        // Compares the whole listing, so a second file beside the expected one fails as well.
        QTRY_COMPARE(written(), QStringList{name});
        AppContext &c = screen->context;
        // The expected text is made anew from the same stores. The JSON export takes the clock
        // too, and a fixed one gives the same answer both times.
        QCOMPARE(contents(QDir(m_documents).filePath(name)),
                 csv ? JournalCsv::text(c.mood(), c.tags())
                     : JournalExport::text(c.mood(), c.tags(), c.clock()));
        QTRY_VERIFY(!screen->shown("fileSheetConfirm"));
    }

    void savesIntoASubfolder()
    {
        auto screen = openSheet();
        QVERIFY(screen);
        QTRY_VERIFY(screen->shown("fileSheetEntry-心情"));
        QVERIFY(screen->harness.click(screen->item("fileSheetEntry-心情")));
        // Wait until the sheet is in the subfolder; a save confirmed earlier could land in
        // Documents.
        QTRY_COMPARE(screen->item("fileSheetFolder")->property("text").toString(),
                     QStringLiteral("心情"));
        QVERIFY(screen->harness.click(screen->item("fileSheetConfirm")));
        QTRY_VERIFY(QFile::exists(
            QDir(m_documents).filePath(QStringLiteral("心情/aurelo-export-2025-06-15.json"))));
        // cleanup() does not look into subfolders, so this file is removed here.
        QFile::remove(
            QDir(m_documents).filePath(QStringLiteral("心情/aurelo-export-2025-06-15.json")));
    }

    void cancelAndEscapeWriteNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelAndEscapeWriteNothing()
    {
        QFETCH(bool, escape);
        auto screen = openSheet();
        QVERIFY(screen);
        if (escape)
            QTest::keyClick(&screen->harness.window(), Qt::Key_Escape);
        else
            QVERIFY(screen->harness.click(screen->item("fileSheetCancel")));
        // Waits for the sheet to close before looking at the folder, so a write made while closing
        // would be seen.
        QTRY_VERIFY(!screen->shown("fileSheetConfirm"));
        QVERIFY(written().isEmpty());
        QVERIFY(!screen->dialogShown());
    }

    void failedWriteSaysWhy()
    {
        auto screen = openSheet();
        QVERIFY(screen);
        QObject *field = screen->item("fileSheetName");
        // A folder of that name is there already: the file cannot replace it.
        QVERIFY(QDir(m_documents).mkpath(QStringLiteral("占用.json")));
        QVERIFY(QMetaObject::invokeMethod(field, "forceActiveFocus"));
        field->setProperty("text", QStringLiteral("占用.json"));
        // The notice appears for a folder of that name too. Waiting for it makes sure the sheet
        // has taken in the new name before Return is pressed.
        QTRY_COMPARE(screen->item("fileSheetNotice")->property("text").toString(),
                     QStringLiteral("这个文件夹里已有同名文件，保存会替换它"));
        QTest::keyClick(&screen->harness.window(), Qt::Key_Return);
        QTRY_VERIFY(screen->dialogShown());
        QCOMPARE(screen->dialog()->property("title").toString(), QStringLiteral("导出失败"));
        // Just the fixed start is compared; the reason after the colon is left open.
        QVERIFY(screen->dialog()->property("message").toString().startsWith(
            QStringLiteral("无法写入「占用.json」：")));
        // A folder is not among written(), so cleanup() would leave it for the following tests.
        QDir(QDir(m_documents).filePath(QStringLiteral("占用.json"))).removeRecursively();
    }
};

QTEST_MAIN(TestExportSheet)
#include "tst_exportsheet.moc"
