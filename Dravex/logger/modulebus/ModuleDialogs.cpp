/*
 * Puts the property windows of the bus modules together and runs them modally, leaving the
 * exchange with the module to a CModuleIdentityPanel inside each. Replies and time-outs arrive at
 * a link window, which the two dialogs get from CCommsDialog and the TSIM-3 page makes itself, and
 * are passed on to the panel. The first identity read starts as the window opens: from
 * OnInitDialog in the dialogs, from showEvent through OnSetActive in the sheet. Closing goes
 * through done, where the panel may refuse.
 */
#include "ModuleDialogs.h"

#include "DialogHelpers.h"
#include "MeshInfoStorage.h"
#include "MeshSetupDialog.h"
#include "ModuleIdentityPanel.h"
#include "NumberEdit.h"
#include "TbusModuleRecord.h"

#include "Comweave.h"
#include "plat/ui/ClockTimer.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/DialogButtons.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/QtWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr const char* kTsim7TypeText = "TSIM-7 Isolated Input Module";

// The panel keeps a reference to its kind, not a copy, so these tables have to live as long as the
// program does. The four flags stand in the order reflashFromVersion, padsName, showsCalibration,
// clearsInfoBeforeRead; here all four are set.
constexpr ModuleWindowKind kTsim7Window{CTsim7ModuleDialog::IDD, kTbusIsolatedInput, 1036, 1037, true, true, true, true,
                                        {kTsim7TypeText, nullptr, nullptr}};
constexpr ModuleWindowKind kTsim2Window{CTsim2ModuleDialog::IDD, kTbusDigitalIo, 1036, 1037, false, true, false, true,
                                        {nullptr, "TSIM-2 Digital Input/Output Module", nullptr}};
// 1036 is already the page's IDC_READ_IDENTITY button, so Change and Reflash have ids one higher
// than in the dialogs. Type 1 has no text here, and a module answering with it is shown as
// unknown.
constexpr ModuleWindowKind kTsim3Page{CTsim3ModulePage::IDD, kTbusWireless, 1037, 1038, false, false, false, false,
                                      {kTsim7TypeText, nullptr, "TSIM-3 WirelessModule"}};

// Qt makes push buttons in a dialog auto-default, so one with the focus would take the Enter key.
// Turning that off keeps Enter from starting a module command by accident.
QPushButton* ModuleWindowButton(QWidget* parent, int id, const char* text)
{
    auto* button = plat::ui::withControlId(new QPushButton(QString::fromLatin1(text), parent), id);
    button->setAutoDefault(false);
    return button;
}

// The dialogs' Close (default) and Help under their fields.
QHBoxLayout* ModuleDialogButtons(QDialog* dialog, int templateId)
{
    const auto [close, help] = plat::ui::MakeDialogButtons(
        dialog, {plat::ui::CloseButton(1, [dialog] { dialog->accept(); }).Default().AutoDefault(false),
                 plat::ui::HelpButton(57670, [dialog, templateId] {
                     OpenHelpFile(dialog, kDialogHelpContextBase + templateId, dialog->windowTitle());
                 })});
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    row->addWidget(help);
    return row;
}

}  // namespace

// --- the TSIM-7 and TSIM-2 dialogs

CModuleCommsDialog::CModuleCommsDialog(const ModuleWindowKind& kind, std::uint8_t address, QWidget* parent,
                                       ModuleWindowServices services)
    : CCommsDialog(parent),
      m_pPanel(new CModuleIdentityPanel(kind, address, GetCommsWindow(), services.folders, this)),
      m_Services(services)
{
}

void CModuleCommsDialog::OnInitDialog()
{
    m_pPanel->ReadIdentity();
}

// QDialog brings accept, reject, Escape and the title bar's close box together in done, so this
// one test covers them. When the panel refuses, the base is not called and the dialog stays open.
void CModuleCommsDialog::done(int result)
{
    if (m_pPanel->CloseWindow())
        CCommsDialog::done(result);
}

void CModuleCommsDialog::OnCommsReply(const CReplyMessage& reply)
{
    m_pPanel->HandleReply(reply);
}

void CModuleCommsDialog::OnCommsTimeout(std::uint16_t, std::uint16_t code)
{
    m_pPanel->HandleTimeout(code);
}

