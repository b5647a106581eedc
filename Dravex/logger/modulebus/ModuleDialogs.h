#pragma once
// The property dialogs of the modules on the logger's module bus, as the
// logger picture's module nodes open them, modally over parent: the TSIM-7
// and TSIM-2 module dialogs and the TSIM-3 sheet, each for the module at a
// bus address. Their pages (identification, renaming, reflashing, the
// wireless nodes) are not built yet: each tells the user so.

class QString;
class QWidget;

void RunTsim7ModuleDialog(int address, QWidget* parent);
void RunTsim2ModuleDialog(int address, QWidget* parent);
void RunTsim3Sheet(const QString& caption, int address, QWidget* parent, int firstPage);
