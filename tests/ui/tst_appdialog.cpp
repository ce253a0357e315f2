#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>

// The shared modal dialog: what it shows, and that a choice is reported only after it closed.
class TestAppDialog : public QObject
{
    Q_OBJECT

    static constexpr QByteArrayView kScene = R"(
        import QtQuick
        import Aurelo
        Item {
            id: scene
            width: 430; height: 920
            property alias dialog: dialog
            property var log: []
            AppDialog {
                id: dialog
                title: "删除这天的记录？"
                message: "6月3日 的心情记录将被删除，不可恢复。"
                buttons: [{ text: "取消", role: "cancel" }, { text: "删除", role: "destructive" }]
                onChosen: index => scene.log = scene.log.concat([index + ":" + dialog.visible])
            }
        })";

    static QQuickItem *button(QmlHarness &harness, int index)
    {
        return harness.find(QStringLiteral("appDialogButton-%1").arg(index));
    }

    static void press(QmlHarness &harness, QQuickItem *item)
    {
        harness.settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void showsTitleMessageAndButtonsInOrder()
    {
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        QMetaObject::invokeMethod(root->property("dialog").value<QObject *>(), "open");
        QTRY_VERIFY(button(harness, 1) && button(harness, 1)->isVisible());
        QCOMPARE(harness.find(QStringLiteral("appDialogTitle"))->property("text").toString(),
                 QStringLiteral("删除这天的记录？"));
        QCOMPARE(harness.find(QStringLiteral("appDialogMessage"))->property("text").toString(),
                 QStringLiteral("6月3日 的心情记录将被删除，不可恢复。"));
        QQuickItem *cancel = button(harness, 0);
        QQuickItem *remove = button(harness, 1);
        QVERIFY(cancel->mapToScene(QPointF()).x() < remove->mapToScene(QPointF()).x());
        QCOMPARE(cancel->property("role").toString(), QStringLiteral("cancel"));
        QCOMPARE(remove->property("role").toString(), QStringLiteral("destructive"));
    }

    // Each way out reports one choice, once the dialog is no longer visible.
    void choiceArrivesAfterClosing_data()
    {
        QTest::addColumn<int>("how"); // 0 cancel button, 1 destructive button, 2 Escape
        QTest::addColumn<QString>("logged");
        QTest::newRow("cancel button") << 0 << QStringLiteral("0:false");
        QTest::newRow("destructive button") << 1 << QStringLiteral("1:false");
        QTest::newRow("escape cancels") << 2 << QStringLiteral("0:false");
    }
    void choiceArrivesAfterClosing()
    {
        QFETCH(int, how);
        QFETCH(QString, logged);
        QmlHarness harness;
        QQuickItem *root = harness.load(QByteArray(kScene.data(), kScene.size()));
        QVERIFY(root);
        QObject *dialog = root->property("dialog").value<QObject *>();
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(button(harness, 1) && button(harness, 1)->isVisible());
        if (how == 2)
            QTest::keyClick(&harness.window(), Qt::Key_Escape);
        else
            press(harness, button(harness, how));
        QTRY_COMPARE(root->property("log").toStringList(), QStringList{logged});
        QVERIFY(!dialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestAppDialog)
#include "tst_appdialog.moc"
