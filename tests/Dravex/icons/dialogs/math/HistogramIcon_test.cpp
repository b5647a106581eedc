// The histogram icon: the dimension check, its defaults and record, and
// its dialog driven by control id.

#include "AllIconKinds.h"
#include "HistogramIcon.h"
#include "HistogramIconDialog.h"

#include "DialogControls.h"
#include "IconNetTestSupport.h"
#include "RateOfChangeIcon.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "ScopedLocale.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

TEST(HistogramIcon, EachDimensionIsCheckedAndAReversedRangeSwapped)
{
    const struct {
        HistogramDimension in;
        bool rows;
        bool ok;
        const char* text;
        bool swapped;
    } rows[] = {
        {{6, 1.0f, 10.0f}, true, true, "(Results in a Bin Class Width of 1.500000)", false},
        {{6, 10.0f, 1.0f}, true, true, "(Results in a Bin Class Width of 1.500000)", true},
        {{17, 1.0f, 10.0f}, true, false, "The number of rows must be from 1 to 16", false},
        {{0, 1.0f, 10.0f}, false, false, "The number of columns must be from 1 to 16", false},
        {{4, 3.0f, 3.0f}, true, false, "Row Min must not be the same as Max", false},
        {{4, 3.0f, 3.0f}, false, false, "Column Min must not be the same as Max", false},
    };
    for (const auto& row : rows) {
        HistogramDimension dimension = row.in;
        std::string text;
        bool swapped = false;
        EXPECT_EQ(ValidateHistogramDimension(dimension, row.rows, text, swapped), row.ok) << row.text;
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(swapped, row.swapped) << row.text;
        EXPECT_LE(dimension.minimum, dimension.maximum);
    }
}

TEST(HistogramIcon, ANewIconStoresItsDefaults)
{
    IconNet net{AllIconKinds()};
    auto& histogram = net.Add<CHistogramIcon>(10, 10);
    EXPECT_EQ(histogram.GetName().Bytes(), "Hist");
    const Bytes record = WriteRecord(histogram, true);
    ASSERT_EQ(record.size(), 92u + 8u);
    EXPECT_EQ(Bytes(record.begin() + 70, record.begin() + 92),
              (Bytes{0x00, 0xC0, 6, 6, 0x3F, 0x80, 0, 0, 0x41, 0x20, 0, 0, 0x40, 0, 0, 0, 0x41, 0, 0, 0, 0x00, 0x64}));
    EXPECT_EQ(record[57], 0);
    bool whollyUnconnected = false;
    EXPECT_EQ(histogram.CheckConnections(whollyUnconnected), CDravexIcon::kIsolated);
    auto& source = net.Add<CRateOfChangeIcon>(0, 100);
    Wire(source, 0, histogram, 0);
    EXPECT_EQ(histogram.CheckConnections(whollyUnconnected), 0) << "no output to take";
}

class HistogramDialog : public testing::Test {
protected:
    HistogramDialog() { shellTestApp(); }
    std::unique_ptr<CHistogramIconDialog> Open(CHistogramIcon& icon)
    {
        auto dialog = std::make_unique<CHistogramIconDialog>(icon);
        dialog->show();
        return dialog;
    }
    void Set(QWidget& dialog, int id, const char* text)
    {
        Control<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
    }
    QString Label(QWidget& dialog, int id) { return Control<QLabel>(dialog, id)->text(); }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
};

