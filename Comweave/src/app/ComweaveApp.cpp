#include "app/ComweaveApp.h"

#include "AsciiCase.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Window.h"

#include <cstring>

#ifndef COMWEAVE_VERSION_TEXT
#error "the build defines COMWEAVE_VERSION_TEXT, the library's version record"
#endif

namespace comweave {

namespace {

std::atomic<CComweaveApp*> g_installed{nullptr};

// The decimal number at p (blanks before it skipped), modulo 256; 0 when no
// digit follows. Taken modulo as it is read, so a long number cannot overflow.
std::uint32_t NumberAt(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    std::uint32_t n = 0;
    for (; IsAsciiDigit(*p); ++p)
        n = (n * 10 + static_cast<std::uint32_t>(*p - '0')) % 256;
    return n;
}

}  // namespace

ParsedVersion ParseVersionText(const char* text)
{
    ParsedVersion v;
    if (!text)
        return v;
    const char* p = text;
    v.value = NumberAt(p) << 24;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const char* comma = std::strchr(p, ',');
        if (!comma)
            return v;
        // The number starts two characters after the comma (", "); a comma
        // that ends the text reads no further than its terminator.
        p = comma[1] ? comma + 2 : comma + 1;
        v.value |= NumberAt(p) << shift;
    }
    v.complete = true;
    return v;
}

CComweaveApp::PlatformFirst::PlatformFirst()
{
    plat::clock();
    plat::isWindow(1);      // no window has handle 1; the lookup makes the window registry
    plat::MessageQueue{};   // makes the thread-queue registry
}

CComweaveApp::CComweaveApp() : m_LinkManager(m_Log)
{
    ComputeLibraryVersion();
}

// Members end in reverse order: the link manager stops the link (its threads
// may still write to the log), then the log closes its file.
CComweaveApp::~CComweaveApp() = default;

CComweaveApp& CComweaveApp::Instance()
{
    if (CComweaveApp* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static CComweaveApp app;
    return app;
}

const char* CComweaveApp::VersionText()
{
    return COMWEAVE_VERSION_TEXT;
}

std::uint32_t CComweaveApp::ComputeLibraryVersion()
{
    const ParsedVersion v = ParseVersionText(VersionText());
    if (v.complete)
        m_LibraryVersion = v.value;
    return v.value;
}

CComweaveApp::ScopedInstance::ScopedInstance()
    : m_App(std::make_unique<CComweaveApp>()), m_Previous(g_installed.exchange(m_App.get()))
{
}

CComweaveApp::ScopedInstance::~ScopedInstance()
{
    g_installed.store(m_Previous);
}

}  // namespace comweave
