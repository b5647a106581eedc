#pragma once
// "Math Function Library": the user's equations with their comments; select
// one for the math icon, edit or delete an entry (the library is written
// back at once).

#include "MathLibrary.h"

#include <QDialog>

class QTreeWidget;

class CMathLibraryDialog final : public QDialog {
public:
    enum { IDD = 512 };
    enum ControlId {
        IDC_SELECT = 1,
        IDC_CANCEL = 2,
        IDC_EDIT = 3,
        IDC_LIST = 1016,
        IDC_DELETE = 1182,
        IDC_HELP = 57670,
    };
    static constexpr int kHelpContext = 131382;
    static constexpr const char* kTitle = "Math Library";

    explicit CMathLibraryDialog(QWidget* parent = nullptr, CMathLibrary library = CMathLibrary());

    // After Select: the chosen entry.
    const QString& GetEquation() const { return m_Equation; }
    const QString& GetComment() const { return m_Comment; }

    void OnSelect();
    void OnEdit();
    void OnDelete();

protected:

private:
    void Load();
    void WriteBack();
    void UpdateButtons();
    int SelectedRow() const;

    CMathLibrary m_Library;
    QTreeWidget* m_List;
    QString m_Equation;
    QString m_Comment;
};
