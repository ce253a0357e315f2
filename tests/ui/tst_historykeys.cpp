/*
 * Drives the history tab of a loaded frame with synthetic key and mouse events, then reads the
 * outcome back from named QML items and from the mood store. Each test fills its own journal,
 * opens the tab and looks rows up by a prefix joined to the row's date. Focus and a running hold
 * are read from marker items that are found or not found, so those checks mostly wait with
 * QTRY_VERIFY. Opening must succeed first, since it sets the root that lookups start from.
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QTest>

// The history rows from the keyboard, and what a row shows while it is held.
class TestHistoryKeys : public QObject
{
    Q_OBJECT

    struct Tab
    {
        Tab()
        {
            journal.record(0, 7, QStringLiteral("散步"));
            journal.record(1, 5);
            journal.record(2, 8);
        }
        // The && chain stops at the first failure, so a frame that did not load returns false
        // without waiting for a list. The tab counts as open once its list can be found.
        bool open()
        {
            root = harness.loadFrame();
            return root &&
                   harness.click(
                       QmlHarness::findVisible(root, QStringLiteral("tabButton-history"))) &&
                   QTest::qWaitFor(
                       [this] { return item(QStringLiteral("historyList")) != nullptr; });
        }
        [[nodiscard]] QQuickItem *item(const QString &name) const
        {
            return QmlHarness::findVisible(root, name);
        }
        // The button may exist while hidden, so finding it is not enough: it must also be visible.
        [[nodiscard]] bool dialogOpen() const
        {
            QQuickItem *button = harness.find(QStringLiteral("appDialogButton-1"));
            return button && button->isVisible();
        }

        // The harness is built from this journal's context, so the journal has to be declared
        // first; it is then also destroyed last.
        JournalContext journal;
        QmlHarness harness{journal.context};
        QQuickItem *root = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void deleteKeysAskAboutTheFocusedRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }

    void deleteKeysAskAboutTheFocusedRow()
    {
        QFETCH(int, key);
        Tab tab;
        QVERIFY(tab.open());
        QQuickItem *list = tab.item(QStringLiteral("historyList"));
        QVERIFY(list->property("activeFocusOnTab").toBool());
        // Focus arrives with the reason a Tab press carries, so the row marker is checked as a
        // keyboard user would meet it.
        list->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(list->hasActiveFocus());
        const QString today = tab.journal.day(0);
        const QString yesterday = tab.journal.day(1);
        QTRY_VERIFY(tab.item(u"historyRowFocus-" + today));

        QTest::keyClick(&tab.harness.window(), Qt::Key_Down);
        QTRY_VERIFY(tab.item(u"historyRowFocus-" + yesterday));
        QVERIFY(!tab.item(u"historyRowFocus-" + today));

        QTest::keyClick(&tab.harness.window(), Qt::Key(key));
        QTRY_VERIFY(tab.dialogOpen());
        QQuickItem *message = tab.harness.find(QStringLiteral("appDialogMessage"));
        QVERIFY(message);
        // The 14th is yesterday's row, so the dialog asks about the row Down moved to and not the
        // one focused first.
        QVERIFY2(message->property("text").toString().startsWith(QStringLiteral("6月14日")),
                 qPrintable(message->property("text").toString()));

        QTest::mouseClick(&tab.harness.window(), Qt::LeftButton, {},
                          tab.harness.find(QStringLiteral("appDialogButton-1"))
                              ->mapToScene(QPointF(10, 10))
                              .toPoint());
        QTRY_VERIFY(!tab.journal.context.mood().entries().contains(yesterday));
        QVERIFY(tab.journal.context.mood().entries().contains(today));
        QTRY_VERIFY(list->hasActiveFocus()); // the keyboard goes on where it was
    }

    void aHeldRowShowsItsHold()
    {
        Tab tab;
        QVERIFY(tab.open());
        const QString today = tab.journal.day(0);
        QQuickItem *row = tab.item(u"historyRow-" + today);
        QVERIFY(row);
        // Checked before the press, as otherwise finding the marker later would prove nothing.
        QVERIFY(!tab.item(u"historyRowHeld-" + today));
        tab.harness.settle();
        const QPoint at = row->mapToScene(row->boundingRect().center()).toPoint();
        QTest::mousePress(&tab.harness.window(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(tab.item(u"historyRowHeld-" + today));
        QQuickItem *bar = tab.item(u"historyRowHoldBar-" + today);
        QVERIFY(bar);
        // The bar grows while the row is held, and is full when the dialog comes.
        QTRY_VERIFY(bar->width() > 0);
        QTRY_VERIFY(tab.dialogOpen());
        // Compared only once the dialog is open and before the release, while the hold still
        // stands at its full width.
        QCOMPARE(bar->width(), row->width());
        QTest::mouseRelease(&tab.harness.window(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!tab.item(u"historyRowHeld-" + today));
    }
};

QTEST_MAIN(TestHistoryKeys)
#include "tst_historykeys.moc"
