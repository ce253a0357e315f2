#pragma once

#include "CredentialStore.h"

// The system's credential store through QtKeychain: the Secret Service on Linux (GNOME Keyring,
// KWallet), the Keychain on macOS, the Credential Manager on Windows. Secrets are filed under
// `service` (the application id); the insecure plain-file fallback is never used.
class KeychainCredentialStore final : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service);

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QByteArray secret) override;
    QCoro::Task<Status> remove(QString key) override;

private:
    QString m_service;
};
