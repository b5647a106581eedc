#pragma once
// The property windows of the modules on the logger's module bus, as the
// logger picture's module nodes open them, modally over parent: the TSIM-7
// and TSIM-2 module dialogs and the TSIM-3 sheet, each for the module at a
// bus address. Each reads the module's identity through the logger, renames
// the module, and offers its firmware reflash; the TSIM-7 dialog also shows
// the module's calibration data, the TSIM-3 page its wireless node commands.

#include "plat/Message.h"
#include "plat/ui/PropertySheet.h"

#include "CommsDialog.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class CFolderSettings;
class CMeshInfoStorage;
class CModuleIdentityPanel;
struct ModuleWindowKind;
class QPushButton;
class QWidget;

namespace plat::ui {
class ClockTimer;
class QtWindow;
}  // namespace plat::ui

// What the module windows take from the program around them; a member left
// empty is not there.
struct ModuleWindowServices {
    // Where the firmware file dialog starts and what it remembers.
    CFolderSettings* folders = nullptr;
    // The program's store of mesh nodes, which the TSIM-3 page's mesh node
    // setup fills.
    CMeshInfoStorage* meshStore = nullptr;
};

// What the TSIM-7 and TSIM-2 dialogs share: the identity panel on the
// dialog's own link window, the replies and time-outs routed to it, the read
// at the first show and the closing rule.
class CModuleCommsDialog : public CCommsDialog {
public:
    static constexpr int IDC_CLOSE = 1;
    static constexpr int IDC_HELP = 57670;

    CModuleIdentityPanel& Panel() const { return *m_pPanel; }
    const ModuleWindowServices& Services() const { return m_Services; }

    // Not while the module's firmware is being sent.
    void done(int result) override;

protected:
    CModuleCommsDialog(const ModuleWindowKind& kind, std::uint8_t address, QWidget* parent,
                       ModuleWindowServices services);

    void OnInitDialog() override;
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    CModuleIdentityPanel* m_pPanel;
    ModuleWindowServices m_Services;
};

class CTsim7ModuleDialog : public CModuleCommsDialog {
public:
    static constexpr int IDD = 457;

    CTsim7ModuleDialog(std::uint8_t address, QWidget* parent, ModuleWindowServices services = {});
};

class CTsim2ModuleDialog : public CModuleCommsDialog {
public:
    static constexpr int IDD = 553;
    static constexpr int IDC_NEW_SERIAL = 1603;
    static constexpr int IDC_SET_SERIAL = 1256;

    CTsim2ModuleDialog(std::uint8_t address, QWidget* parent, ModuleWindowServices services = {});

private:
    void OnSetSerialNumber();
};

class CTsim3ModulePage : public plat::ui::PropertyPage {
public:
    static constexpr int IDD = 573;
    static constexpr int IDC_READ_IDENTITY = 1036;
    static constexpr int IDC_PING_NODE = 1256;
    static constexpr int IDC_READ_NODE_ENUM = 1257;
    static constexpr int IDC_MESH_SETUP = 1258;
    static constexpr int IDC_UNORDERED_ENUM = 1577;
    // The wireless module's settling time between the unordered enumeration
    // and the reads of its results.
    static constexpr int kUnorderedEnumWaitMs = 5000;

    explicit CTsim3ModulePage(std::uint8_t address, ModuleWindowServices services = {});
    ~CTsim3ModulePage() override;

    void OnSetActive() override;

    CModuleIdentityPanel& Panel() const { return *m_pPanel; }
    const ModuleWindowServices& Services() const { return m_Services; }
    plat::WindowHandle GetCommsWindow() const;

private:
    void WindowProc(plat::Message& m);
    void OnPingNode();
    void OnReadNodeEnumInfo();
    void OnUnorderedEnum();
    void OnUnorderedEnumWaited();
    void OnMeshSetup();
    void SendNodeCommand(std::uint8_t first, std::uint8_t second);

    std::unique_ptr<plat::ui::QtWindow> m_pCommsWindow;
    CModuleIdentityPanel* m_pPanel;
    QPushButton* m_pUnorderedEnumButton;
    plat::ui::ClockTimer* m_pEnumWait;
    ModuleWindowServices m_Services;
};

class CTsim3Sheet : public QDialog {
public:
    static constexpr int IDC_OK = 1;
    static constexpr int IDC_CANCEL = 2;

    // Builds its one page for the module at address and adds it.
    CTsim3Sheet(const QString& caption, std::uint8_t address, QWidget* parent, int firstPage,
                ModuleWindowServices services = {});

    plat::ui::PropertySheet& Sheet() const { return *m_pSheet; }
    CTsim3ModulePage& ModulePage() const { return *m_pPage; }

    // Not while the module's firmware is being sent.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    plat::ui::PropertySheet* m_pSheet;
    CTsim3ModulePage* m_pPage;
    int m_nFirstPage;
    bool m_bShown = false;
};

void RunTsim7ModuleDialog(int address, QWidget* parent, const ModuleWindowServices& services);
void RunTsim2ModuleDialog(int address, QWidget* parent, const ModuleWindowServices& services);
void RunTsim3Sheet(const QString& caption, int address, QWidget* parent, int firstPage,
                   const ModuleWindowServices& services);
