/*
 * Builds the stores for one shot on fake surroundings and takes them down again. The constructor
 * fills storage and service first, then creates the AppContext on them and runs the event loop
 * until six stores report hydrated; signIn can follow once that has worked.
 */
#include "ShotWorld.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <cstdio>

namespace {

// Settings as after the first-run introduction, so the frame shows the tabs.
const QByteArray kSettings = R"({"state":{"reminderEnabled":false,"reminderHour":21,)"
                             R"("reminderMinute":0,"appLockEnabled":false,"onboarded":true},)"
                             R"("version":0})";

} // namespace

ShotWorld::ShotWorld(const Clock &clock)
    : m_service(std::make_unique<FakeService>())
{
    // Must precede the AppContext, whose stores read this storage as they hydrate.
    m_storage.write(QStringLiteral("velto-settings"), kSettings);
    m_service->addAccount(QString::fromUtf16(kShotEmail), QString::fromUtf16(kShotPassword),
                          QString::fromUtf16(kShotDisplayName));
    m_context = std::make_unique<AppContext>(
        m_storage, clock, m_random,
        ServiceSetup{.apiBase = m_service->base(), .credentials = &m_credentials});
    AppContext &c = *m_context;
    // On a timeout the result is false, and the caller has to ask hydrated().
    m_hydrated = QTest::qWaitFor([&c] {
        return c.mood().hasHydrated() && c.tags().hasHydrated() && c.settings().hasHydrated()
               && c.insights().hasHydrated() && c.chat().hasHydrated() && c.auth().hasHydrated();
    });
}

ShotWorld::~ShotWorld()
{
    m_service.reset();
    QTest::qWait(50);
}

bool ShotWorld::signIn()
{
    const std::optional<ServiceError> failure = QCoro::waitFor(
        m_context->auth().login(QString::fromUtf16(kShotEmail), QString::fromUtf16(kShotPassword)));
    if (failure || !m_context->auth().isAuthed()) {
        std::fprintf(stderr, "signing in failed: %s\n", qPrintable(errorMessage(failure)));
        return false;
    }
    return true;
}
