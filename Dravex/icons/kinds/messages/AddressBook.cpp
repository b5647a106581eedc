#include "AddressBook.h"

#include "Cp1252.h"
#include "SettingsFileTransaction.h"

#include "plat/PrivateProfile.h"

#include <cerrno>

namespace {

constexpr const char* kAbsent = "xxx";

std::string Key(int n)
{
    return "Addr " + std::to_string(n);
}

// The first count characters of a well-formed UTF-8 text.
std::string FirstUtf8Chars(const std::string& text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        const Utf8Char c = DecodeUtf8Char(text, at);
        if (c.length == 0)
            break;
        at += c.length;
    }
    return text.substr(0, at);
}

}  // namespace

std::vector<std::string> CAddressBook::Read() const
{
    std::vector<std::string> addresses;
    for (int n = 1; n <= kMaxAddresses; ++n) {
        const std::string value =
            Utf8OrCp1252(plat::getProfileText(kSection, Key(n).c_str(), kAbsent, m_File.c_str()));
        if (value.empty() || value == kAbsent)
            break;
        addresses.push_back(FirstUtf8Chars(value, kMaxAddressChars));
    }
    return addresses;
}

CAddressBook::WriteResult CAddressBook::Write(const std::vector<std::string>& addresses, int* error) const
{
    SettingsFileTransaction transaction(m_File);
    errno = 0;
    if (!transaction.Begin() ||
        !plat::WritePrivateProfileString(kSection, nullptr, nullptr, transaction.WorkingPath().c_str())) {
        if (error)
            *error = errno;
        return WriteResult::SectionNotReplaced;
    }
    int n = 0;
    for (const std::string& address : addresses) {
        if (address.empty())
            continue;
        if (!plat::WritePrivateProfileString(kSection, Key(++n).c_str(), address.c_str(),
                                             transaction.WorkingPath().c_str()))
            return WriteResult::EntryNotWritten;
    }
    return transaction.Commit() ? WriteResult::Written : WriteResult::EntryNotWritten;
}
