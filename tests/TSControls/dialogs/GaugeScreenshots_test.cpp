// "Gauge Properties" drawn offscreen, each of its four pages, for a linear
// and an angular gauge, in and outside edit mode, to <build>/screenshots.

#include "GaugeDialogSupport.h"
#include "Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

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

// What the pages look like otherwise: static markers on the angular gauge,
// and the log gauge's scale with scientific labels.
TEST_F(GaugeScreenshots, StaticMarkersAndALogScale)
{
    tsc::CGageProperties& angular = Open(1, true);
    ASSERT_TRUE(angular.Sheet().SetActivePage(1));
    dialogtest::Find<QRadioButton>(&angular.Sheet().MinMaxPage(), tsc::CMinMaxPage::IDC_MODE_NONE + 2)->click();
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(angular, QStringLiteral("gauge_properties_angular_minmax_static")).isEmpty());
    Cancel();

    tsc::CGageProperties& log = Open(20, true);
    ASSERT_TRUE(log.Sheet().SetActivePage(0));
    dialogtest::Find<QCheckBox>(&log.Sheet().ScalePage(), tsc::CScalePage::IDC_SCIENTIFIC)->click();
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(log, QStringLiteral("gauge_properties_log_scale_scientific")).isEmpty());
    Cancel();
}

}  // namespace
