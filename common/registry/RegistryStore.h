#pragma once
// Where the values of a registry key are kept: one group of a QSettings
// file (see RegistryKey.h for how key paths map onto files and groups).
//
// Texts are stored as plain strings. The other types are stored as byte
// arrays that begin with their type in the manner of a .reg file, so that
// every type survives the round trip: "dword:" and eight hexadecimal
// digits, "hex:" and the bytes of a binary value, "hex(7):" and the block of
// a multi-string value.

#include "RegistryKey.h"

#include <memory>
#include <string>
#include <vector>

class QSettings;
class QString;
class QVariant;

class RegistryStore {
public:
    struct Value {
        std::string name;
        std::uint32_t type;  // REG_SZ, REG_DWORD, REG_BINARY or REG_MULTI_SZ
        std::string data;    // text without its zero; a DWORD as 4 bytes, low byte first; the raw bytes
    };

    // None when the root has no store, the path does not name a key, or
    // the key is missing and create is false.
    static std::unique_ptr<RegistryStore> open(RegistryRoot root, std::string_view subkey, bool create);
    ~RegistryStore();

    // False when the file cannot be read.
    bool values(std::vector<Value>& out) const;
    // Every value's name, read as a value or not.
    std::vector<std::string> names() const;
    // False when the value cannot be stored.
    bool write(const std::string& name, std::uint32_t type, const void* data, std::size_t size);
    // False when the file cannot be written.
    bool remove(const std::string& name);

private:
    explicit RegistryStore(std::unique_ptr<QSettings> settings);
    // Writes the change to the file; where the file refuses it, key goes
    // back to before (invalid: no value) and the answer is false.
    bool syncOrUndo(const QString& key, const QVariant& before);
    // Replaced by a fresh object after an error, which QSettings keeps.
    std::unique_ptr<QSettings> m_settings;
};
