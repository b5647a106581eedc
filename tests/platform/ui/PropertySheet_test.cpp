// A property sheet made a child of a dialog and laid over a placeholder.

#include "plat/ui/PropertySheet.h"

#include "plat/ui/ControlId.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

namespace {

using plat::ui::CreateChildSheet;
using plat::ui::PlaceSheetAtControl;

TEST(PropertySheet, SheetCoversThePlaceholderControl)
{
    qtTestApp();
    QWidget dialog;
    dialog.resize(400, 300);
    auto* group = new QWidget(&dialog);
    group->setGeometry(10, 20, 300, 200);
    auto* placeholder = new QWidget(group);
    placeholder->setGeometry(5, 6, 250, 150);
    plat::ui::setControlId(placeholder, 1200);

    auto* sheet = new QTabWidget;
    ASSERT_TRUE(CreateChildSheet(&dialog, sheet));
    EXPECT_EQ(sheet->parentWidget(), &dialog);
    ASSERT_TRUE(PlaceSheetAtControl(&dialog, sheet, 1200));
    EXPECT_EQ(sheet->geometry(), QRect(15, 26, 250, 150));

    EXPECT_FALSE(PlaceSheetAtControl(&dialog, sheet, 1201));
    EXPECT_FALSE(CreateChildSheet(nullptr, sheet));
}

}  // namespace
