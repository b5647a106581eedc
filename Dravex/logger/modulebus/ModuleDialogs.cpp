#include "ModuleDialogs.h"

#include "DialogHelpers.h"

#include <QString>

namespace {

void ShowModuleDialogNotBuilt(QWidget* parent)
{
    ShowNotBuiltYet(QStringLiteral("The module property dialog"), parent);
}

}  // namespace

void RunTsim7ModuleDialog(int, QWidget* parent)
{
    ShowModuleDialogNotBuilt(parent);
}

void RunTsim2ModuleDialog(int, QWidget* parent)
{
    ShowModuleDialogNotBuilt(parent);
}

void RunTsim3Sheet(const QString&, int, QWidget* parent, int)
{
    ShowModuleDialogNotBuilt(parent);
}
