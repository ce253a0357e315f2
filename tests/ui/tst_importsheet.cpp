#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "ui/components/DialogQueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// "导入数据" in the real profile tab, where the desktop offers no file chooser (the test's bus
// has no portal): the program's own open sheet lists the files of Documents, the preview shows
// what the chosen one brings, and "导入" applies it with the chosen way for days already here.
class TestImportSheet : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // Declaration order matters: context is built from the storage, clock and random above it,
        // and harness from context. Destruction runs the other way, so the QML goes before the
        // stores it shows.
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        ScriptedRandom random{{0.5, 0.25}};
        AppContext context{storage, clock, random};
        QmlHarness harness{context};
        QQuickItem *root = nullptr;

        [[nodiscard]] QQuickItem *item(const QString &objectName) const
        {
            return harness.find(objectName);
        }
        [[nodiscard]] bool shown(const QString &objectName) const
        {
            QQuickItem *found = item(objectName);
            return found && found->isVisible();
        }
        [[nodiscard]] bool press(const QString &objectName)
        {
            return QTest::qWaitFor([&] { return shown(objectName); }) &&
                   harness.click(item(objectName));
        }
        [[nodiscard]] QString dialogTitle() const
        {
            QQuickItem *screen = item(QStringLiteral("profileScreen"));
            QObject *model =
                screen ? screen->findChild<QObject *>(QStringLiteral("profileModel")) : nullptr;
            const auto *dialogs =
                model ? model->property("dialogs").value<DialogQueue *>() : nullptr;
            return dialogs ? dialogs->title() : QString();
        }
        // Presses the choice `objectName` in the preview's box as a screen reader does: the box
        // scrolls and the sheet follows its height while the file is read again, so a pointer
        // aimed at it can land beside it.
        [[nodiscard]] bool pressInBox(const QString &objectName)
        {
            // A reading again rebuilds the choices: the old ones must be gone, not found.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!QTest::qWaitFor([&] { return shown(objectName); }))
                return false;
            QQuickItem *target = item(objectName);
            return target->isEnabled() && QMetaObject::invokeMethod(target, "clicked");
        }
        // Whether the choice `objectName`, as now built, is the chosen one.
        [[nodiscard]] bool chosen(const QString &objectName) const
        {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QQuickItem *found = item(objectName);
            return found && found->property("chosen").toBool();
        }
        [[nodiscard]] QString text(const QString &objectName) const
        {
            QQuickItem *found = item(objectName);
            return found ? found->property("text").toString() : QString();
        }
        // 0 stands for a day without an entry, which keeps it apart from the scores 3 and 6 the
        // rows expect.
        [[nodiscard]] int score(const char *date)
        {
            const MoodEntry *entry = context.mood().entries().find(QString::fromLatin1(date));
            return entry ? entry->score() : 0;
        }
    };

    QTemporaryDir m_home;
    QByteArray m_oldHome;

    // The profile tab with 2025-06-09 recorded as 3, the open sheet showing Documents, which
    // holds the fixture `file` alone.
    std::unique_ptr<Screen> openSheet(const QString &file)
    {
        // Emptied for each row, because a file left by the previous one would be listed too, and
        // QFile::copy does not overwrite an existing file.
        QDir documents(QDir(m_home.path()).filePath(QStringLiteral("Documents")));
        if (!documents.removeRecursively() || !QDir().mkpath(documents.path()) ||
            !QFile::copy(QStringLiteral(AURELO_TEST_DATA "/import/") + file,
                         documents.filePath(file)))
            return nullptr;
        auto screen = std::make_unique<Screen>();
        // The entry and the setting below are written only once the three stores report that
        // loading is over. A null result here or further down makes the caller's QVERIFY(screen)
        // fail.
        if (!QTest::qWaitFor([&] {
                return screen->context.settings().hasHydrated() &&
                       screen->context.mood().hasHydrated() && screen->context.tags().hasHydrated();
            }))
            return nullptr;
        screen->context.settings().setOnboarded(true);
        screen->context.mood().upsert({QStringLiteral("2025-06-09"), 3, QStringLiteral("雨"), {}});
        screen->root = screen->harness.load(R"(
            import QtQuick
            import Aurelo
            Item {
                width: 430; height: 920
                Router { id: router }
                AppFrame { anchors.fill: parent; router: router }
            })");
        // The order is the user's path: tab, import row, then the sheet. Each step waits for its
        // own item, and the first failure ends the chain.
        if (!screen->root || !screen->press(QStringLiteral("tabButton-profile")) ||
            !screen->press(QStringLiteral("profileRow-import")) ||
            !QTest::qWaitFor([&] { return screen->shown(QStringLiteral("fileSheetConfirm")); }))
            return nullptr;
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        QVERIFY(m_home.isValid());
        // Saved before it is replaced, so cleanupTestCase can put it back.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
    }
    void cleanupTestCase() { qputenv("HOME", m_oldHome); }

    // Each format through the sheets, both ways for the day recorded here already.
    void importsEachFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("takeImported");
        QTest::addColumn<QString>("importedDay");
        // The score expected on 2025-06-09 when the recorded day is kept; takenScore is the one
        // when the imported day wins. Only the column matching takeImported is compared, so in
        // "mine kept" the 6 goes unread.
        QTest::addColumn<int>("keptScore");
        QTest::addColumn<int>("takenScore");
        QTest::newRow("our export, mine kept") << "export.json" << false << "2025-06-10" << 3 << 6;
        QTest::newRow("our export, imported taken")
            << "export.json" << true << "2025-06-10" << 3 << 6;
        QTest::newRow("our csv") << "aurelo.csv" << true << "2025-06-08" << 3 << 6;
        QTest::newRow("other journal's csv")
            << "other-words.csv" << false << "2025-04-30" << 3 << 3;
        QTest::newRow("json backup") << "backup.json" << false << "2025-03-02" << 3 << 3;
    }
    void importsEachFormat()
    {
        QFETCH(QString, file);
        QFETCH(bool, takeImported);
        QFETCH(QString, importedDay);
        QFETCH(int, keptScore);
        QFETCH(int, takenScore);
        auto screen = openSheet(file);
        QVERIFY(screen);
        QVERIFY(screen->press(u"fileSheetEntry-" + file));
        QVERIFY(screen->press(QStringLiteral("fileSheetConfirm")));
        QTRY_VERIFY(screen->shown(QStringLiteral("importConfirm")));
        // With the preview open the new day must still be missing: choosing a file alone writes
        // nothing.
        QVERIFY(screen->context.mood().entries().find(importedDay) == nullptr);
        // Keeping the recorded day is what happens without touching the choice, so the false rows
        // go straight to the confirm button.
        if (takeImported)
            QVERIFY(screen->press(QStringLiteral("importTakeImported")));
        QVERIFY(screen->press(QStringLiteral("importConfirm")));
        QTRY_COMPARE(screen->dialogTitle(), QStringLiteral("导入完成"));
        QVERIFY(screen->context.mood().entries().find(importedDay) != nullptr);
        // 2025-06-09 is the day openSheet recorded as 3. For export.json it stays 3 when kept and
        // becomes 6 when the imported day is taken.
        QCOMPARE(screen->score("2025-06-09"), takeImported ? takenScore : keptScore);
    }

    // A table whose columns are named otherwise opens with the reason and the header's names;
    // choosing the columns and the scale reads it again at once, and "导入" takes that reading.
    void columnsAndScaleChosenInTheSheet()
    {
        auto screen = openSheet(QStringLiteral("own-names.csv"));
        QVERIFY(screen);
        QVERIFY(screen->press(QStringLiteral("fileSheetEntry-own-names.csv")));
        QVERIFY(screen->press(QStringLiteral("fileSheetConfirm")));
        QTRY_VERIFY(screen->shown(QStringLiteral("importSheetError")));
        QCOMPARE(screen->text(QStringLiteral("importSheetError")),
                 QStringLiteral("第 1 行：表头里没有日期列（如 date、日期）"));
        QVERIFY(!screen->item(QStringLiteral("importConfirm"))->isEnabled());
        QCOMPARE(screen->dialogTitle(), QString());

        QVERIFY(screen->pressInBox(QStringLiteral("importColumn-0-0"))); // date: "When"
        QTRY_VERIFY(screen->text(QStringLiteral("importSheetError")).contains(QStringLiteral("心情")));
        QVERIFY(screen->pressInBox(QStringLiteral("importColumn-1-1"))); // mood: "How"
        QTRY_VERIFY(!screen->shown(QStringLiteral("importSheetError")));
        QVERIFY(screen->item(QStringLiteral("importConfirm"))->isEnabled());
        QVERIFY(screen->pressInBox(QStringLiteral("importScale-1"))); // 1–10
        QTRY_VERIFY(screen->chosen(QStringLiteral("importScale-1")));
        QVERIFY(screen->press(QStringLiteral("importConfirm")));
        QTRY_COMPARE(screen->dialogTitle(), QStringLiteral("导入完成"));
        QCOMPARE(screen->score("2025-05-11"), 3);
        QCOMPARE(screen->score("2025-05-12"), 5);
    }

    // Each mood word the program does not know gets the user's score, or is skipped, for all
    // its rows.
    void moodWordsScoredInTheSheet()
    {
        auto screen = openSheet(QStringLiteral("mood-words.csv"));
        QVERIFY(screen);
        QVERIFY(screen->press(QStringLiteral("fileSheetEntry-mood-words.csv")));
        QVERIFY(screen->press(QStringLiteral("fileSheetConfirm")));
        QTRY_VERIFY(screen->shown(QStringLiteral("importMoodWord-3")));
        QVERIFY(screen->pressInBox(QStringLiteral("importMoodWordScore-0-5"))); // Medium [-]
        QTRY_VERIFY(screen->chosen(QStringLiteral("importMoodWordScore-0-5")));
        QVERIFY(screen->pressInBox(QStringLiteral("importMoodWordSkip-2"))); // bene
        QTRY_VERIFY(screen->chosen(QStringLiteral("importMoodWordSkip-2")));
        QVERIFY(screen->press(QStringLiteral("importConfirm")));
        QTRY_COMPARE(screen->dialogTitle(), QStringLiteral("导入完成"));
        QCOMPARE(screen->score("2025-05-01"), 5);
        QCOMPARE(screen->score("2025-05-04"), 5);
        QCOMPARE(screen->score("2025-05-03"), 0);
        QCOMPARE(screen->score("2025-05-02"), 0); // no score given: not imported
        QCOMPARE(screen->score("2025-05-05"), 8);
    }

    // A file that cannot be imported says why and changes nothing; "取消" changes nothing either.
    void refusedOrCancelledChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        QTest::newRow("broken json") << "broken.json" << true;
        QTest::newRow("no usable day") << "no-usable-day.csv" << true;
        QTest::newRow("cancelled preview") << "export.json" << false;
    }
    void refusedOrCancelledChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, refused);
        auto screen = openSheet(file);
        QVERIFY(screen);
        // Taken after openSheet has recorded its one day, so the comparison at the end covers only
        // what the import steps do.
        const QByteArray before = screen->storage.values.value(QStringLiteral("velto-mood"));
        QVERIFY(screen->press(u"fileSheetEntry-" + file));
        QVERIFY(screen->press(QStringLiteral("fileSheetConfirm")));
        // A refused file goes from the file sheet directly to a dialog, while a usable one opens
        // the preview, which is then cancelled.
        if (refused) {
            QTRY_COMPARE(screen->dialogTitle(), QStringLiteral("无法导入"));
        } else {
            QTRY_VERIFY(screen->shown(QStringLiteral("importConfirm")));
            QVERIFY(screen->press(QStringLiteral("importCancel")));
            QTRY_VERIFY(!screen->shown(QStringLiteral("importConfirm")));
        }
        // The stored bytes show that nothing was written; the count below shows that the store in
        // memory still holds just the one day from openSheet.
        QCOMPARE(screen->storage.values.value(QStringLiteral("velto-mood")), before);
        QCOMPARE(int(screen->context.mood().entries().size()), 1);
    }
};

QTEST_MAIN(TestImportSheet)
#include "tst_importsheet.moc"