TEST_F(HistogramDialog, AWiredInputShowsTheWidthAndOkChecksEverything)
{
    // The width with a point under a decimal-comma locale too.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    auto& source = net.Add<CRateOfChangeIcon>(0, 100);
    source.SetName(LoggerText::FromLoggersOwnBytes("Flow"));
    auto& histogram = net.Add<CHistogramIcon>(100, 100);
    Wire(source, 0, histogram, 0);
    auto dialog = Open(histogram);
    EXPECT_EQ(dialog->windowTitle(), "Histogram");
    EXPECT_EQ(Label(*dialog, CHistogramIconDialog::IDC_X_WIDTH), "(Results in a Bin Class Width of 1.500000)");
    EXPECT_EQ(Text(*dialog, CHistogramIconDialog::IDC_X_BINS), "6");
    EXPECT_EQ(Label(*dialog, CHistogramIconDialog::IDC_MODE), "Single Dimensional (one input)");
    EXPECT_EQ(Label(*dialog, CHistogramIconDialog::IDC_X_TITLE), "X-Input Flow:");
    EXPECT_EQ(Label(*dialog, CHistogramIconDialog::IDC_OUTPUT_TEXT),
              "Output Histogram Data to Memory after receipt of:");
    EXPECT_FALSE(Shown(*dialog, CHistogramIconDialog::IDC_TRIGGER_SOURCE));
    EXPECT_FALSE(Shown(*dialog, CHistogramIconDialog::IDC_Y_BINS));
    EXPECT_FALSE(Shown(*dialog, CHistogramIconDialog::IDC_SWAPPED));
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("histogram-dialog")).isEmpty());

    Set(*dialog, CHistogramIconDialog::IDC_X_BINS, "17");
    Set(*dialog, CHistogramIconDialog::IDC_SAMPLES, "65536");
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of Samples must be between 1 and 65535");
    EXPECT_EQ(boxes.boxes()[1].text, "The number of rows must be from 1 to 16");
    EXPECT_EQ(boxes.boxes()[1].title, "Histogram");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Text(*dialog, CHistogramIconDialog::IDC_X_BINS), "1");
    EXPECT_EQ(Text(*dialog, CHistogramIconDialog::IDC_SAMPLES), "1");
    EXPECT_EQ(histogram.GetX().bins, 6u) << "nothing stored";

    boxes.clear();
    Set(*dialog, CHistogramIconDialog::IDC_X_BINS, "4");
    Set(*dialog, CHistogramIconDialog::IDC_X_MINIMUM, "20");
    Set(*dialog, CHistogramIconDialog::IDC_X_MAXIMUM, "-4");
    Click(*dialog, CHistogramIconDialog::IDC_CLEAR_AFTER_OUTPUT);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(histogram.GetX().bins, 4u);
    EXPECT_EQ(histogram.GetX().minimum, -4.0f);
    EXPECT_EQ(histogram.GetX().maximum, 20.0f);
    EXPECT_EQ(histogram.GetSamples(), 1);
    EXPECT_EQ(histogram.GetFlags(), 0xC0 | CHistogramIcon::kClearAfterOutput);
}

TEST_F(HistogramDialog, LeavingARangeEditSwapsItAndSaysSo)
{
    auto& source = net.Add<CRateOfChangeIcon>(0, 100);
    auto& histogram = net.Add<CHistogramIcon>(100, 100);
    Wire(source, 0, histogram, 0);
    auto dialog = Open(histogram);
    Set(*dialog, CHistogramIconDialog::IDC_X_MINIMUM, "10");
    Set(*dialog, CHistogramIconDialog::IDC_X_MAXIMUM, "1");
    emit Control<QLineEdit>(*dialog, CHistogramIconDialog::IDC_X_MAXIMUM)->editingFinished();
    EXPECT_TRUE(Shown(*dialog, CHistogramIconDialog::IDC_SWAPPED));
    EXPECT_EQ(Text(*dialog, CHistogramIconDialog::IDC_X_MINIMUM), "1");
    EXPECT_EQ(Text(*dialog, CHistogramIconDialog::IDC_X_MAXIMUM), "10");
}

TEST_F(HistogramDialog, AWiredTriggerTakesThePlaceOfTheSampleCount)
{
    auto& clock = net.Add<CSampleRateClockIcon>(0, 0);
    clock.SetName(LoggerText::FromLoggersOwnBytes("Tick"));
    auto& histogram = net.Add<CHistogramIcon>(100, 100);
    histogram.SetSamples(0);
    Wire(clock, 0, histogram, CDravexIcon::kTriggerIndex);
    auto dialog = Open(histogram);
    EXPECT_EQ(Label(*dialog, CHistogramIconDialog::IDC_OUTPUT_TEXT), "Output Histogram Data to Memory upon receipt of");
    EXPECT_EQ(Label(*dialog, CHistogramIconDialog::IDC_SAMPLES_LABEL), "Trigger Pulse");
    EXPECT_EQ(Text(*dialog, CHistogramIconDialog::IDC_TRIGGER_SOURCE), "Tick");
    EXPECT_FALSE(Shown(*dialog, CHistogramIconDialog::IDC_SAMPLES));
    EXPECT_FALSE(Control(*dialog, CHistogramIconDialog::IDC_X_BINS)->isEnabled()) << "the input is not wired";
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(histogram.GetSamples(), 0);
}

}  // namespace
