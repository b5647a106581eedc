/*
 * Edits the unit's identity (id, name, serial number, MAC address and model) and shows its
 * hardware options. The identity lives in the configuration image and the options in the session's
 * hardware bit table; LoadFromImage shows both and OnOK commits them. Serial number, MAC address
 * and model start locked, and SetItemsPresent unlocks them and loads the page again. The serial
 * number and model are written back only if changed from what was shown, so values the page cannot
 * show exactly survive a commit.
 */
#include "SystemConfigPage.h"

#include "ConfigFields.h"
#include "ConfigSheet.h"
#include "DiagnosticLogSettings.h"
#include "LoggerConfigDialog.h"
#include "LoggerSession.h"
#include "LoggerTextEdit.h"
#include "NumberEdit.h"
#include "RangeChecks.h"
#include "SerialNumber.h"

#include "plat/Window.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace {

// Ties a check box to a bit of the session's hardware table. smallModel puts the box in the group
// that LoadFromImage hides when the logger type is 0.
struct HardwareBox {
    int id;
    const char* caption;
    int bit;
    bool smallModel;  // in the small model's group
};

constexpr HardwareBox kSystemConfigPageBoxes[] = {
    {1521, "Low Power Mode Supported", kBitLowPower, false},
    {1537, "Extended Power Supply Holdup Supported", kBitPowerHoldup, false},
    {1511, "Analog Input 1 Present", 8, true},
    {1512, "Analog Input 2 Present", 9, true},
    {1513, "Analog Input 3 Present", 10, true},
    {1514, "Analog Input 4 Present", 11, true},
    {1594, " TC", kBitThermocouple, true},
    {1592, " VHI", kBitHighVoltage, true},
    {1589, "mA", kBitMilliAmp, true},
    {1517, "Expanded Memory", kBitExpandedMemory, true},
    {1515, "Relay 1 Present", 16, true},
    {1516, "Relay 2 Present", 17, true},
    {1522, "Digital Output 1 Present", 18, true},
    {1525, "Digital Output 2 Present", 19, true},
    {1523, "LCD Installed", kBitLcd, true},
    {1524, "CF Socket Installed", kBitCfSocket, true},
};

// The position is the combo box index that ModelIndex and ModelWord translate, so moving a name
// would give it another model word.
constexpr const char* kModels[] = {"VE-10", "VA-20", "ZI-80", "DI-90", "VU-VAZE"};

}  // namespace

