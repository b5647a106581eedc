#pragma once
// Small helpers of Dravex's dialogs.

#include <span>

class QComboBox;
class QWidget;

// Empties the combo box, then adds strings[first] to strings[last], stopping
// at the first null or empty string or at the end of the array.
void FillComboBox(QComboBox* combo, std::span<const char* const> strings, int first, int last);
// Empties the combo box, then adds the numbers first to last as decimal text.
void FillComboBox(QComboBox* combo, int first, int last);

// Makes sheet (a property sheet) a child of parent, shown, so that keyboard
// navigation runs through its pages. False when either is missing.
bool CreateChildSheet(QWidget* parent, QWidget* sheet);

// Moves sheet over the rectangle of parent's control controlId (a placeholder
// in the dialog's layout). False when parent has no such control.
bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId);
