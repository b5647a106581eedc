// The smoothing and transient reject filters: their defaults and records,
// connection bits, and their dialogs driven by control id.

#include "AllIconKinds.h"
#include "FilterIconDialogs.h"
#include "FilterIcons.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconKindRegistry.h"
#include "IconNetTestSupport.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

TEST(FilterIcons, NewFiltersStoreTheirDefaults)
{
    IconNet net{AllIconKinds()};
    auto& smoothing = net.Add<CFilterIcon>(10, 10);
    auto& transient = net.Add<CSpikeBlockerIcon>(110, 10);
    EXPECT_EQ(smoothing.GetName().Bytes(), "Filter");
    EXPECT_EQ(transient.GetName().Bytes(), "Transient Filter");
    Bytes record = WriteRecord(smoothing, true);
    ASSERT_EQ(record.size(), 94u);
    EXPECT_EQ(Bytes(record.begin() + 70, record.begin() + 74), (Bytes{0, 0, 10, 0}));
    record = WriteRecord(transient, true);
    ASSERT_EQ(record.size(), 96u);
    EXPECT_EQ(Bytes(record.begin() + 70, record.begin() + 76), (Bytes{0, 3, 0x41, 0x20, 0, 0}));

    bool whollyUnconnected = false;
    EXPECT_EQ(transient.CheckConnections(whollyUnconnected), CDravexIcon::kIsolated);
    Wire(smoothing, 0, transient, 0);
    EXPECT_EQ(transient.CheckConnections(whollyUnconnected), CDravexIcon::kMissingOutput);
    EXPECT_EQ(smoothing.CheckConnections(whollyUnconnected), CDravexIcon::kMissingInputs);
}

class FilterDialogs : public testing::Test {
protected:
    FilterDialogs() { shellTestApp(); }
    template <typename Dialog, typename Icon>
    std::unique_ptr<Dialog> Open(Icon& icon)
    {
        auto dialog = std::make_unique<Dialog>(icon);
        dialog->show();
        return dialog;
    }
    void Set(QWidget& dialog, int id, const char* text)
    {
        Control<QLineEdit>(dialog, id)->setText(QString::fromLatin1(text));
    }

    IconNet net{AllIconKinds()};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(FilterDialogs, TheSmoothingRangeFollowsTheMode)
{
    auto& filter = net.Add<CFilterIcon>(10, 10);
    auto dialog = Open<CFilterIconDialog>(filter);
    EXPECT_EQ(dialog->windowTitle(), "Smoothing Filter");
    EXPECT_TRUE(Checked(*dialog, CFilterIconDialog::IDC_SLIDING_AVERAGE));
    EXPECT_EQ(Text(*dialog, CFilterIconDialog::IDC_VALUE), "10");
    EXPECT_EQ(Control<QLabel>(*dialog, CFilterIconDialog::IDC_HINT)->text(), "(1 to 255 samples)");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("smoothing-filter-dialog")).isEmpty());

    const struct {
        int mode;
        const char* value;
        const char* refusal;
    } rows[] = {
        {CFilterIconDialog::IDC_SLIDING_AVERAGE, "0", "Number of Samples must be between 1 and 255"},
        {CFilterIconDialog::IDC_SLIDING_AVERAGE, "256", "Number of Samples must be between 1 and 255"},
        {CFilterIconDialog::IDC_LOW_PASS, "100", "Smoothing Filter Factor must be between 0 and 99"},
        {CFilterIconDialog::IDC_LOW_PASS, "150", "Smoothing Filter Factor must be between 0 and 99"},
    };
    for (const auto& row : rows) {
        boxes.clear();
        Click(*dialog, row.mode);
        Set(*dialog, CFilterIconDialog::IDC_VALUE, row.value);
        Click(*dialog, CIconDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u) << row.value;
        EXPECT_EQ(boxes.boxes()[0].text, row.refusal);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(filter.GetValue(), 10);
    }
    EXPECT_EQ(Text(*dialog, CFilterIconDialog::IDC_VALUE_LABEL), "Smoothing Filter Factor:");
    Set(*dialog, CFilterIconDialog::IDC_VALUE, "0");
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(filter.GetMode(), CFilterIcon::kLowPass);
    EXPECT_EQ(filter.GetValue(), 0);
}

