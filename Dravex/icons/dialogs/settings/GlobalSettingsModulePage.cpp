/*
 * Shows what is known of one module on the bus and edits its CJC period. SetModule, SetEntry and
 * SetCjcSettings fill the members, OnSetActive puts them into the controls, OnKillActive reads the
 * period back, and Store writes the entry to the icon. m_Keep marks that the controls hold the
 * user's state and must not be filled again; SetEntry and Store clear it. A text the page cannot
 * read leaves m_CjcPeriod unchanged, so ValidateCjcPeriod has to pass before Store.
 */
#include "GlobalSettingsModulePage.h"

#include "IconDialog.h"
#include "LoggerString.h"
#include "RangeChecks.h"

#include "plat/ui/ControlId.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using plat::ui::withControlId;

QString CModulePage::CaptionOf(int stringId)
{
    // The id less the base is the address, padded to two digits: 10107 gives 7 and "Module 07".
    return QStringLiteral("Module %1").arg(stringId - kCaptionBase, 2, 10, QLatin1Char('0'));
}

QString CModulePage::ModuleTypeText(int kind)
{
    switch (kind) {
    case kTbusIsolatedInput: return QStringLiteral("TSIM-7 Isolated Input Module");
    case kTbusDigitalIo: return QStringLiteral("TSIM-2 Digital Input/Output Module");
    case kTbusWireless: return QStringLiteral("TSIM-3 Wireless Module");
    default: return QStringLiteral("Unknown Module Type");
    }
}

QString CModulePage::VersionText(const TbusModuleRecord& record)
{
    if (!record.HasValidFirmware())
        return QStringLiteral("Reflash Needed");
    const auto fw = record.Firmware();
    return QString::asprintf("%02d.%02d.%02d", fw[0], fw[1], fw[2]);
}

CModulePage::CModulePage() : CGlobalSettingsPage(IDD, CaptionOf(kCaptionBase))
{
    m_Type = withControlId(new QLineEdit(this), IDC_MODULE_TYPE);
    m_AddressEdit = withControlId(new QLineEdit(this), IDC_MODULE_ADDRESS);
    m_Serial = withControlId(new QLineEdit(this), IDC_SERIAL_NUMBER);
    m_Version = withControlId(new QLineEdit(this), IDC_VERSION);
    m_Name = withControlId(new QLineEdit(this), IDC_MODULE_NAME);
    m_CjcEdit = withControlId(new CUnsignedNumberEdit(this), IDC_CJC_PERIOD);
    m_CjcLabel = withControlId(new QLabel(QStringLiteral("CJC Recal Period:"), this), IDC_CJC_LABEL);
    m_CjcSeconds = withControlId(new QLabel(QStringLiteral("Seconds"), this), IDC_CJC_SECONDS);

    auto* grid = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {{"ModuleType:", m_Type},
                                                       {"Module Address:", m_AddressEdit},
                                                       {"Serial Number:", m_Serial},
                                                       {"Version:", m_Version},
                                                       {"Module Name:", m_Name}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        // The edits span two columns because the CJC row below needs the third for "Seconds";
        // after the loop row is 5, that row's index.
        grid->addWidget(edit, row++, 1, 1, 2);
    }
    grid->addWidget(m_CjcLabel, row, 0);
    grid->addWidget(m_CjcEdit, row, 1);
    grid->addWidget(m_CjcSeconds, row, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
}

void CModulePage::SetModule(int address, const TbusModuleRecord& record, std::uint16_t status)
{
    m_Address = address;
    m_ModuleRecord = record;
    m_Status = status;
    // The caption changes at once; the record reaches the controls with the next fresh
    // OnSetActive.
    SetCaption(CaptionOf(kCaptionBase + address));
}

void CModulePage::SetEntry(const ModuleSettingsEntry& entry)
{
    m_Entry = entry;
    m_Keep = false;
}

void CModulePage::SetCjcSettings(std::uint32_t period, bool shown)
{
    // A fresh OnSetActive replaces this period by the entry's; shown alone decides whether the CJC
    // controls appear.
    m_CjcPeriod = period;
    m_CjcShown = shown;
}

void CModulePage::FillModuleInfo()
{
    m_TypeText = ModuleTypeText(m_ModuleRecord.Type());
    // Printed as a signed number, filled with blanks on the left to ten characters: 12345 gets
    // five of them.
    m_SerialText = QString::asprintf("%10d", static_cast<std::int32_t>(m_ModuleRecord.SerialNumber()));
    m_VersionText = VersionText(m_ModuleRecord);
    m_NameText = FromLoggerText(m_ModuleRecord.Name());
}

void CModulePage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        // The period OK stores was checked first.
        if (const std::optional<std::int64_t> period = ReadWholeText(m_CjcEdit->text(), 0, kMaxCjcPeriod))
            m_CjcPeriod = static_cast<std::uint32_t>(*period);
        return;
    }
    m_Type->setText(m_TypeText);
    m_AddressEdit->setText(QString::number(static_cast<unsigned>(m_Address)));
    m_Serial->setText(m_SerialText);
    m_Version->setText(m_VersionText);
    m_Name->setText(m_NameText);
    m_CjcEdit->setText(QString::number(m_CjcPeriod));
}

void CModulePage::OnSetActive()
{
    for (QLineEdit* edit : {m_Type, m_AddressEdit, m_Serial, m_Version, m_Name})
        edit->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(m_CjcEdit), static_cast<QWidget*>(m_CjcLabel),
                       static_cast<QWidget*>(m_CjcSeconds)}) {
        w->setVisible(m_CjcShown);
        w->setEnabled(m_CjcShown);
    }
    // Shown again, the page keeps its controls as the user left them: a
    // period the CJC edit holds that the page could not read is OK's to refuse.
    if (!m_Keep) {
        // The period and status come from the entry here, over what SetCjcSettings and SetModule
        // gave.
        FillModuleInfo();
        m_CjcPeriod = m_Entry.cjcPeriod;
        m_Status = m_Entry.status;
        UpdateData(false);
    }
}

bool CModulePage::OnKillActive()
{
    // Leaving is never refused: an unreadable period stays in the edit for ValidateCjcPeriod,
    // while m_CjcPeriod keeps its last value.
    UpdateData(true);
    m_Keep = true;
    return true;
}

bool CModulePage::ValidateCjcPeriod()
{
    // The address is not padded here: module 7 is named "CJC Recalibration on Module 7", though
    // its caption reads "Module 07".
    return ReadField(m_CjcEdit, m_CjcPeriod, m_Entry.cjcPeriod, 0, kMaxCjcPeriod,
                     ConfigurationRange(QStringLiteral("CJC Recalibration on Module %1").arg(m_Address),
                                        NoNumberWords::Range));
}

void CModulePage::Store(CGlobalIcon& icon)
{
    UpdateData(true);
    // A digital module gets its length but keeps the period and status the entry came with; a kind
    // not named here is stored with length 0.
    switch (m_Entry.kind) {
    case kTbusIsolatedInput:
        m_Entry.length = ModuleSettingsEntry::kStoredLength;
        // A period read from the edit is at most 65535 and fits the 16 bits.
        m_Entry.cjcPeriod = static_cast<std::uint16_t>(m_CjcPeriod);
        m_Entry.status = m_Status;
        break;
    case kTbusDigitalIo:
        m_Entry.length = ModuleSettingsEntry::kStoredLength;
        break;
    default:
        m_Entry.length = 0;
        break;
    }
    icon.SetModuleSettings(m_Address, m_Entry);
    m_Keep = false;
}
