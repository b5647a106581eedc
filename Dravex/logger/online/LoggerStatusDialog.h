#pragma once
// "Logger Status ": the connected logger's state record as text, read when
// the dialog opens and again after each error flag it clears.

#include "CommsDialog.h"

#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;

class CLoggerStatusDialog final : public CCommsDialog {
public:
    enum ControlId {
        IDC_CLOSE = 2,
        IDC_UNIT_NAME = 1001,
        IDC_UNIT_ID,
        IDC_VERSION,
        IDC_LOGGER_TIME,
        IDC_PROGRAM_NAME,
        IDC_PROGRAM_DESCRIPTION,
        IDC_MEMORY_SIZE,
        IDC_MEMORY_USED,
        IDC_NET_MEMORY,
        IDC_SUPPLY_VOLTAGE,
        IDC_MODE,
        IDC_BATTERY,
        // The error boxes and their "Clear" buttons, in the order of
        // kStatusErrorFlags.
        IDC_FIRST_ERROR = 1020,
        IDC_FIRST_CLEAR = 1030,
        IDC_HELP = 57670,
    };
    static constexpr int kErrorCount = 6;

    explicit CLoggerStatusDialog(QWidget* parent = nullptr);

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void OnInitDialog() override;
    void OnStateReply(const CReplyMessage& reply);
    void OnFlagClearReply(const CReplyMessage& reply);
    void OnClear(std::uint32_t mask);
    void ShowInsufficientData();
    std::array<QLineEdit*, 12> m_Boxes{};
    std::array<QLineEdit*, kErrorCount> m_ErrorBoxes{};
};
