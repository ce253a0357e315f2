/*
 * Checks the layout rules without loading any QML. WindowLayout is given a width and a height and
 * asked for its widths, dialog routes and dialog height; backdropIndex() then combines those
 * routes with a stack such as the one Router lists. CardColumns is tested on bare items, whose
 * positions are read after arrange(). The expected numbers are worked out by hand, so a changed
 * size in the layout has to be changed here as well.
 */
#include "support/TestSetup.h"
#include "ui/app/Router.h"
#include "ui/app/WindowLayout.h"
#include "ui/components/CardColumns.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Returns a pointer because a QObject can be neither copied nor moved.
std::unique_ptr<WindowLayout> layoutAt(qreal width, qreal height)
{
    auto layout = std::make_unique<WindowLayout>();
    layout->setWindowWidth(width);
    layout->setWindowHeight(height);
    return layout;
}

// A card of a fixed height, as CardColumns arranges it.
QQuickItem *card(QQuickItem *parent, qreal height)
{
    // The parent passed in becomes both the visual parent and the owner, so a card is deleted with
    // its column layout. Cards are arranged in the order they are created. The width is left for
    // arrange() to set.
    auto *item = new QQuickItem(parent);
    item->setHeight(height);
    return item;
}

} // namespace

// What the window's width decides: the rail or the tab bar, the columns, the dialogs.
class TestWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void arrangementFollowsTheWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("wide");
        // One width for each tab, in the order today, analysis, chat, history, profile.
        QTest::addColumn<QList<qreal>>("tabWidths");
        QTest::addColumn<qreal>("sheetWidth");
        // A phone keeps its 560-px column, or the whole of a narrower window.
        QTest::newRow("phone") << 430.0 << false << QList<qreal>(5, 430) << 430.0;
        // The last width below the rail. Tabs are held to 560 px here, while a sheet still spans
        // all 899.
        QTest::newRow("tablet") << 899.0 << false << QList<qreal>(5, 560) << 899.0;
        // From 900 px the rail takes 96 px; card tabs get two columns, the chat all the rest for
        // its input bar, the others a readable column.
        QTest::newRow("narrowest desktop")
            << 900.0 << true << QList<qreal>{804, 804, 804, 720, 720} << 600.0;
        // The rail leaves 1280 - 96 = 1184 px. The chat takes all of it and the card tabs stop at
        // 1000. At 900 px only 804 are left, less than 1000, so there the card tabs and the chat
        // are equally wide.
        QTest::newRow("laptop")
            << 1280.0 << true << QList<qreal>{1000, 1000, 1184, 720, 720} << 600.0;
        QTest::newRow("full HD")
            << 1920.0 << true << QList<qreal>{1000, 1000, 1824, 720, 720} << 600.0;
    }
    void arrangementFollowsTheWidth()
    {
        QFETCH(qreal, width);
        QFETCH(bool, wide);
        QFETCH(QList<qreal>, tabWidths);
        QFETCH(qreal, sheetWidth);
        const auto layout = layoutAt(width, 800);
        QCOMPARE(layout->wide(), wide);
        QCOMPARE(layout->cardColumns(), wide ? 2 : 1);
        QCOMPARE(layout->tabWidths(), tabWidths);
        QCOMPARE(layout->sheetWidth(), sheetWidth);
        QCOMPARE(layout->dialogRoutes().isEmpty(), !wide);
    }

    void stackScreensAreDialogsOnlyWhenWide()
    {
        const auto phone = layoutAt(430, 920);
        const QVariantMap phoneWidths = phone->stackWidths();
        // A route missing from the map would read as 0, so comparing with 430 also proves that
        // each one is listed.
        for (const char *route : {"record", "auth", "care", "about", "report"})
            QCOMPARE(phoneWidths.value(QString::fromUtf8(route)).toReal(), 430.0);
        QCOMPARE(phone->dialogHeight(), 920.0);

        const auto desk = layoutAt(1280, 800);
        const QVariantMap widths = desk->stackWidths();
        // The record screen fills the window, so the day's tint covers all of it.
        QVERIFY(!desk->dialogRoutes().contains(u"record"_qs));
        QCOMPARE(widths.value(u"record"_qs).toReal(), 1280.0);
        QCOMPARE(widths.value(u"auth"_qs).toReal(), 480.0);
        QCOMPARE(widths.value(u"report"_qs).toReal(), 720.0);
        for (const char *route :
             {"auth", "forgot-password", "care", "about", "tags", "bottles", "report"})
            QVERIFY2(desk->dialogRoutes().contains(QString::fromUtf8(route)), route);
        // 800 less 40 px above and below. At a height of 1080 the same margins would leave 1000,
        // but the limit of 880 applies first.
        QCOMPARE(desk->dialogHeight(), 720.0);
        // A tall window stops the dialog at a comfortable height.
        QCOMPARE(layoutAt(1920, 1080)->dialogHeight(), 880.0);
        // The tabs are no stack screens.
        QVERIFY(!widths.contains(u"index"_qs));
    }

    void aWidthChangeIsAnnouncedOnce()
    {
        WindowLayout layout;
        QSignalSpy changed(&layout, &WindowLayout::changed);
        layout.setWindowWidth(1280);
        layout.setWindowWidth(1280);
        layout.setWindowHeight(800);
        // One signal for the first width and one for the height. Setting 1280 again changes
        // nothing and must stay silent.
        QCOMPARE(changed.count(), 2);
    }

    void aDialogIsDrawnOverTheScreenBeneathIt_data()
    {
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<int>("backdrop");
        QTest::newRow("tabs alone") << QStringList{u"(tabs)"_qs} << -1;
        QTest::newRow("a full-window screen on top") << QStringList{u"(tabs)"_qs, u"record"_qs}
                                                     << -1;
        QTest::newRow("a dialog over the tabs") << QStringList{u"(tabs)"_qs, u"about"_qs} << 0;
        // The screen beneath the top is itself a dialog, so the search goes on down to the tabs at
        // index 0.
        QTest::newRow("a dialog over a dialog")
            << QStringList{u"(tabs)"_qs, u"auth"_qs, u"forgot-password"_qs} << 0;
        // The nearest screen that is not a dialog counts: the record screen at 1, not the tabs at
        // 0.
        QTest::newRow("a dialog over the record screen")
            << QStringList{u"(tabs)"_qs, u"record"_qs, u"tags"_qs} << 1;
    }
    void aDialogIsDrawnOverTheScreenBeneathIt()
    {
        QFETCH(QStringList, routes);
        QFETCH(int, backdrop);
        const QStringList dialogs = layoutAt(1280, 800)->dialogRoutes();
        QCOMPARE(WindowLayout::backdropIndex(routes, dialogs), backdrop);
        // A phone draws only the top screen.
        QCOMPARE(WindowLayout::backdropIndex(routes, layoutAt(430, 920)->dialogRoutes()), -1);
    }

    void theRouterListsItsRoutes()
    {
        Router router;
        QSignalSpy changed(&router, &Router::depthChanged);
        router.push(QStringLiteral("/record?date=2025-06-12"));
        router.push(QStringLiteral("/tags"));
        // Routes are listed from the bottom up, without the leading slash or the query, and the
        // tabs are there from the start.
        QCOMPARE(router.routes(), QStringList({u"(tabs)"_qs, u"record"_qs, u"tags"_qs}));
        router.replace(QStringLiteral("/about"));
        QCOMPARE(router.routes(), QStringList({u"(tabs)"_qs, u"record"_qs, u"about"_qs}));
        // Two pushes and one replace. The replace is announced too, although the number of screens
        // stays at three.
        QCOMPARE(changed.count(), 3);
    }

    void oneColumnStacksLikeAColumn()
    {
        QQuickItem root;
        // Declared after its parent, so it is destroyed first; the other way round, the parent
        // would try to delete an object on the stack.
        CardColumns columns(&root);
        columns.setWidth(390);
        columns.setSpacing(20);
        QQuickItem *first = card(&columns, 100);
        QQuickItem *hidden = card(&columns, 500);
        hidden->setVisible(false);
        QQuickItem *second = card(&columns, 50);
        // Called directly, as these items are in no window that would trigger a layout pass.
        columns.arrange();
        QCOMPARE(first->position(), QPointF(0, 0));
        // 100 + 20 = 120. The hidden card takes neither its 500 px nor a second gap, and the total
        // of 170 has no gap after the last card.
        QCOMPARE(second->position(), QPointF(0, 120));
        QCOMPARE(first->width(), 390.0);
        QCOMPARE(second->width(), 390.0);
        QCOMPARE(columns.implicitHeight(), 170.0);
    }

    void twoColumnsFillTheShorterColumnFirst()
    {
        QQuickItem root;
        CardColumns columns(&root);
        // An odd width on purpose: (1001 - 20) / 2 = 490.5 becomes 490. The second column starts
        // at 490 + 20 = 510 and ends at 1000, leaving one pixel unused.
        columns.setWidth(1001);
        columns.setSpacing(20);
        columns.setColumns(2);
        QQuickItem *calendar = card(&columns, 400);
        QQuickItem *tags = card(&columns, 100);
        QQuickItem *chart = card(&columns, 150);
        QQuickItem *extremes = card(&columns, 80);
        columns.arrange();
        // Whole pixels, the odd one left over: the two columns never outgrow the width.
        QCOMPARE(calendar->width(), 490.0);
        QCOMPARE(calendar->position(), QPointF(0, 0));
        QCOMPARE(tags->position(), QPointF(510, 0));
        // Under the shorter column: beside the calendar, not beneath it.
        QCOMPARE(chart->position(), QPointF(510, 120));
        // The right column is at 100 + 20 + 150 = 270, still shorter than the calendar's 400, so
        // this card goes there too, after a gap of 20.
        QCOMPARE(extremes->position(), QPointF(510, 290));
        // The taller column decides: the left one is 400 high, the right one ends at 290 + 80 =
        // 370.
        QCOMPARE(columns.implicitHeight(), 400.0);
    }
};

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
