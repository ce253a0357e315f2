#include "AuthStore.h"

#include "ApiClient.h"
#include "CredentialStore.h"
#include "base/Ids.h"
#include "storage/StorageKeys.h"

#include <QPointer>

namespace {

// What "velto-auth" holds in place of the pair: the id of the session whose pair the credential
// store keeps.
OrderedJson sessionReference(const QString &sessionId)
{
    return {{"keychain", toJson(sessionId)}};
}

std::optional<QString> referencedSession(const OrderedJson &tokens)
{
    if (!tokens.is_object())
        return std::nullopt;
    const QString id = fromJson(tokens.value("keychain", OrderedJson()));
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// A success that hands out no usable tokens signs nobody in; it is not reported as one.
ServiceError missingTokens()
{
    return {errorMessage(std::nullopt), 200};
}

// Marks a record written while the credential store may still hold an unwanted pair.
constexpr const char *kStaleEntry = "staleKeychainEntry";
// Marks a sign-out the service has not heard of; the refresh token waits under kRevocationKey.
constexpr const char *kRevocationPending = "revocationPending";
const QString kRevocationKey = QStringLiteral("velto-auth-revocation");

} // namespace

AuthStore::AuthStore(KeyValueStorage &storage, ApiClient &api, CredentialStore &credentials,
                     const Clock &clock, RandomSource &random, QObject *parent)
    : JsonStore(StorageKeys::auth, storage, {{"user", nullptr}, {"tokens", nullptr}}, parent)
    , m_api(api)
    , m_clock(clock)
    , m_random(random)
    , m_credentials(credentials)
    , m_vault(credentials)
{
    m_api.setRefreshHandler([this](QString refused) { return refresh(std::move(refused)); });
    // Without a credential store the session stays in memory: "velto-auth" must not name it.
    connect(&m_vault, &SessionVault::unavailable, this, [this] {
        if (m_tokens)
            writeSession();
    });
    // Written as it changes, so a removal that failed is tried again at the next start. While
    // hydrating, the start's own settling writes it.
    connect(&m_vault, &SessionVault::removalPendingChanged, this, [this] {
        if (hasHydrated())
            set({});
    });
    [[maybe_unused]] const auto once = onFinishHydration([this] { settleStart(); });
}

AuthStore::~AuthStore()
{
    m_api.setRefreshHandler(nullptr);
}

QString AuthStore::normalizedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

QCoro::Task<std::optional<ServiceError>>
AuthStore::registerAccount(QString email, QString password, QString displayName, QString code)
{
    OrderedJson body = {{"email", toJson(normalizedEmail(email))}, {"password", toJson(password)}};
    if (!displayName.isEmpty())
        body["displayName"] = toJson(displayName);
    body["code"] = toJson(code);
    co_return co_await signIn(QStringLiteral("/auth/register"), std::move(body));
}

QCoro::Task<std::optional<ServiceError>> AuthStore::login(QString email, QString password)
{
    OrderedJson body = {{"email", toJson(normalizedEmail(email))}, {"password", toJson(password)}};
    co_return co_await signIn(QStringLiteral("/auth/login"), std::move(body));
}

QCoro::Task<std::optional<ServiceError>> AuthStore::signIn(QString path, OrderedJson body)
{
    QPointer<AuthStore> self(this);
    RequestOptions options;
    options.method = QByteArrayLiteral("POST");
    options.body = std::move(body);
    const ServiceResult result = co_await m_api.apiFetch(path, options);
    if (!result.ok())
        co_return result.error();
    if (!self)
        co_return std::nullopt;
    const OrderedJson &data = result.data();
    const OrderedJson none;
    std::optional<AuthTokens> tokens =
        AuthTokens::fromJson(data.is_object() ? data.value("tokens", none) : none);
    if (!tokens)
        co_return missingTokens();
    startSession(data.value("user", none), std::move(*tokens));
    co_return std::nullopt;
}

void AuthStore::logout()
{
    signOut(true);
}

void AuthStore::signOut(bool revokeAtService)
{
    const QString refreshToken = m_tokens ? m_tokens->refreshToken : QString();
    endSession();
    Q_EMIT sessionEnded();
    if (revokeAtService && !refreshToken.isEmpty()) [[maybe_unused]]
        const QCoro::Task<> sent = revoke(refreshToken);
}

QCoro::Task<bool> AuthStore::sendRevocation(QString refreshToken)
{
    RequestOptions options;
    options.method = QByteArrayLiteral("POST");
    options.body = OrderedJson{{"refreshToken", toJson(refreshToken)}};
    const ServiceResult result = co_await m_api.apiFetch(QStringLiteral("/auth/logout"), options);
    // Any answer means the service has heard: a refusal says there is nothing left to end.
    co_return result.ok() || result.error().status != 0;
}

QCoro::Task<> AuthStore::revoke(QString refreshToken)
{
    QPointer<AuthStore> self(this);
    const bool heard = co_await sendRevocation(refreshToken);
    if (heard || !self)
        co_return;
    // Kept beside any sign-out still waiting from before, one token a line.
    QByteArray waiting;
    if (m_revocationPending) {
        const CredentialStore::ReadResult read = co_await m_credentials.read(kRevocationKey);
        if (!self)
            co_return;
        if (read.status == CredentialStore::Status::Ok)
            waiting = read.secret;
    }
    if (!waiting.isEmpty())
        waiting.append('\n');
    waiting.append(refreshToken.toUtf8());
    const CredentialStore::Status kept =
        co_await m_credentials.write(kRevocationKey, std::move(waiting));
    if (self && kept == CredentialStore::Status::Ok)
        setRevocationPending(true);
}

QCoro::Task<> AuthStore::revokePending()
{
    QPointer<AuthStore> self(this);
    const CredentialStore::ReadResult read = co_await m_credentials.read(kRevocationKey);
    if (!self)
        co_return;
    if (read.status == CredentialStore::Status::NotFound) {
        setRevocationPending(false);
        co_return;
    }
    if (read.status != CredentialStore::Status::Ok)
        co_return;
    QByteArrayList left;
    for (const QByteArray &token : read.secret.split('\n')) {
        if (token.isEmpty())
            continue;
        QString refreshToken = QString::fromUtf8(token);
        const bool heard = co_await sendRevocation(std::move(refreshToken));
        if (!self)
            co_return;
        if (!heard)
            left.append(token);
    }
    // A sign-out made meanwhile may have added to the entry; it is read again for that.
    const CredentialStore::ReadResult now = co_await m_credentials.read(kRevocationKey);
    if (!self)
        co_return;
    if (now.status == CredentialStore::Status::Ok) {
        for (const QByteArray &token : now.secret.split('\n')) {
            if (!token.isEmpty() && !read.secret.split('\n').contains(token))
                left.append(token);
        }
    }
    CredentialStore::Status written = CredentialStore::Status::Ok;
    if (left.isEmpty()) {
        written = co_await m_credentials.remove(kRevocationKey);
    } else {
        QByteArray secret = left.join('\n');
        written = co_await m_credentials.write(kRevocationKey, std::move(secret));
    }
    if (self && written == CredentialStore::Status::Ok)
        setRevocationPending(!left.isEmpty());
}

void AuthStore::setRevocationPending(bool pending)
{
    if (m_revocationPending == pending)
        return;
    m_revocationPending = pending;
    if (hasHydrated())
        set({});
}

QCoro::Task<RenewalOutcome> AuthStore::refresh(QString refused)
{
    if (m_tokens && !refused.isEmpty() && !m_tokens->accessToken.isEmpty() &&
        m_tokens->accessToken != refused)
        co_return RenewalOutcome::renewed(m_tokens->accessToken);
    if (!m_tokens || m_tokens->refreshToken.isEmpty())
        co_return RenewalOutcome::refused();
    QPointer<AuthStore> self(this);
    const quint64 session = m_sessionChanges;
    RequestOptions options;
    options.method = QByteArrayLiteral("POST");
    options.body = OrderedJson{{"refreshToken", toJson(m_tokens->refreshToken)}};
    const ServiceResult result = co_await m_api.apiFetch(QStringLiteral("/auth/refresh"), options);
    // Signed out or in again meanwhile: that session is not this renewal's to change.
    if (!self || m_sessionChanges != session)
        co_return RenewalOutcome::refused();
    // A slow or lost connection says nothing about the session: it stands.
    if (!result.ok() && result.error().status == 0)
        co_return RenewalOutcome::unanswered();
    const OrderedJson &data = result.data();
    std::optional<AuthTokens> tokens;
    if (result.ok() && data.is_object())
        tokens = AuthTokens::fromJson(data.value("tokens", OrderedJson()));
    if (!tokens) {
        signOut(false); // the service has ended the session itself
        co_return RenewalOutcome::refused();
    }
    m_tokens = std::move(tokens);
    writeSession();
    co_return RenewalOutcome::renewed(m_tokens->accessToken);
}

QCoro::Task<std::optional<ServiceError>> AuthStore::deleteAccount()
{
    QPointer<AuthStore> self(this);
    const quint64 session = m_sessionChanges;
    RequestOptions options;
    options.method = QByteArrayLiteral("DELETE");
    options.token = token().value_or(QString());
    const ServiceResult result = co_await m_api.apiFetch(QStringLiteral("/account"), options);
    if (!result.ok())
        co_return result.error();
    if (self && m_sessionChanges == session)
        signOut(false); // the account and its sessions are gone
    co_return std::nullopt;
}

std::optional<QString> AuthStore::token() const
{
    if (!m_tokens || m_tokens->accessToken.isEmpty())
        return std::nullopt;
    return m_tokens->accessToken;
}

QString AuthStore::email() const
{
    return AccountUser::fromJson(m_user).email;
}

QString AuthStore::displayName() const
{
    return AccountUser::fromJson(m_user).displayName;
}

QString AuthStore::accountName() const
{
    const AccountUser user = AccountUser::fromJson(m_user);
    return user.displayName.isEmpty() ? user.email : user.displayName;
}

bool AuthStore::sessionIsKept() const
{
    return m_tokens && m_vault.available() && m_vault.settled();
}

void AuthStore::startSession(OrderedJson user, AuthTokens tokens)
{
    ++m_sessionChanges;
    m_user = std::move(user);
    m_tokens = std::move(tokens);
    m_sessionId = Ids::make(m_clock, m_random, 8);
    writeSession();
}

void AuthStore::endSession()
{
    ++m_sessionChanges;
    m_user = nullptr;
    m_tokens.reset();
    m_sessionId.clear();
    writeSession();
}

void AuthStore::writeSession()
{
    // The file names the session only while the credential store keeps its pair.
    const bool kept = m_tokens && m_vault.available();
    set({{"user", kept ? m_user : OrderedJson()},
         {"tokens", kept ? sessionReference(m_sessionId) : OrderedJson()}});
    if (m_tokens)
        m_vault.keep(m_sessionId, *m_tokens);
    else
        m_vault.forget();
}

PersistedStore::Stored AuthStore::applyStored(const QByteArray &text)
{
    const Stored stored = JsonStore::applyStored(text);
    if (stored != Stored::Applied)
        return stored;
    const auto stale = state().find(kStaleEntry);
    if (stale != state().end() && stale->is_boolean() && stale->get<bool>())
        m_vault.setRemovalPending(true);
    const auto revocation = state().find(kRevocationPending);
    if (revocation != state().end() && revocation->is_boolean() && revocation->get<bool>()) {
        m_revocationPending = true;
        [[maybe_unused]] const QCoro::Task<> sent = revokePending();
    }
    // Tokens in any other form were never written by this program and are not taken.
    const std::optional<QString> sessionId = referencedSession(field("tokens"));
    if (!sessionId)
        return stored;
    restore(*sessionId, field("user"));
    return Stored::Pending;
}

void AuthStore::appendStateJson(QByteArray &out) const
{
    OrderedJson stored = state();
    stored.erase(kStaleEntry);
    stored.erase(kRevocationPending);
    if (m_vault.removalPending())
        stored[kStaleEntry] = true;
    if (m_revocationPending)
        stored[kRevocationPending] = true;
    out.append(dumpJson(stored));
}

void AuthStore::settleStart()
{
    if (isAuthed())
        return;
    // The session named in "velto-auth" could not be had: it has ended.
    if (!field("user").is_null() || !field("tokens").is_null())
        set({{"user", nullptr}, {"tokens", nullptr}});
    if (m_vault.removalPending())
        m_vault.forget();
    Q_EMIT startedWithoutSession();
}

QCoro::Task<> AuthStore::restore(QString sessionId, OrderedJson user)
{
    QPointer<AuthStore> self(this);
    const quint64 session = m_sessionChanges;
    SessionVault::Loaded loaded = co_await m_vault.load(sessionId);
    if (!self)
        co_return;
    // A sign-in while the credential store was asked wins over the stored session.
    if (loaded.tokens && m_sessionChanges == session) {
        m_user = std::move(user);
        m_tokens = std::move(loaded.tokens);
        m_sessionId = std::move(sessionId);
    }
    finishHydration();
}
