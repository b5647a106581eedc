#pragma once
// The editor of an LCD message: the user types the lines, inserts markers
// of the icon's inputs, picks the words an on/off input prints or the width
// and decimals of a number, and previews the display. A change that would
// not fit the display (LcdMessageLayout.h) is undone: typing with a beep,
// the Low, High and Insert actions with a warning. OK leaves the template
// rebuilt as exactly its lines, the preview, the input texts and the line
// map in the area; Cancel leaves the area to be thrown away by the caller.

#include "LcdMessageLayout.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CLcdMessageEntryDialog final : public QDialog {
public:
    enum { IDD = 346 };
    enum ControlId {
        IDC_OK = 1,
        IDC_CANCEL = 2,
        IDC_INSERT = 3,
        IDC_MESSAGE = 1088,
        IDC_PREVIEW = 1148,
        IDC_LOW = 1158,
        IDC_HIGH = 1159,
        IDC_LOW_LABEL = 1160,
        IDC_HIGH_LABEL = 1161,
        IDC_INPUTS = 1203,
        IDC_EDIT_MODE = 1234,
        IDC_FORMATTED_MODE = 1235,
        IDC_NAMES_MODE = 1236,
        IDC_FORMAT = 1330,
        IDC_HELP = 57670,
    };
    static constexpr const char* kLayoutWarning =
        "That would exceed the maximum %1 lines of %2 characters, with one insert per line";

    CLcdMessageEntryDialog(LcdMessageArea& area, QWidget* parent = nullptr);

    void OnInsert();
    void accept() override;

private:
    // Text of the message edit as the template holds it (lines ending in
    // carriage return and line feed), and back.
    std::string MessageText() const;
    void SetMessageText(const std::string& text, int caret);
    int MessageCaret(bool start) const;

    void FillInputList();
    void OnSelectionChanged(int row);
    void ApplySelection();
    void OnLimitChanged(bool low);
    void OnMessageChanged();
    void OnModeChanged(int mode);
    void Refresh();
    void ApplyWidthRules();
    void SetLimitTexts(const QString& low, const QString& high);
    bool SelectedPresent() const;
    int SelectedInput() const { return m_Selected + m_Area.selectCount; }
    // The widths the layout check counts: the selected input's from the edits.
    LcdFieldWidths CurrentWidths() const;
    // The layout check over text, the caret kept with it; false (the
    // message as last checked, the caret at refusedCaret, a beep) when it
    // does not fit.
    bool CheckLayout(std::string text, int caret, int refusedCaret);
    void WarnLayout();

    LcdMessageArea& m_Area;
    std::vector<bool> m_Present;
    int m_Selected = -1;
    bool m_LowChangedLast = false;
    int m_Mode = 0;  // 0 edit, 1 the values' formats, 2 the inputs' names
    bool m_Updating = false;
    // The message as last checked and rendered, and the Low and High texts last accepted.
    std::string m_WorkText;
    QString m_LowBefore;
    QString m_HighBefore;

    QPlainTextEdit* m_Message;
    QPlainTextEdit* m_Preview;
    QListWidget* m_Inputs;
    QLineEdit* m_Low;
    QLineEdit* m_High;
    QLabel* m_LowLabel;
    QLabel* m_HighLabel;
    QLabel* m_Format;
};
