#pragma once
// "Text Note": the note's text, several lines, at most 250 characters. The
// note keeps its name: the name field is never shown.

#include "IconDialog.h"

#include <string>

class CTnoteIcon;
class IconPropertyDialogs;
class QPlainTextEdit;

class CTnoteIconDialog final : public CIconDialog {
public:
    enum { IDD = 316 };
    enum ControlId { IDC_NOTE = 1088 };

    explicit CTnoteIconDialog(CTnoteIcon& icon, QWidget* parent = nullptr);

    // The edit's text as the note stores it: lines end in CR LF.
    std::string NoteText() const;

protected:
    void OnInitDialog() override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    CTnoteIcon& m_Icon;
    QPlainTextEdit* m_Note;
};

// The dialog a double click on a text note opens.
void RegisterTnoteIconDialog(IconPropertyDialogs& dialogs);
