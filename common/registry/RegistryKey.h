#pragma once
// A registry key with a cache of its values. Opening a key reads all its
// values; a value is then found by name (without regard to case), read as
// text or number, and written through to the store at once when assigned.
// The key reads back every value it writes: one bound holds for both
// (kMaxNameBytes, kMaxDataBytes), far past any setting's use; a value past
// it is refused when it is written, and one past it in the file (written by
// hand or by an older program) is left out on reading, hiding no other.
//
// Keys live in QSettings files in the native format (on Linux, INI files in
// the XDG config folder). Only HKEY_CURRENT_USER has a store; a key path
// "Software\<organisation>\<application>[\<group>...]" names the settings
// file of that organisation and application, and the groups inside it:
//   Software\Brackwen\Dravex                -> ~/.config/Brackwen/Dravex.conf
//   Software\BKW\Dravex  Application\MRUnet -> ~/.config/BKW/Dravex  Application.conf, [MRUnet]
// Keys under other roots (file-type registration, driver entries) do not
// open; their callers treat that as a key that is missing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };
inline constexpr RegistryRoot HKEY_CLASSES_ROOT = RegistryRoot::ClassesRoot;
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;

// Access rights of CRegistryKey::Open.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;

// Value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

class CRegistryKey;
class RegistryStore;

// The most a value's name and data hold, in bytes (a text without its
// zero), on writing and on reading alike.
inline constexpr std::size_t kMaxNameBytes = 259;
inline constexpr std::size_t kMaxDataBytes = std::size_t{1} << 20;
inline bool RegistryValueFits(std::string_view name, std::size_t dataBytes)
{
    return name.size() <= kMaxNameBytes && dataBytes <= kMaxDataBytes;
}

class CRegistryValue {
public:
    virtual ~CRegistryValue();
    CRegistryValue(const CRegistryValue&) = delete;
    CRegistryValue& operator=(const CRegistryValue&) = delete;

    // Each stores the value in the cache with its type and writes it
    // through: true once the store holds it. A value whose name or data
    // passes the bound is refused, the cache and the store keeping what
    // they held; a key not open for setting, or a file that cannot be
    // written, keeps the value in the cache alone.
    [[nodiscard]] bool SetString(std::string_view text);  // up to its first zero
    [[nodiscard]] bool SetInt(int value);                 // as the decimal text "%d"
    [[nodiscard]] bool SetDword(std::uint32_t value);
    [[nodiscard]] bool SetBinary(const void* data, std::size_t count);  // a count of 0 does nothing (false)
    // A block of zero-ended strings (a final extra zero is not counted).
    [[nodiscard]] bool SetMultiString(const char* block, std::size_t byteCount);

    // The value whole as text, valid until the value changes: a DWORD in
    // decimal, binary bytes with a zero after them, a multi-string as its
    // block with a final zero.
    const char* GetString();
    // DWORD as it is; text and binary read as an unsigned number in automatic
    // base ("0x1F" is 31, "017" is 15).
    std::uint32_t GetDword() const;
    // DWORD as it is; text and binary read as a signed decimal number.
    int AsInt() const;

    bool Exists() const { return m_exists; }
    bool IsDword() const { return m_type == REG_DWORD; }
    std::uint32_t GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }

private:
    friend class CRegistryKey;
    CRegistryValue(CRegistryKey& owner, std::string name);

    std::string_view Text() const;  // text and binary values as C text
    void Forget();                  // as never set
    bool WriteThrough(const void* data, std::size_t size);

    CRegistryKey& m_owner;
    std::string m_name;
    std::uint32_t m_type = REG_NONE;
    bool m_exists = false;
    std::uint32_t m_dword = 0;
    std::string m_text;  // a text whole; GetString's answer for the other types
    std::vector<unsigned char> m_binary;
    std::vector<std::string> m_strings;
};

class CRegistryKey {
public:
    static constexpr std::uint32_t kCreate = 1;   // Open creates a missing key
    static constexpr std::uint32_t kLoading = 8;  // set while values are loaded

    explicit CRegistryKey(std::uint32_t flags = 0);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // True when the key is open and its values were loaded. Opening another
    // path discards the cached values; the same path (in any case) keeps
    // them and updates them from the store.
    bool Open(std::string_view subkey, RegistryRoot root, std::uint32_t access);
    // The cached value of that name, or a new empty one; never reads the store.
    CRegistryValue& operator[](std::string_view name);
    // The names of the values the open key holds in its store, readable or
    // not, as the store spells them; none when it is not open.
    std::vector<std::string> StoredNames() const;
    // Removes the value from the store and the cache: true once the store
    // no longer holds it (or never did). Needs the key open for setting.
    [[nodiscard]] bool DeleteValue(std::string_view name);
    void Close();  // the cache stays

    bool IsOpen() const { return m_store != nullptr; }

private:
    friend class CRegistryValue;
    bool LoadValues();

    std::unique_ptr<RegistryStore> m_store;
    std::uint32_t m_flags;
    std::uint32_t m_access = 0;
    RegistryRoot m_root = RegistryRoot::CurrentUser;
    std::optional<std::string> m_path;
    std::vector<std::unique_ptr<CRegistryValue>> m_values;
};
