#pragma once
// The desktop's secret store (the Secret Service: GNOME Keyring, KWallet)
// through QtKeychain, under the service name "Dravex". Each call waits for
// its answer in a local event loop, at most a limit on the program's clock.
// Only a session whose bus has no secret store, running or to be started,
// reports Unavailable; a store there that does not answer within the limit,
// is locked (its unlock cancelled or not to be asked), refuses us or fails
// reports NoAnswer.
//
// A call given up on is left to its job, which lives until the store's late
// answer comes, drops it and deletes itself: the store's calls run one after
// another, so the next call waits for that answer first. A write given up on
// may still land.

#include "SecretStore.h"

#include <QString>

#include <cstdint>

class CKeychainSecretStore final : public ISecretStore {
public:
    // Shorter than the 25 s a D-Bus call waits for its answer, so that a
    // keyring that hangs is told as one that did not answer, not as a
    // missing one; long enough to unlock it when it asks.
    static constexpr std::uint32_t kDefaultLimitMs = 20000;

    explicit CKeychainSecretStore(QString service = QStringLiteral("Dravex"), std::uint32_t limitMs = kDefaultLimitMs);

    Result Read(const std::string& key, std::string& secret) override;
    Result Write(const std::string& key, const std::string& secret) override;
    Result Remove(const std::string& key) override;
    bool Available() override;
    std::string Name() const override { return "desktop secret store"; }

private:
    QString m_Service;
    std::uint32_t m_LimitMs;
};

// The store the program uses: the desktop's, unless a test installed another.
ISecretStore* GetSecretStore();
// Null restores the desktop's store.
void SetSecretStore(ISecretStore* store);
