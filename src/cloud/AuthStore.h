#pragma once

#include "AuthTokens.h"
#include "RenewalOutcome.h"
#include "ServiceError.h"
#include "SessionVault.h"
#include "storage/JsonStore.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiClient;
class Clock;
class CredentialStore;
class RandomSource;

// The signed-in account, persisted under "velto-auth": `user`, the record as the service sent
// it (members in their order), and `tokens`. Signed in exactly when there are tokens.
//
// The tokens never reach storage or a log in clear text. They are kept in the system's
// credential store, in one entry tagged with an id of the session; "velto-auth" holds the user
// and only that id ({"keychain":"<session id>"} in place of the pair). When no credential store
// can be reached the session lives in memory for this run only: "velto-auth" then holds null for
// both, and the next start is signed out. While the credential store may still hold a pair no
// session wants (its removal failed), "velto-auth" also says {"staleKeychainEntry":true}, and
// the next start removes it.
//
// Hydration means the session is known: it completes only once the credential store has
// answered, and until then the store reads as signed out. A start that ends signed out (no
// session, or one the credential store no longer holds or cannot hand over) reports
// startedWithoutSession(): what the account's other stores hold is the previous session's.
//
//   register / login   POST /auth/register, /auth/login; on success user and tokens are set in
//                      one change; a failure passes its ServiceError and changes nothing
//   logout             signs out, then reports sessionEnded(); then POST /auth/logout ends the
//                      session at the service. When no answer comes, the refresh token waits in
//                      the credential store ("velto-auth" says {"revocationPending":true}) and
//                      the next start sends it again; without a credential store it is tried
//                      this run only
//   refresh            the renewal the client runs on a 401 (registered once, at creation);
//                      yields the new access token; an answer that refuses the renewal (or
//                      hands out no usable token) signs out; no answer at all keeps the
//                      session, and the next 401 renews again
//   deleteAccount      DELETE /account, then signs out as logout does (the service has ended
//                      the sessions itself); a failure keeps the session
//
// E-mail addresses are sent trimmed and in lower case; passwords exactly as typed, never stored.
class AuthStore final : public JsonStore
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthed READ isAuthed NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    // The display name, or the e-mail address when the display name is empty or missing.
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)

public:
    AuthStore(KeyValueStorage &storage, ApiClient &api, CredentialStore &credentials,
              const Clock &clock, RandomSource &random, QObject *parent = nullptr);
    ~AuthStore() override;

    // `register` is a C++ keyword. An empty `displayName` is left out of the request; `code` is
    // sent unchanged.
    QCoro::Task<std::optional<ServiceError>> registerAccount(QString email, QString password,
                                                             QString displayName, QString code);
    QCoro::Task<std::optional<ServiceError>> login(QString email, QString password);
    Q_INVOKABLE void logout();
    // `refused`: the token a call got its 401 with; when the session holds another by now, that
    // one is handed out without a request.
    QCoro::Task<RenewalOutcome> refresh(QString refused = {});
    QCoro::Task<std::optional<ServiceError>> deleteAccount();

    // The access token to send, taken at the moment of a call; nothing when signed out or when
    // the pair holds none.
    [[nodiscard]] std::optional<QString> token() const;
    [[nodiscard]] bool isAuthed() const { return m_tokens.has_value(); }
    [[nodiscard]] const std::optional<AuthTokens> &tokens() const { return m_tokens; }

    // The user record as the service sent it; null when signed out (or when the service sent
    // none).
    [[nodiscard]] const OrderedJson &user() const { return m_user; }
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString accountName() const;

    // Whether the session is kept in the credential store and survives a restart; false while
    // signed out and when the session lives in memory only.
    [[nodiscard]] bool sessionIsKept() const;

    // The e-mail address as it is sent: trimmed, in lower case.
    static QString normalizedEmail(const QString &email);

Q_SIGNALS:
    // After a sign-out, the account's deletion or a refused renewal, once signed out.
    void sessionEnded();
    // Once hydrated, when the start found no usable session.
    void startedWithoutSession();

protected:
    Stored applyStored(const QByteArray &text) override;
    void appendStateJson(QByteArray &out) const override;

private:
    QCoro::Task<std::optional<ServiceError>> signIn(QString path, OrderedJson body);
    QCoro::Task<> restore(QString sessionId, OrderedJson user);
    void startSession(OrderedJson user, AuthTokens tokens);
    void endSession();
    // Signs out; `revoke` also ends the session at the service.
    void signOut(bool revoke);
    // Whether the service heard the sign-out (any answer).
    QCoro::Task<bool> sendRevocation(QString refreshToken);
    QCoro::Task<> revoke(QString refreshToken);
    QCoro::Task<> revokePending();
    void setRevocationPending(bool pending);
    // Writes "velto-auth" for the session as it stands, and hands the pair to the vault.
    void writeSession();
    // Once hydrated: a start without a usable session clears what an earlier one left.
    void settleStart();

    ApiClient &m_api;
    const Clock &m_clock;
    RandomSource &m_random;
    CredentialStore &m_credentials;
    SessionVault m_vault;
    // A sign-out the service has not heard of yet; its refresh token is in the credential store.
    bool m_revocationPending = false;
    OrderedJson m_user;
    std::optional<AuthTokens> m_tokens;
    QString m_sessionId;
    // Counts sessions started or ended, so a restore that finishes late yields to them.
    quint64 m_sessionChanges = 0;
};
