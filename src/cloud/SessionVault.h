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
// Writes go out one at a time and only the newest wanted value is written; once the credential
// store could not be reached (or refused) it counts as unavailable for the rest of the run, and
// `unavailable` is emitted.
class SessionVault final : public QObject
{
    Q_OBJECT

public:
    enum class Found { Session, None, Unavailable };
    struct Loaded
    {
        Found found = Found::None;
        std::optional<AuthTokens> tokens; // set when found is Session
    };

    explicit SessionVault(CredentialStore &credentials, QObject *parent = nullptr);
    ~SessionVault() override;

    // The pair kept for `sessionId`; None when the entry is missing, unreadable or another
    // session's.
    QCoro::Task<Loaded> load(QString sessionId);

    void keep(const QString &sessionId, const AuthTokens &tokens);
    void forget();

    // False once the credential store has failed this run.
    [[nodiscard]] bool available() const { return m_available; }
    // Whether the newest wanted value has been written (no write is pending or under way).
    [[nodiscard]] bool settled() const { return !m_writing && !m_dirty; }

Q_SIGNALS:
    void unavailable();

private:
    QCoro::Task<> writeOut();
    void markUnavailable();

    CredentialStore &m_credentials;
    std::optional<QByteArray> m_wanted; // nothing: the entry is to be removed
    bool m_dirty = false;
    bool m_writing = false;
    bool m_available = true;
};
