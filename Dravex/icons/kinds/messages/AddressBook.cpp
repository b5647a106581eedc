#include "AddressBook.h"

#include "AppSettings.h"
#include "SettingsFileTransaction.h"
#include "Utf8Fit.h"

#include "plat/PrivateProfile.h"

#include <cerrno>

namespace {

constexpr const char* kAbsent = "xxx";

std::string Key(int n)
{
    return "Addr " + std::to_string(n);
}

}  // namespace

std::vector<std::string> CAddressBook::Read() const
{
    std::vector<std::string> addresses;
    for (int n = 1; n <= kMaxAddresses; ++n) {
        const std::string value =
            ReadSettingsText(kSection, Key(n).c_str(), kAbsent, m_File.c_str());
        if (value.empty() || value == kAbsent)
            break;
        addresses.push_back(std::string(FitUtf8Chars(value, kMaxAddressChars).text));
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
        if (!WriteSettingsText(kSection, Key(++n).c_str(), address, transaction.WorkingPath().c_str()))
            return WriteResult::EntryNotWritten;
    }
    return transaction.Commit() ? WriteResult::Written : WriteResult::EntryNotWritten;
}
