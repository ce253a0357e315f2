#pragma once

#include "ServiceError.h"
#include "storage/JsonStore.h"
#include "journal/MoodStore.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

class ApiClient;
class AuthStore;
class TagStore;

// Backs the journal up to the service and brings it back.
//
// With a service that numbers its changes, a sync sends only what changed here since the last
// completed one (the mood store's sync state says which days, and the service's cursor then) and
// pulls only what changed there since that cursor (POST /sync/pull {"cursor":N}); the pulled
// changes are applied in one change and one write, and every entry that did not change keeps its
// id. The first sync after signing in, a stored state of an earlier version or of another
// account, and a cursor ahead of the service's sequence (its database restored from an older
// copy) take the full exchange instead: every entry and every queued deletion goes out, then the
// service's journal comes back and replaces the local one. A cursor older than the deletions the
// service remembers gets the whole journal back too, without pushing everything first (which
// would bring the forgotten deletions back). A service without cursors gets the full exchange
// every time.
//
// In either way the service copy wins, with three exceptions: what the user saves or deletes
// while a sync waits is applied again on top of that sync's pull, so the next sync can push it;
// a refused day (below) keeps its entry here; and a pulled record that is not a valid entry is
// not stored (one line on standard error), the entry of its date here staying as it is. A full
// pull whose records are all unusable fails and leaves the journal as it was.
//
// Pushes go in batches of at most kPushBatchBytes, so a journal of any size backs up. The
// service keeps every usable record and names the days it refused; those, and notes over
// MoodStore::kMaxNoteLength characters (never sent), are the refused days: their entries stay
// here, they are not sent again until edited, and refusedDays() lists them, emitting
// refusedDaysChanged() whenever the list changes:
//
//   for (const CloudSync::RefusedDay &day : sync.refusedDays())
//       if (day.reason == CloudSync::kNoteTooLong) ...   // "有 2 天未能备份：笔记过长"
//
// A tag removed changes what the entries carrying it send: they are pending again.
//
// Each entry goes out with its updatedAt and each deletion with its deletedAt when known, and a
// pulled entry keeps the updatedAt the service gives: so a service that keeps the newest version
// of each day is not fooled by a stale copy that was merely pulled again.
//
// Signed out, syncNow sends nothing, and the journal is stored without a sync state again.
// Callers ignore its failure: the next sync sends what this one did not.
//
//   co_await context.sync().syncNow();     // the sign-in screen waits for it
//   context.sync().startIfSignedIn();      // the record and history screens do not
class CloudSync final : public QObject
{
    Q_OBJECT

public:
    // A day the service does not keep, and why: one of the reason codes below, or another code
    // a newer service gives (show it as the service's refusal in general).
    struct RefusedDay
    {
        QString date; // "YYYY-MM-DD"
        QString reason;

        friend bool operator==(const RefusedDay &, const RefusedDay &) = default;
    };
    // The note is over MoodStore::kMaxNoteLength characters.
    static constexpr QLatin1StringView kNoteTooLong{"noteTooLong"};
    // Over 64 tags, or a tag name over 200 bytes.
    static constexpr QLatin1StringView kTagsTooLong{"tagsTooLong"};
    // Anything else the service found wrong with the record.
    static constexpr QLatin1StringView kInvalid{"invalid"};

    // A push's body stays below this, well under the service's body limit (4 MiB).
    static constexpr qsizetype kPushBatchBytes = 1024 * 1024;

    CloudSync(MoodStore &mood, TagStore &tags, AuthStore &auth, ApiClient &api,
              QObject *parent = nullptr);

    // Nothing once the sync is complete or when signed out; the ServiceError of the push or the
    // pull otherwise (also for a pull result that carries no entry list). Refused days do not
    // make it fail.
    QCoro::Task<std::optional<ServiceError>> syncNow();
    // What the record and history screens do after each change: when signed in, starts syncNow
    // and returns at once, dropping its outcome. The sync runs on after the screen has gone.
    void startIfSignedIn();

    // In date order; empty when signed out or nothing was refused.
    [[nodiscard]] QList<RefusedDay> refusedDays() const;

Q_SIGNALS:
    void refusedDaysChanged();

private:
    // The records to send, as JSON texts of at most kPushBatchBytes each, and the days left out
    // because their note is too long. `only`: the days to send entries of (all when absent);
    // every queued deletion goes in either way.
    struct Outgoing
    {
        QList<QByteArray> bodies;
        QMap<qint32, QString> refused;
    };
    [[nodiscard]] Outgoing pushBodies(const QSet<qint32> *only) const;
    // Sends the bodies in turn; adds the days the service refused to `refused`. Once all have
    // gone, the deletions queued before `mark` have reached the service and leave the queue.
    QCoro::Task<std::optional<ServiceError>> send(QList<QByteArray> bodies, QString token,
                                                  QMap<qint32, QString> *refused, quint64 mark);
    struct Pulled
    {
        QList<MoodStore::Draft> drafts;
        QStringList keptDates; // dates of records that are not valid entries
        qsizetype unusable = 0;
    };
    // The pulled records that are valid entries as drafts, tag names turned into ids; adds the
    // tags no name matched, all in one change of the tag store.
    Pulled draftsFrom(const OrderedJson &records);
    [[nodiscard]] QString account() const;
    void noteRefusedDays();
    // A tag removed (or named anew) changes what its entries send: they become pending.
    void noteTagChanges();

    MoodStore &m_mood;
    TagStore &m_tags;
    AuthStore &m_auth;
    ApiClient &m_api;
    QMap<qint32, QString> m_refused; // as last told
    QHash<QString, QString> m_tagNames; // id to name, as last seen
};