CTsim7ModuleDialog::CTsim7ModuleDialog(std::uint8_t address, QWidget* parent, ModuleWindowServices services)
    : CModuleCommsDialog(kTsim7Window, address, parent, services)
{
    setWindowTitle(QStringLiteral("TSIM-7 Module Properties"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&Panel());
    layout->addLayout(ModuleDialogButtons(this, IDD));
}

CTsim2ModuleDialog::CTsim2ModuleDialog(std::uint8_t address, QWidget* parent, ModuleWindowServices services)
    : CModuleCommsDialog(kTsim2Window, address, parent, services)
{
    setWindowTitle(QStringLiteral("TSIM-2 Module Properties"));
    // The factory's way to set the serial number, hidden from users.
    auto* serial = plat::ui::withControlId(new QLineEdit(this), IDC_NEW_SERIAL);
    serial->hide();
    auto* setSerial = ModuleWindowButton(this, IDC_SET_SERIAL, "Button2");
    setSerial->hide();
    connect(setSerial, &QPushButton::clicked, this, [this] { OnSetSerialNumber(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&Panel());
    // A Qt layout gives hidden widgets no room, so the row does not show as a gap.
    auto* hidden = new QHBoxLayout;
    hidden->addWidget(serial);
    hidden->addWidget(setSerial);
    layout->addLayout(hidden);
    layout->addLayout(ModuleDialogButtons(this, IDD));
}

void CTsim2ModuleDialog::OnSetSerialNumber()
{
    // A text that is no serial number is refused rather than sent as 0; it
    // is read as every number field reads a whole number.
    const std::optional<std::int64_t> serial =
        ReadWholeText(qobject_cast<QLineEdit*>(plat::ui::findControl(this, IDC_NEW_SERIAL))->text(), 0,
                      std::numeric_limits<std::uint32_t>::max());
    if (!serial) {
        plat::ui::messageBox(QStringLiteral("The serial number must be a whole number from 0 to 4294967295."),
                             QStringLiteral("Communication Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                             this);
        return;
    }
    // The bounds passed to ReadWholeText are those of a 32-bit unsigned number, so the cast loses
    // nothing: 4294967295 goes through, 4294967296 has been refused above.
    const std::array<std::uint8_t, 4> data = ModuleSerialNumberData(static_cast<std::uint32_t>(*serial));
    // False means that the command did not go out. A refusal by the module comes later as an error
    // reply, which the panel's HandleReply reports; a success changes nothing in the window.
    if (!Panel().SendModuleCommand(static_cast<std::uint8_t>(TbusModuleCommand::SetSerialNumber), data))
        plat::ui::messageBox(QStringLiteral("Error setting module serial number."),
                             QStringLiteral("Communication Error"), plat::ui::Buttons::Ok, plat::ui::Icon::Error,
                             this);
}

// --- TSIM-3

CTsim3ModulePage::CTsim3ModulePage(std::uint8_t address, ModuleWindowServices services)
    : plat::ui::PropertyPage(IDD, QStringLiteral("TSIM-3 Module")),
      m_pCommsWindow(std::make_unique<plat::ui::QtWindow>([this](plat::Message& m) { WindowProc(m); })),
      m_pEnumWait(new plat::ui::ClockTimer(this)), m_Services(services)
{
    // The panel needs the link window's handle, so that window is made first, in the initializer
    // list. Its callback uses m_pPanel, so no command may be sent before this assignment. On
    // destruction the link window, a member, goes before the panel, a child widget that the
    // QWidget base deletes.
    m_pPanel = new CModuleIdentityPanel(kTsim3Page, address, m_pCommsWindow->handle(), services.folders, this);
    auto* readIdentity = ModuleWindowButton(this, IDC_READ_IDENTITY, "Button1");
    connect(readIdentity, &QPushButton::clicked, this, [this] { m_pPanel->ReadIdentity(); });
    auto* ping = ModuleWindowButton(this, IDC_PING_NODE, "Ping Node");
    connect(ping, &QPushButton::clicked, this, [this] { OnPingNode(); });
    auto* enumInfo = ModuleWindowButton(this, IDC_READ_NODE_ENUM, "Read Node Enum Info");
    connect(enumInfo, &QPushButton::clicked, this, [this] { OnReadNodeEnumInfo(); });
    auto* mesh = ModuleWindowButton(this, IDC_MESH_SETUP, "Button4");
    connect(mesh, &QPushButton::clicked, this, [this] { OnMeshSetup(); });
    m_pUnorderedEnumButton = ModuleWindowButton(this, IDC_UNORDERED_ENUM, "DoUnorderedEnum");
    connect(m_pUnorderedEnumButton, &QPushButton::clicked, this, [this] { OnUnorderedEnum(); });
    m_pEnumWait->setSingleShot(true);
    connect(m_pEnumWait, &plat::ui::ClockTimer::timeout, this, [this] { OnUnorderedEnumWaited(); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {readIdentity, ping, enumInfo, mesh, m_pUnorderedEnumButton})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pPanel, 1);
    layout->addLayout(buttons);
}

// Defined here, where QtWindow is a complete type, as unique_ptr needs it to delete the window;
// the header only declares the class.
CTsim3ModulePage::~CTsim3ModulePage() = default;

plat::WindowHandle CTsim3ModulePage::GetCommsWindow() const
{
    return m_pCommsWindow->handle();
}

void CTsim3ModulePage::WindowProc(plat::Message& m)
{
    DispatchCommsMessage(
        m, [this](const CReplyMessage& reply) { m_pPanel->HandleReply(reply); },
        [this](std::uint16_t, std::uint16_t code) { m_pPanel->HandleTimeout(code); });
}

void CTsim3ModulePage::OnSetActive()
{
    m_pPanel->ReadIdentity();
}

void CTsim3ModulePage::OnPingNode()
{
    plat::ui::messageBox(QStringLiteral("Not yet implemented"), QGuiApplication::applicationDisplayName(),
                         plat::ui::Buttons::Ok, plat::ui::Icon::None, this);
}

// Both bytes travel as the data of one MeshEnumerate transaction. The callers use 1, 2 or 3 with 0
// to ask for results, and 0 with 3 to start the unordered enumeration.
void CTsim3ModulePage::SendNodeCommand(std::uint8_t first, std::uint8_t second)
{
    const std::array<std::uint8_t, 2> data{first, second};
    m_pPanel->SendModuleCommand(static_cast<std::uint8_t>(TbusModuleCommand::MeshEnumerate), data);
}

void CTsim3ModulePage::OnReadNodeEnumInfo()
{
    for (const std::uint8_t which : {1, 2, 3})
        SendNodeCommand(which, 0);
}

void CTsim3ModulePage::OnUnorderedEnum()
{
    SendNodeCommand(0, 3);
    // The wait runs on the clock, the window going on meanwhile; the button
    // stays off until the results are asked for.
    m_pUnorderedEnumButton->setEnabled(false);
    m_pEnumWait->start(kUnorderedEnumWaitMs);
}

// The button comes back once the reads are sent, not once they are answered. As it was off in the
// meantime, a second click could not restart the timer.
void CTsim3ModulePage::OnUnorderedEnumWaited()
{
    OnReadNodeEnumInfo();
    m_pUnorderedEnumButton->setEnabled(true);
}

void CTsim3ModulePage::OnMeshSetup()
{
    // Without a parent, as the page's own window is modal already; without
    // the program's store (a page made alone) the nodes are kept for this
    // look only.
    CMeshInfoStorage alone;
    // Both choices are lvalues of the same type, so the conditional yields the store itself and
    // not a copy. The local one is declared before the dialog and so outlives it.
    CMeshSetupDialog dialog(m_pPanel->Address(), m_Services.meshStore ? *m_Services.meshStore : alone);
    dialog.exec();
}

CTsim3Sheet::CTsim3Sheet(const QString& caption, std::uint8_t address, QWidget* parent, int firstPage,
                         ModuleWindowServices services)
    : QDialog(parent), m_pSheet(new plat::ui::PropertySheet(this)), m_pPage(new CTsim3ModulePage(address, services)),
      m_nFirstPage(firstPage)
{
    setWindowTitle(caption);
    m_pSheet->AddPage(m_pPage);
    const auto [ok, cancel] = plat::ui::MakeDialogButtons(
        this, {plat::ui::OkButton(IDC_OK).AutoDefault(false), plat::ui::CancelButton(IDC_CANCEL).AutoDefault(false)});
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSheet);
    layout->addLayout(row);
}

void CTsim3Sheet::done(int result)
{
    if (m_pPage->Panel().CloseWindow())
        QDialog::done(result);
}

// Show events come again when the window is hidden and shown, so m_bShown limits the activation,
// and with it the first ReadIdentity, to the first of them.
void CTsim3Sheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bShown)
        return;
    m_bShown = true;
    // The first page shown is activated as a page change would.
    const int first = m_nFirstPage >= 0 && m_nFirstPage < m_pSheet->count() ? m_nFirstPage : 0;
    // An index outside the pages has become 0: with the one page here, 1 or -1 gives 0. If that
    // page is already current, selecting it would be no change, so OnSetActive is called directly.
    if (m_pSheet->currentIndex() == first) {
        if (plat::ui::PropertyPage* page = m_pSheet->PageAt(first))
            page->OnSetActive();
    } else {
        m_pSheet->SetActivePage(first);
    }
}

// --- the openers

void RunTsim7ModuleDialog(int address, QWidget* parent, const ModuleWindowServices& services)
{
    // The address has to lie within 0 to 255, as the cast keeps the low byte: 300 would open the
    // window for module 44.
    CTsim7ModuleDialog dialog(static_cast<std::uint8_t>(address), parent, services);
    dialog.exec();
}

void RunTsim2ModuleDialog(int address, QWidget* parent, const ModuleWindowServices& services)
{
    CTsim2ModuleDialog dialog(static_cast<std::uint8_t>(address), parent, services);
    dialog.exec();
}

void RunTsim3Sheet(const QString& caption, int address, QWidget* parent, int firstPage,
                   const ModuleWindowServices& services)
{
    CTsim3Sheet sheet(caption, static_cast<std::uint8_t>(address), parent, firstPage, services);
    sheet.exec();
}
