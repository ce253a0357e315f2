/*
 * Drives the QML frame with mouse and key events sent to its window, in one test whose steps build
 * on each other: record, read back, delete, look again. Items are found by object name and
 * visibility, and clicks are turned into scene coordinates before they are sent. The journal
 * context and the harness are members, so the helpers can reach them and cleanup() can end them.
 * Changes of screen are waited for with the QTRY macros, while the texts of a card already shown
 * are compared at once.
 */
#include "ui/app/Router.h"
#include "program/AppContext.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QTest>

// A day's whole life in the real frame: recorded from the today tab, shown there and in the
// history, held and deleted there, and gone from both.
class TestJourneyFlow : public QObject
{
    Q_OBJECT

    std::unique_ptr<JournalContext> m_journal;
    // Built from the context inside m_journal and declared after it, so it is destroyed first even
    // without cleanup().
    std::unique_ptr<QmlHarness> m_harness;

    // Searches afresh on each call. The test reads null as "not shown".
    [[nodiscard]] QQuickItem *visible(const QString &name) const
    {
        return QmlHarness::findVisible(m_harness->window().contentItem(), name);
    }
    // The harness is settled before the geometry is read: a position taken while the layout still
    // moves would send the click elsewhere.
    [[nodiscard]] QPoint centre(QQuickItem *item) const
    {
        m_harness->settle();
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // `at` is in the item's own coordinates; without it the centre is used. The item is
    // dereferenced either way, so it must not be null.
    void click(QQuickItem *item, std::optional<QPointF> at = {})
    {
        const QPoint point = at ? item->mapToScene(*at).toPoint() : centre(item);
        QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {}, point);
    }
    // A hidden button counts as none, so waiting on this waits for the dialog to show, not just
    // for its items to exist.
    [[nodiscard]] QQuickItem *dialogButton(int index) const
    {
        QQuickItem *button = m_harness->find(QStringLiteral("appDialogButton-%1").arg(index));
        return button && button->isVisible() ? button : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Qt Test runs this after a failed test too, where QVERIFY has returned early. The harness
    // goes first because it was built on the journal's context.
    void cleanup()
    {
        m_harness.reset();
        m_journal.reset();
    }

    void recordShowDeleteAndSeeItGone()
    {
        m_journal = std::make_unique<JournalContext>();
        m_harness = std::make_unique<QmlHarness>(m_journal->context);
        QQuickItem *root = m_harness->loadFrame();
        QVERIFY(root);
        const QString today = m_journal->day(0);

        // Record today with an 8 and a note.
        QTRY_VERIFY(visible(QStringLiteral("todayEmptyCard")));
        click(visible(QStringLiteral("todayStart")));
        // The assignment below sits inside the macro, so each retry searches again and the item
        // found last is kept for the click.
        QQuickItem *track = nullptr;
        QTRY_VERIFY((track = visible(QStringLiteral("scoreTrackArea"))));
        // On an even scale from 1 to 10, 8 lies at seven ninths of the width: 1 + 9 × 7/9 = 8.
        click(track, QPointF(track->width() * 7 / 9, track->height() / 2));
        QQuickItem *note = nullptr;
        QTRY_VERIFY((note = visible(QStringLiteral("recordNote"))));
        // The keys below go to the window, which hands them to the focused item, so the note must
        // be clicked first.
        click(note);
        for (const char key : QByteArrayLiteral("sunny walk"))
            QTest::keyClick(&m_harness->window(), key);
        click(visible(QStringLiteral("recordSave")));

        // The today card shows it.
        QTRY_VERIFY(visible(QStringLiteral("todayRecordedCard")));
        QCOMPARE(visible(QStringLiteral("todayScore"))->property("text").toString(),
                 QStringLiteral("8"));
        QCOMPARE(visible(QStringLiteral("todayNote"))->property("text").toString(),
                 QStringLiteral("sunny walk"));

        // The history lists it.
        click(visible(QStringLiteral("tabButton-history")));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = visible(u"historyRow-" + today)));
        QVERIFY(!visible(QStringLiteral("historyEmpty")));

        // Held, confirmed and deleted: the empty state takes the list's place.
        const QPoint at = centre(row);
        // Pressed without a release: the dialog has to come up while the button is still down.
        QTest::mousePress(&m_harness->window(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(dialogButton(1));
        // The release comes with the dialog already open, and the click on button 1 below needs it
        // to be still open afterwards.
        QTest::mouseRelease(&m_harness->window(), Qt::LeftButton, {}, at);
        QCOMPARE(m_harness->find(QStringLiteral("appDialogTitle"))->property("text").toString(),
                 QStringLiteral("删除这天的记录？"));
        click(dialogButton(1));
        QTRY_VERIFY(visible(QStringLiteral("historyEmpty")));
        QVERIFY(!visible(u"historyRow-" + today));
        // The store is asked as well as the screen: the entry is gone, but its date stays behind
        // in the list of deleted dates, once and alone.
        QVERIFY(!m_journal->context.mood().getByDate(today));
        QCOMPARE(m_journal->context.mood().deletedDates(), QStringList{today});

        // And today is unrecorded again.
        click(visible(QStringLiteral("tabButton-index")));
        QTRY_VERIFY(visible(QStringLiteral("todayEmptyCard")));
        QVERIFY(!visible(QStringLiteral("todayRecordedCard")));
    }
};

QTEST_MAIN(TestJourneyFlow)
#include "tst_journeyflow.moc"
