#include "SyncSchedule.h"

#include "AuthStore.h"
#include "CloudSync.h"
#include "base/Clock.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <algorithm>
#include <memory>

SyncSchedule::SyncSchedule(CloudSync &sync, MoodStore &mood, TagStore &tags, AuthStore &auth,
                           const Clock &clock, SyncDelays delays, QObject *parent)
    : QObject(parent)
    , m_sync(sync)
    , m_mood(mood)
    , m_tags(tags)
    , m_auth(auth)
    , m_clock(clock)
    , m_delays(delays)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SyncSchedule::tick);

    // Only the user's changes move the mark; loading and the sync's own pull do not.
    connect(&m_mood, &MoodStore::changed, this,
            [this, mark = std::make_shared<quint64>(m_mood.changeMark())] {
                if (m_mood.changeMark() == *mark)
                    return;
                *mark = m_mood.changeMark();
                noteChange();
            });
    connect(&m_tags, &TagStore::changed, this, [this] {
        if (m_ready && !m_running)
            noteChange();
    });
    connect(&m_sync, &CloudSync::refusedDaysChanged, this, &SyncSchedule::stateChanged);
    connect(&m_auth, &AuthStore::sessionEnded, this, [this] {
        m_changeDue = {};
        m_timer.stop();
        m_lastCompleted = {};
        m_lastFailure.reset();
        Q_EMIT stateChanged();
    });

    // The first sync waits for all three stores, before which the journal and the session are
    // not yet known; it starts in the step after, not inside a store's hydration.
    const auto each = [this](PersistedStore &store) {
        if (!store.hasHydrated())
            m_unsubscribe.push_back(store.onFinishHydration(
                [this] { QTimer::singleShot(0, this, &SyncSchedule::whenReady); }));
    };
    each(m_mood);
    each(m_tags);
    each(m_auth);
    // Hydrated already, the session is none: a stored one waits for the credential store.
    whenReady();
}

SyncSchedule::~SyncSchedule()
{
    for (const std::function<void()> &unsubscribe : m_unsubscribe)
        unsubscribe();
}

void SyncSchedule::whenReady()
{
    if (m_ready || !m_mood.hasHydrated() || !m_tags.hasHydrated() || !m_auth.hasHydrated())
        return;
    m_ready = true;
    request();
}

void SyncSchedule::request()
{
    if (!m_ready || !m_auth.isAuthed())
        return;
    m_wanted = true;
    // A dropped task runs to its end by itself.
    if (!m_running) [[maybe_unused]]
        const QCoro::Task<> running = run();
}

QCoro::Task<std::optional<ServiceError>> SyncSchedule::syncNow()
{
    if (!m_ready || !m_auth.isAuthed())
        co_return std::nullopt;
    QPointer<SyncSchedule> self(this);
    // The sync asked for is the next one to start: the one under way read the journal before.
    const quint64 asked = m_started + 1;
    request();
    while (self && m_ended < asked) {
        if (!m_running)
            co_return std::nullopt; // signed out before it could start
        co_await qCoro(this, &SyncSchedule::syncEnded);
    }
    if (!self)
        co_return std::nullopt;
    co_return m_endedWith;
}

QCoro::Task<> SyncSchedule::run()
{
    QPointer<SyncSchedule> self(this);
    m_running = true;
    Q_EMIT stateChanged();
    while (m_wanted && m_auth.isAuthed()) {
        m_wanted = false;
        m_changeDue = {};
        m_timer.stop();
        const quint64 mark = m_mood.changeMark();
        const QSet<QString> tagsBefore = customTagIds();
        ++m_started;
        std::optional<ServiceError> failure = co_await m_sync.syncNow();
        if (!self)
            co_return;
        // What changed here meanwhile was read too late for that push.
        const QSet<QString> tagsAfter = customTagIds();
        const bool tagGone =
            std::any_of(tagsBefore.begin(), tagsBefore.end(),
                        [&](const QString &id) { return !tagsAfter.contains(id); });
        if (m_mood.changeMark() != mark || tagGone)
            m_wanted = true;
        if (m_auth.isAuthed()) {
            if (failure)
                m_lastFailure = failure;
            else {
                m_lastFailure.reset();
                m_lastCompleted = m_clock.now();
            }
        }
        m_endedWith = std::move(failure);
        ++m_ended;
        Q_EMIT syncEnded();
        if (!self)
            co_return;
    }
    m_wanted = false;
    m_running = false;
    Q_EMIT stateChanged();
}

void SyncSchedule::noteChange()
{
    // A change while a sync runs is seen when it ends (see run).
    if (!m_ready || !m_auth.isAuthed() || m_running)
        return;
    m_changeDue = m_clock.now().addMSecs(m_delays.afterChange.count());
    m_timer.start(int(m_delays.afterChange.count()));
}

void SyncSchedule::tick()
{
    if (!m_changeDue.isValid())
        return;
    const qint64 left = m_clock.now().msecsTo(m_changeDue);
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    m_changeDue = {};
    request();
}

void SyncSchedule::setWindowPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    if (!present) {
        m_awaySince = m_clock.now();
        return;
    }
    const QDateTime since = std::exchange(m_awaySince, {});
    if (since.isValid() && since.msecsTo(m_clock.now()) >= m_delays.away.count())
        request();
}

QSet<QString> SyncSchedule::customTagIds() const
{
    QSet<QString> ids;
    for (const Tag &tag : m_tags.customTags())
        ids.insert(tag.id);
    return ids;
}
