#pragma once
// The e-mail address book: section "TS Address Book" of the settings file,
// one address per key "Addr 1", "Addr 2" and so on, numbered without gaps;
// a missing key, an empty value or "xxx" ends the book. The settings file is
// UTF-8, and so are the addresses here; a value an older program wrote in
// the Windows code page (not valid UTF-8) is read as Windows-1252.

#include <string>
#include <vector>

class CAddressBook {
public:
    static constexpr const char* kSection = "TS Address Book";
    static constexpr int kMaxAddresses = 10000;
    static constexpr std::size_t kMaxAddressChars = 256;

    // file: a bare name (in the settings folder) or a path.
    explicit CAddressBook(std::string file = "BKW.ini") : m_File(std::move(file)) {}

    const std::string& File() const { return m_File; }

    // The addresses in key order, UTF-8, each cut to 256 characters (whole ones).
    std::vector<std::string> Read() const;

    enum class WriteResult { Written, SectionNotReplaced, EntryNotWritten };
    // Replaces the section with addresses (UTF-8; empty ones take no number), all
    // at once: when anything fails the file stays as it was. error gets the
    // system's error code of a failure to replace the section.
    WriteResult Write(const std::vector<std::string>& addresses, int* error = nullptr) const;

private:
    std::string m_File;
};
