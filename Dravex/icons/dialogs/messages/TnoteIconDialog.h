#pragma once
// "Text Note": the note's text, several lines, at most 250 characters. The
// note keeps its name: the name field is never shown.

#include "IconDialog.h"

#include <QString>

#include <optional>

class CTnoteIcon;
class IconPropertyDialogs;
class QPlainTextEdit;

class CTnoteIconDialog final : public CIconDialog {
public:
    enum { IDD = 316 };
    enum ControlId { IDC_NOTE = 1088 };

    explicit CTnoteIconDialog(CTnoteIcon& icon, QWidget* parent = nullptr);

    // The note as the record keeps it (CR LF line breaks); none, after the
    // box naming it, when a character reached the edit that the logger
    // cannot keep.
    std::optional<LoggerText> NoteText();

protected:
    void OnInitDialog() override;
    bool ValidateEntries() override;
    void StoreEntries() override;

private:
    CTnoteIcon& m_Icon;
    QPlainTextEdit* m_Note;
    // The note as the edit was given it, and as OK took it.
    QString m_Shown;
    std::optional<LoggerText> m_Typed;
};

// The dialog a double click on a text note opens.
void RegisterTnoteIconDialog(IconPropertyDialogs& dialogs);
