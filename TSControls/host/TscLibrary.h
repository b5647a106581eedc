#pragma once
// The library bound at run time: loaded by its file name and every TSC_
// function found by name, as the hosts do.

#include "TSControls.h"

#include <string>

class TscLibrary {
public:
    TscLibrary() = default;
    ~TscLibrary();
    TscLibrary(const TscLibrary&) = delete;
    TscLibrary& operator=(const TscLibrary&) = delete;

    // False, with the reason in Error(), when the file or a function is
    // missing.
    bool Load(const std::string& file = "libTSControls.so");
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    const std::string& Error() const { return m_error; }

#define TSC_BIND_MEMBER(name) decltype(&::name) name = nullptr;
    TSC_EXPORT_LIST(TSC_BIND_MEMBER)
#undef TSC_BIND_MEMBER

private:
    void* m_handle = nullptr;
    std::string m_error;
};
