#pragma once
// A secret store in memory for the tests of the programs' secrets; it can
// play one that does not run.

#include "SecretStore.h"

#include <map>
#include <string>

namespace configtest {

class MemorySecretStore final : public ISecretStore {
public:
    Result Read(const std::string& key, std::string& secret) override
    {
        if (!running)
            return Result::Unavailable;
        const auto it = secrets.find(key);
        if (it == secrets.end())
            return Result::NotFound;
        secret = it->second;
        return Result::Ok;
    }
    Result Write(const std::string& key, const std::string& secret) override
    {
        if (!running)
            return Result::Unavailable;
        secrets[key] = secret;
        return Result::Ok;
    }
    Result Remove(const std::string& key) override
    {
        if (!running)
            return Result::Unavailable;
        secrets.erase(key);
        return Result::Ok;
    }
    std::string Name() const override { return "memory"; }

    bool running = true;
    std::map<std::string, std::string> secrets;
};

}  // namespace configtest
