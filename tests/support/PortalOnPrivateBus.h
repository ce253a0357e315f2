#pragma once

#include "desktop/PortalFileChooser.h"
#include "support/FakeFileChooserPortal.h"
#include "support/PrivateBus.h"

#include <QTest>
#include <QUrl>

// The program's file chooser and a portal of the test's own, each on its side of a private bus.
struct PortalOnPrivateBus
{
    PrivateBus bus;
    FakeFileChooserPortal fake{bus.server()};
    PortalFileChooser chooser{bus.client()};

    // Whether the bus runs and the portal serves on it.
    [[nodiscard]] bool isUp() const { return bus.isUp() && fake.isServing(); }

    // Each way the portal can answer, and what the chooser makes of it: a file chosen at `path`
    // (answered after its reply or, as a quick portal may, before), one that is not on this
    // machine, a cancel and any other failure.
    static void addAnswerRows(const QString &path)
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("beforeReply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("path");

        const auto chosen = int(PortalSaveChoice::Outcome::Chosen);
        const auto cancelled = int(PortalSaveChoice::Outcome::Cancelled);
        const auto failed = int(PortalSaveChoice::Outcome::Failed);
        const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        QTest::newRow("chosen") << 0u << uri << false << chosen << path;
        QTest::newRow("chosen, answered before the reply") << 0u << uri << true << chosen << path;
        QTest::newRow("chosen, not a local file")
            << 0u << QStringLiteral("sftp://host/backup.json") << false << failed << QString();
        QTest::newRow("cancelled") << 1u << QString() << false << cancelled << QString();
        QTest::newRow("cancelled before the reply")
            << 1u << QString() << true << cancelled << QString();
        QTest::newRow("other failure") << 2u << QString() << false << failed << QString();
    }

    // Has the portal give the current row's answer next.
    void answerAsTheRowSays()
    {
        QFETCH(uint, response);
        QFETCH(QString, uri);
        QFETCH(bool, beforeReply);
        fake.next.response = response;
        fake.next.uri = uri;
        fake.next.beforeReply = beforeReply;
    }

    // Fails the running test unless `choice` is what the current row expects.
    static void checkChoice(const PortalSaveChoice &choice)
    {
        QFETCH(int, outcome);
        QFETCH(QString, path);
        QCOMPARE(int(choice.outcome), outcome);
        QCOMPARE(choice.path, path);
    }
};
