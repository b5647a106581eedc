#pragma once
// Pieces the icon kinds' property dialogs share: the OK, Cancel and Help
// row (Help and the help key open the dialog's topic), a label before a
// field, controls made with their ids, and the boxes of refused entries.

#include <QString>

#include <functional>
#include <span>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// OK and Cancel run the dialog's accept and reject; help runs on the Help
// button and on the help key.
QHBoxLayout* IconDialogButtons(QDialog* dialog, std::function<void()> help);
// The help of a dialog without a topic of its own: 0x20000 plus its template id.
void OpenDialogHelp(QDialog* dialog, int templateId);

// label, then field taking the rest of the row.
QHBoxLayout* LabelledRow(QWidget* parent, const QString& label, QWidget* field);

QLabel* IdLabel(QWidget* parent, int id, const QString& text);
QLineEdit* IdEdit(QWidget* parent, int id, int maxChars = 0);
// An edit that takes only digits as they are typed.
QLineEdit* IdDigitsEdit(QWidget* parent, int id, int maxChars = 0);
QCheckBox* IdCheck(QWidget* parent, int id, const QString& text);
QRadioButton* IdRadio(QWidget* parent, int id, const QString& text);
QComboBox* IdCombo(QWidget* parent, int id, std::span<const char* const> items);

// An entry the dialog refuses: a box of the text over the dialog.
void RefuseWarning(QWidget* dialog, const QString& text, const QString& title);
void RefuseError(QWidget* dialog, const QString& text, const QString& title);

bool IsChecked(QWidget* dialog, int id);
void SetChecked(QWidget* dialog, int id, bool on);
