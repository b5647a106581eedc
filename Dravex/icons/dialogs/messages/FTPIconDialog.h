#pragma once
// "File Transfer Protocol (FTP) Icon": the FTP icon's property dialog, the
// icon's name above the FTP sheet ("FTP Destination", then the "Data Files"
// and "Settings" pages the e-mail sheet has too, as they are for an FTP
// owner). The pages edit copies; OK checks every page and stores the
// copies into the icon only when all pass.

#include "FTPIcon.h"
#include "SheetIconDialog.h"
#include "TransferPages.h"

#include "plat/ui/PropertySheet.h"

#include <cstdint>

class IconPropertyDialogs;
class QLineEdit;

class CFtpDestinationPage final : public plat::ui::PropertyPage {
public:
    enum { IDD = 343 };
    enum ControlId {
        IDC_SERVER = 1176,
        IDC_PORT = 1177,
        IDC_DIRECTORY = 1178,
        IDC_USER = 1179,
        IDC_PASSWORD = 1180,
        IDC_ACTIVE = 1517,
        IDC_PASSIVE = 1518,
    };
    static constexpr const char* kTitle = "FTP Icon";

    CFtpDestinationPage();

    void SetDestination(FtpDestination* destination, TransferSettings* settings);

    void OnSetActive() override;
    bool OnKillActive() override;
    bool Check();
    void Store();

private:
    // False when a field held a character the logger cannot keep (told).
    bool UpdateData(bool saveAndValidate);

    FtpDestination* m_pDestination = nullptr;
    TransferSettings* m_pSettings = nullptr;
    bool m_Loaded = false;
    LoggerText m_Server;
    LoggerText m_User;
    LoggerText m_Password;
    LoggerText m_Directory;
    std::uint32_t m_Port = CFTPIcon::kDefaultPort;
    int m_Mode = 0;  // active, passive
    QLineEdit* m_PortEdit;
};

class CFTPSheet final : public plat::ui::PropertySheet {
public:
    explicit CFTPSheet(QWidget* parent = nullptr);

    void Bind(FtpDestination& destination, TransferSettings& settings);
    // The FTP Destination, Data Files and Settings checks in this order;
    // when all pass each page stores into the working copies.
    bool Validate();

    CFtpDestinationPage& GetDestinationPage() { return *m_DestinationPage; }
    CDataFilesPage& GetDataFilesPage() { return *m_DataFilesPage; }
    CTransferSettingsPage& GetSettingsPage() { return *m_SettingsPage; }

private:
    CFtpDestinationPage* m_DestinationPage;
    CDataFilesPage* m_DataFilesPage;
    CTransferSettingsPage* m_SettingsPage;
};

class CFTPIconDialog final : public CSheetIconDialog<CFTPSheet> {
public:
    enum { IDD = 361 };

    explicit CFTPIconDialog(CFTPIcon& icon, QWidget* parent = nullptr);

protected:
    void BindSheet(CFTPSheet& sheet) override;
    void StoreEntries() override;

private:
    CFTPIcon& m_Icon;
    FtpDestination m_Destination;
    TransferSettings m_Transfer;
};

void RegisterFTPIconDialog(IconPropertyDialogs& dialogs);
