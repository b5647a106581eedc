/*
 * Hosts the global settings sheet in the icon's property dialog and registers that dialog for the
 * global icon. The registered factory makes a CGlobalPropertyDialog, whose Run hands
 * EditGlobalSettings a handler for the low-power mode; the dialog passes the handler to the sheet.
 * OnInitDialog then fills and places the sheet, and validating, storing and the removal of module
 * pages are left to it.
 */
#include "GlobalSettingsDialog.h"

#include "DialogHelpers.h"
#include "GlobalIcon.h"
#include "HardwareKinds.h"
#include "IconDialogParts.h"
#include "IconPropertyDialogs.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "ModalIconDialog.h"
#include "NetDoc.h"
#include "NetView.h"

#include <QFrame>
#include <QLayout>
#include <QLineEdit>

namespace {

// The type byte of the logger the icon's net is connected to: 0 with no
// logger or a VE-family one.
std::uint8_t ConnectedLoggerType(const CGlobalIcon& icon)
{
    const CNetDoc* net = icon.GetNet();
    const CLoggerSession* session = net ? net->GetLoggerSession() : nullptr;
    return session ? session->GetLoggerType() : 0;
}

}  // namespace

CGlobalIconDialog::CGlobalIconDialog(CGlobalIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Global System Settings"));
    SetOptionalFields(false, false, false);

    // The sheet is placed over the placeholder's rectangle.
    m_Placeholder =
        LayOutSheetIconDialog(*this, NameEdit(), IDC_SHEET_PLACEHOLDER, [] { return kDialogHelpContextBase + IDD; });

    // A name being typed shows on the system page at once, before OK stores anything.
    connect(NameEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_Sheet.GetSystemPage().SetIconName(text); });
}

void CGlobalIconDialog::SetPowerManagementHandler(CGlobalSheet::PowerManagementHandler handler)
{
    m_Sheet.SetPowerManagementHandler(std::move(handler));
}

void CGlobalIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    CreateChildSheet(this, &m_Sheet);
    // One page per bus address, added before the sheet is measured below, so that the size hint is
    // taken from the complete sheet.
    for (int address = 0; address < CGlobalIcon::kModuleAddresses; ++address)
        m_Sheet.AddModulePage(m_Icon, address);
    m_Sheet.SetIconData(m_Icon.GetPresentModuleMask(), m_Icon, FromLoggerText(m_Name), ConnectedLoggerType(m_Icon));
    m_Placeholder->setMinimumSize(m_Sheet.sizeHint());
    // The order matters: the placeholder takes the sheet's size, the layout and the dialog adjust
    // to it, and only then does the placeholder's rectangle give the place for the sheet.
    layout()->activate();
    adjustSize();
    PlaceSheetAtControl(this, &m_Sheet, IDC_SHEET_PLACEHOLDER);
    m_Sheet.ActivateAllPages();
    UpdateData(false);
}

void CGlobalIconDialog::resizeEvent(QResizeEvent* event)
{
    CIconDialog::resizeEvent(event);
    // The sheet only lies over the placeholder, so a resize has to place it again.
    PlaceSheetAtControl(this, &m_Sheet, IDC_SHEET_PLACEHOLDER);
}

bool CGlobalIconDialog::ValidateEntries()
{
    return m_Sheet.Validate();
}

void CGlobalIconDialog::StoreEntries()
{
    m_Sheet.Store();
}

void CGlobalIconDialog::OnClosing()
{
    // Undoes the AddModulePage calls of OnInitDialog.
    m_Sheet.RemoveModulePages();
}

bool EditGlobalSettings(CGlobalIcon& icon, QWidget* parent, CGlobalSheet::PowerManagementHandler applyPowerMode)
{
    CGlobalIconDialog dialog(icon, parent);
    // Set before exec(), since OK does its storing while exec() runs.
    dialog.SetPowerManagementHandler(std::move(applyPowerMode));
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// Over a net view, the low-power modes show the net's power management
// icon and full power takes it away.
class CGlobalPropertyDialog final : public CIconPropertyDialog {
public:
    CGlobalPropertyDialog(CGlobalIcon& icon, IObjectView* view) : m_Icon(icon), m_pView(view) {}

    bool Run() override
    {
        // The cast gives null for a null view as well as for one that is no net view; the handler
        // then does nothing.
        auto* net = dynamic_cast<CNetView*>(m_pView);
        const auto applyPowerMode = [net](int mode) {
            if (!net)
                return;
            if (mode > 0)
                net->CreateHardwareIcon(hw::kBoardModule, hw::kPowerManagement);
            else
                net->RemovePowerManagementIcon();
        };
        return EditGlobalSettings(m_Icon, DialogParent(m_pView), applyPowerMode);
    }

private:
    CGlobalIcon& m_Icon;
    IObjectView* m_pView;
};

}  // namespace

void RegisterGlobalIconDialog(IconPropertyDialogs& dialogs)
{
    dialogs.Register(CGlobalIcon::kHardwareTypeId, typeid(CGlobalIcon), typeid(CGlobalPropertyDialog),
                     [](CDravexIcon& icon, IObjectView* view) -> std::unique_ptr<CIconPropertyDialog> {
                         // An icon of another class gives no dialog instead of a wrong cast.
                         auto* global = dynamic_cast<CGlobalIcon*>(&icon);
                         if (!global)
                             return nullptr;
                         return std::make_unique<CGlobalPropertyDialog>(*global, view);
                     });
}
