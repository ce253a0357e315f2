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

// A composition root talking to a fake service on loopback, for the drift-bottle tests: signed
// out until signIn().
struct BottleTestContext
{
    BottleTestContext()
        : clock(clockAt("2025-06-15T09:30:00"))
        , context(storage, clock, random,
                  {.apiBase = fake.base(), .credentials = &keys, .network = &network})
    {
        if (!QTest::qWaitFor([this] { return context.auth().hasHydrated(); }))
            qFatal("the session did not hydrate");
        fake.addAccount(QStringLiteral("sea@example.com"), QStringLiteral("secret-pass"));
    }

    // Signs in against the fake service; the test's requests start after it.
    void signIn()
    {
        const std::optional<ServiceError> failure = QCoro::waitFor(
            context.auth().login(QStringLiteral("sea@example.com"), QStringLiteral("secret-pass")));
        if (failure || !context.auth().isAuthed())
            qFatal("signing in against the fake service failed");
        fake.clearRequests();
    }

    FakeService fake;
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FixedClock clock;
    SeededRandom random{7};
    // Its finished() tells a test that a call has had its answer and dealt with it.
    QNetworkAccessManager network;
    AppContext context;
};
