#pragma once
// A registry key with a cache of its values. Opening a key reads all its
// values; a value is then found by name (without regard to case), read as
// text or number, and written through to the store at once when assigned.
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

class CRegistryValue {
public:
    static constexpr std::size_t kTextBufferSize = 2048;  // a text holds at most 2047 bytes

    virtual ~CRegistryValue();
    CRegistryValue(const CRegistryValue&) = delete;
    CRegistryValue& operator=(const CRegistryValue&) = delete;

    // Each stores the value in the cache with its type and writes it through.
    void SetString(std::string_view text);  // cut to 2047 bytes in the cache; stored whole
    void SetInt(int value);                 // as the decimal text "%d"
    void SetDword(std::uint32_t value);
    void SetBinary(const void* data, std::size_t count);  // a count of 0 does nothing
    // A block of zero-ended strings (a final extra zero is not counted).
    void SetMultiString(const char* block, std::size_t byteCount);

    // The value as text, valid until the value changes: a DWORD in decimal,
    // binary bytes with a zero after them, a multi-string as its block.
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

    char* TextBuffer();
    std::string_view Text() const;  // text and binary values as C text
    void WriteThrough(const void* data, std::size_t size);

    CRegistryKey& m_owner;
    std::string m_name;
    std::uint32_t m_type = REG_NONE;
    bool m_exists = false;
    std::uint32_t m_dword = 0;
    std::unique_ptr<char[]> m_text;  // kTextBufferSize bytes, made on first need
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
