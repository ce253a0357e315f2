#pragma once

#include "TestSetup.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

// A composition root talking to a fake service on loopback, for the chat tests: signed out until
// signIn(). restart() builds the stores again on the same storage and credential store, as the
// next start of the program would.
struct ChatTestContext
{
    static constexpr const char16_t *kEmail = u"talk@example.com";
    static constexpr const char16_t *kPassword = u"secret-pass";

    // `limits`: how long the client waits on a silent service.
    explicit ChatTestContext(TransferLimits limits = {})
        : clock(clockAt("2025-06-15T09:30:00"))
        , limits(limits)
    {
        fake.addAccount(QString::fromUtf16(kEmail), QString::fromUtf16(kPassword));
        restart();
    }

    [[nodiscard]] AppContext &context() { return *root; }

    void restart()
    {
        root.reset();
        root = std::make_unique<AppContext>(storage, clock, random,
                                            ServiceSetup{.apiBase = fake.base(),
                                                         .credentials = &keys,
                                                         .limits = limits,
                                                         .network = &network});
        if (!QTest::qWaitFor(
                [this] { return root->auth().hasHydrated() && root->chat().hasHydrated(); }))
            qFatal("the stores did not hydrate");
    }

    // Signs in against the fake service.
    void signIn()
    {
        const std::optional<ServiceError> failure = QCoro::waitFor(
            root->auth().login(QString::fromUtf16(kEmail), QString::fromUtf16(kPassword)));
        if (failure || !root->auth().isAuthed())
            qFatal("signing in against the fake service failed");
    }

    FakeService fake;
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FixedClock clock;
    SeededRandom random{7};
    TransferLimits limits;
    // Its finished() tells a test that a call has had its answer and dealt with it.
    QNetworkAccessManager network;
    std::unique_ptr<AppContext> root;
};
