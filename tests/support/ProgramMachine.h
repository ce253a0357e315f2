#pragma once

#include "base/RandomSource.h"
#include "storage/FileStorage.h"
#include "program/AppContext.h"
#include "support/MemoryCredentialStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// One machine running the program against a real service: its own data folder and credential
// store, which outlive a run, so the machine can be started again over what the last run left.
struct ProgramMachine
{
    // `network`, when given, carries the program's calls (a test's recording one).
    ProgramMachine(const QUrl &base, const Clock &clock, quint64 seed,
                   QNetworkAccessManager *network = nullptr)
        : m_base(base)
        , m_clock(clock)
        , m_random(seed)
        , m_network(network)
    {
        start();
    }

    // Builds the stores again over what the last run left, as the next start would.
    void start()
    {
        m_context.reset();
        m_storage = std::make_unique<FileStorage>(m_folder.path(), m_clock);
        m_context = std::make_unique<AppContext>(
            *m_storage, m_clock, m_random,
            ServiceSetup{.apiBase = m_base, .credentials = &m_keys, .network = m_network});
        if (!QTest::qWaitFor([this] {
                return m_context->mood().hasHydrated() && m_context->tags().hasHydrated() &&
                       m_context->auth().hasHydrated() && m_context->chat().hasHydrated() &&
                       m_context->insights().hasHydrated();
            }))
            qFatal("stores did not hydrate");
    }

    [[nodiscard]] AppContext &context() { return *m_context; }
    [[nodiscard]] AuthStore &auth() { return m_context->auth(); }

    QUrl m_base;
    const Clock &m_clock;
    SeededRandom m_random;
    QNetworkAccessManager *m_network = nullptr;
    QTemporaryDir m_folder;
    MemoryCredentialStore m_keys;
    std::unique_ptr<FileStorage> m_storage;
    std::unique_ptr<AppContext> m_context;
};

// "ok", or the failure's status and message, so a comparison shows what went wrong.
inline QString outcome(const std::optional<ServiceError> &failure)
{
    return failure ? QString::number(failure->status) + u' ' + failure->message : u"ok"_qs;
}
