#pragma once
// Readers of the version record that each deliverable carries in its file
// (see CMakeLists.txt beside this file): the stand-in for a Windows version
// resource, with its string values ("FileVersion" "2, 0, 0, 1",
// "LegalCopyright", ...) and its translation (language in the upper,
// code page in the lower 16 bits).

#include <cstdint>
#include <map>
#include <string>

// The record's text as it is stored: "name=value" entries, each ended by a
// zero, then an empty entry. Entries without '=' are skipped; reading stops
// at the empty entry or the end of the bytes.
std::map<std::string, std::string> ParseVersionRecord(const char* data, std::size_t size);

// The section "brackwen_version" of an ELF file; false when the file cannot
// be read, is not a little-endian ELF file or has no such section. Every
// offset and size read from the file is checked against the file.
bool ReadVersionSection(const std::string& path, std::string& bytes);

class CVersionInfo {
public:
    // True when the file has a version record with a translation; on false
    // the object holds nothing.
    bool Load(const std::string& path);

    // The value of name for translation (0: the one read by Load); empty
    // when nothing is loaded, the translation differs or the value is missing.
    std::string GetString(const std::string& name, std::uint32_t translation = 0) const;
    std::string GetFileVersion() const { return GetString("FileVersion"); }
    std::string GetLegalCopyright() const { return GetString("LegalCopyright"); }
    std::uint32_t GetTranslation() const { return m_translation; }

private:
    std::map<std::string, std::string> m_values;
    std::uint32_t m_translation = 0;
};

// The version record of the running program.
class CProgramVersionInfo {
public:
    CProgramVersionInfo();
    // The value of name; empty when missing.
    std::string GetValue(const std::string& name) const;
    const std::string& GetProgramFile() const { return m_programFile; }
    // The whole record as read at construction (empty when it could not be).
    const CVersionInfo& GetInfo() const { return m_info; }

private:
    std::string m_programFile;
    CVersionInfo m_info;
};

