#pragma once

#include "base/Clock.h"

#include <QTest>

#ifdef AURELO_SERVICE_BINARY
#include "RecordingRelay.h"
#include "ServiceProcess.h"
#include "cloud/AccountCalls.h"
#include "support/ProgramMachine.h"

#include <QDateTime>
#include <QUrl>

#include <chrono>
#include <memory>

// The real aurelo-service on loopback, started afresh for each test function, with the step
// through the program that tests against it take first: registering an account.
class ServiceOnLoopback
{
public:
    // Both fail the running test: when the service does not start, or does not exit cleanly.
    // Given the program's clock, the service's day is the program's; `flags` go on its command
    // line (e.g. wider limits).
    void start(const Clock *programClock = nullptr, QStringList flags = {})
    {
        m_process = std::make_unique<ServiceProcess>(QString(), std::move(flags));
        QVERIFY2(m_process->start(), qPrintable(m_process->output()));
        m_relay = std::make_unique<RecordingRelay>(m_process->port());
        if (programClock)
            m_process->advanceClock(std::chrono::milliseconds(
                programClock->now().toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()));
    }
    void stop()
    {
        if (!m_process)
            return;
        m_relay.reset();
        const int exitCode = m_process->terminate();
        m_process.reset();
        QCOMPARE(exitCode, 0);
    }

    ServiceProcess *operator->() const { return m_process.get(); }
    // The program reaches the service through the relay, which records what it sends.
    [[nodiscard]] QUrl base() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(m_relay->port()));
    }

    // Registers `email`, typed as `typed`, through the program, the code read from the outbox.
    // Fails the running test when any step does.
    void registerOn(ProgramMachine &machine, const QString &typed, const QString &email,
                    const QString &password, const QString &name) const
    {
        QCOMPARE(
            outcome(QCoro::waitFor(AccountCalls::sendRegisterCode(machine.context().api(), typed))
                        .failure),
            u"ok"_qs);
        const QString code = m_process->latestCode(email);
        QCOMPARE(code.size(), 6);
        QCOMPARE(
            outcome(QCoro::waitFor(machine.auth().registerAccount(typed, password, name, code))),
            u"ok"_qs);
        QVERIFY(machine.auth().isAuthed());
    }

private:
    std::unique_ptr<ServiceProcess> m_process;
    std::unique_ptr<RecordingRelay> m_relay;
};
#else
// Built without the service: every test against it is skipped.
class ServiceOnLoopback
{
public:
    void start(const Clock * = nullptr, const QStringList & = {})
    {
        QSKIP("built without aurelo-service");
    }
    void stop() { }
};
#endif
