/*
 * Opens the library and fills one function pointer for each name in TSC_EXPORT_LIST, all or none:
 * a missing name undoes the whole load.
 */
#include "TscLibrary.h"

#include <dlfcn.h>

TscLibrary::~TscLibrary()
{
    Unload();
}

bool TscLibrary::Load(const std::string& file)
{
    Unload();
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* e = ::dlerror();
        m_error = e ? e : "cannot load " + file;
        return false;
    }
// The member takes the type of the header's declaration. Unload leaves m_error alone, so the
// reason outlasts it.
#define TSC_BIND_FUNCTION(name)                                                    \
    name = reinterpret_cast<decltype(&::name)>(::dlsym(m_handle, #name));          \
    if (!name) {                                                                   \
        m_error = "missing " #name;                                                \
        Unload();                                                                  \
        return false;                                                              \
    }
    TSC_EXPORT_LIST(TSC_BIND_FUNCTION)
#undef TSC_BIND_FUNCTION
    return true;
}

void TscLibrary::Unload()
{
// Pointers are cleared even with no library open, which does no harm.
#define TSC_CLEAR(name) name = nullptr;
    TSC_EXPORT_LIST(TSC_CLEAR)
#undef TSC_CLEAR
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}
