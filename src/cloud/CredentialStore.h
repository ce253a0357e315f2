#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// The operating system's credential store, reduced to what the session needs: one secret under a
// key, read, written and removed asynchronously. The program uses KeychainCredentialStore; tests
// use an in-memory one.
class CredentialStore
{
public:
    enum class Status {
        Ok,
        NotFound, // nothing is stored under the key (only for reading)
        Unavailable, // no store could be reached, or it refused (locked, access denied)
    };

    struct ReadResult
    {
        Status status = Status::Unavailable;
        QByteArray secret;
    };

    virtual ~CredentialStore() = default;

    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<Status> write(QString key, QByteArray secret) = 0;
    // Removing a key that holds nothing is Ok.
    virtual QCoro::Task<Status> remove(QString key) = 0;
};

// The store of a run without any credential store: every step answers Unavailable at once, so a
// session lives in memory only.
class UnavailableCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<ReadResult> read(QString /*key*/) override { co_return ReadResult{}; }
    QCoro::Task<Status> write(QString /*key*/, QByteArray /*secret*/) override
    {
        co_return Status::Unavailable;
    }
    QCoro::Task<Status> remove(QString /*key*/) override { co_return Status::Unavailable; }
};
