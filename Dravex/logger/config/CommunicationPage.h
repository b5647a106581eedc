#pragma once
// "Communication": which links the logger uses (Ethernet, the dial-up
// modem, answering only or also dialling out to the ISP) and the e-mail and
// FTP retries. The link choices go to the sheet's live flags at once, so
// that the Network and Modem pages follow them while the user edits.

#include "ConfigPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CCommunicationPage final : public CConfigPage {
public:
    enum ControlId {
        IDC_ETHERNET_SETTINGS = 1036,
        IDC_MODEM_SETTINGS = 1037,
        IDC_EMAIL_MINUTES = 1062,
        IDC_FTP_MINUTES = 1063,
        IDC_ENABLE_ETHERNET = 1090,
        IDC_ENABLE_MODEM = 1183,
        IDC_EMAIL_RETRIES = 1187,
        IDC_FTP_RETRIES = 1188,
        IDC_ANSWER_ONLY = 1444,
        IDC_ANSWER_AND_DIAL_OUT = 1445,
        IDC_FORCE_DTR = 1491,
        IDC_OPTIONAL_USE = 1492,
        IDC_STAY_CONNECTED = 1522,
        IDC_DISABLE_PPP_DIAL_IN = 1523,
    };
    static constexpr int kNetworkPageIndex = 3;
    static constexpr int kModemPageIndex = 4;
    static constexpr std::uint16_t kForceDtrBit = 0x0004;  // of item 41

    explicit CCommunicationPage(CConfigSheet& sheet);

    void LoadFromImage() override;
    bool Validate() override;
    bool OnOK() override;
    std::optional<ConfigSection> Section() const override { return ConfigSection::CfgComm; }
    QString WriteErrorTitle() const override { return QStringLiteral("Network Configuration"); }
    void OnSetActive() override;
    void RefreshEnables() override { UpdateControls(); }

    void UpdateControls();
    // A click on either link box.
    void OnLinkBoxes();

private:
    // The items' values, the intervals in seconds.
    struct RetryFields {
        std::uint32_t emailSeconds = 0;
        std::uint32_t emailRetries = 0;
        std::uint32_t ftpSeconds = 0;
        std::uint32_t ftpRetries = 0;
    };
    // The range checks in their order; fields gets the numbers, and a field
    // left as the page showed it the image's value, unchecked.
    bool CheckFields(RetryFields& fields);
    int DialupIndex() const;
    // The sheet's live link flags and the enables of the choices; clicked:
    // a link box was, and both links on make the logger answer only.
    void ShowLinks(bool clicked);
    void OnDialupRadio();
    void UpdateStayConnected();
    void OnSettings(int pageIndex);

    QCheckBox* m_Ethernet;
    QCheckBox* m_Modem;
    QRadioButton* m_AnswerOnly;
    QRadioButton* m_DialOut;
    QCheckBox* m_StayConnected;
    QCheckBox* m_DisablePppDialIn;
    QLineEdit* m_EmailRetries;
    QLineEdit* m_EmailMinutes;
    QLineEdit* m_FtpRetries;
    QLineEdit* m_FtpMinutes;
    QCheckBox* m_ForceDtr;
    QCheckBox* m_OptionalUse;
};
