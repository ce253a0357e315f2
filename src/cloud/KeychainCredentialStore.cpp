/*
 * Runs one QtKeychain job per call to read, write or delete a secret. Each method keeps its job as
 * a local in the coroutine frame, awaits it through finished() and maps the job's error with
 * statusOf(), so callers see only Ok, NotFound or Unavailable. Nothing but the service name is
 * kept between calls.
 */
#include "KeychainCredentialStore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

CredentialStore::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound: return CredentialStore::Status::NotFound;
    // Denied access and a missing backend both end up here, so callers cannot tell them apart.
    default: return CredentialStore::Status::Unavailable;
    }
}

// Runs a job to its end. start() only queues the job, so connecting afterwards misses nothing.
QCoro::Task<QKeychain::Error> finished(QKeychain::Job &job)
{
    // The job is a local of the calling coroutine: auto-deletion would delete an object that was
    // never made with new.
    job.setAutoDelete(false);
    // Never the plain-file fallback: a secret goes to a real credential store or nowhere.
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{ }

QCoro::Task<CredentialStore::ReadResult> KeychainCredentialStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const Status status = statusOf(co_await finished(job));
    co_return ReadResult{status, status == Status::Ok ? job.binaryData() : QByteArray()};
}

QCoro::Task<CredentialStore::Status> KeychainCredentialStore::write(QString key, QByteArray secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setBinaryData(secret);
    co_return statusOf(co_await finished(job));
}

QCoro::Task<CredentialStore::Status> KeychainCredentialStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    const Status status = statusOf(co_await finished(job));
    // Removing an absent entry counts as done, so a repeated remove() answers Ok.
    co_return status == Status::NotFound ? Status::Ok : status;
}
