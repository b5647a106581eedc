#pragma once
// What the gauge and thermometer property pages share: their number fields
// read and shown, a whole number read within its range, and the pages' base
// with the edit-mode flag.

#include "plat/ui/PropertySheet.h"

#include <QString>

class QLineEdit;

namespace tsc {

class CControlsApp;
class CSpinButton;

// A whole number from a field, read by the number fields' rule
// (common/edits/NumberEdit.h): never its leading digits. Strictly, a text
// that is no number shows "Please enter an integer." (a real: "Please enter
// a number."), puts the focus on the field and answers false; otherwise such
// a text leaves the value as it was.
bool TakeInt(QLineEdit* field, int& value, bool strict);
bool TakeDouble(QLineEdit* field, double& value, bool strict);
// The value in the field; but what the user left there holding no number,
// or another number (one its range refuses), stays while they can still
// type in the field, for OK to tell: a field hidden or disabled shows the
// number.
void ShowInt(QLineEdit* field, int value);
void ShowDouble(QLineEdit* field, double value);

// A whole number from least to greatest from a field, by the number fields'
// one reader with the range given here (ReadWholeField): a text that holds
// none, a number outside the range or one past 32 bits, is told in the
// reader's words ("Please enter an integer between least and greatest.")
// in a box of the field's own title; the value stays as it was, the field
// keeps what was typed, focused with its text selected, and the answer is
// false. A page reads such a field with TakeInt leniently, so that nothing
// but this tells it.
bool TakeWhole(QLineEdit* field, int& value, int least, int greatest, const QString& title);

// A spin beside a number field: set up with the value (held to the range)
// and the record's id counter, stepping the value within the range.
void SetUpSpin(CSpinButton* spin, QLineEdit* field, int* nextId, int& value, int minimum, int maximum);
void StepSpin(QLineEdit* field, int& value, int delta, int minimum, int maximum);

class CSettingsPage : public plat::ui::PropertyPage {
public:
    CSettingsPage(int templateId, const QString& caption, CControlsApp& app, QWidget* parent = nullptr);

    bool IsEditMode() const;
    CControlsApp& App() const { return m_app; }

private:
    CControlsApp& m_app;
};

}  // namespace tsc
