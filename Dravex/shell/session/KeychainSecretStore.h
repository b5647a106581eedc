#pragma once
// The desktop's secret store (the Secret Service: GNOME Keyring, KWallet)
// through QtKeychain, under the service name "Dravex". Each call waits for
// its answer in a local event loop, bounded by a time-out; a store that does
// not answer, or is missing, reports Unavailable.

#include "SecretStore.h"

#include <QString>

class CKeychainSecretStore final : public ISecretStore {
public:
    explicit CKeychainSecretStore(QString service = QStringLiteral("Dravex"), int timeoutMs = 5000);

    Result Read(const std::string& key, std::string& secret) override;
    Result Write(const std::string& key, const std::string& secret) override;
    Result Remove(const std::string& key) override;
    std::string Name() const override { return "desktop secret store"; }

private:
    QString m_Service;
    int m_TimeoutMs;
};

// The store the program uses: the desktop's, unless a test installed another.
ISecretStore* GetSecretStore();
// Null restores the desktop's store.
void SetSecretStore(ISecretStore* store);
