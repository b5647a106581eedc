#pragma once
// "System": the logger's identity (unit id and name, serial number, MAC
// address, model) and, shown only, its hardware options. The serial number
// and MAC fields stay read-only and the model list disabled until the
// logger's item list has arrived.

#include "ConfigPage.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CSystemConfigPage final : public CConfigPage {
public:
    enum ControlId {
        IDC_UNIT_ID = 1002,
        IDC_SERIAL = 1003,
        IDC_MODEL = 1005,
        IDC_UNIT_NAME = 1035,
        IDC_DIAGNOSTIC_LOG = 1036,
        IDC_MAC_FIRST = 1218,  // to 1223
        IDC_SMALL_MODEL_GROUP = 1587,
    };
    static constexpr std::uint32_t kMinSerial = 50101001u;

    explicit CSystemConfigPage(CConfigSheet& sheet);

    void LoadFromImage() override;
    bool Validate() override;
    bool OnOK() override;
    std::optional<ConfigSection> Section() const override { return ConfigSection::SysConfig; }
    QString WriteErrorTitle() const override { return QStringLiteral("System Configuration"); }

    void SetItemsPresent(unsigned mask);
    // The serial field lost the focus: it is rewritten from the number it reads as.
    void OnSerialKillFocus();

    static QString SerialText(std::uint64_t value);
    // Model word of item 2 and the index of the model list, both ways; -1
    // for a word the list has no entry for.
    static int ModelIndex(std::uint16_t brand);
    static std::uint16_t ModelWord(int index);

private:
    void OnDiagnosticLog();
    // The number the serial field stands for; 0 for none.
    std::uint64_t TypedSerial() const;

    QLineEdit* m_UnitId;
    QLineEdit* m_UnitName;
    QLineEdit* m_Serial;
    QLineEdit* m_Mac[6];
    QComboBox* m_Model;
    // The list's entry shown for the image's model word: a word left as
    // shown goes back as the logger gave it.
    int m_ShownModel = -1;
    QGroupBox* m_SmallModelGroup;
    std::vector<std::pair<QCheckBox*, int>> m_HardwareBoxes;  // box, bit
};
