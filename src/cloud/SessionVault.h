#pragma once

#include "AuthTokens.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class CredentialStore;

// Keeps the session's token pair in the credential store: one entry under "velto-auth" holding
// the pair and the id of the session it belongs to, so a pair left behind by another session is
// never taken for the one "velto-auth" names.
//
// Writes go out one at a time and only the newest wanted value is written. Once the credential
// store could not be reached (or refused) it counts as unavailable for the rest of the run: no
// pair is written any more, and `unavailable` is emitted. Removals are always tried; while the
// entry may still hold a pair no session wants (a removal failed, or a write failed after a pair
// was kept), removalPending() says so, for the next start to try again.
class SessionVault final : public QObject
{
    Q_OBJECT

public:
    enum class Found {
        Session, // the pair of the session asked for
        None, // nothing under the key
        Foreign, // another session's pair: left alone
        Unusable, // this session's entry, or an unreadable one, whose pair cannot be used
        Unavailable, // the credential store could not be reached
    };
    struct Loaded
    {
        Found found = Found::None;
        std::optional<AuthTokens> tokens; // set when found is Session
    };

    explicit SessionVault(CredentialStore &credentials, QObject *parent = nullptr);
    ~SessionVault() override;

    // The pair kept for `sessionId`. An entry that cannot be used, and one that could not be
    // read for want of a credential store, count as pending removal.
    QCoro::Task<Loaded> load(QString sessionId);

    void keep(const QString &sessionId, const AuthTokens &tokens);
    // Removes the entry, also after the credential store has failed this run.
    void forget();

    // False once the credential store has failed this run.
    [[nodiscard]] bool available() const { return m_available; }
    // Whether the newest wanted value has been written (no write is pending or under way).
    [[nodiscard]] bool settled() const { return !m_writing && !m_dirty; }

    // Whether the credential store may still hold a pair that no session wants.
    [[nodiscard]] bool removalPending() const { return m_removalPending; }
    // What a previous run left to do, read back from "velto-auth".
    void setRemovalPending(bool pending);

Q_SIGNALS:
    void unavailable();
    void removalPendingChanged();

private:
    QCoro::Task<> writeOut();
    void markUnavailable();

    CredentialStore &m_credentials;
    std::optional<QByteArray> m_wanted; // nothing: the entry is to be removed
    bool m_dirty = false;
    bool m_writing = false;
    bool m_available = true;
    bool m_removalPending = false;
    bool m_holdsPair = false; // a pair was written or found this run
};
