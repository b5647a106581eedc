#pragma once
// The library's application object: the one owner of the communication log,
// the link manager and the library's version. Made on first use; at unload
// the link manager stops the link first, then the log closes.

#include "link/LinkManager.h"
#include "log/CommLog.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace comweave {

// A version text "a, b, c, d" read into a<<24 | b<<16 | c<<8 | d, each number
// modulo 256. Each number after the first is read two characters after the
// next comma; when a comma is missing, `value` holds what was packed so far
// and `complete` is false.
struct ParsedVersion {
    std::uint32_t value = 0;
    bool complete = false;
};
ParsedVersion ParseVersionText(const char* text);

class CComweaveApp {
public:
    CComweaveApp();
    ~CComweaveApp();
    CComweaveApp(const CComweaveApp&) = delete;
    CComweaveApp& operator=(const CComweaveApp&) = delete;

    // The instance the exports work on.
    static CComweaveApp& Instance();

    // The version record compiled into the library ("a, b, c, d").
    static const char* VersionText();

    CCommLog& GetLog() { return m_Log; }
    CLinkManager& GetLinkManager() { return m_LinkManager; }

    // Reads the compiled-in version again; the value is stored only when all
    // four numbers were found. Answers the value read (0: none).
    std::uint32_t ComputeLibraryVersion();
    std::uint32_t GetLibraryVersion() const { return m_LibraryVersion; }
    // The version word of the last 120-byte logger state; 0 before the first.
    // It stays when the link stops.
    std::uint32_t GetConnectedLoggerVersion() const { return m_LinkManager.GetConnectedLoggerVersion(); }

    // A fresh instance in force for the object's lifetime, so that each test
    // starts from a just-loaded library. The previous instance comes back.
    class ScopedInstance {
    public:
        ScopedInstance();
        ~ScopedInstance();
        ScopedInstance(const ScopedInstance&) = delete;
        ScopedInstance& operator=(const ScopedInstance&) = delete;

        CComweaveApp& app() { return *m_App; }

    private:
        std::unique_ptr<CComweaveApp> m_App;
        CComweaveApp* m_Previous;
    };

private:
    // Static objects end in the reverse order of their making. The platform's
    // registries and clock are made here, before the log and the link, so
    // that they are still there while the link stops at unload.
    struct PlatformFirst {
        PlatformFirst();
    };

    PlatformFirst m_PlatformFirst;
    CCommLog m_Log;
    CLinkManager m_LinkManager;
    std::atomic<std::uint32_t> m_LibraryVersion{0};
};

}  // namespace comweave
