#pragma once
// What the gauge and thermometer property pages share: their number fields
// read and shown, the range check with its message, and the pages' base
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
// The value in the field; but what the user left there holding no number
// stays while they can still type in the field, for OK to tell: a field
// hidden or disabled shows the number.
void ShowInt(QLineEdit* field, int value);
void ShowDouble(QLineEdit* field, double value);

// "%d is not within the allowed range (%d - %d)" titled title when value
// lies outside minimum to maximum; the value then becomes the lower bound
// when below it, else the upper one. False when the value was outside.
bool CheckRange(int& value, int minimum, int maximum, const QString& title, QWidget* parent);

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
