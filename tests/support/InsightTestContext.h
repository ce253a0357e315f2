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

// A composition root talking to a fake service on loopback, for the insight card's tests: the
// clock at 2025-06-15 09:30 in Shanghai, signed out until signIn().
struct InsightTestContext
{
    InsightTestContext()
        : clock(clockAt("2025-06-15T09:30:00"))
        , context(storage, clock, random,
                  {.apiBase = fake.base(), .credentials = &keys, .network = &network})
    {
        if (!QTest::qWaitFor([this] {
                return context.auth().hasHydrated() && context.insights().hasHydrated();
            }))
            qFatal("the stores did not hydrate");
        fake.addAccount(QStringLiteral("sun@example.com"), QStringLiteral("secret-pass"));
    }

    // Signs in against the fake service; the requests a test looks at start after it.
    void signIn()
    {
        const std::optional<ServiceError> failure = QCoro::waitFor(
            context.auth().login(QStringLiteral("sun@example.com"), QStringLiteral("secret-pass")));
        if (failure || !context.auth().isAuthed())
            qFatal("signing in against the fake service failed");
        fake.clearRequests();
    }

    FakeService fake;
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FixedClock clock;
    SeededRandom random{7};
    // The client's calls go through it, so a test can see one on its way (CallsUnderWay.h).
    QNetworkAccessManager network;
    AppContext context;
};
