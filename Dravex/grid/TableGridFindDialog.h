#pragma once
// The grid's modeless find and replace dialog (Linux has no common one):
// the search text, in the replace form the replacement, "Match &entire
// cell text", "Match &case", the direction, and the buttons. Every button
// and its closing reach the grid's OnFindReplace with the flags below.

#include <QDialog>
#include <QString>

class CTableGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

enum : int {
    FR_DOWN = 0x1,
    FR_WHOLEWORD = 0x2,
    FR_MATCHCASE = 0x4,
    FR_FINDNEXT = 0x8,
    FR_REPLACE = 0x10,
    FR_REPLACEALL = 0x20,
    FR_DIALOGTERM = 0x40,
};

class CTableGridFindDialog : public QDialog {
public:
    // Deletes itself once closed.
    CTableGridFindDialog(CTableGrid* grid, bool replace);

    int GetFlags() const { return m_Flags; }
    QString GetFindString() const;
    QString GetReplaceString() const;
    bool IsReplaceForm() const { return m_ReplaceEdit != nullptr; }

    QLineEdit* FindEdit() const { return m_FindEdit; }
    QLineEdit* ReplaceEdit() const { return m_ReplaceEdit; }
    QCheckBox* WholeTextBox() const { return m_WholeText; }
    QCheckBox* MatchCaseBox() const { return m_MatchCase; }
    QRadioButton* UpButton() const { return m_Up; }
    QRadioButton* DownButton() const { return m_Down; }
    QPushButton* FindNextButton() const { return m_FindNext; }
    QPushButton* ReplaceButton() const { return m_Replace; }
    QPushButton* ReplaceAllButton() const { return m_ReplaceAll; }
    QPushButton* CancelButton() const { return m_Cancel; }

protected:
    void done(int result) override;

private:
    void report(int command);

    CTableGrid* m_Grid;
    int m_Flags = FR_DOWN;
    bool m_Terminated = false;
    QLineEdit* m_FindEdit = nullptr;
    QLineEdit* m_ReplaceEdit = nullptr;
    QCheckBox* m_WholeText = nullptr;
    QCheckBox* m_MatchCase = nullptr;
    QRadioButton* m_Up = nullptr;
    QRadioButton* m_Down = nullptr;
    QPushButton* m_FindNext = nullptr;
    QPushButton* m_Replace = nullptr;
    QPushButton* m_ReplaceAll = nullptr;
    QPushButton* m_Cancel = nullptr;
};
