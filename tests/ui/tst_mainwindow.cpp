#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

// The window the program opens.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void opensAtPhoneSizeWithItsTitle()
    {
        QQmlApplicationEngine engine;
        engine.load(QUrl(QStringLiteral("qrc:/Aurelo/qml/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Aurelo Velto"));
        QCOMPARE(window->size(), QSize(430, 920));
        QCOMPARE(window->minimumSize(), QSize(360, 640));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
