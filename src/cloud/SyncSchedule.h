#pragma once

#include "CloudSync.h"
#include "ServiceError.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class AuthStore;
class Clock;
class MoodStore;
class TagStore;

// How long SyncSchedule waits.
struct SyncDelays
{
    // A change syncs this long after the last of a run of changes.
    std::chrono::milliseconds afterChange{2'000};
    // A window away (hidden, minimised or not focused) at least this long syncs on return.
    std::chrono::milliseconds away{3 * 60'000};
};

// Decides when the journal syncs, so another machine's changes arrive without a save here: once
// the stores have loaded with a session, when the window comes back after being away a while, a
// moment after the journal or the tags change, and when asked. One sync runs at a time; whatever
// changes here while one runs leads to exactly one more right after it.
//
// The sync's own pull changes the stores too; those changes are told apart from the user's by
// the journal's change mark and by which tags went away (a pull only ever adds tags).
//
// Times are read on the clock: the pending sync after a change is due at changeDue(), and the
// timer only wakes tick(), which a test calls itself after moving its clock.
class SyncSchedule final : public QObject
{
    Q_OBJECT

public:
    SyncSchedule(CloudSync &sync, MoodStore &mood, TagStore &tags, AuthStore &auth,
                 const Clock &clock, SyncDelays delays = {}, QObject *parent = nullptr);
    ~SyncSchedule() override;

    // Starts a sync when signed in, or one more after the sync under way.
    void request();
    // request(), then waits for the sync it asked for; its failure, or nothing when it completed
    // or when signed out.
    QCoro::Task<std::optional<ServiceError>> syncNow();

    // Whether the program's window is in front of the user (shown and focused).
    void setWindowPresent(bool present);

    // The timer's step: starts the sync a change asked for once it is due.
    void tick();
    // When the sync asked for by the latest change is due; invalid when none waits.
    [[nodiscard]] QDateTime changeDue() const { return m_changeDue; }

    [[nodiscard]] bool running() const { return m_running; }
    // When the last sync of this session completed; invalid when none has yet in this run.
    [[nodiscard]] QDateTime lastCompleted() const { return m_lastCompleted; }
    // Why the last sync failed; nothing when it completed, or none has ended yet.
    [[nodiscard]] const std::optional<ServiceError> &lastFailure() const { return m_lastFailure; }
    // The days the service would not keep, as of the last sync (see CloudSync).
    [[nodiscard]] QList<CloudSync::RefusedDay> refusedDays() const { return m_sync.refusedDays(); }
    // Syncs started so far, for the tests that count them.
    [[nodiscard]] quint64 started() const { return m_started; }

Q_SIGNALS:
    // running(), lastCompleted(), lastFailure() or refusedDays() changed.
    void stateChanged();
    // A sync ended, with the failure it came to (none: it completed).
    void syncEnded();

private:
    QCoro::Task<> run();
    void noteChange();
    void whenReady();
    [[nodiscard]] QSet<QString> customTagIds() const;

    CloudSync &m_sync;
    MoodStore &m_mood;
    TagStore &m_tags;
    AuthStore &m_auth;
    const Clock &m_clock;
    SyncDelays m_delays;

    std::vector<std::function<void()>> m_unsubscribe; // from the stores' hydration
    bool m_ready = false; // the stores have loaded
    bool m_running = false;
    bool m_wanted = false; // one more sync is to run
    quint64 m_started = 0;
    quint64 m_ended = 0;
    std::optional<ServiceError> m_endedWith;
    QDateTime m_lastCompleted;
    std::optional<ServiceError> m_lastFailure;

    QDateTime m_changeDue;
    QTimer m_timer;
    bool m_present = true;
    QDateTime m_awaySince;
};
