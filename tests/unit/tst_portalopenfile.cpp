#include "desktop/PortalFileChooser.h"
#include "support/FakeFileChooserPortal.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QUrl>

// Choosing a file to import through the desktop portal's OpenFile, against a portal of the
// test's own: what is asked, and how each answer comes back.
class TestPortalOpenFile : public QObject
{
    Q_OBJECT

    static PortalSaveChoice askForImport(const PortalFileChooser &chooser)
    {
        return QCoro::waitFor(chooser.openFile(PortalFileChooser::importTitle(),
                                               QStringLiteral("/home/mei/文档"),
                                               PortalFileChooser::importFilters()));
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void asksForOneFileWithTheImportsTitleFolderAndFilters()
    {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeFileChooserPortal fake(bus.server());
        QVERIFY(fake.isServing());
        fake.next.response = 1u;
        const PortalFileChooser chooser(bus.client());
        askForImport(chooser);

        QCOMPARE(fake.calls.size(), 1);
        const FakeFileChooserPortal::Call &call = fake.calls.constFirst();
        QCOMPARE(call.method, QStringLiteral("OpenFile"));
        QCOMPARE(call.title, QStringLiteral("导入数据"));
        QCOMPARE(call.sender, bus.client().baseService());
        QVERIFY(!call.handleToken.isEmpty());
        QCOMPARE(call.currentFolder, QByteArray("/home/mei/文档") + '\0');
        QVERIFY(call.modal);
        QVERIFY(!call.multiple);
        QCOMPARE(call.currentName, QString());
        QCOMPARE(call.filters.size(), 3);
        QCOMPARE(call.filters.constFirst().globs,
                 QStringList({QStringLiteral("*.json"), QStringLiteral("*.csv")}));
        QCOMPARE(call.currentFilter, std::optional(call.filters.constFirst()));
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
        const QString path = QStringLiteral("/home/mei/文档/心情 备份.csv");
        const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        QTest::newRow("chosen") << 0u << uri << false << chosen << path;
        QTest::newRow("chosen, answered before the reply") << 0u << uri << true << chosen << path;
        QTest::newRow("chosen, not a local file")
            << 0u << QStringLiteral("sftp://host/backup.json") << false << failed << QString();
        QTest::newRow("cancelled") << 1u << QString() << false << cancelled << QString();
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
        QVERIFY(fake.isServing());
        fake.next.response = response;
        fake.next.uri = uri;
        fake.next.beforeReply = beforeReply;
        const PortalSaveChoice choice = askForImport(PortalFileChooser(bus.client()));
        QCOMPARE(int(choice.outcome), outcome);
        QCOMPARE(choice.path, path);
    }

    // A portal that goes away while its dialog is open counts as a failure, not a hang.
    void portalLeavingIsAFailure()
    {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        FakeFileChooserPortal fake(bus.server());
        fake.next.response.reset();
        const PortalFileChooser chooser(bus.client());
        auto task = chooser.openFile(PortalFileChooser::importTitle(), {}, {});
        QTRY_COMPARE(fake.calls.size(), 1);
        fake.leave();
        QCOMPARE(QCoro::waitFor(std::move(task)).outcome, PortalSaveChoice::Outcome::Failed);
    }
};

QTEST_MAIN(TestPortalOpenFile)
#include "tst_portalopenfile.moc"
