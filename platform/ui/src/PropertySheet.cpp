#include "plat/ui/PropertySheet.h"

#include "plat/ui/ControlId.h"

#include <QWidget>

namespace plat::ui {

bool CreateChildSheet(QWidget* parent, QWidget* sheet)
{
    if (!parent || !sheet)
        return false;
    sheet->setParent(parent);
    sheet->show();
    return true;
}

bool PlaceSheetAtControl(QWidget* parent, QWidget* sheet, int controlId)
{
    QWidget* control = findControl(parent, controlId);
    if (!control || !sheet)
        return false;
    // In parent's client coordinates, or in those of whatever the sheet sits in.
    const QWidget* sheetParent = sheet->parentWidget();
    const QPoint at = !sheetParent || sheetParent == parent
                          ? control->mapTo(parent, QPoint(0, 0))
                          : sheetParent->mapFromGlobal(control->mapToGlobal(QPoint(0, 0)));
    sheet->setGeometry(QRect(at, control->size()));
    return true;
}

}  // namespace plat::ui
