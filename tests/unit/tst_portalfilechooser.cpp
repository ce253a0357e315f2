/*
 * Runs PortalFileChooser's save request over D-Bus against a fake portal on a private bus, so no
 * desktop and no real dialog is involved. The fake's next member is filled in before a request and
 * decides how it is answered; calls records what arrived. Tests that need the dialog open hold the
 * request's task, wait until the fake has recorded the call, and only then answer it or make the
 * portal leave.
 */
#include "support/PortalOnPrivateBus.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QTest>

// The save dialog through the desktop portal, against a portal of the test's own on a bus of
// its own: what is asked, and each way the request can end.
class TestPortalFileChooser : public QObject
{
    Q_OBJECT

    static PortalSaveChoice askForExport(const PortalFileChooser &chooser)
    {
        // waitFor() runs an event loop until the task ends, so a fake portal living in the test's
        // own thread can still receive the call and answer it.
        return QCoro::waitFor(chooser.saveFile(
            PortalFileChooser::exportTitle(), QStringLiteral("aurelo-export-2025-06-15.json"),
            QStringLiteral("/home/mei/文档"), PortalFileChooser::exportFilters()));
    }

    // A save request the portal leaves open until the test answers it.
    static QCoro::Task<PortalSaveChoice> askAndHold(PortalOnPrivateBus &portal)
    {
        // An empty response means no answer, and it must be set before the request goes out. The
        // task is handed on unawaited, so the caller gets control back with the dialog still open.
        portal.fake.next.response.reset();
        return portal.chooser.saveFile(PortalFileChooser::exportTitle(), QStringLiteral("a.json"),
                                       QString(), {});
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void requestPathFollowsTheCallersName()
    {
        // The caller's bus name loses its colon and its dot becomes an underscore, so ":1.42"
        // turns into "1_42". Both sides can thus work out the path without exchanging it.
        QCOMPARE(PortalFileChooser::requestPath(QStringLiteral(":1.42"), QStringLiteral("aurelo7")),
                 QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/aurelo7"));
    }

    void availableOnlyWithAFileChooser_data()
    {
        QTest::addColumn<int>("portal"); // 0 none, 1 without a file chooser, 2 with one
        QTest::addColumn<bool>("available");
        QTest::newRow("no portal") << 0 << false;
        QTest::newRow("portal without a file chooser") << 1 << false;
        QTest::newRow("portal with a file chooser") << 2 << true;
    }
    void availableOnlyWithAFileChooser()
    {
        QFETCH(int, portal);
        QFETCH(bool, available);
        PrivateBus bus;
        QVERIFY(bus.isUp());
        std::optional<FakeFileChooserPortal> fake;
        // With 0 the optional stays empty and nothing answers to the portal's name. With 1 the
        // portal is there but lacks the interface, which must count as unavailable too.
        if (portal > 0) {
            fake.emplace(bus.server(), portal == 2);
            QVERIFY(fake->isServing());
        }
        const PortalFileChooser chooser(bus.client());
        QCOMPARE(QCoro::waitFor(chooser.isAvailable()), available);
    }

    void disconnectedBusIsNoPortal()
    {
        // No connection was ever opened under this name, so it is a disconnected one. Both calls
        // must still end, and the request ends as Failed rather than as if the user had cancelled.
        const PortalFileChooser chooser(QDBusConnection(QStringLiteral("never-connected")));
        QVERIFY(!QCoro::waitFor(chooser.isAvailable()));
        QCOMPARE(askForExport(chooser).outcome, PortalSaveChoice::Outcome::Failed);
    }

    void asksWithTheExportsTitleNameFolderAndFilters()
    {
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        // Response 1 is the portal's way of saying cancelled. It ends the request at once, as this
        // test looks only at what was asked.
        portal.fake.next.response = 1u;
        askForExport(portal.chooser);

        QCOMPARE(portal.fake.calls.size(), 1);
        const FakeFileChooserPortal::Call &call = portal.fake.calls.constFirst();
        QCOMPARE(call.title, QStringLiteral("导出数据"));
        QCOMPARE(call.sender, portal.bus.client().baseService());
        QVERIFY(!call.handleToken.isEmpty());
        QCOMPARE(call.currentName, QStringLiteral("aurelo-export-2025-06-15.json"));
        // The portal takes the folder as bytes closed by a zero, so the expected value carries
        // that last byte as well.
        QCOMPARE(call.currentFolder, QByteArray("/home/mei/文档") + '\0');
        QVERIFY(call.modal);
        const QList<PortalFileFilter> filters{
            {QStringLiteral("JSON 文件"), {QStringLiteral("*.json")}},
            {QStringLiteral("CSV 表格"), {QStringLiteral("*.csv")}}};
        QCOMPARE(call.filters, filters);
        // The first filter is also sent as the one selected when the dialog opens.
        QCOMPARE(call.currentFilter, std::optional(filters.constFirst()));

        // Each request has a token of its own.
        askForExport(portal.chooser);
        QCOMPARE(portal.fake.calls.size(), 2);
        QVERIFY(portal.fake.calls.at(1).handleToken != call.handleToken);
    }

    void answers_data()
    {
        // The file name holds Chinese characters and a space, which a file URI has to
        // percent-encode, so the path must come through that unharmed.
        PortalOnPrivateBus::addAnswerRows(QStringLiteral("/home/mei/文档/心情 2025.csv"));
    }
    void answers()
    {
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        portal.answerAsTheRowSays();
        portal.fake.next.filter = {QStringLiteral("CSV 表格"), {QStringLiteral("*.csv")}};

        const PortalSaveChoice choice = askForExport(portal.chooser);
        PortalOnPrivateBus::checkChoice(choice);
        // A failed comparison inside checkChoice() returns from that helper alone, so the test has
        // to stop itself.
        if (QTest::currentTestFailed())
            return;
        if (choice.outcome == PortalSaveChoice::Outcome::Chosen)
            QCOMPARE(choice.filterLabel, QStringLiteral("CSV 表格"));
    }

    // Another program on the bus cannot choose the file: only the portal's answer counts.
    void answersFromOthersAreIgnored()
    {
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        QCoro::Task<PortalSaveChoice> asking = askAndHold(portal);
        // respond() needs a request to answer, so the call must have reached the portal first.
        QTRY_COMPARE(portal.fake.calls.size(), 1);
        // The stranger answers first and with success. If that counted, the result would be
        // Chosen, not the Cancelled that the portal itself sends next.
        portal.fake.respond(0, QStringLiteral("file:///tmp/elsewhere.json"), portal.bus.other());
        portal.fake.respond(1, QString());
        QCOMPARE(QCoro::waitFor(std::move(asking)).outcome, PortalSaveChoice::Outcome::Cancelled);
    }

    // A portal that goes away with the dialog open ends the wait instead of leaving it hanging.
    void portalLeavingEndsTheRequest()
    {
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        QCoro::Task<PortalSaveChoice> asking = askAndHold(portal);
        QTRY_COMPARE(portal.fake.calls.size(), 1);
        // Shows that the request is really open, so the failure below can come only from the
        // portal leaving.
        QVERIFY(!asking.isReady());
        portal.fake.leave();
        QCOMPARE(QCoro::waitFor(std::move(asking)).outcome, PortalSaveChoice::Outcome::Failed);
    }
};

QTEST_GUILESS_MAIN(TestPortalFileChooser)
#include "tst_portalfilechooser.moc"
