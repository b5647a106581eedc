// The statistics icons: each kind's defaults and record, accumulated mode's
// trigger input, connection bits, the Min and Max wire targets, and the
// dialog driven by control id.

#include "AllIconKinds.h"
#include "StatisticsIconDialog.h"
#include "StatisticsIcons.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconDialogs.h"
#include "IconNetTestSupport.h"
#include "IconPropertyDialogs.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

TEST(StatisticsIcons, EachKindStoresItsFlagsAndTenSamples)
{
    IconNet net{AllIconKinds()};
    const struct {
        CMaxMinAvgSumIcon* icon;
        const char* name;
        std::uint16_t flags;
        std::size_t length;
        int shownOutputs;
    } rows[] = {
        {&net.Add<CSumIcon>(10, 10), "Sum", 0x1007, 118, 1},
        {&net.Add<CAverageIcon>(10, 60), "Avg", 0x8007, 118, 1},
        {&net.Add<CMinMaxIcon>(10, 110), "Min Max", 0x6007, 130, 2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.icon->GetName().Bytes(), row.name);
        const Bytes record = WriteRecord(*row.icon, true);
        ASSERT_EQ(record.size(), row.length) << row.name;
        EXPECT_EQ(record[70] << 8 | record[71], row.flags) << row.name;
        EXPECT_EQ(record[72] << 8 | record[73], 10) << row.name;
        int shown = 0;
        for (int i = 0; i < row.icon->GetOutputCount(); ++i)
            shown += row.icon->GetOutput(i).IsVisible() ? 1 : 0;
        EXPECT_EQ(shown, row.shownOutputs) << row.name;
        EXPECT_FALSE(row.icon->GetTriggerInput().IsVisible()) << row.name;
    }
}

TEST(StatisticsIcons, AccumulatedModeNeedsItsTriggerAndLeavingItDropsTheWire)
{
    IconNet net{AllIconKinds()};
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    auto& source = net.Add<CSumIcon>(0, 100);
    auto& average = net.Add<CAverageIcon>(100, 100);
    auto& after = net.Add<CSumIcon>(200, 100);
    Wire(source, 0, average, 0);
    Wire(average, 0, after, 0);
    bool whollyUnconnected = false;
    EXPECT_EQ(average.CheckConnections(whollyUnconnected), 0);

    average.SetSamples(0);
    EXPECT_TRUE(average.GetTriggerInput().IsVisible());
    EXPECT_EQ(average.CheckConnections(whollyUnconnected), CDravexIcon::kMissingTrigger);
    Wire(clock, 0, average, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(average.CheckConnections(whollyUnconnected), 0);

    average.SetSamples(5);
    EXPECT_FALSE(average.GetTriggerInput().IsVisible());
    EXPECT_EQ(average.GetRecord().trigger.sourceId, 0);
}

TEST(StatisticsIcons, AWireDroppedRightOfAMinMaxNamesMinOrMax)
{
    IconNet net{AllIconKinds()};
    auto& minMax = net.Add<CMinMaxIcon>(100, 100);
    auto& consumer = net.Add<CSumIcon>(300, 100);
    const CRect body = minMax.GetPosition().Normalized();
    const CInput* input = consumer.InputAt(0);
    EXPECT_EQ(minMax.HitTestWireTarget({body.right + 2, CentreOf(minMax.GetOutput(0)).y}, nullptr, input, &consumer),
              CMinMaxIcon::kHitMin);
    EXPECT_EQ(minMax.HitTestWireTarget({body.right + 2, CentreOf(minMax.GetOutput(1)).y}, nullptr, input, &consumer),
              CMinMaxIcon::kHitMax);
    EXPECT_EQ(minMax.GetHitConnector(), &minMax.GetOutput(1));
}

class StatisticsDialog : public testing::Test {
protected:
    StatisticsDialog() { shellTestApp(); }
    std::unique_ptr<CStatisticsIconDialog> Open(CMaxMinAvgSumIcon& icon)
    {
        auto dialog = std::make_unique<CStatisticsIconDialog>(icon);
        dialog->show();
        return dialog;
    }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(StatisticsDialog, TextsAndHelpFollowTheKind)
{
    const struct {
        CMaxMinAvgSumIcon* icon;
        const char* caption;
        const char* radio;
        const char* reset;
        int help;
    } rows[] = {
        {&net.Add<CSumIcon>(10, 10), "Summation", "Output Sum after:", "Clear Sum after Logger Reset", 791},
        {&net.Add<CAverageIcon>(10, 60), "Statistical Average", "Output Average after:",
         "Clear Sample Count and  Average upon Logger Reset", 761},
        {&net.Add<CMinMaxIcon>(10, 110), "Minimum and Maximum", "Output Min and Max after:",
         "Clear Min and Max after Logger Reset", 661},
    };
    for (const auto& row : rows) {
        help.Clear();
        auto dialog = Open(*row.icon);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        EXPECT_EQ(Control<QAbstractButton>(*dialog, CStatisticsIconDialog::IDC_AFTER_SAMPLES)->text(), row.radio);
        EXPECT_EQ(Control<QAbstractButton>(*dialog, CStatisticsIconDialog::IDC_CLEAR_ON_RESET)->text(), row.reset);
        EXPECT_TRUE(Checked(*dialog, CStatisticsIconDialog::IDC_AFTER_SAMPLES));
        EXPECT_EQ(Text(*dialog, CStatisticsIconDialog::IDC_SAMPLES), "10");
        EXPECT_FALSE(Shown(*dialog, CStatisticsIconDialog::IDC_DATE_AND_TIME));
        EXPECT_FALSE(Control(*dialog, CStatisticsIconDialog::IDC_TRIGGER_SOURCE)->isEnabled());
        Click(*dialog, CIconDialog::IDC_HELP);
        EXPECT_EQ(help.Topics(), (std::vector<int>{row.help}));
        EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("statistics-dialog-%1").arg(row.help)).isEmpty());
    }
}

