#pragma once
// A property sheet placed inside a dialog: made a child of the dialog and laid
// over a placeholder control's rectangle. Dravex and TSControls both build
// their sheets this way.

class QWidget;

namespace plat::ui {

// Makes sheet (a property sheet) a child of parent, shown, so that keyboard
// navigation runs through its pages. False when either is missing.
bool CreateChildSheet(QWidget* parent, QWidget* sheet);

// Moves sheet over the rectangle of parent's control controlId (a placeholder
// in the dialog's layout). False when parent has no such control.
bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId);

}  // namespace plat::ui
