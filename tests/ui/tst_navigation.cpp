#include "Router.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QTest>

// The frame in the real QML: tabs made on first selection and kept, stack screens covering the
// tab frame, and the fresh tab frame after care.
class TestNavigation : public QObject
{
    Q_OBJECT

    // Items made by repeaters and loaders are found through the item tree, not QObject children.
    static QQuickItem *child(QQuickItem *root, const QString &name, bool visibleOnly = false)
    {
        for (QQuickItem *item : root->childItems()) {
            if (item->objectName() == name && (!visibleOnly || item->isVisible()))
                return item;
            if (QQuickItem *found = child(item, name, visibleOnly))
                return found;
        }
        return nullptr;
    }
    static QQuickItem *visibleChild(QQuickItem *root, const QString &name)
    {
        return child(root, name, true);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void tabsAndStack()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(R"(
            import QtQuick
            import Aurelo
            Item {
                width: 430; height: 920
                property alias router: router
                Router { id: router }
                AppFrame { anchors.fill: parent; router: router }
            })");
        QVERIFY(root);
        auto *router = root->property("router").value<Router *>();
        QVERIFY(router);

        QVERIFY(visibleChild(root, QStringLiteral("placeholder-index")));
        QVERIFY(!child(root, QStringLiteral("placeholder-history")));

        QQuickItem *historyButton = child(root, QStringLiteral("tabButton-history"));
        QVERIFY(historyButton);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          historyButton->mapToScene(QPointF(historyButton->width() / 2, 40))
                              .toPoint());
        QQuickItem *history = visibleChild(root, QStringLiteral("placeholder-history"));
        QVERIFY(history);
        QVERIFY(!visibleChild(root, QStringLiteral("placeholder-index")));

        QQuickItem *todayButton = visibleChild(root, QStringLiteral("tabButton-index"));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          todayButton->mapToScene(QPointF(todayButton->width() / 2, 40)).toPoint());
        QVERIFY(visibleChild(root, QStringLiteral("placeholder-index")));
        // The history tab is kept, not made anew.
        QCOMPARE(child(root, QStringLiteral("placeholder-history")), history);

        router->push(QStringLiteral("/tags"));
        QVERIFY(visibleChild(root, QStringLiteral("placeholder-tags")));
        QVERIFY(!visibleChild(root, QStringLiteral("tabBar")));
        router->back();
        QVERIFY(visibleChild(root, QStringLiteral("tabBar")));

        router->push(QStringLiteral("/record"));
        router->replace(QStringLiteral("/care"));
        router->replace(QStringLiteral("/(tabs)"));
        QCOMPARE(router->depth(), 2);
        // The fresh frame shows the today tab and has made no other tab yet.
        QQuickItem *top = visibleChild(root, QStringLiteral("screen-(tabs)"));
        QVERIFY(top);
        QVERIFY(child(top, QStringLiteral("placeholder-index")));
        QVERIFY(!child(top, QStringLiteral("placeholder-history")));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
