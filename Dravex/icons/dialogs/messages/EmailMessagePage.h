#pragma once
// "Message": the e-mail sheet's page of the header texts (To, From,
// Subject, with the address book behind the "+" buttons) and of the message
// template, whose markers the user inserts for the selected data input; a
// test rendering shows the message as the formats of the inputs, or their
// source names, will fill it, and keeps it within the message length limit.
// The page edits the sheet's working copy of the icon's content.

#include "EmailMessage.h"
#include "TransferSettings.h"

#include "plat/ui/PropertySheet.h"

#include <array>

class CEmailIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
struct EmailContent;

class CEmailMessagePage final : public plat::ui::PropertyPage {
public:
    enum { IDD = 342 };
    enum ControlId {
        IDC_INSERT = 3,
        IDC_TO_PICK = 1036,
        IDC_FROM_PICK = 1037,
        IDC_MESSAGE = 1088,
        IDC_TEST_TEXT = 1148,
        IDC_LOW = 1158,
        IDC_HIGH = 1159,
        IDC_LOW_LABEL = 1160,
        IDC_HIGH_LABEL = 1161,
        IDC_ADDRESS_BOOK = 1179,
        IDC_TO = 1180,
        IDC_FROM = 1181,
        IDC_SUBJECT = 1182,
        IDC_INPUTS = 1203,
        IDC_EDIT_MODE = 1234,
        IDC_TEST_MODE = 1235,
        IDC_NAMES_MODE = 1236,
        IDC_ATTACHMENTS = 1245,
        IDC_FORMAT_LABEL = 1330,
    };
    static constexpr const char* kTitle = "Email Icon";
    static constexpr const char* kDetailsHeader = "Date/Time\r\nSerial #\r\nUnit ID\r\nUnit Name\r\n\r\n";

    CEmailMessagePage();

    // The working copies the page edits and the icon whose inputs it shows.
    void SetContent(CEmailIcon* icon, EmailContent* content, TransferSettings* settings);

    void OnSetActive() override;
    bool OnKillActive() override;
    // The checks of OK; false after the refusal's box.
    bool Check();
    void Store();

    void OnInsert();
    void OnPickTo();
    void OnPickFrom();
    void OnManageAddressBook();

    const email::Rendering& GetRendering() const { return m_Rendering; }
    const std::string& GetWorkingTemplate() const { return m_Template; }
    int GetLines() const { return m_Lines; }
    int GetLineLength() const { return m_LineLength; }

private:
    void Reset();
    void Load();
    void FillInputList();
    void SelectInput();
    void Refresh();
    void ApplyWidthRules();
    void ShowTemplate();
    void OnMessageChanged();
    void OnFormatChanged(bool low);
    void UpdateAttachments();
    int Limit() const;
    int SelectedSlot() const;
    bool Present(int slot) const;

    CEmailIcon* m_pIcon = nullptr;
    EmailContent* m_pContent = nullptr;
    TransferSettings* m_pSettings = nullptr;
    bool m_Loaded = false;
    bool m_Updating = false;
    bool m_LowChanged = false;
    bool m_NamesMode = false;
    int m_Lines = 36;
    int m_LineLength = 2880;
    std::string m_Template;
    email::InputTexts m_Texts;
    std::array<email::RenderInput, email::kDataInputs> m_Inputs;
    email::Rendering m_Rendering;
    bool m_LastWithinLimits = true;

    QLineEdit* m_To;
    QLineEdit* m_From;
    QLineEdit* m_Subject;
    QLabel* m_Attachments;
    QListWidget* m_InputList;
    QLabel* m_LowLabel;
    QLabel* m_HighLabel;
    QLineEdit* m_Low;
    QLineEdit* m_High;
    QPlainTextEdit* m_Message;
    QPlainTextEdit* m_TestText;
};
