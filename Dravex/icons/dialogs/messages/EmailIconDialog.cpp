#include "EmailIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "ModalIconDialog.h"


#include <QFrame>

CEmailSheet::CEmailSheet(QWidget* parent)
    : plat::ui::PropertySheet(parent),
      m_MessagePage(new CEmailMessagePage),
      m_DataFilesPage(new CDataFilesPage),
      m_SettingsPage(new CTransferSettingsPage)
{
    AddPage(m_MessagePage);
    AddPage(m_DataFilesPage);
    AddPage(m_SettingsPage);
}

void CEmailSheet::Bind(CEmailIcon& icon, EmailContent& content, TransferSettings& settings)
{
    m_DataFilesPage->SetSettings(&settings);
    m_SettingsPage->SetSettings(&settings, &content.text);
    m_MessagePage->SetContent(&icon, &content, &settings);
}

bool CEmailSheet::Validate()
{
    if (!m_MessagePage->Check() || !m_DataFilesPage->Check(m_SettingsPage->NamesFlags()) || !m_SettingsPage->Check())
        return false;
    m_MessagePage->Store();
    m_DataFilesPage->Store();
    m_SettingsPage->Store();
    return true;
}

CEmailIconDialog::CEmailIconDialog(CEmailIcon& icon, QWidget* parent)
    : CIconDialog(&icon.GetRecord(), IDD, &icon, parent), m_Icon(icon), m_Sheet(new CEmailSheet(this))
{
    setWindowTitle(QStringLiteral("Email Icon"));
    SetOptionalFields(false, false, false);
    m_Placeholder =
        LayOutSheetIconDialog(*this, NameEdit(), IDC_SHEET_PLACEHOLDER, [] { return kDialogHelpContextBase + IDD; });
}

void CEmailIconDialog::OnInitDialog()
{
    CIconDialog::OnInitDialog();
    m_Content = m_Icon.GetContent();
    m_Transfer = m_Icon.GetTransferSettings();
    m_Sheet->Bind(m_Icon, m_Content, m_Transfer);
    FitChildSheet(*this, m_Sheet, m_Placeholder);
    // Every page loads once; the Message page, shown again last, then
    // takes the limits of the Settings page.
    m_Sheet->GetMessagePage().OnSetActive();
    PlaceSheetAtControl(this, m_Sheet, IDC_SHEET_PLACEHOLDER);
    m_Sheet->ActivateEachPage();
    UpdateData(false);
}

void CEmailIconDialog::resizeEvent(QResizeEvent* event)
{
    CIconDialog::resizeEvent(event);
    PlaceSheetAtControl(this, m_Sheet, IDC_SHEET_PLACEHOLDER);
}

bool CEmailIconDialog::ValidateEntries()
{
    return m_Sheet->Validate();
}

void CEmailIconDialog::StoreEntries()
{
    m_Icon.SetContent(m_Content);
    m_Icon.SetTransferSettings(m_Transfer);
}

void RegisterEmailIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CEmailIconDialog, CEmailIcon>(dialogs, CEmailIcon::kPaletteTypeId);
}
