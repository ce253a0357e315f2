#include "desktop/PortalFileChooser.h"
#include "support/FakeFileChooserPortal.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QUrl>

// The save dialog through the desktop portal, against a portal of the test's own on a bus of
// its own: what is asked, and each way the request can end.
class TestPortalFileChooser : public QObject
{
    Q_OBJECT

    static PortalSaveChoice askForExport(const PortalFileChooser &chooser)
    {
        return QCoro::waitFor(chooser.saveFile(
            PortalFileChooser::exportTitle(), QStringLiteral("aurelo-export-2025-06-15.json"),
            QStringLiteral("/home/mei/文档"), PortalFileChooser::exportFilters()));
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void requestPathFollowsTheCallersName()
    {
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
        if (portal > 0) {
            fake.emplace(bus.server(), portal == 2);
            QVERIFY(fake->isServing());
        }
        const PortalFileChooser chooser(bus.client());
        QCOMPARE(QCoro::waitFor(chooser.isAvailable()), available);
    }

    void disconnectedBusIsNoPortal()
    {
        const PortalFileChooser chooser(QDBusConnection(QStringLiteral("never-connected")));
        QVERIFY(!QCoro::waitFor(chooser.isAvailable()));
        QCOMPARE(askForExport(chooser).outcome, PortalSaveChoice::Outcome::Failed);
    }

    void asksWithTheExportsTitleNameFolderAndFilters()
    {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeFileChooserPortal fake(bus.server());
        fake.next.response = 1u;
        const PortalFileChooser chooser(bus.client());
        askForExport(chooser);

        QCOMPARE(fake.calls.size(), 1);
        const FakeFileChooserPortal::Call &call = fake.calls.constFirst();
        QCOMPARE(call.title, QStringLiteral("导出数据"));
        QCOMPARE(call.sender, bus.client().baseService());
        QVERIFY(!call.handleToken.isEmpty());
        QCOMPARE(call.currentName, QStringLiteral("aurelo-export-2025-06-15.json"));
        QCOMPARE(call.currentFolder, QByteArray("/home/mei/文档") + '\0');
        QVERIFY(call.modal);
        const QList<PortalFileFilter> filters{
            {QStringLiteral("JSON 文件"), {QStringLiteral("*.json")}},
            {QStringLiteral("CSV 表格"), {QStringLiteral("*.csv")}}};
        QCOMPARE(call.filters, filters);
        QCOMPARE(call.currentFilter, std::optional(filters.constFirst()));

        // Each request has a token of its own.
        askForExport(chooser);
        QCOMPARE(fake.calls.size(), 2);
        QVERIFY(fake.calls.at(1).handleToken != call.handleToken);
    }

    void answers_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("beforeReply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("path");

        const auto chosen = int(PortalSaveChoice::Outcome::Chosen);
        const auto cancelled = int(PortalSaveChoice::Outcome::Cancelled);
        const auto failed = int(PortalSaveChoice::Outcome::Failed);
        const QString uri = QUrl::fromLocalFile(QStringLiteral("/home/mei/文档/心情 2025.csv"))
                                .toString(QUrl::FullyEncoded);
        QTest::newRow("chosen") << 0u << uri << false << chosen
                                << QStringLiteral("/home/mei/文档/心情 2025.csv");
        // A quick portal answers before its reply: listening began before the call.
        QTest::newRow("chosen, answered before the reply")
            << 0u << uri << true << chosen << QStringLiteral("/home/mei/文档/心情 2025.csv");
        QTest::newRow("chosen, not a local file")
            << 0u << QStringLiteral("sftp://host/export.json") << false << failed << QString();
        QTest::newRow("cancelled") << 1u << QString() << false << cancelled << QString();
        QTest::newRow("cancelled before the reply")
            << 1u << QString() << true << cancelled << QString();
        QTest::newRow("other failure") << 2u << QString() << false << failed << QString();
    }
    void answers()
    {
        QFETCH(uint, response);
        QFETCH(QString, uri);
        QFETCH(bool, beforeReply);
        QFETCH(int, outcome);
        QFETCH(QString, path);
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeFileChooserPortal fake(bus.server());
        fake.next = {
            response, uri, {QStringLiteral("CSV 表格"), {QStringLiteral("*.csv")}}, beforeReply};
        const PortalFileChooser chooser(bus.client());

        const PortalSaveChoice choice = askForExport(chooser);
        QCOMPARE(int(choice.outcome), outcome);
        QCOMPARE(choice.path, path);
        if (choice.outcome == PortalSaveChoice::Outcome::Chosen)
            QCOMPARE(choice.filterLabel, QStringLiteral("CSV 表格"));
    }

    // Another program on the bus cannot choose the file: only the portal's answer counts.
    void answersFromOthersAreIgnored()
    {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeFileChooserPortal fake(bus.server());
        fake.next.response.reset();
        const PortalFileChooser chooser(bus.client());

        QCoro::Task<PortalSaveChoice> asking = chooser.saveFile(
            PortalFileChooser::exportTitle(), QStringLiteral("a.json"), QString(), {});
        QTRY_COMPARE(fake.calls.size(), 1);
        fake.respond(0, QStringLiteral("file:///tmp/elsewhere.json"), bus.other());
        fake.respond(1, QString());
        QCOMPARE(QCoro::waitFor(std::move(asking)).outcome, PortalSaveChoice::Outcome::Cancelled);
    }

    // A portal that goes away with the dialog open ends the wait instead of leaving it hanging.
    void portalLeavingEndsTheRequest()
    {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeFileChooserPortal fake(bus.server());
        fake.next.response.reset();
        const PortalFileChooser chooser(bus.client());

        QCoro::Task<PortalSaveChoice> asking = chooser.saveFile(
            PortalFileChooser::exportTitle(), QStringLiteral("a.json"), QString(), {});
        QTRY_COMPARE(fake.calls.size(), 1);
        QVERIFY(!asking.isReady());
        fake.leave();
        QCOMPARE(QCoro::waitFor(std::move(asking)).outcome, PortalSaveChoice::Outcome::Failed);
    }
};

QTEST_GUILESS_MAIN(TestPortalFileChooser)
#include "tst_portalfilechooser.moc"
