#pragma once
// "Modem": the ISP account (phone, user name, password), the answer and
// dial-out timing and the modem's initialisation string; the modem scripts
// are kept but not shown. Its fields are enabled as the Communication page
// chooses the modem and dialling out.

#include "ConfigPage.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;

class CModemPage final : public CConfigPage {
public:
    enum ControlId {
        IDC_INIT_STRING = 1001,
        IDC_PHONE = 1143,
        IDC_USER_NAME = 1179,
        IDC_PASSWORD = 1180,
        IDC_ANSWER_SCRIPT = 1184,
        IDC_ORIGINATE_SCRIPT = 1185,
        IDC_PAGER_SCRIPT = 1186,
        IDC_RINGS = 1188,
        IDC_DIAL_OUT_MINUTES = 1189,
        IDC_DISABLED_NOTE = 1408,
    };
    explicit CModemPage(CConfigSheet& sheet);

    void LoadFromImage() override;
    bool Validate() override;
    bool OnOK() override;
    std::optional<ConfigSection> Section() const override { return ConfigSection::Modem; }
    QString WriteErrorTitle() const override { return QStringLiteral("Modem Configuration"); }
    std::vector<PasswordField> PasswordFields() const override
    {
        return {{kItemIspPassword, m_Password, QStringLiteral("ISP Password")}};
    }
    void OnSetActive() override;
    void RefreshEnables() override { UpdateEnables(); }

    void UpdateEnables();

private:
    // The rings and the dial-out time-out in seconds, checked; a field left
    // as the page showed it gives the image's value, unchecked.
    bool CheckFields(std::uint32_t& rings, std::uint32_t& seconds);

    QLineEdit* m_Phone;
    QLineEdit* m_UserName;
    QLineEdit* m_Password;
    QLineEdit* m_Rings;
    QLineEdit* m_DialOutMinutes;
    QLineEdit* m_InitString;
    QLineEdit* m_OriginateScript;
    QLineEdit* m_AnswerScript;
    QLineEdit* m_PagerScript;
    QGroupBox* m_InitGroup;
    QLabel* m_DisabledNote;
    // The text edits, the items they edit and their names, in the order
    // they commit.
    struct TextEdit {
        QLineEdit* edit;
        int item;
        QString name;
    };
    std::vector<TextEdit> m_TextEdits;
    std::vector<QWidget*> m_ModemControls;   // enabled with the modem
    std::vector<QWidget*> m_DialOutControls;  // enabled with the modem and dial-out
};
