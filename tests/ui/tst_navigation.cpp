#include "ui/app/Router.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QTest>

// The frame in the real QML: tabs made on first selection and kept, stack screens covering the
// tab frame, and the fresh tab frame after care.
class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void tabsAndStack()
    {
        JournalContext journal;
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        auto *router = harness.router();
        QVERIFY(router);

        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        QVERIFY(!QmlHarness::findItem(root, QStringLiteral("historyScreen")));

        QQuickItem *historyButton = QmlHarness::findItem(root, QStringLiteral("tabButton-history"));
        QVERIFY(historyButton);
        QTest::mouseClick(
            &harness.window(), Qt::LeftButton, {},
            historyButton->mapToScene(QPointF(historyButton->width() / 2, 40)).toPoint());
        QQuickItem *history = QmlHarness::findVisible(root, QStringLiteral("historyScreen"));
        QVERIFY(history);
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("todayScreen")));

        QQuickItem *todayButton = QmlHarness::findVisible(root, QStringLiteral("tabButton-index"));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          todayButton->mapToScene(QPointF(todayButton->width() / 2, 40)).toPoint());
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("todayScreen")));
        // The history tab is kept, not made anew.
        QCOMPARE(QmlHarness::findItem(root, QStringLiteral("historyScreen")), history);

        router->push(QStringLiteral("/tags"));
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("tagsScreen")));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("tabBar")));
        router->back();
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("tabBar")));

        router->push(QStringLiteral("/record"));
        router->replace(QStringLiteral("/care"));
        router->replace(QStringLiteral("/(tabs)"));
        QCOMPARE(router->depth(), 1);
        // The fresh frame, alone, shows the today tab and has made no other tab yet.
        QQuickItem *top = QmlHarness::findVisible(root, QStringLiteral("screen-(tabs)"));
        QVERIFY(top);
        QVERIFY(QmlHarness::findItem(top, QStringLiteral("todayScreen")));
        QVERIFY(!QmlHarness::findItem(root, QStringLiteral("historyScreen")));
        QVERIFY(QmlHarness::findVisible(root, QStringLiteral("tabBar")));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
