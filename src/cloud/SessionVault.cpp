#include "SessionVault.h"

#include "CredentialStore.h"
#include "journal/StorageKeys.h"

#include <QPointer>

namespace {

QByteArray encode(const QString &sessionId, const AuthTokens &tokens)
{
    return dumpJson({{"session", toJson(sessionId)},
                     {"accessToken", toJson(tokens.accessToken)},
                     {"refreshToken", toJson(tokens.refreshToken)}});
}

std::optional<AuthTokens> decode(const QByteArray &secret, const QString &sessionId)
{
    const OrderedJson record = OrderedJson::parse(secret.cbegin(), secret.cend(), nullptr, false);
    if (!record.is_object() || fromJson(record.value("session", OrderedJson())) != sessionId)
        return std::nullopt;
    return AuthTokens::fromJson(record);
}

} // namespace

SessionVault::SessionVault(CredentialStore &credentials, QObject *parent)
    : QObject(parent)
    , m_credentials(credentials)
{ }

SessionVault::~SessionVault() = default;

QCoro::Task<SessionVault::Loaded> SessionVault::load(QString sessionId)
{
    QPointer<SessionVault> self(this);
    const CredentialStore::ReadResult read = co_await m_credentials.read(StorageKeys::auth);
    if (!self)
        co_return Loaded{};
    switch (read.status) {
    case CredentialStore::Status::Ok: break;
    case CredentialStore::Status::NotFound: co_return Loaded{};
    case CredentialStore::Status::Unavailable:
        markUnavailable();
        co_return Loaded{Found::Unavailable, std::nullopt};
    }
    std::optional<AuthTokens> tokens = decode(read.secret, sessionId);
    if (!tokens)
        co_return Loaded{};
    co_return Loaded{Found::Session, std::move(tokens)};
}

void SessionVault::keep(const QString &sessionId, const AuthTokens &tokens)
{
    if (!m_available)
        return;
    m_wanted = encode(sessionId, tokens);
    m_dirty = true;
    if (!m_writing)
        writeOut();
}

void SessionVault::forget()
{
    if (!m_available)
        return;
    m_wanted.reset();
    m_dirty = true;
    if (!m_writing)
        writeOut();
}

QCoro::Task<> SessionVault::writeOut()
{
    QPointer<SessionVault> self(this);
    m_writing = true;
    while (m_dirty && m_available) {
        m_dirty = false;
        const std::optional<QByteArray> wanted = m_wanted;
        CredentialStore::Status status;
        if (wanted)
            status = co_await m_credentials.write(StorageKeys::auth, *wanted);
        else
            status = co_await m_credentials.remove(StorageKeys::auth);
        if (!self)
            co_return;
        if (status != CredentialStore::Status::Ok)
            markUnavailable();
    }
    m_writing = false;
    m_dirty = false;
}

void SessionVault::markUnavailable()
{
    if (!m_available)
        return;
    m_available = false;
    m_wanted.reset();
    Q_EMIT unavailable();
}
