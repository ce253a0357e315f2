/*
 * Opens the profile tab, pushes the about route on the frame's router, then presses the screen's
 * back button. The item pointers found on the way are kept, so the end of the test can tell a
 * preserved screen from a rebuilt one.
 */
#include "ui/app/Router.h"
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QTest>

// The about screen over the profile tab, and back again.
class TestAboutScreen : public QObject
{
    Q_OBJECT

    static void click(QmlHarness &harness, QQuickItem *item)
    {
        harness.settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void showsTheVersionAndGoesBackToTheProfileTab()
    {
        // Declared before the harness and so destroyed after it, since the QML on the harness's
        // engine uses these stores.
        JournalContext journal;
        QmlHarness harness(journal.context);
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        auto *router = harness.router();
        click(harness, QmlHarness::findVisible(root, QStringLiteral("tabButton-profile")));
        QQuickItem *profile = QmlHarness::findVisible(root, QStringLiteral("profileScreen"));
        QVERIFY(profile);

        router->push(QStringLiteral("/about"));
        QQuickItem *about = nullptr;
        // The assignment inside the retried condition keeps the item that the last search found.
        QTRY_VERIFY((about = QmlHarness::findVisible(root, QStringLiteral("aboutScreen"))));
        QCOMPARE(QmlHarness::findVisible(about, QStringLiteral("aboutVersion"))->property("text").toString(),
                 QStringLiteral("Velto v1.0.0"));
        QVERIFY(!QmlHarness::findVisible(root, QStringLiteral("tabBar")));

        click(harness, QmlHarness::findVisible(about, QStringLiteral("aboutBack")));
        QCOMPARE(router->depth(), 1);
        // Comparing pointers shows that the same profile item is back, not a new one that looks
        // alike.
        QCOMPARE(QmlHarness::findVisible(root, QStringLiteral("profileScreen")), profile); // as it was
    }
};

QTEST_MAIN(TestAboutScreen)
#include "tst_aboutscreen.moc"
