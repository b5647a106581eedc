/*
 * Fills a cache of values from the store behind an opened key, and deletes values from both. Open
 * picks the store, then LoadValues passes its contents through operator[] and the setters, with
 * kLoading set meanwhile. Closing drops the store alone, so cached values can still be found by
 * name.
 */
#include "RegistryKey.h"

#include "RegistryStore.h"

#include "AsciiCase.h"

CRegistryKey::CRegistryKey(std::uint32_t flags) : m_flags(flags) {}

CRegistryKey::~CRegistryKey()
{
    Close();
}

bool CRegistryKey::Open(std::string_view subkey, RegistryRoot root, std::uint32_t access)
{
    if (m_path && !EqualsAsciiNoCase(*m_path, subkey)) {
        // Destroys the value objects, so references operator[] gave out for the former path end
        // here.
        m_values.clear();
        m_path.reset();
    }
    if (!m_path)
        m_path = std::string(subkey);
    m_root = root;
    Close();

    const bool create = (m_flags & kCreate) != 0;
    if (create)
        access |= KEY_CREATE_SUB_KEY;
    m_store = RegistryStore::open(m_root, *m_path, create);
    if (!m_store)
        return false;
    m_access = access;
    return LoadValues();
}

bool CRegistryKey::LoadValues()
{
    // Without KEY_QUERY_VALUE Open returns false, yet the store stays open and DeleteValue still
    // works under KEY_SET_VALUE.
    if (!m_store || !(m_access & KEY_QUERY_VALUE))
        return false;
    std::vector<RegistryStore::Value> stored;
    if (!m_store->values(stored))
        return false;

    m_flags |= kLoading;
    // Set into the cache alone; each within the bound it was written by.
    for (const RegistryStore::Value& v : stored) {
        if (!RegistryValueFits(v.name, v.data.size()))
            continue;
        CRegistryValue& value = (*this)[v.name];
        switch (v.type) {
        case REG_SZ:
            (void)value.SetString(v.data);
            break;
        case REG_DWORD: {
            // Lowest byte first: 01 02 00 00 gives 0x0201, or 513. The unsigned char cast stops
            // bytes from 0x80 up sign-extending.
            std::uint32_t dword = 0;
            for (std::size_t i = 0; i < 4; ++i)
                dword |= static_cast<std::uint32_t>(static_cast<unsigned char>(v.data[i])) << (8 * i);
            (void)value.SetDword(dword);
            break;
        }
        case REG_BINARY:
            (void)value.SetBinary(v.data.data(), v.data.size());
            break;
        case REG_MULTI_SZ:
            (void)value.SetMultiString(v.data.data(), v.data.size());
            break;
        default:
            break;
        }
    }
    m_flags &= ~kLoading;
    return true;
}

CRegistryValue& CRegistryKey::operator[](std::string_view name)
{
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it)
        if (EqualsAsciiNoCase((*it)->m_name, name))
            return **it;
    // Held by pointer, a value keeps its address when the vector grows, so references returned
    // earlier stay good.
    m_values.push_back(std::unique_ptr<CRegistryValue>(new CRegistryValue(*this, std::string(name))));
    return *m_values.back();
}

std::vector<std::string> CRegistryKey::StoredNames() const
{
    return m_store ? m_store->names() : std::vector<std::string>{};
}

bool CRegistryKey::DeleteValue(std::string_view name)
{
    // The store goes first: if it refuses, the cache is left as it was.
    if (!m_store || !(m_access & KEY_SET_VALUE) || name.empty() || !m_store->remove(std::string(name)))
        return false;
    // Callers may hold the cached value: it stays, empty.
    for (const std::unique_ptr<CRegistryValue>& value : m_values)
        if (EqualsAsciiNoCase(value->m_name, name))
            value->Forget();
    return true;
}

void CRegistryKey::Close()
{
    m_store.reset();
}
