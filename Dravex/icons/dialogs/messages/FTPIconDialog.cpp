#include "FTPIconDialog.h"

#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "LoggerTextEdit.h"
#include "ModalIconDialog.h"
#include "NumberEdit.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kModeIds[] = {CFtpDestinationPage::IDC_ACTIVE, CFtpDestinationPage::IDC_PASSIVE};
constexpr int kFTPDialogMaxText = static_cast<int>(CFTPIcon::kMaxTextChars);
// The ports a server listens on, which the record keeps in 16 bits.
constexpr std::uint32_t kFtpFirstPort = 2;
constexpr std::uint32_t kFtpLastPort = 65535;

}  // namespace

// ---------------------------------------------------------------- FTP Destination

CFtpDestinationPage::CFtpDestinationPage() : plat::ui::PropertyPage(IDD, QStringLiteral("FTP Destination"))
{
    m_PortEdit = IdEdit(this, IDC_PORT);
    auto* password = IdLoggerTextEdit(this, IDC_PASSWORD, kFTPDialogMaxText);
    password->setEchoMode(QLineEdit::Password);

    auto* mode = new QGroupBox(QStringLiteral("FTP Mode"), this);
    auto* modeLayout = new QHBoxLayout(mode);
    modeLayout->addWidget(IdRadio(mode, IDC_ACTIVE, QStringLiteral("Active")));
    modeLayout->addWidget(IdRadio(mode, IDC_PASSIVE, QStringLiteral("Passive")));

    auto* grid = new QGridLayout(this);
    const std::pair<const char*, QWidget*> kRows[] = {
        {"FTP server", IdLoggerTextEdit(this, IDC_SERVER, kFTPDialogMaxText)},
        {"FTP port", m_PortEdit},
        {"User ID", IdLoggerTextEdit(this, IDC_USER, kFTPDialogMaxText)},
        {"Password", password},
        {"Directory", IdLoggerTextEdit(this, IDC_DIRECTORY, kFTPDialogMaxText)},
    };
    int row = 0;
    for (const auto& [label, field] : kRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(field, row, 1);
        ++row;
        if (field == m_PortEdit)
            grid->addWidget(mode, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
}

void CFtpDestinationPage::SetDestination(FtpDestination* destination, TransferSettings* settings)
{
    m_pDestination = destination;
    m_pSettings = settings;
    m_Server = {};
    m_User = {};
    m_Password = {};
    m_Directory = {};
    m_Port = CFTPIcon::kDefaultPort;
    m_Loaded = false;
}

bool CFtpDestinationPage::UpdateData(bool saveAndValidate)
{
    plat::ui::DataExchange dx(this, saveAndValidate);
    ddxLoggerText(dx, IDC_SERVER, m_Server);
    ddxLoggerText(dx, IDC_USER, m_User);
    ddxLoggerText(dx, IDC_PASSWORD, m_Password);
    ddxLoggerText(dx, IDC_DIRECTORY, m_Directory);
    plat::ui::ddxRadio(dx, kModeIds, m_Mode);
    // The port is read by the check alone, after the fields it follows.
    if (!saveAndValidate)
        ddxWhole(dx, IDC_PORT, m_Port, kFtpFirstPort, kFtpLastPort);
    return dx.succeeded();
}

void CFtpDestinationPage::OnSetActive()
{
    if (!m_pDestination || !m_pSettings || m_Loaded)
        return;
    m_Server = m_pDestination->server;
    m_User = m_pDestination->user;
    m_Password = m_pDestination->password;
    m_Directory = m_pDestination->directory;
    m_Port = m_pSettings->port;
    m_Mode = (m_pSettings->flags & transfer::kDetailsOrPassive) ? 1 : 0;
    m_Loaded = true;
    UpdateData(false);
}

bool CFtpDestinationPage::OnKillActive()
{
    Store();
    return true;
}

bool CFtpDestinationPage::Check()
{
    if (!m_Loaded)
        return true;
    if (!UpdateData(true))
        return false;
    if (m_Directory.empty() || m_Server.empty()) {
        RefuseWarning(this, QStringLiteral("Directory and Server are required fields for FTP Destination"),
                      QString::fromLatin1(kTitle));
        return false;
    }
    plat::ui::DataExchange dx(this, true);
    return ddxWhole(dx, IDC_PORT, m_Port, kFtpFirstPort, kFtpLastPort,
                    ConfigurationRange(QStringLiteral("Port Number"), NoNumberWords::Range));
}

void CFtpDestinationPage::Store()
{
    if (!m_Loaded)
        return;
    UpdateData(true);
    m_pDestination->server = m_Server.Left(CFTPIcon::kMaxTextChars);
    m_pDestination->user = m_User.Left(CFTPIcon::kMaxTextChars);
    m_pDestination->password = m_Password.Left(CFTPIcon::kMaxTextChars);
    m_pDestination->directory = m_Directory.Left(CFTPIcon::kMaxTextChars);
    if (m_Mode == 1)
        m_pSettings->flags |= transfer::kDetailsOrPassive;
    else
        m_pSettings->flags &= static_cast<std::uint16_t>(~transfer::kDetailsOrPassive);
    m_pSettings->port = static_cast<std::uint16_t>(m_Port);
}

// ---------------------------------------------------------------- sheet

CFTPSheet::CFTPSheet(QWidget* parent)
    : plat::ui::PropertySheet(parent),
      m_DestinationPage(new CFtpDestinationPage),
      m_DataFilesPage(new CDataFilesPage),
      m_SettingsPage(new CTransferSettingsPage)
{
    AddPage(m_DestinationPage);
    AddPage(m_DataFilesPage);
    AddPage(m_SettingsPage);
}

void CFTPSheet::Bind(FtpDestination& destination, TransferSettings& settings)
{
    m_DataFilesPage->SetSettings(&settings);
    m_SettingsPage->SetSettings(&settings, nullptr);
    m_DestinationPage->SetDestination(&destination, &settings);
}

bool CFTPSheet::Validate()
{
    if (!m_DestinationPage->Check() || !m_DataFilesPage->Check(m_SettingsPage->NamesFlags()) ||
        !m_SettingsPage->Check())
        return false;
    m_DestinationPage->Store();
    m_DataFilesPage->Store(m_SettingsPage->NamesFlags());
    m_SettingsPage->Store();
    return true;
}

// ---------------------------------------------------------------- dialog

CFTPIconDialog::CFTPIconDialog(CFTPIcon& icon, QWidget* parent) : CSheetIconDialog(icon, IDD, parent), m_Icon(icon)
{
    setWindowTitle(QStringLiteral("File Transfer Protocol (FTP) Icon"));
}

void CFTPIconDialog::BindSheet(CFTPSheet& sheet)
{
    m_Destination = m_Icon.GetDestination();
    m_Transfer = m_Icon.GetTransferSettings();
    sheet.Bind(m_Destination, m_Transfer);
}

void CFTPIconDialog::StoreEntries()
{
    m_Icon.SetDestination(m_Destination);
    m_Icon.SetTransferSettings(m_Transfer);
}

void RegisterFTPIconDialog(IconPropertyDialogs& dialogs)
{
    RegisterModalIconDialog<CFTPIconDialog, CFTPIcon>(dialogs, CFTPIcon::kPaletteTypeId);
}
