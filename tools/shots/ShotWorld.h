#pragma once

#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"

#include <QString>

#include <memory>
#include <optional>

class Clock;

// Everything one shot runs on, made afresh for each shot so nothing leaks from one to the next:
// storage in memory with the first-run introduction done, the shots' fixed clock, a seeded random
// source, the tests' fake Aurelo service on loopback (one account, kShotEmail / kShotPassword,
// nicknamed "小雨"), an in-memory credential store, and the composition root built on them.
// The stores have hydrated when the constructor returns, signed out.
class ShotWorld
{
public:
    static constexpr const char16_t *kShotEmail = u"xiaoyu@example.com";
    static constexpr const char16_t *kShotPassword = u"velto-2025";
    static constexpr const char16_t *kShotDisplayName = u"小雨";

    explicit ShotWorld(const Clock &clock);
    // Closes the fake service first, so a request still outstanding (a reply a shot holds back)
    // ends as a lost connection while the stores still exist.
    ~ShotWorld();
    ShotWorld(const ShotWorld &) = delete;
    ShotWorld &operator=(const ShotWorld &) = delete;

    [[nodiscard]] bool hydrated() const { return m_hydrated; }
    [[nodiscard]] AppContext &context() { return *m_context; }
    [[nodiscard]] FakeService &service() { return *m_service; }
    [[nodiscard]] MemoryStorage &storage() { return m_storage; }

    // Signs the shots' account in through AuthStore's own login, waiting for the answer, so the
    // session is as real as after the sign-in screen. False, with the reason on standard error,
    // when that fails.
    bool signIn();

private:
    MemoryStorage m_storage;
    SeededRandom m_random{1};
    std::unique_ptr<FakeService> m_service;
    MemoryCredentialStore m_credentials;
    std::unique_ptr<AppContext> m_context;
    bool m_hydrated = false;
};