TEST_F(StatisticsDialog, SampleCountsOutsideTheRangeAreRefusedAndNothingStored)
{
    auto& sum = net.Add<CSumIcon>(10, 10);
    auto dialog = Open(sum);
    Click(*dialog, CStatisticsIconDialog::IDC_CLEAR_ON_RESET);
    for (const char* text : {"0", "65536"}) {
        boxes.clear();
        Control<QLineEdit>(*dialog, CStatisticsIconDialog::IDC_SAMPLES)->setText(QString::fromLatin1(text));
        Click(*dialog, CIconDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u) << text;
        EXPECT_EQ(boxes.boxes()[0].text, "Number of Samples must be between 1 and 65535");
        EXPECT_EQ(boxes.boxes()[0].title, "Configuration Error");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(sum.GetFlags(), 0x1007);
    }
    Control<QLineEdit>(*dialog, CStatisticsIconDialog::IDC_SAMPLES)->setText(QStringLiteral("65535"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(sum.GetSamples(), 65535);
    EXPECT_EQ(sum.GetFlags(), 0x100F);
}

TEST_F(StatisticsDialog, AccumulatedModeStoresNoSamplesAndShowsTheTrigger)
{
    auto& minMax = net.Add<CMinMaxIcon>(10, 10);
    auto dialog = Open(minMax);
    Click(*dialog, CStatisticsIconDialog::IDC_ACCUMULATED);
    EXPECT_TRUE(Control(*dialog, CStatisticsIconDialog::IDC_TRIGGER_SOURCE)->isEnabled());
    EXPECT_FALSE(Control(*dialog, CStatisticsIconDialog::IDC_SAMPLES)->isEnabled());
    EXPECT_EQ(Text(*dialog, CStatisticsIconDialog::IDC_TRIGGER_SOURCE), "Unconnected");
    for (int id : {CStatisticsIconDialog::IDC_OUTPUT_ON_DISABLE, CStatisticsIconDialog::IDC_CLEAR_ON_ENABLE,
                   CStatisticsIconDialog::IDC_CLEAR_AFTER_OUTPUT})
        Click(*dialog, id);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(minMax.GetSamples(), 0);
    EXPECT_EQ(minMax.GetFlags(), 0x6000) << "only the variant bits";
    EXPECT_TRUE(minMax.GetTriggerInput().IsVisible());
}

}  // namespace
