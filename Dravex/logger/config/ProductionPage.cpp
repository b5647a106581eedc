/*
 * Shows and edits the reset password and the hardware option boxes. The password lives in the
 * configuration image and the boxes in the session's hardware bit table; LoadFromImage reads both
 * and OnOK writes both. OnOK checks the password first, so if it is refused neither store changes.
 * m_Boxes pairs each box with its bit and serves both directions.
 */
#include "ProductionPage.h"

#include "ConfigSheet.h"
#include "LoggerSession.h"
#include "LoggerTextEdit.h"
#include "SecretWipe.h"

#include "plat/ui/ControlId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using plat::ui::withControlId;

namespace {

struct ProductionBox {
    int id;
    const char* caption;
    int bit;
};

// A row added here gets its box, its loading and its commit with no other change. Bits of the
// table that have no row are left as they are.
constexpr ProductionBox kBoxes[] = {
    {CProductionPage::IDC_REV_E_PCB, "Rev. E (or later) PCB", kBitLowPower},
    {CProductionPage::IDC_POWER_HOLDUP, "Extended Power Supply holdup installed", kBitPowerHoldup},
    {1511, "Analog Input 1 Present", 8},
    {1512, "Analog Input 2 Present", 9},
    {1513, "Analog Input 3 Present", 10},
    {1514, "Analog Input 4 Present", 11},
    {1594, " TC", kBitThermocouple},
    {1592, " VHI", kBitHighVoltage},
    {1589, "mA", kBitMilliAmp},
    {1517, "Expanded Memory", kBitExpandedMemory},
    {1515, "Relay 1 Present", 16},
    {1516, "Relay 2 Present", 17},
    {1522, "Digital Output 1 Present", 18},
    {1525, "Digital Output 2 Present", 19},
    {1523, "LCD Installed", kBitLcd},
    {1524, "CF Socket Installed", kBitCfSocket},
};

}  // namespace

CProductionPage::CProductionPage(CConfigSheet& sheet) : CConfigPage(sheet, 350, QStringLiteral("Production ONLY!"))
{
    m_Password = withControlId(new QLineEdit(this), IDC_RESET_PASSWORD);
    LimitLoggerText(m_Password, static_cast<int>(ConfigTypedChars(kItemPasswordToReset)));
    m_Password->setEchoMode(QLineEdit::Password);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(new QLabel(QStringLiteral("Reset Password:"), this));
    passwordRow->addWidget(m_Password, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(passwordRow);
    auto* group = new QGroupBox(QStringLiteral("I/O Hardware"), this);
    auto* grid = new QGridLayout(group);
    int groupIndex = 0;
    for (const ProductionBox& box : kBoxes) {
        auto* check = withControlId(new QCheckBox(QString::fromLatin1(box.caption), this), box.id);
        m_Boxes.emplace_back(check, box.bit);
        if (box.id == IDC_REV_E_PCB || box.id == IDC_POWER_HOLDUP) {
            layout->addWidget(check);
            // These two reach the session's table at once, before the page is left.
            connect(check, &QCheckBox::clicked, this, [this] { OnOK(); });
        } else {
            // Fills columns of seven: Relay 1 has index 8 within the group and lands in row 1,
            // column 1.
            grid->addWidget(check, groupIndex % 7, groupIndex / 7);
            ++groupIndex;
        }
    }
    layout->addWidget(group);
    layout->addStretch();
}

void CProductionPage::LoadFromImage()
{
    SetLoggerText(m_Password, Image().Text(kItemPasswordToReset));
    const HardwareBitTable& bits = Session().GetHardwareBitTable();
    for (const auto& [box, bit] : m_Boxes)
        box->setChecked(bits.Test(bit));
}

// Also runs on a click of either box above the group, so such a click commits the password field
// and all the boxes, not just the one clicked.
bool CProductionPage::OnOK()
{
    std::optional<LoggerText> password = TypedLoggerText(m_Password->text(), m_Password);
    if (!password)
        return false;
    HardwareBitTable& bits = Session().GetHardwareBitTable();
    for (const auto& [box, bit] : m_Boxes)
        bits.Set(bit, box->isChecked());
    StoreText(kItemPasswordToReset, *password, QStringLiteral("Reset Password"));
    // The local copy may be wiped only after StoreText has been given it; the other way round
    // would store a wiped password.
    WipeSecret(*password);
    return true;
}
