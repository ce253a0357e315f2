#pragma once

#include "TestSetup.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QTest>

// A composition root on memory storage talking to the fake service on loopback, hydrated and
// signed out, for the sign-in, reset and profile tests. The service knows one account.
struct AccountTestContext
{
    static constexpr const char16_t *kEmail = u"mei@example.com";
    static constexpr const char16_t *kPassword = u"moon-2025";

    AccountTestContext()
        : context(storage, clock, random,
                  {.apiBase = fake.base(), .credentials = &keys, .network = &network})
    {
        fake.addAccount(email(), password(), QStringLiteral("小美"));
        if (!QTest::qWaitFor([this] {
                return context.mood().hasHydrated() && context.tags().hasHydrated() &&
                       context.auth().hasHydrated() && context.insights().hasHydrated() &&
                       context.chat().hasHydrated();
            }))
            qFatal("the stores did not hydrate");
    }

    static QString email() { return QString::fromUtf16(kEmail); }
    static QString password() { return QString::fromUtf16(kPassword); }

    // Signs the account in through AuthStore; the test's requests start after it.
    void signIn()
    {
        if (QCoro::waitFor(context.auth().login(email(), password())) ||
            !context.auth().isAuthed())
            qFatal("signing in against the fake service failed");
        fake.clearRequests();
    }

    // The service's journal: one entry per date, as the pull returns them.
    void serviceHolds(const QStringList &dates, int score = 7, const QString &note = {})
    {
        OrderedJson entries = OrderedJson::array();
        for (const QString &date : dates)
            entries.push_back({{"entryDate", toJson(date)},
                               {"score", score},
                               {"note", toJson(note)},
                               {"tagNames", OrderedJson::array()}});
        fake.setSyncedEntries(std::move(entries));
    }

    FakeService fake;
    MemoryStorage storage;
    MemoryCredentialStore keys;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{7};
    // The client's calls go through it, so a test can see one on its way (CallsUnderWay.h).
    QNetworkAccessManager network;
    AppContext context;
};
