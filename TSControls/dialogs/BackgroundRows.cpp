#include "BackgroundRows.h"

#include "ColorButton.h"

#include "plat/ui/ControlId.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>

namespace tsc {

namespace {
// The same ids in every dialog that has these rows.
constexpr int kBackgroundRowsTransparentId = 21944;
constexpr int kBackgroundRowsColouredId = 21945;
constexpr int kBackgroundRowsColorButtonId = 2023;
}  // namespace

BackgroundRows AddBackgroundRows(QWidget* box, QGridLayout* grid, QObject* groupOwner, int borderId,
                                 const char* transparentText, int firstRow, int column)
{
    using plat::ui::withControlId;
    BackgroundRows rows;
    rows.choice = new QButtonGroup(groupOwner);
    rows.transparent =
        withControlId(new QRadioButton(QString::fromLatin1(transparentText), box), kBackgroundRowsTransparentId);
    rows.background =
        withControlId(new QRadioButton(QStringLiteral("Background Color:"), box), kBackgroundRowsColouredId);
    rows.choice->addButton(rows.transparent, 0);
    rows.choice->addButton(rows.background, 1);
    rows.backColor = withControlId(new CColorButton(box), kBackgroundRowsColorButtonId);
    grid->addWidget(rows.transparent, firstRow, column, 1, 2);
    grid->addWidget(rows.background, firstRow + 1, column);
    grid->addWidget(rows.backColor, firstRow + 1, column + 1, Qt::AlignLeft);
    if (borderId) {
        rows.border = withControlId(new QCheckBox(QStringLiteral("Show 3D Border"), box), borderId);
        grid->addWidget(rows.border, firstRow + 2, column, 1, 2);
    }
    return rows;
}

}  // namespace tsc
