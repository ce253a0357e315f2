/*
 * Exercises the record screen through mouse presses in a loaded frame while the storage refuses to
 * write. init() builds a fresh journal, then a harness on its context, and waits for the today
 * screen before a test may press anything. The test turns the storage's failWrites flag on and off
 * around two presses of the same save button, and reads the results from the router's row count,
 * the notice's properties and the journal itself.
 */
#include "ui/app/Router.h"
#include "program/AppContext.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QTest>

// A save the storage does not take, in the real frame: the record screen stays with its edits
// and says "保存失败" with the reason; once the storage takes it again, the same press saves.
class TestRecordSaveFailure : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalContext> m_journal;
    // The harness works on the journal's context, so it is created after the journal and cleanup()
    // resets it first. The router pointer is fetched again from the new harness in init().
    std::unique_ptr<QmlHarness> m_harness;
    Router *m_router = nullptr;

    // Settles before mapping, because the press goes to window coordinates taken from the item's
    // current position. The item must not be null.
    void click(QQuickItem *item)
    {
        m_harness->settle();
        QTest::mouseClick(
            &m_harness->window(), Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    [[nodiscard]] QQuickItem *visible(const char *name) const
    {
        return QmlHarness::findVisible(m_harness->window().contentItem(),
                                       QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void init()
    {
        m_journal = std::make_unique<JournalContext>();
        m_harness = std::make_unique<QmlHarness>(m_journal->context);
        QQuickItem *root = m_harness->loadFrame();
        QVERIFY(root);
        m_router = m_harness->router();
        QTRY_VERIFY(visible("todayScreen"));
    }
    void cleanup()
    {
        m_harness.reset();
        m_journal.reset();
    }

    void failedSaveKeepsTheScreenAndSaysWhy()
    {
        m_router->push(QStringLiteral("/record"));
        QTRY_VERIFY(visible("recordScreen"));
        QQuickItem *track = visible("scoreTrackArea");
        QVERIFY(track);
        // The track spans 1 to 10 in nine steps, so a press at six ninths of its width gives 1 + 6
        // = 7, the score expected at the end.
        QTest::mouseClick(
            &m_harness->window(), Qt::LeftButton, {},
            track->mapToScene(QPointF(track->width() * 6 / 9, track->height() / 2)).toPoint());
        QTRY_VERIFY(visible("recordSave")->isEnabled());
        // Two rows are the tabs and the record screen above them; one row later means that the
        // screen has closed.
        QCOMPARE(m_router->rowCount(), 2);

        m_journal->storage.failWrites = true;
        click(visible("recordSave"));
        QObject *notice = visible("recordScreen")->findChild<QObject *>(u"recordDialog"_qs);
        QVERIFY(notice);
        QTRY_VERIFY(notice->property("visible").toBool());
        QCOMPARE(notice->property("title").toString(), QStringLiteral("保存失败"));
        QVERIFY(notice->property("message").toString().contains(m_journal->storage.failReason));
        QCOMPARE(m_router->rowCount(), 2); // still on the record screen
        QVERIFY(visible("recordScreen"));

        // The notice has to be gone before the second press. The score is not entered again, so
        // the 7 found below also shows that the edit outlived the failed save.
        QMetaObject::invokeMethod(notice, "choose", Q_ARG(int, 0));
        QTRY_VERIFY(!notice->property("visible").toBool());
        m_journal->storage.failWrites = false;
        click(visible("recordSave"));
        QTRY_COMPARE(m_router->rowCount(), 1);
        QCOMPARE(m_journal->context.mood().getByDate(m_journal->day(0))->score(), 7);
        QVERIFY(m_journal->storage.values.contains(QStringLiteral("velto-mood")));
    }
};

QTEST_MAIN(TestRecordSaveFailure)
#include "tst_recordsavefailure.moc"
