/*
 * Takes the router through /record to /care in the loaded QML frame, then leaves with a mouse
 * click on careDone. One test checks the order and icons of the suggestions and where the click
 * leads; the other repeats the trip and counts items, so that a tab frame left behind would show
 * up. Both expect the router to end at depth 1.
 */
#include "ui/app/Router.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QPointer>
#include <QTest>

namespace {

// Counts root itself and everything below it in the visual tree, hidden items included, so a stale
// screen can't escape by being invisible.
int countItems(QQuickItem *root, const QString &objectName)
{
    int count = root->objectName() == objectName ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += countItems(child, objectName);
    return count;
}

} // namespace

// The care screen in the real frame: its suggestions in order, and its one way out, to one fresh
// tab frame.
class TestCareScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void suggestionsThenBackToAFreshToday()
    {
        JournalContext journal;
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        auto *router = harness.router();
        router->push(QStringLiteral("/record"));
        router->replace(QStringLiteral("/care"));

        QQuickItem *care = nullptr;
        QTRY_VERIFY((care = QmlHarness::findVisible(root, QStringLiteral("careScreen"))));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("tabBar")));
        const QStringList glyphs = {QStringLiteral("leaf-outline"),
                                    QStringLiteral("chatbubbles-outline"),
                                    QStringLiteral("walk-outline")};
        // Starts below zero so that a first card at y 0 still passes.
        qreal previousY = -1;
        for (int i = 0; i < glyphs.size(); ++i) {
            QQuickItem *card =
                QmlHarness::findVisible(care, QStringLiteral("careSuggestion-%1").arg(i));
            QVERIFY(card);
            const qreal y = card->mapToScene(QPointF()).y();
            QVERIFY(y > previousY); // in table order, top to bottom
            previousY = y;
            QQuickItem *icon =
                QmlHarness::findVisible(care, QStringLiteral("careSuggestionIcon-%1").arg(i));
            QCOMPARE(icon->property("name").toString(), glyphs[i]);
        }

        QQuickItem *done = QmlHarness::findVisible(care, QStringLiteral("careDone"));
        QVERIFY(done);
        // mouseClick takes window coordinates, so the button's centre is mapped out of its own.
        const QPointF centre = done->mapToScene(QPointF(done->width() / 2, done->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());

        QCOMPARE(router->depth(), 1);
        QVERIFY(router->index(0).data(Router::IsTabsRole).toBool());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("careScreen")));
    }

    void everyReturnLeavesOneLiveTabFrame()
    {
        JournalContext journal;
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        auto *router = harness.router();
        // Each cycle starts from the frame the last one left, so leftovers would add up: one kept
        // frame makes the count 2.
        for (int cycle = 0; cycle < 3; ++cycle) {
            // QPointer turns null when the item is destroyed, which is how the end of the old
            // screen is seen.
            const QPointer<QQuickItem> oldToday =
                QmlHarness::findItem(root, QStringLiteral("todayScreen"));
            QVERIFY(oldToday);
            router->push(QStringLiteral("/record"));
            router->replace(QStringLiteral("/care"));
            QQuickItem *done = nullptr;
            QTRY_VERIFY((done = QmlHarness::findVisible(root, QStringLiteral("careDone"))));
            QTest::mouseClick(
                &harness.window(), Qt::LeftButton, {},
                done->mapToScene(QPointF(done->width() / 2, done->height() / 2)).toPoint());

            QCOMPARE(router->depth(), 1);
            // Checked at once: the old frame must have left the item tree by now, though its
            // destruction may follow later in the event loop.
            QCOMPARE(countItems(root, QStringLiteral("tabFrame")), 1);
            QCOMPARE(countItems(root, QStringLiteral("todayScreen")), 1);
            // Compared before waiting for the old screen to go, because against a null pointer the
            // inequality would say nothing.
            QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")) != oldToday);
            // The old frame is gone, its screens and their view-models with it.
            QTRY_VERIFY(oldToday.isNull());
        }
    }
};

QTEST_MAIN(TestCareScreen)
#include "tst_carescreen.moc"