CSystemConfigPage::CSystemConfigPage(CConfigSheet& sheet) : CConfigPage(sheet, 345, QStringLiteral("System"))
{
    auto* identity = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* field) {
        identity->addWidget(new QLabel(label, this), row, 0);
        identity->addWidget(field, row, 1);
        ++row;
    };
    m_UnitId = withControlId(new QLineEdit(this), IDC_UNIT_ID);
    LimitLoggerText(m_UnitId, static_cast<int>(ConfigTypedChars(kItemUnitId)));
    addRow(QStringLiteral("Unit ID:"), m_UnitId);
    m_UnitName = withControlId(new QLineEdit(this), IDC_UNIT_NAME);
    LimitLoggerText(m_UnitName, static_cast<int>(ConfigTypedChars(kItemUnitName)));
    addRow(QStringLiteral("Unit Name:"), m_UnitName);

    m_Serial = withControlId(new QLineEdit(this), IDC_SERIAL);
    GuardNumberEdit(m_Serial, NumberForm::Whole, kSerialDigits);
    connect(m_Serial, &QLineEdit::editingFinished, this, [this] { OnSerialKillFocus(); });
    addRow(QStringLiteral("Serial Number:"), m_Serial);

    auto* macRow = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        m_Mac[i] = withControlId(new QLineEdit(this), IDC_MAC_FIRST + i);
        GuardNumberEdit(m_Mac[i], NumberForm::Hex, 2);
        m_Mac[i]->setFixedWidth(m_Mac[i]->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
        macRow->addWidget(m_Mac[i]);
        if (i < 5)
            macRow->addWidget(new QLabel(QStringLiteral("-"), this));
    }
    macRow->addStretch();
    // This row holds a layout instead of a single widget, so it cannot go through addRow and must
    // advance the row itself, or the model would land on top of it.
    identity->addWidget(new QLabel(QStringLiteral("MAC Address:"), this), row, 0);
    identity->addLayout(macRow, row++, 1);

    m_Model = withControlId(new QComboBox(this), IDC_MODEL);
    for (const char* model : kModels)
        m_Model->addItem(QString::fromLatin1(model));
    addRow(QStringLiteral("Model:"), m_Model);

    auto* options = new QGroupBox(QStringLiteral("Hardware Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_SmallModelGroup = withControlId(new QGroupBox(QStringLiteral("I/O Hardware"), options), IDC_SMALL_MODEL_GROUP);
    auto* smallLayout = new QGridLayout(m_SmallModelGroup);
    int smallIndex = 0;
    for (const HardwareBox& box : kSystemConfigPageBoxes) {
        auto* check = withControlId(new QCheckBox(QString::fromLatin1(box.caption), this), box.id);
        check->setEnabled(false);  // shown only; the production page edits them
        m_HardwareBoxes.emplace_back(check, box.bit);
        if (box.smallModel) {
            // Fills columns of eight: Expanded Memory, index 7, ends the first column and Relay 1,
            // index 8, opens the second.
            smallLayout->addWidget(check, smallIndex % 8, smallIndex / 8);
            ++smallIndex;
        } else {
            optionsLayout->addWidget(check);
        }
    }
    optionsLayout->addWidget(m_SmallModelGroup);

    auto* diagnostic = withControlId(new QPushButton(QStringLiteral("Diagnostic Log..."), this), IDC_DIAGNOSTIC_LOG);
    connect(diagnostic, &QPushButton::clicked, this, [this] { OnDiagnosticLog(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(identity);
    layout->addWidget(options);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(diagnostic);
    layout->addLayout(bottom);
    layout->addStretch();

    // Editable once the logger's item list says it holds them.
    m_Serial->setReadOnly(true);
    for (QLineEdit* mac : m_Mac)
        mac->setReadOnly(true);
    m_Model->setEnabled(false);
}

// Zero means either a typed 0 or a text that gives no serial number; callers cannot tell the two
// apart.
std::uint64_t CSystemConfigPage::TypedSerial() const
{
    return SerialNumberValue(m_Serial->text().toStdString()).value_or(0);
}

// Pads to at least nine digits: 1234 gives 000001234. A ten-digit value is not cut.
QString CSystemConfigPage::SerialText(std::uint64_t value)
{
    return QString::asprintf("%09llu", static_cast<unsigned long long>(value));
}

// Turns the image's model word into a list index. With a high byte of 1 the low byte is the index,
// so 0x0102 gives 2, ZI-80, and 0x0107 gives -1, no entry. Any other high byte gives 4, the last
// entry.
int CSystemConfigPage::ModelIndex(std::uint16_t brand)
{
    if ((brand >> 8) != 1)
        return 4;
    const int low = brand & 0xFF;
    return low <= 4 ? low : -1;
}

// Not a full reverse of ModelIndex: 0x0104 shows as index 4, but index 4 gives 0x0200. OnOK
// therefore calls it only when the choice differs from the one shown.
std::uint16_t CSystemConfigPage::ModelWord(int index)
{
    return index >= 0 && index <= 3 ? static_cast<std::uint16_t>(0x0100 + index) : std::uint16_t{0x0200};
}

void CSystemConfigPage::LoadFromImage()
{
    const ConfigImage& image = Image();
    for (int i = 0; i < 6; ++i)
        m_Mac[i]->setText(QString::asprintf("%02X", image.macAddress[i]));
    // Kept so that OnOK can tell a new choice from the loaded one. An index of -1 leaves the combo
    // box with nothing selected.
    m_ShownModel = ModelIndex(image.brand);
    m_Model->setCurrentIndex(m_ShownModel);
    ShowFieldText(m_Serial, SerialText(image.serialNum));
    // A longer name the logger holds is shown, and goes back, whole.
    SetLoggerText(m_UnitId, image.Text(kItemUnitId));
    SetLoggerText(m_UnitName, image.Text(kItemUnitName));
    const HardwareBitTable& bits = Session().GetHardwareBitTable();
    for (const auto& [box, bit] : m_HardwareBoxes)
        box->setChecked(bits.Test(bit));
    m_SmallModelGroup->setVisible(Session().GetLoggerType() != 0);
}

// Checks only the serial number; OnOK checks the texts and the MAC fields itself. A value of 0
// skips the range check. The upper limit is the largest value that fits the image's 32-bit field,
// so the narrowing in OnOK loses nothing.
bool CSystemConfigPage::Validate()
{
    // A serial number left as shown is the logger's own.
    if (!FieldEdited(m_Serial))
        return true;
    const std::uint64_t serial = TypedSerial();
    if (serial == 0)
        return true;
    const WholeRefusal refusal = ConfigurationRange(QStringLiteral("Serial Number"));
    return ReadWholeField(m_Serial->text(), kMinSerial, 0xFFFFFFFFu, refusal, this).has_value();
}

// Every check comes before the first write, so a refused field leaves the image and the bit table
// untouched. Keep new checks above the MAC address loop that starts the writing.
bool CSystemConfigPage::OnOK()
{
    if (!Validate())
        return false;
    const std::optional<LoggerText> unitId = TypedLoggerText(m_UnitId->text(), m_UnitId);
    if (!unitId)
        return false;
    const std::optional<LoggerText> unitName = TypedLoggerText(m_UnitName->text(), m_UnitName);
    if (!unitName)
        return false;
    for (QLineEdit* mac : m_Mac)
        if (!CheckNumberEdit(mac, NumberForm::Hex))
            return false;
    ConfigImage& image = Image();
    // Each field is one byte in base 16, so 1F is stored as 31.
    for (int i = 0; i < 6; ++i)
        image.macAddress[i] = static_cast<std::uint8_t>(m_Mac[i]->text().trimmed().toUInt(nullptr, 16));
    if (FieldEdited(m_Serial))
        image.serialNum = static_cast<std::uint32_t>(TypedSerial());
    // A model word the list shows as another entry, or has no entry for,
    // stays as the logger gave it until another model is chosen.
    if (const int index = m_Model->currentIndex(); index >= 0 && index != m_ShownModel)
        image.brand = ModelWord(index);
    StoreText(kItemUnitId, *unitId, QStringLiteral("Unit ID"));
    StoreText(kItemUnitName, *unitName, QStringLiteral("Unit Name"));
    HardwareBitTable& bits = Session().GetHardwareBitTable();
    // The boxes are disabled, so these two bits get the state LoadFromImage last showed. The other
    // bits are not written from this page.
    for (const auto& [box, bit] : m_HardwareBoxes)
        if (bit == kBitLowPower || bit == kBitPowerHoldup)
            bits.Set(bit, box->isChecked());
    return true;
}

// Rewrites the typed number in the padded form LoadFromImage uses; a text that gives no serial
// number becomes 000000000.
void CSystemConfigPage::OnSerialKillFocus()
{
    m_Serial->setText(SerialText(TypedSerial()));
}

// Unlocks the fields the constructor locked, whatever the argument holds. The reload then replaces
// anything typed on the page so far with the image's values.
void CSystemConfigPage::SetItemsPresent(unsigned)
{
    m_Serial->setReadOnly(false);
    for (QLineEdit* mac : m_Mac)
        mac->setReadOnly(false);
    m_Model->setEnabled(true);
    LoadFromImage();
}

void CSystemConfigPage::OnDiagnosticLog()
{
    // The configuration dialog around the sheet reads item 41 again once the
    // settings dialog is done with it.
    CLoggerConfigDialog* dialog = nullptr;
    for (QWidget* w = parentWidget(); w && !dialog; w = w->parentWidget())
        dialog = dynamic_cast<CLoggerConfigDialog*>(w);
    // The callback may run after the configuration dialog is gone. The guarded pointer turns null
    // when that happens, or is null from the start if no such dialog was found, so the raw pointer
    // is followed only while the dialog exists.
    const QPointer<QWidget> alive(dialog);
    RunDiagnosticLogSettings(this, dialog ? dialog->GetFolderSettings() : nullptr, [alive, dialog] {
        if (alive)
            plat::postMessage(dialog->GetCommsWindow(), WM_CONFIG_REREAD_BITFIELD, 0, 0);
    });
}
