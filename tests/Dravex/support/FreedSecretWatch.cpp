#include "FreedSecretWatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

std::atomic<const std::string*> g_watchedSecret{nullptr};
std::atomic<int> g_freedHoldingSecret{0};

void LookThroughFreed(void* p) noexcept
{
    const std::string* secret = g_watchedSecret.load();
    if (p && secret && memmem(p, malloc_usable_size(p), secret->data(), secret->size()))
        ++g_freedHoldingSecret;
}

void* AllocateForNew(std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void FreeForDelete(void* p) noexcept
{
    LookThroughFreed(p);
    std::free(p);
}

}  // namespace

FreedSecretWatch::FreedSecretWatch(const std::string& secret)
{
    g_freedHoldingSecret = 0;
    g_watchedSecret = &secret;
}

FreedSecretWatch::~FreedSecretWatch()
{
    g_watchedSecret = nullptr;
}

int FreedSecretWatch::Found() const
{
    return g_freedHoldingSecret;
}

void* operator new(std::size_t size) { return AllocateForNew(size); }
void* operator new[](std::size_t size) { return AllocateForNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { FreeForDelete(p); }
void operator delete[](void* p) noexcept { FreeForDelete(p); }
void operator delete(void* p, std::size_t) noexcept { FreeForDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { FreeForDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FreeForDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FreeForDelete(p); }
