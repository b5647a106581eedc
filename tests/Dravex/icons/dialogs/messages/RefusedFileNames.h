#pragma once
// File name bases that the characters allowed refuse, as the e-mail and FTP
// sheets' Data Files page is tested with them: each stays as typed after
// the refusal, and "All characters" then stores it whole.

#include "TransferPages.h"

namespace transfertest {

struct RefusedFileName {
    int allowed;  // the Settings page's radio when the name is refused
    const char* typed;
};

inline constexpr RefusedFileName kRefusedFileNames[] = {
    {CTransferSettingsPage::IDC_WIN32, "M\xC3\xBCller_Daten"},
    {CTransferSettingsPage::IDC_WIN32, "\xC3\x89t\xC3\xA9_K\xC3\xBChl"},
    {CTransferSettingsPage::IDC_DOS, "Lagerhalle_Nord"},
    {CTransferSettingsPage::IDC_DOS, "Kessel+1"},
};

}  // namespace transfertest
