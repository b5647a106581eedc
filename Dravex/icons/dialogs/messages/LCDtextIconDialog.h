#pragma once
// "Latched LCD Message" and "Conditional LCD Message": the LCD message
// icon's property dialog. It names the icons feeding the data inputs,
// shows the message's preview and opens the message's editor ("Edit
// Message"). The dialog holds the edited message; the icon takes it only
// on OK, so Cancel leaves the icon as it was.

#include "IconDialog.h"
#include "LcdMessageTail.h"

class CLCDtextIcon;
class IconPropertyDialogs;
class QLabel;

class CLCDtextIconDialog final : public CIconDialog {
public:
    enum { IDD = 341 };
    enum ControlId {
        IDC_EDIT_MESSAGE = 3,
        IDC_PREVIEW = 1148,
        IDC_FUNCTION = 1330,
        IDC_INPUT_1_LABEL = 1331,
    };
    static constexpr int kLatchedHelpTopic = 131413;
    static constexpr int kConditionalHelpTopic = 131418;

    explicit CLCDtextIconDialog(CLCDtextIcon& icon, QWidget* parent = nullptr);

    // Runs the message's editor over the message the dialog holds.
    void OnEditMessage();
    const LcdMessage& GetMessage() const { return m_Message; }

protected:
    void OnInitDialog() override;
    void StoreEntries() override;

private:
    void ShowPreview();
    // The preview as far as the display's lines hold it.
    std::string ShownPreview() const;

    CLCDtextIcon& m_Icon;
    LcdMessage m_Message;
    QLabel* m_FirstLabel;
    QLabel* m_Function;
    QLabel* m_Preview;
};

// The dialog a double click on either variant opens.
void RegisterLCDtextIconDialog(IconPropertyDialogs& dialogs);
