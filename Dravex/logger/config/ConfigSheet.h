#pragma once
// The configuration sheet: the pages that edit the logger's configuration
// image, on a tab widget, with the image they share. The sheet builds its
// pages for the session's logger type, reads and writes their sections of
// the settings file, validates and commits them in fixed orders, and answers
// each item's field for the transfer dialog.

#include "ConfigImage.h"
#include "ConfigSettings.h"

#include "plat/ui/QtWindow.h"

#include <QTabWidget>

#include <cstdint>
#include <string>
#include <vector>

class CConfigPage;
class CLoggerSession;
class CSystemConfigPage;
class CCalibrationPage;
class CCommunicationPage;
class CNetworkPage;
class CModemPage;
class CModbusPage;
class CProductionPage;
class ISecretStore;

constexpr std::uint32_t WM_CONFIG_ACTIVATE_PAGE = 0x8001;
constexpr std::uint32_t WM_CONFIG_REFRESH_ENABLES = 0x8002;

class CConfigSheet : public QTabWidget {
public:
    // secrets: where passwords that only the program stores go (null: the
    // settings file holds them). settingsFile: a bare name or a path.
    CConfigSheet(CLoggerSession& session, ISecretStore* secrets = nullptr, std::string settingsFile = "BKW.ini",
                 QWidget* parent = nullptr);
    ~CConfigSheet() override;

    ConfigImage& Image() { return m_Image; }
    CLoggerSession& Session() { return m_Session; }
    const std::string& SettingsFile() const { return m_SettingsFile; }

    std::uint8_t* GetItemBuffer(int sending, int item, int* length);

    // fromFile 1: every present page reads its section into the image (the
    // missing struct keys are listed in one warning, and the passwords not
    // read in one for each reason, by their fields' labels: those the
    // secret store gave no answer for, those the file marks as the store's
    // and it holds none of, and those the file marks as a store's in a
    // session with none; they read as empty, and their fields say they were
    // not read and why); then every page loads its controls from the image.
    void ReadPagesFromSettings(int fromFile);
    bool ValidatePages();
    // Validates, commits every page into the image and, with toFile 1,
    // writes all their sections in one replacement of the file. False when
    // a page refused, the file could not be written or a password could not
    // be stored (the rest was), after its message. A password the last read
    // from the file could not get from a secret store is left as stored
    // unless the page was given a new one.
    bool SavePages(int toFile);
    // Whether item is a password the last read from the file could not get
    // from a secret store (none answered, it holds none, or the session has
    // none) and that holds nothing since (no new one typed, none read from the logger): it
    // reads as empty, but what it is stays unknown, so it is never sent as
    // empty.
    bool IsUnreadSecret(int item) const;
    // Before a send: true when no password is unread; else names those
    // passwords, which the send leaves out (the logger keeps its own), and
    // answers whether the user sends the rest.
    bool AskToSendWithoutUnreadSecrets();
    // The logger gave item: a password there is read.
    void TookLoggersItem(int item);
    // The store the passwords are kept in (null: the settings file).
    ISecretStore* SecretStore() const { return m_Secrets; }
    void UpdateLinkFlags();
    void RefreshPages();
    void SetSystemItemsPresent(unsigned mask);

    virtual bool ActivatePage(int index);
    // WM_CONFIG_ACTIVATE_PAGE (wParam: the page's index): activates that
    // page (the page being left commits first) and answers 1, whether or not
    // the page could be activated.
    int OnActivatePageMessage(plat::WPARAM index);
    plat::WindowHandle GetSafeHwnd() const { return m_Window.handle(); }

    // The Modbus page, appended once a logger is connected.
    bool HasModbusPage() const;
    void AddModbusPage();
    CModbusPage* ModbusPage() const { return m_ModbusPage; }

    CSystemConfigPage* SystemPage() const { return m_SystemPage; }
    CCalibrationPage* CalibrationPage() const { return m_CalibrationPage; }
    CProductionPage* ProductionPage() const { return m_ProductionPage; }
    // The three pages of a type-0 logger; present in the tabs only for one.
    CCommunicationPage* CommunicationPage() const { return m_CommunicationPage; }
    CNetworkPage* NetworkPage() const { return m_NetworkPage; }
    CModemPage* ModemPage() const { return m_ModemPage; }
    // The page of a title ("System", "Production ONLY!"...), when present.
    CConfigPage* PageByTitle(const QString& title) const;

    // Live states of the Communication page's choices, read by the Network
    // and Modem pages while the user edits.
    std::uint8_t liveEthernet = 0;
    std::uint8_t liveModem = 0;
    std::uint8_t liveDialup = 0;

private:
    enum class Order { Validate, Commit, Settings };
    std::vector<CConfigPage*> PresentPages(Order order) const;
    CConfigPage* PageAt(int index) const;
    void OnCurrentChanged(int index);
    bool WriteSections(const std::vector<CConfigPage*>& pages);
    // Each field of a password in m_UnreadSecrets says it was not read and
    // why; the others say nothing.
    void MarkUnreadSecrets();
    // The passwords' fields by their labels, a line each.
    QString PasswordList(const std::vector<SecretPlace>& places) const;
    QString SettingsFileName() const { return QString::fromStdString(m_SettingsFile); }
    void WindowProc(plat::Message& m);

    CLoggerSession& m_Session;
    ISecretStore* m_Secrets;
    std::string m_SettingsFile;
    ConfigImage m_Image;
    // The passwords not read, and why, since the last read from the file.
    std::vector<SecretPlace> m_UnreadSecrets;

    CSystemConfigPage* m_SystemPage;
    CCalibrationPage* m_CalibrationPage;
    CCommunicationPage* m_CommunicationPage;
    CNetworkPage* m_NetworkPage;
    CModemPage* m_ModemPage;
    CProductionPage* m_ProductionPage;
    CModbusPage* m_ModbusPage;
    bool m_HasCommPages;
    int m_ActiveIndex = -1;
    bool m_SwitchingBack = false;
    plat::ui::QtWindow m_Window;
};