TEST_F(FilterDialogs, AStoredFactorAboveNinetyNineOpensAsNinetyNine)
{
    StoredRecord r{.id = 5, .typeWord = 274, .name = "Filter", .kindHeader = {0x80, 0, 150, 0}};
    r.inputs.resize(1);
    r.outputs.resize(1);
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Build(r));
    auto* filter = dynamic_cast<CFilterIcon*>(read.get());
    ASSERT_TRUE(filter);
    auto dialog = Open<CFilterIconDialog>(*filter);
    EXPECT_TRUE(Checked(*dialog, CFilterIconDialog::IDC_LOW_PASS));
    EXPECT_EQ(Text(*dialog, CFilterIconDialog::IDC_VALUE), "99");
}

TEST_F(FilterDialogs, ATransientDurationBelowTwoIsRefused)
{
    auto& filter = net.Add<CSpikeBlockerIcon>(10, 10);
    auto dialog = Open<CSpikeBlockerIconDialog>(filter);
    EXPECT_EQ(dialog->windowTitle(), "Transient Reject Filter");
    EXPECT_EQ(Text(*dialog, CSpikeBlockerIconDialog::IDC_DURATION), "3");
    EXPECT_EQ(Text(*dialog, CSpikeBlockerIconDialog::IDC_MAGNITUDE), "10");
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("transient-filter-dialog")).isEmpty());
    for (const char* text : {"1", "0"}) {
        boxes.clear();
        Set(*dialog, CSpikeBlockerIconDialog::IDC_DURATION, text);
        Click(*dialog, CIconDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u) << text;
        EXPECT_EQ(boxes.boxes()[0].text, "Duration Value Must be greater than 1");
        EXPECT_EQ(boxes.boxes()[0].title, "Error");
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
    }
    Click(*dialog, CIconDialog::IDC_CANCEL);
    EXPECT_EQ(filter.GetDuration(), 3);

    auto again = Open<CSpikeBlockerIconDialog>(filter);
    Set(*again, CSpikeBlockerIconDialog::IDC_DURATION, "12");
    Set(*again, CSpikeBlockerIconDialog::IDC_MAGNITUDE, "2.5");
    Click(*again, CIconDialog::IDC_HELP);
    EXPECT_EQ(help.Topics(), (std::vector<int>{2291}));
    Click(*again, CIconDialog::IDC_OK);
    EXPECT_EQ(filter.GetDuration(), 12);
    EXPECT_EQ(filter.GetMagnitude(), 2.5f);
}

// A paste past a field's digits is refused whole with its box, the field
// as it was, never cut to its first digits ("1000" taken as 100).
TEST_F(FilterDialogs, APastePastTheDigitsIsRefusedNotCut)
{
    auto& smoothing = net.Add<CFilterIcon>(10, 10);
    auto& transient = net.Add<CSpikeBlockerIcon>(10, 10);
    auto filter = Open<CFilterIconDialog>(smoothing);
    auto spike = Open<CSpikeBlockerIconDialog>(transient);
    const struct {
        QLineEdit* field;
        const char* pasted;
        const char* kept;
    } rows[] = {
        {Control<QLineEdit>(*filter, CFilterIconDialog::IDC_VALUE), "1000", "10"},
        {Control<QLineEdit>(*spike, CSpikeBlockerIconDialog::IDC_DURATION), "70000", "3"},
        {Control<QLineEdit>(*spike, CSpikeBlockerIconDialog::IDC_DURATION), "1000", "3"},
    };
    for (const auto& row : rows) {
        boxes.clear();
        row.field->selectAll();
        row.field->insert(QString::fromLatin1(row.pasted));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(row.field->text(), row.kept) << row.pasted;
        ASSERT_EQ(boxes.boxes().size(), 1u) << row.pasted;
        EXPECT_EQ(boxes.boxes()[0].title, "Number Too Long");
        EXPECT_EQ(boxes.boxes()[0].text,
                  "This field holds at most 3 characters.\n\nWhat was typed or pasted was not taken.");
    }
    // Three digits are each field's own.
    for (const int step : {0, 1}) {
        QLineEdit* field = rows[step].field;
        boxes.clear();
        field->selectAll();
        field->insert(QStringLiteral("999"));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(field->text(), "999");
        EXPECT_TRUE(boxes.boxes().empty());
        field->selectAll();
        field->insert(QString::fromLatin1(rows[step].kept));
        QCoreApplication::sendPostedEvents();
    }
    Click(*filter, CIconDialog::IDC_OK);
    Click(*spike, CIconDialog::IDC_OK);
    EXPECT_EQ(smoothing.GetValue(), 10);
    EXPECT_EQ(transient.GetDuration(), 3);
}

}  // namespace
