#pragma once
// Pieces the icon kinds' property dialogs share: the frame of a plain icon
// dialog, the OK, Cancel and Help row (Help and F1 open the topic the
// dialog names at that moment; a topic of 0 opens nothing; also for the
// dialogs an icon dialog opens), the name of the icon wired to an input
// entry, a label before a field, controls made with their ids, and the
// boxes of refused entries.

#include <QString>

#include <functional>
#include <span>

class CDravexIcon;
class CIconDialog;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// The kit's OK (which runs the dialog's accept), Cancel and Help, with the
// icon dialogs' ids, right-aligned in a row; F1 runs Help.
QHBoxLayout* IconDialogButtonRow(QDialog& dialog, std::function<int()> helpTopic);

// A plain icon dialog's frame, top to bottom: the "Icon Name:" row with
// nameEdit (none when nameEdit is null: the body holds it), the body the
// caller fills, and the IconDialogButtonRow. Answers the body.
QVBoxLayout* LayOutIconDialog(QDialog& dialog, QWidget* nameEdit, std::function<int()> helpTopic);

// An icon dialog whose pages sit in a child property sheet: the "Icon Name:"
// row with nameEdit, a hidden frame (control id placeholderId) that keeps the
// sheet's room, and the OK, Cancel and Help row. Answers the frame.
QFrame* LayOutSheetIconDialog(QDialog& dialog, QWidget* nameEdit, int placeholderId, std::function<int()> helpTopic);
// Makes sheet a child of dialog and sizes placeholder and dialog to it.
void FitChildSheet(QDialog& dialog, QWidget* sheet, QFrame* placeholder);

// The icon that feeds input entry index (select input first) of icon; null
// when none does.
CDravexIcon* WiredSource(CDravexIcon& icon, int index);
// Its name; "Unconnected" when none feeds the entry.
QString WiredSourceName(CDravexIcon& icon, int index);
// The name an icon's record holds, as every window shows it.
QString RecordNameText(const CDravexIcon& icon);

// label, then field taking the rest of the row.
QHBoxLayout* LabelledRow(QWidget* parent, const QString& label, QWidget* field);

QLabel* IdLabel(QWidget* parent, int id, const QString& text);
// A plain edit: a limit of its own would cut a paste unsaid, so a bounded
// field takes a guard (IdDigitsEdit, IdLoggerTextEdit).
QLineEdit* IdEdit(QWidget* parent, int id);
// An edit of a whole number: digits alone, at most maxChars of them (0: no
// limit); anything else typed or pasted is refused by name in a box.
QLineEdit* IdDigitsEdit(QWidget* parent, int id, int maxChars = 0);
// An edit of a text the logger keeps (Windows-1252): it refuses, whole and
// told, a character the logger cannot keep or more than maxChars characters
// (0: no limit); give it its text with SetLoggerText.
QLineEdit* IdLoggerTextEdit(QWidget* parent, int id, int maxChars);
QCheckBox* IdCheck(QWidget* parent, int id, const QString& text);
QRadioButton* IdRadio(QWidget* parent, int id, const QString& text);
QComboBox* IdCombo(QWidget* parent, int id, std::span<const char* const> items);

// An entry the dialog refuses: a box of the text over the dialog.
void RefuseWarning(QWidget* dialog, const QString& text, const QString& title);
void RefuseError(QWidget* dialog, const QString& text, const QString& title);

bool IsChecked(QWidget* dialog, int id);
void SetChecked(QWidget* dialog, int id, bool on);
