/*
 * Mirrors one session's token pair into a single credential store entry. keep() and forget()
 * record the wanted state in m_wanted and m_dirty, and start writeOut() unless m_writing shows
 * that its loop is already running. load() reads the entry back and sorts it through decode(). A
 * store failure on either path leads to markUnavailable(), which stops further writes but not
 * removals.
 */
#include "SessionVault.h"

#include "base/AssignIfChanged.h"
#include "CredentialStore.h"
#include "storage/json/JsonParse.h"
#include "storage/StorageKeys.h"

#include <QPointer>

namespace {

QByteArray encode(const QString &sessionId, const AuthTokens &tokens)
{
    return dumpJson({{"session", toJson(sessionId)},
                     {"accessToken", toJson(tokens.accessToken)},
                     {"refreshToken", toJson(tokens.refreshToken)}});
}

SessionVault::Loaded decode(const QByteArray &secret, const QString &sessionId)
{
    using Found = SessionVault::Found;
    const OrderedJson record = parseJson(secret);
    if (!record.is_object())
        return {Found::Unusable, std::nullopt};
    const auto session = record.find("session");
    if (session == record.end() || !session->is_string())
        return {Found::Unusable, std::nullopt};
    // The id is compared before the tokens are parsed, so another session's entry is Foreign even
    // when its pair is unreadable, and load() does not mark it for removal.
    if (fromJson(*session) != sessionId)
        return {Found::Foreign, std::nullopt};
    std::optional<AuthTokens> tokens = AuthTokens::fromJson(record);
    if (!tokens)
        return {Found::Unusable, std::nullopt};
    return {Found::Session, std::move(tokens)};
}

} // namespace

SessionVault::SessionVault(CredentialStore &credentials, QObject *parent)
    : QObject(parent)
    , m_credentials(credentials)
{ }

SessionVault::~SessionVault() = default;

QCoro::Task<SessionVault::Loaded> SessionVault::load(QString sessionId)
{
    // The vault may be destroyed while the read is suspended, so no member is touched afterwards
    // until this pointer has been checked.
    QPointer<SessionVault> self(this);
    const CredentialStore::ReadResult read = co_await m_credentials.read(StorageKeys::auth);
    if (!self)
        co_return Loaded{};
    switch (read.status) {
    case CredentialStore::Status::Ok: break;
    case CredentialStore::Status::NotFound: co_return Loaded{};
    case CredentialStore::Status::Unavailable:
        // The entry may be there, with a pair that will not be used now.
        setRemovalPending(true);
        markUnavailable();
        co_return Loaded{Found::Unavailable, std::nullopt};
    }
    Loaded loaded = decode(read.secret, sessionId);
    if (loaded.found == Found::Session)
        m_holdsPair = true;
    else if (loaded.found == Found::Unusable)
        setRemovalPending(true);
    co_return loaded;
}

void SessionVault::keep(const QString &sessionId, const AuthTokens &tokens)
{
    if (!m_available)
        return;
    // Replaces a value still waiting: if A is being written while B and then C are kept, the loop
    // goes on to write C, and B never reaches the store.
    m_wanted = encode(sessionId, tokens);
    m_dirty = true;
    if (!m_writing)
        writeOut();
}

void SessionVault::forget()
{
    m_wanted.reset();
    m_dirty = true;
    if (!m_writing)
        writeOut();
}

void SessionVault::setRemovalPending(bool pending)
{
    assignIfChanged(this, m_removalPending, pending, &SessionVault::removalPendingChanged);
}

QCoro::Task<> SessionVault::writeOut()
{
    QPointer<SessionVault> self(this);
    m_writing = true;
    while (m_dirty) {
        // Cleared before the await, so a keep() or forget() arriving during the call sets it again
        // and the loop takes another turn.
        m_dirty = false;
        // A copy, because m_wanted may change during the await, while m_holdsPair must describe
        // what was actually sent.
        const std::optional<QByteArray> wanted = m_wanted;
        // Unavailable: pairs stay in memory, only removals are still tried.
        if (wanted && !m_available)
            continue;
        const CredentialStore::Status status =
            wanted ? co_await m_credentials.write(StorageKeys::auth, *wanted)
                   : co_await m_credentials.remove(StorageKeys::auth);
        if (!self)
            co_return;
        if (status == CredentialStore::Status::Ok) {
            m_holdsPair = wanted.has_value();
            setRemovalPending(false);
        } else {
            // A failed write may leave the pair written before it.
            if (!wanted || m_holdsPair)
                setRemovalPending(true);
            markUnavailable();
        }
    }
    m_writing = false;
}

void SessionVault::markUnavailable()
{
    if (!m_available)
        return;
    // Set before the signal, so a slot that calls keep() already finds the store unavailable.
    m_available = false;
    Q_EMIT unavailable();
}
