#pragma once
// "Program Configuration": writes a new logger's factory configuration item
// by item, one request at a time, each reply moving on to the next item.

#include "CommsDialog.h"

#include <array>
#include <cstdint>

class CLoggerSession;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CProgramConfigDialog : public CCommsDialog {
public:
    enum {
        IDC_SERIAL = 1003,
        IDC_BRAND = 1005,
        IDC_MAC_FIRST = 1218,
        IDC_PROGRAM_CONFIGURATION = 1258,
        IDC_REV_E = 1508,
        IDC_HOLDUP = 1509,
    };
    static constexpr int kTemplateId = 499;

    CProgramConfigDialog(std::uint32_t serialNumber, CLoggerSession& session, QWidget* parent = nullptr);

    void OnProgramConfiguration();
    // The item to send next; kFactoryConfigDone when all are written.
    int Step() const { return m_Step; }

    bool m_bProgrammed = false;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;

private:
    void SendCurrentItem();

    CLoggerSession& m_Session;
    int m_Step = 0;
    std::uint32_t m_SerialNumber;
    std::array<std::uint8_t, 6> m_Mac{};
    QLineEdit* m_SerialEdit;
    std::array<QLineEdit*, 6> m_MacEdits{};
    QComboBox* m_Brand;
    QCheckBox* m_RevE;
};
