/*
 * Checks the screen stack, the route table behind it and the model of the tab frame, without
 * building a window. The stack tests drive Router with paths such as "/auth" and read the result
 * back through its model rows, where row 0 is the bottom screen and a new stack already holds
 * "(tabs)". Each row also has a key, which tells two screens of the same route apart and shows
 * whether a screen was kept or made anew. The data-driven tests give Routes and TabFrameModel
 * plain values and compare what they return.
 */
#include "ui/app/Router.h"
#include "ui/app/Routes.h"
#include "ui/app/TabFrameModel.h"
#include "support/TestSetup.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the stack from bottom to top through the model's own rows, so a comparison covers order
// and depth at once. Names come back without the leading slash: "/auth" is pushed, "auth" is read.
QStringList routesOf(const Router &router)
{
    QStringList routes;
    for (int row = 0; row < router.rowCount(); ++row)
        routes.append(router.index(row).data(Router::RouteRole).toString());
    return routes;
}

} // namespace

// The screen stack and the tab frame's state.
class TestRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // The frames load every screen from the route table; each named file is in the module and is
    // the route's own screen.
    void everyRouteNamesItsScreen()
    {
        for (const Routes::Route &route : Routes::ROUTES) {
            const QString source = Router::screenSource(QString::fromUtf16(route.name));
            QVERIFY2(source.endsWith(u"Screen.qml"), qPrintable(source));
            QVERIFY2(QFile::exists(u":/Aurelo/app/" % source), qPrintable(source));
        }
        // An unknown name gives an empty source, not some default screen.
        QVERIFY(Router::screenSource(QStringLiteral("nowhere")).isEmpty());
    }

    void stackOperations()
    {
        Router router;
        // Watches the model signals during the steps below and reports a breach of the item model
        // rules as a test failure.
        QAbstractItemModelTester tester(&router,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(routesOf(router), QStringList{QStringLiteral("(tabs)")});
        router.back(); // nothing beneath: nothing happens
        QCOMPARE(router.depth(), 1);

        router.push(QStringLiteral("/bottles"));
        router.push(QStringLiteral("/auth"));
        router.push(QStringLiteral("/auth")); // always a new screen
        QCOMPARE(routesOf(router), QStringList({QStringLiteral("(tabs)"), QStringLiteral("bottles"),
                                                QStringLiteral("auth"), QStringLiteral("auth")}));
        // Row 2 is the lower of the two "auth" screens. Their route names are equal, so the key is
        // what can show that going back uncovers the same screen and does not build another.
        const int keyBelow = router.index(2).data(Router::KeyRole).toInt();
        router.back();
        QCOMPARE(router.topPath(), QStringLiteral("/auth"));
        QCOMPARE(router.index(2).data(Router::KeyRole).toInt(), keyBelow); // the same screen again
        router.back();
        QCOMPARE(router.topPath(), QStringLiteral("/bottles"));
    }

    void careReturnsToAFreshTabFrameAlone_data()
    {
        QTest::addColumn<QStringList>("beneath"); // pushed before the record screen
        QTest::newRow("from the today tab") << QStringList();
        QTest::newRow("over other screens")
            << QStringList({QStringLiteral("/bottles"), QStringLiteral("/auth")});
    }
    void careReturnsToAFreshTabFrameAlone()
    {
        QFETCH(QStringList, beneath);
        Router router;
        QAbstractItemModelTester tester(&router,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy depth(&router, &Router::depthChanged);
        for (const QString &path : beneath)
            router.push(path);
        // Keys of the tab frames seen so far, beginning with the one the stack started with.
        QList<int> frames{router.index(0).data(Router::KeyRole).toInt()};
        // Every cycle through care leaves one tab frame, never one more.
        for (int cycle = 0; cycle < 3; ++cycle) {
            router.push(QStringLiteral("/record"));
            router.replace(QStringLiteral("/care"));
            QCOMPARE(routesOf(router).last(), QStringLiteral("care"));
            // Forget the signals of the pushes, so that the count below belongs to the return
            // alone. Over other screens the first return goes from four screens to one and must
            // still announce a single change of depth.
            depth.clear();
            router.replace(QStringLiteral("/(tabs)"));
            QCOMPARE(routesOf(router), QStringList{QStringLiteral("(tabs)")});
            QCOMPARE(router.topPath(), QStringLiteral("/(tabs)"));
            QCOMPARE(depth.size(), 1);
            const int frame = router.index(0).data(Router::KeyRole).toInt();
            QVERIFY(!frames.contains(frame)); // a fresh frame each time
            frames.append(frame);
        }
        router.back(); // nothing beneath the fresh frame
        QCOMPARE(router.depth(), 1);
    }

    // The date in the path wins when it is a full, real day. In the other rows the given today is
    // used, passed in as a fixed day so the result does not hang on the clock.
    void recordDateParameter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDate>("date");
        const QDate today(2025, 3, 9);
        QTest::newRow("none") << QStringLiteral("/record") << today;
        QTest::newRow("a date key")
            << QStringLiteral("/record?date=2024-01-05") << QDate(2024, 1, 5);
        QTest::newRow("short form") << QStringLiteral("/record?date=24-1-1") << today;
        QTest::newRow("not a day") << QStringLiteral("/record?date=2024-13-40") << today;
        QTest::newRow("empty") << QStringLiteral("/record?date=") << today;
    }
    void recordDateParameter()
    {
        QFETCH(QString, path);
        QFETCH(QDate, date);
        QCOMPARE(Routes::recordDate(path, QDate(2025, 3, 9)), date);
        // The route is found by the part before the question mark, also when the date after it is
        // unusable.
        QCOMPARE(QString::fromUtf16(Routes::find(path)->name), QStringLiteral("record"));
    }

    void tabsAreCreatedOnFirstSelectionAndKept()
    {
        TabFrameModel tabs;
        QCOMPARE(tabs.titles(), QStringList({QStringLiteral("今天"), QStringLiteral("分析"),
                                             QStringLiteral("倾诉"), QStringLiteral("历史"),
                                             QStringLiteral("我的")}));
        QCOMPARE(tabs.created(), QList<bool>({true, false, false, false, false}));
        tabs.select(3);
        tabs.select(0);
        // Tab 3 stays created after the selection went back to tab 0, while the tabs not visited
        // are still uncreated.
        QCOMPARE(tabs.created(), QList<bool>({true, false, false, true, false}));
        QCOMPARE(tabs.currentIndex(), 0);
        // There are five tabs, so index 7 is out of range and leaves the selection as it was.
        tabs.select(7);
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(tabs.glyph(0, true), QStringLiteral("sunny"));
        QCOMPARE(tabs.glyph(3, false), QStringLiteral("book-outline"));
    }

    void titlesBesideIcons_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("beside");
        QTest::newRow("phone") << 430.0 << 920.0 << false;
        // 768 by 1200 is higher than wide, so enough width will do by itself. 700 by 640 is
        // narrower but wider than high, which also counts; equal sides at 640 do not.
        QTest::newRow("wide") << 768.0 << 1200.0 << true;
        QTest::newRow("landscape") << 700.0 << 640.0 << true;
        QTest::newRow("square") << 640.0 << 640.0 << false;
    }
    void titlesBesideIcons()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, beside);
        QCOMPARE(TabFrameModel().titlesBeside(width, height), beside);
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
