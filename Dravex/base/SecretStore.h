#pragma once
// Where the program keeps a password that only it stores (the settings
// file's reset password, the modem's ISP password): the desktop's secret
// store when one runs. Plain C++; the desktop store is bound in the logger
// library, tests bind their own.

#include <string>

class ISecretStore {
public:
    enum class Result {
        Ok,
        NotFound,     // the store runs but holds nothing under the key
        Unavailable,  // the session has no store at all: use the fallback
        // The store is there but gave no answer to go by (it did not answer
        // in time, is locked, refused us or failed): what it holds is
        // unknown, and neither it nor the fallback may stand in for it or be
        // written over.
        NoAnswer,
    };

    virtual ~ISecretStore() = default;
    virtual Result Read(const std::string& key, std::string& secret) = 0;
    virtual Result Write(const std::string& key, const std::string& secret) = 0;
    virtual Result Remove(const std::string& key) = 0;
    // Whether the session has the store, running or to be started: false
    // where its calls answer Unavailable.
    virtual bool Available() = 0;
    // For messages: which store this is.
    virtual std::string Name() const = 0;
};
