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
    m_DataFilesPage->Store(m_SettingsPage->NamesFlags());
    m_SettingsPage->Store();
    return true;
}

CEmailIconDialog::CEmailIconDialog(CEmailIcon& icon, QWidget* parent)
    : CSheetIconDialog(icon, IDD, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("Email Icon"));
}

// The Message page comes first: shown again last, it takes the limits of
// the Settings page.
void CEmailIconDialog::BindSheet(CEmailSheet& sheet)
{
    m_Content = m_Icon.GetContent();
    m_Transfer = m_Icon.GetTransferSettings();
    sheet.Bind(m_Icon, m_Content, m_Transfer);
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
