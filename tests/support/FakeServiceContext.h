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

// A composition root talking to a fake service on loopback that knows one account, `email`:
// the clock at 2025-06-15 09:30 in Shanghai, signed out until signIn().
struct FakeServiceContext
{
    explicit FakeServiceContext(QString email)
        : clock(clockAt("2025-06-15T09:30:00"))
        , context(storage, clock, random,
                  {.apiBase = fake.base(), .credentials = &keys, .network = &network})
        , m_email(std::move(email))
    {
        if (!QTest::qWaitFor([this] {
                return context.auth().hasHydrated() && context.insights().hasHydrated();
            }))
            qFatal("the stores did not hydrate");
        fake.addAccount(m_email, QStringLiteral("secret-pass"));
    }

    // Signs in against the fake service; the requests a test looks at start after it.
    void signIn()
    {
        const std::optional<ServiceError> failure =
            QCoro::waitFor(context.auth().login(m_email, QStringLiteral("secret-pass")));
        if (failure || !context.auth().isAuthed())
            qFatal("signing in against the fake service failed");
        fake.clearRequests();
    }

    FakeService fake;
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FixedClock clock;
    SeededRandom random{7};
    // Its finished() tells a test that a call has had its answer and dealt with it, and the
    // client's calls go through it, so a test can see one on its way (CallsUnderWay.h).
    QNetworkAccessManager network;
    AppContext context;

private:
    QString m_email;
};
