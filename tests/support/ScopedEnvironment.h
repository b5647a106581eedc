#pragma once
// Sets (or unsets) an environment variable for part of a test and puts its
// previous value back afterwards: the proxies and trusted certificates the
// program reads from the environment, as a desktop sets them.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironment {
public:
    // value none: the variable is unset meanwhile.
    ScopedEnvironment(std::string name, const std::optional<std::string>& value) : m_Name(std::move(name))
    {
        if (const char* before = std::getenv(m_Name.c_str()))
            m_Before = before;
        if (value)
            ::setenv(m_Name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_Name.c_str());
    }
    ~ScopedEnvironment()
    {
        if (m_Before)
            ::setenv(m_Name.c_str(), m_Before->c_str(), 1);
        else
            ::unsetenv(m_Name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Before;
};
