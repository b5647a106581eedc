#pragma once
// "Logic: AND, OR,  Exclusive OR,  NOT": the property dialog of a logic
// gate. It shows what makes the output HIGH, the wired inputs, and offers
// the inverted second output, the latch and the De Morgan picture. The
// picture moves with the check boxes on a copy; OK stores the boxes, the
// outputs (clearing the inverted one removes its wires) and the picture,
// and only once every check passed. Cancel changes nothing.

#include "IconDialog.h"

class CLogicIcon;
class IconPropertyDialogs;
class QComboBox;
class QGroupBox;
class QLabel;

class CLogicIconDialog final : public CIconDialog {
public:
    enum { IDD = 304 };
    enum ControlId {
        IDC_OPERATOR = 1062,
        IDC_INVERTED_OUTPUT = 1092,
        IDC_LATCH = 1093,
        IDC_DE_MORGAN = 1094,
        IDC_SPECIAL_GROUP = 1174,
        IDC_INPUT_LIST = 1299,
        IDC_INPUT_LIST_LABEL = 1302,
        IDC_INPUT_GROUP = 1378,
        IDC_FUNCTION_TEXT = 11057,
    };

    explicit CLogicIconDialog(CLogicIcon& icon, QWidget* parent = nullptr);

    // The picture the gate takes on OK.
    int GetDisplayTypeId() const { return m_DisplayTypeId; }
    // 611 AND, 641 OR, 621 exclusive OR, 631 NOT; 0 for another picture.
    int HelpTopic() const;

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void StoreEntries() override;

private:
    void OnInvertedOutput();
    void OnDeMorgan();

    CLogicIcon& m_Icon;
    int m_DisplayTypeId;
    bool m_InvertedOutput = false;
    bool m_Latch = false;
    bool m_DeMorgan = false;
    QLabel* m_FunctionText;
    QLabel* m_Operator;
    QGroupBox* m_InputGroup;
    QGroupBox* m_SpecialGroup;
    QLabel* m_InputListLabel;
    QComboBox* m_InputList;
};

// The dialog a double click on any gate opens.
void RegisterLogicIconDialog(IconPropertyDialogs& dialogs);
