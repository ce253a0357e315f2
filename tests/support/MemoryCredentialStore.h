#pragma once

#include "cloud/CredentialStore.h"

#include <QCoroSignal>
#include <QHash>
#include <QObject>

// A credential store in memory for tests: it can be unreachable, and it can hold every answer
// until release(), so a test sees what the program does while the store is still thinking.
class MemoryCredentialStore final : public QObject, public CredentialStore
{
    Q_OBJECT

public:
    QCoro::Task<ReadResult> read(QString key) override
    {
        ++reads;
        co_await held();
        if (!reachable)
            co_return ReadResult{};
        const auto it = secrets.constFind(key);
        if (it == secrets.cend())
            co_return ReadResult{Status::NotFound, {}};
        co_return ReadResult{Status::Ok, *it};
    }
    QCoro::Task<Status> write(QString key, QByteArray secret) override
    {
        ++writes;
        co_await held();
        if (!reachable)
            co_return Status::Unavailable;
        secrets.insert(key, secret);
        co_return Status::Ok;
    }
    QCoro::Task<Status> remove(QString key) override
    {
        co_await held();
        if (!reachable)
            co_return Status::Unavailable;
        secrets.remove(key);
        co_return Status::Ok;
    }

    // Lets every held answer through; later ones pass at once.
    void release()
    {
        hold = false;
        Q_EMIT released();
    }

    QHash<QString, QByteArray> secrets;
    bool reachable = true;
    bool hold = false;
    int reads = 0;
    int writes = 0;

Q_SIGNALS:
    void released();

private:
    QCoro::Task<> held()
    {
        if (hold)
            co_await qCoro(this, &MemoryCredentialStore::released);
    }
};
