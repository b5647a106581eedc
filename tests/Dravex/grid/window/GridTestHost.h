#pragma once
// A dialog holding a 300 x 200 placeholder (control 1000) that a grid
// attaches to, and a grid that records the hooks it gets.

#include "TableGrid.h"
#include "ProgramLocale.h"

#include "plat/ui/ControlId.h"

#include <QApplication>
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

inline constexpr int kGridPlaceholderId = 1000;

inline QApplication& gridTestApp()
{
    static int argc = 1;
    static char name[] = "dravex_grid_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // Never destroyed: Qt's own globals may be gone by the time static
    // objects die at exit.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // As the program starts: the C library's numbers stay the C locale's.
        decimal::KeepProgramNumbersInTheCLocale();
        return made;
    }();
    return *app;
}

class RecordingGrid : public CTableGrid {
public:
    std::vector<std::string> calls;

    void OnPrepareGrid() override { calls.push_back("grid"); }
    void OnCreated() override { calls.push_back("created"); }
    void OnPrepareSheet(int sheet) override { calls.push_back("sheet " + std::to_string(sheet)); }
    void OnCellRead(int column, int row, CTableCell&) override
    {
        calls.push_back("read " + std::to_string(column) + "," + std::to_string(row));
    }
    void OnCellWrite(int column, int row, CTableCell&) override
    {
        calls.push_back("write " + std::to_string(column) + "," + std::to_string(row));
    }
};

struct GridHost {
    QApplication& app = gridTestApp();
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    QWidget* placeholder = nullptr;
    RecordingGrid* grid = nullptr;

    explicit GridHost(bool rightToLeft = false)
    {
        dialog->resize(320, 220);
        placeholder = plat::ui::withControlId(new QWidget(dialog.get()), kGridPlaceholderId);
        placeholder->setGeometry(0, 0, 300, 200);
        if (rightToLeft)
            placeholder->setLayoutDirection(Qt::RightToLeft);
        grid = new RecordingGrid;
        grid->AttachToDialogItem(dialog.get(), kGridPlaceholderId);
        dialog->show();
    }
};
