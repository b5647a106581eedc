#pragma once
// A secret store in memory for the tests of the programs' secrets; it can
// play one that does not run, or one that runs and does not answer.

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
        if (!answering)
            return Result::NoAnswer;
        const auto it = secrets.find(key);
        if (it == secrets.end())
            return Result::NotFound;
        secret = it->second;
        return Result::Ok;
    }
    Result Write(const std::string& key, const std::string& secret) override
    {
        if (!running) {
            ++changesWhileDown;
            return Result::Unavailable;
        }
        if (!answering)
            return Result::NoAnswer;
        secrets[key] = secret;
        return Result::Ok;
    }
    Result Remove(const std::string& key) override
    {
        if (!running) {
            ++changesWhileDown;
            return Result::Unavailable;
        }
        if (!answering)
            return Result::NoAnswer;
        secrets.erase(key);
        return Result::Ok;
    }
    bool Available() override { return running; }
    std::string Name() const override { return name; }

    std::string name = "memory";
    bool running = true;
    bool answering = true;
    std::map<std::string, std::string> secrets;
    // Writes and removals tried while it did not run: it refuses them all,
    // so its secrets alone cannot show what a session tried.
    int changesWhileDown = 0;
};

}  // namespace configtest
