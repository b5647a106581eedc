// "Gauge Properties" drawn offscreen, each of its four pages, for a linear
// and an angular gauge, in and outside edit mode, to <build>/screenshots.

#include "GaugeDialogSupport.h"
#include "Screenshot.h"

#include <QApplication>

namespace {

class GaugeScreenshots : public dialogtest::GaugeDialogTest {};

TEST_F(GaugeScreenshots, EveryPageForALinearAndAnAngularGauge)
{
    const char* pages[4] = {"scale", "minmax", "graphics", "bands"};
    for (const auto& [type, name] : {std::pair{21, "linear"}, std::pair{1, "angular"}}) {
        for (const bool edit : {true, false}) {
            tsc::CGageProperties& dialog = Open(type, edit);
            for (int page = 0; page < 4; ++page) {
                ASSERT_TRUE(dialog.Sheet().SetActivePage(page));
                QApplication::processEvents();
                const QString shot = QStringLiteral("gauge_properties_%1_%2_%3")
                                         .arg(QLatin1String(name), QLatin1String(pages[page]),
                                              QLatin1String(edit ? "edit" : "live"));
                EXPECT_FALSE(SaveScreenshot(dialog, shot).isEmpty()) << shot.toStdString();
            }
            Cancel();
        }
    }
}

}  // namespace
