#include "AddressBook.h"

#include "SettingsFileTransaction.h"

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
        std::string value = plat::getProfileText(kSection, Key(n).c_str(), kAbsent, m_File.c_str());
        if (value.empty() || value == kAbsent)
            break;
        if (value.size() > kMaxAddressChars)
            value.resize(kMaxAddressChars);
        addresses.push_back(std::move(value));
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
