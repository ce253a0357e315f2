/*
 * Puts PortalFileChooser's openFile() to a fake portal on a private bus and compares both the
 * request it receives and the choice that comes back. The answer is set in the fake's next member
 * before the call, and the rows of possible answers and their checks are those that
 * PortalOnPrivateBus offers. openFile() gives the same PortalSaveChoice type as a save does.
 */
#include "support/PortalOnPrivateBus.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QTest>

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
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        // The request is ended as cancelled, since only its arguments matter here.
        portal.fake.next.response = 1u;
        askForImport(portal.chooser);

        QCOMPARE(portal.fake.calls.size(), 1);
        const FakeFileChooserPortal::Call &call = portal.fake.calls.constFirst();
        QCOMPARE(call.method, QStringLiteral("OpenFile"));
        QCOMPARE(call.title, QStringLiteral("导入数据"));
        QCOMPARE(call.sender, portal.bus.client().baseService());
        QVERIFY(!call.handleToken.isEmpty());
        QCOMPARE(call.currentFolder, QByteArray("/home/mei/文档") + '\0');
        QVERIFY(call.modal);
        QVERIFY(!call.multiple);
        // There is no file name to suggest when opening, so none may be sent.
        QCOMPARE(call.currentName, QString());
        QCOMPARE(call.filters.size(), 3);
        // The first filter takes in both kinds of file and is the one selected at the start, so
        // the user sees either without switching filters.
        QCOMPARE(call.filters.constFirst().globs,
                 QStringList({QStringLiteral("*.json"), QStringLiteral("*.csv")}));
        QCOMPARE(call.currentFilter, std::optional(call.filters.constFirst()));
    }

    void answers_data()
    {
        PortalOnPrivateBus::addAnswerRows(QStringLiteral("/home/mei/文档/心情 备份.csv"));
    }
    void answers()
    {
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        portal.answerAsTheRowSays();
        PortalOnPrivateBus::checkChoice(askForImport(portal.chooser));
    }

    // A portal that goes away while its dialog is open counts as a failure, not a hang.
    void portalLeavingIsAFailure()
    {
        PortalOnPrivateBus portal;
        QVERIFY(portal.isUp());
        // With no response set the request stays open, so it is the portal's leaving that has to
        // end it.
        portal.fake.next.response.reset();
        auto task = portal.chooser.openFile(PortalFileChooser::importTitle(), {}, {});
        QTRY_COMPARE(portal.fake.calls.size(), 1);
        portal.fake.leave();
        QCOMPARE(QCoro::waitFor(std::move(task)).outcome, PortalSaveChoice::Outcome::Failed);
    }
};

QTEST_MAIN(TestPortalOpenFile)
#include "tst_portalopenfile.moc"
