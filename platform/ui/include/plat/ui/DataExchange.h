#pragma once
// Dialog data exchange: moves a dialog's values into its controls, or takes
// them back out with their checks, control by control. A refused value shows
// its message, puts the focus on its control (its text selected) and fails
// the pass: every exchange after it does nothing and answers false, so the
// caller keeps the dialog open and stores nothing.
//
//     plat::ui::DataExchange dx(this, saving);
//     plat::ui::ddxText(dx, IDC_NAME, m_Name);
//     plat::ui::ddvMaxChars(dx, m_Name, 31);
//     if (!dx.succeeded()) return;
//
// A check (ddv...) applies to the control of the exchange just before it.
// A number's field has its exchange in common/edits/NumberEdit.h (ddxNumber,
// ddxWhole), by the number fields' one rule and reader.
// Controls are found by their control ids. Standard messages are titled with
// the application's display name and carry the warning icon.

#include <QString>

#include <span>

class QLineEdit;
class QWidget;

namespace plat::ui {

class DataExchange {
public:
    // saveAndValidate: false moves values into the controls, true takes them out.
    DataExchange(QWidget* dialog, bool saveAndValidate);

    QWidget* dialog() const { return m_dialog; }
    bool saving() const { return m_saving; }
    bool succeeded() const { return !m_failed; }

    // Finds the control of the next exchange; null, and the pass failed, when
    // the dialog has no such control (a fault of the dialog, reported to the log).
    QWidget* prepareControl(int id);
    // The same for a control that must be a line edit: null, and the pass
    // failed, also when it is of another kind (reported to the log).
    QLineEdit* prepareLineEdit(int id);
    QWidget* lastControl() const { return m_last; }

    // Refuses the value of the last control: focus on it, its text selected,
    // and the pass fails. The caller has shown the message.
    void fail();

private:
    QWidget* m_dialog;
    bool m_saving;
    bool m_failed = false;
    QWidget* m_last = nullptr;
};

// Text of a line edit or of a combo box's edit (a drop-down list: loading
// selects the item of that text, saving takes the selected item's text).
bool ddxText(DataExchange& dx, int id, QString& value);

// Saving refuses a value of more than maxChars characters (a character
// outside the Basic Multilingual Plane, two halves in a QString, counts
// once) with "Enter no more than %d characters.". Loading leaves the edit
// as it is: a maximum of the edit's own would count halves and cut a paste
// between them without a word; a limit while the text is typed is the
// dialog's own.
bool ddvMaxChars(DataExchange& dx, const QString& value, int maxChars);

// Index of the selected item of a combo box; -1 when none.
bool ddxCBIndex(DataExchange& dx, int id, int& index);

// A group of radio buttons, ids in their order: the index of the checked
// one; -1 when none. Loading an index outside the group clears them all.
bool ddxRadio(DataExchange& dx, std::span<const int> ids, int& value);

// "Enter no more than %d characters."
QString tooLongMessage(int maxChars);
// "Please enter a number."
QString notNumberMessage();

}  // namespace plat::ui
