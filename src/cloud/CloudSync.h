#pragma once

#include "ServiceError.h"
#include "storage/JsonStore.h"
#include "journal/MoodStore.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

class ApiClient;
class AuthStore;
class TagStore;

// Backs the journal up to the service and brings it back, in one full exchange: every entry and
// every queued deletion goes out (POST /sync/push, tags by name), then the service's journal
// comes back (POST /sync/pull) and replaces the local one, names turned back into tag ids. The
// service copy wins, with two exceptions: what the user saves or deletes while a sync waits is
// applied again on top of that sync's pull, so the sync the change started can still push it;
// and a pulled record that is not a valid entry is not stored (one line on standard error), the
// entry of its date here staying as it is. A pull whose records are all unusable fails and
// leaves the journal as it was.
//
// Each entry goes out with its updatedAt and each deletion with its deletedAt when known, and a
// pulled entry keeps the updatedAt the service gives: so a service that keeps the newest version
// of each day is not fooled by a stale copy that was merely pulled again. A service that ignores
// the times works as before.
//
// Signed out, syncNow sends nothing. Callers ignore its failure: the next sync pushes everything
// again.
//
//   co_await context.sync().syncNow();     // the sign-in screen waits for it
//   context.sync().startIfSignedIn();      // the record and history screens do not
class CloudSync final : public QObject
{
    Q_OBJECT

public:
    CloudSync(MoodStore &mood, TagStore &tags, AuthStore &auth, ApiClient &api,
              QObject *parent = nullptr);

    // Nothing once the sync is complete or when signed out; the ServiceError of the push or the
    // pull otherwise (also for a pull result that carries no entry list).
    QCoro::Task<std::optional<ServiceError>> syncNow();
    // What the record and history screens do after each change: when signed in, starts syncNow
    // and returns at once, dropping its outcome. The sync runs on after the screen has gone.
    void startIfSignedIn();

private:
    // {"entries":[...]}: the entries in journal order, then the queued deletions.
    [[nodiscard]] QByteArray pushBody() const;
    struct Pulled
    {
        QList<MoodStore::Draft> drafts;
        QStringList keptDates; // dates of records that are not valid entries
        qsizetype unusable = 0;
    };
    // The pulled records that are valid entries as drafts, tag names turned into ids; adds the
    // tags no name matched.
    Pulled draftsFrom(const OrderedJson &records);

    MoodStore &m_mood;
    TagStore &m_tags;
    AuthStore &m_auth;
    ApiClient &m_api;
};
