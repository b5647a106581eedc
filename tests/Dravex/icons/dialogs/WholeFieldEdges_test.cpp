// Every whole-number field of the icons' dialogs at the edges of what its
// icon keeps, OK'd through the real dialog: the number at the edge is
// stored as typed, one past it and numbers far past it (past 32 bits, past
// 64) are refused in the field's own box and words, and the icon keeps
// what it had, never a number cut to its low bits.

#include "IconDialogTestSupport.h"
#include "LoggerTextLiteral.h"

#include "CountIcon.h"
#include "CountIconDialog.h"
#include "DelayIcon.h"
#include "DelayIconDialog.h"
#include "DeltaIcon.h"
#include "DeltaIconDialog.h"
#include "FTPIcon.h"
#include "FTPIconDialog.h"
#include "FilterIconDialogs.h"
#include "FilterIcons.h"
#include "GlobalIcon.h"
#include "GlobalSettingsDialog.h"
#include "HardwareKinds.h"
#include "HistogramIcon.h"
#include "HistogramIconDialog.h"
#include "ModbusServerIcon.h"
#include "ModbusServerIconDialog.h"
#include "PeriodicOutputIcon.h"
#include "PeriodicOutputIconDialog.h"
#include "PowerManagementIcon.h"
#include "PowerManagementIconDialog.h"
#include "RateOfChangeIcon.h"
#include "RateOfChangeIconDialog.h"
#include "SampleRateClockIcon.h"
#include "SampleRateClockIconDialog.h"
#include "SchedIcon.h"
#include "SchedIconDialog.h"
#include "StatisticsIconDialog.h"
#include "StatisticsIcons.h"
#include "TimeUnits.h"
#include "TransferPages.h"
#include "WarningIcon.h"
#include "WarningIconDialog.h"
#include "WarmupIcon.h"
#include "WarmupIconDialog.h"

#include "plat/Clock.h"
#include "plat/ui/ControlId.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace dialogtest;
using namespace icondialogtest;

namespace {

// This is 2 to the power of 32, so its low 32 bits are all zero: cut to 32, 16 or 8 bits it would
// read as 0. In a field that takes 0, only the expected refusal and the unchanged number tell such
// a cut from a valid entry.
constexpr const char* kPast32Bits = "4294967296";
// Twenty digits, above the greatest unsigned 64-bit number, 18446744073709551615, so reading it
// into a 64-bit integer overflows before any range can be compared.
constexpr const char* kPast64Bits = "99999999999999999999";

// A dialog opened over an icon: the page the field is on and what the icon
// keeps of it.
struct Opened {
    // Owns the window; page points into it and dangles once dialog is destroyed, so the two travel
    // together.
    std::unique_ptr<QDialog> dialog;
    // The widget whose controls are looked up by id. It is the dialog itself for a plain dialog
    // and one page of the sheet for a tabbed one, while OK is pressed on the dialog in both cases.
    QWidget* page = nullptr;
    // Reads the number afresh from the icon at each call, so Expect can compare it before and
    // after OK. It holds a reference to the icon, which must outlive it. The sheets' openers leave
    // it empty, and their test fills it in before calling Expect.
    std::function<std::int64_t()> stored;
};

// One text to enter and its outcome. Whether stored has a value decides which outcome is checked:
// with a value, the refusal members are not looked at; without one, refusal must be set.
struct Edge {
    std::string text;
    // Given in the icon's own unit, which may differ from the typed one: "1" in a field of days is
    // 86400 where the icon keeps seconds.
    std::optional<std::int64_t> stored;  // taken: what the icon then keeps
    const char* refusal = nullptr;        // refused: the box's words
    const char* title = nullptr;          // and its title; null: the program's name
    const char* then = nullptr;           // a second box's words, where the field shows one
    plat::ui::Icon icon = plat::ui::Icon::Warning;
};

// One dialog field with its edges. The test calls open once for every edge, so no edge starts from
// what an earlier one left in the dialog.
struct Field {
    const char* name;
    int id;
    std::function<Opened(nettest::IconNet&)> open;
    std::vector<Edge> edges;
};

// Dialog is named by the caller and Icon is deduced from the argument. The dialog is shown, not
// run modally, so control comes back at once and the test can fill in the field and press OK
// itself.
template <typename Dialog, typename Icon>
Opened Over(Icon& icon, std::function<std::int64_t()> stored)
{
    auto dialog = std::make_unique<Dialog>(icon);
    dialog->show();
    // Taken before the move below. Moving the unique_ptr hands over ownership without moving the
    // widget, so the pointer stays valid in the result.
    QWidget* page = dialog.get();
    return {std::move(dialog), page, std::move(stored)};
}

// The combo's unit, chosen without its notice: a change to or from
// milliseconds asks the user, which these edges are not about.
void Unit(QWidget& page, int id, int unit)
{
    // The unit is used as the index in the combo's list, so the numbers passed here must follow
    // the order of that list.
    auto* combo = Control<QComboBox>(page, id);
    // Signals stay blocked until the function returns. The index still changes, but slots
    // connected to the combo do not run.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(unit);
}

// A field of least to greatest: both stored as typed; one past the
// greatest and numbers far past it refused in words, as one under the least
// is, in its own words where it has them.
std::vector<Edge> Range(const char* words, std::int64_t least, std::int64_t greatest, const char* title,
                        const char* belowWords = nullptr, const char* belowTitle = nullptr)
{
    // The taken edges come first, least then greatest. Where one icon serves all the edges, as the
    // global icon does, the refusals that follow are therefore checked against the greatest number
    // kept.
    std::vector<Edge> edges = {{std::to_string(least), least}, {std::to_string(greatest), greatest}};
    // The sum is done in 64 bits and cannot overflow for these ranges. For 1 to 65535 the refused
    // texts are 65536, 4294967296 and 99999999999999999999; cut to 16 bits, the first two would be
    // 0.
    for (const std::string& past : {std::to_string(greatest + 1), std::string(kPast32Bits), std::string(kPast64Bits)})
        edges.push_back({past, std::nullopt, words, title});
    // A least of 1 adds "0" as a refused text, a least of 2 adds "1". A least of 0 adds nothing,
    // so such a field has five edges instead of six. belowTitle counts only when belowWords is
    // given; otherwise the common words and title apply.
    if (least > 0)
        edges.push_back({std::to_string(least - 1), std::nullopt, belowWords ? belowWords : words,
                         belowWords ? belowTitle : title});
    return edges;
}

constexpr const char* kConfiguration = "Configuration Error";
constexpr const char* kIconConfiguration = "Icon Configuration Error";

// A period of a clock, delay or warm-up icon in a unit, and the ticks it keeps.
Field PeriodField(const char* name, int id, int unitId, int unit, std::function<Opened(nettest::IconNet&)> open,
                  const char* longest, std::int64_t longestTicks, const char* pastLongest, const char* refusal)
{
    // The edges hold ticks of 5 ms, 200 to the second, and the longest period is the last whole
    // unit whose ticks fit in 32 bits. No lower edge is included; a field that refuses zero has it
    // added after the call.
    return {name, id,
            [open, unitId, unit](nettest::IconNet& net) {
                // The dialog must exist before its unit can be chosen, and the unit is set before
                // Expect enters the number, so the number is read in that unit when OK is pressed.
                Opened opened = open(net);
                Unit(*opened.page, unitId, unit);
                return opened;
            },
            {{longest, longestTicks},
             {pastLongest, std::nullopt, refusal, kIconConfiguration},
             {kPast32Bits, std::nullopt, refusal, kIconConfiguration},
             {kPast64Bits, std::nullopt, refusal, kIconConfiguration}}};
}

// The table of fields and edges for the plain dialogs. To cover another field, add an entry whose
// opener places its icon in the net it is given; the entries themselves hold no icon.
const std::vector<Field>& WholeFields()
{
    // Built once, on the first call, by a lambda run in place, because some entries get their
    // edges in loops after being added. No dialog is opened while the table is built.
    static const std::vector<Field> fields = [] {
        std::vector<Field> all;
        all.push_back({"Power Management delay", CPowerManagementIconDialog::IDC_DELAY,
                       [](nettest::IconNet& net) {
                           // The icon is made through its hardware kind instead of being added by
                           // class. The cast to a reference throws if that kind places an icon of
                           // another class.
                           const HardwareKind* kind =
                               AllIconKinds().FindHardwareKind(hw::kPowerManagement, hw::kBoardModule);
                           auto& icon = dynamic_cast<CPowerManagementIcon&>(
                               net.Adopt(kind->place(CRect{8, 8, 40, 40}, {hw::kBoardModule, 0, 0, nullptr})));
                           // The delay is read from the low byte of the icon's word, which is why
                           // 255 is the greatest. Without a refusal 256 would leave 0 in that
                           // byte. These refusals give no title, so the box must carry the
                           // program's display name.
                           return Over<CPowerManagementIconDialog>(icon, [&icon] { return icon.GetWord() & 0xFF; });
                       },
                       {{"0", 0},
                        {"255", 255},
                        {"256", std::nullopt, "Please enter an integer between 0 and 255."},
                        {kPast32Bits, std::nullopt, "Please enter an integer between 0 and 255."},
                        {kPast64Bits, std::nullopt, "Please enter an integer between 0 and 255."},
                        {"-1", std::nullopt, "Please enter an integer between 0 and 255."}}});
        // Zero has a box of its own here, with other words and the title "Error", so both are
        // passed to Range beside those for numbers past 65535.
        all.push_back({"Delta samples", CDeltaIconDialog::IDC_SAMPLE_COUNT,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CDeltaIcon>(10, 10);
                           icon.SetSampleCount(5);  // every so many samples
                           return Over<CDeltaIconDialog>(icon, [&icon] { return icon.GetSampleCount(); });
                       },
                       Range("Number of Samples must be between 0 and 65535", 1, 65535, kConfiguration,
                             "Number of Samples Must be Between 1 and 65535", "Error")});
        all.push_back({"Statistics samples", CStatisticsIconDialog::IDC_SAMPLES,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CSumIcon>(10, 10);
                           icon.SetSamples(10);  // after so many samples, not upon a trigger
                           return Over<CStatisticsIconDialog>(icon, [&icon] { return icon.GetSamples(); });
                       },
                       Range("Number of Samples must be between 1 and 65535", 1, 65535, kConfiguration)});
        all.push_back({"Histogram samples", CHistogramIconDialog::IDC_SAMPLES,
                       [](nettest::IconNet& net) {
                           auto& source = net.Add<CRateOfChangeIcon>(0, 100);
                           auto& icon = net.Add<CHistogramIcon>(100, 100);
                           // The source is wired in before the dialog is constructed, so the
                           // dialog opens over a histogram that already has its input.
                           nettest::Wire(source, 0, icon, 0);
                           return Over<CHistogramIconDialog>(icon, [&icon] { return icon.GetSamples(); });
                       },
                       Range("The number of Samples must be between 1 and 65535", 1, 65535, "Histogram")});
        all.push_back({"Histogram rows", CHistogramIconDialog::IDC_X_BINS,
                       [](nettest::IconNet& net) {
                           auto& source = net.Add<CRateOfChangeIcon>(0, 100);
                           auto& icon = net.Add<CHistogramIcon>(100, 100);
                           nettest::Wire(source, 0, icon, 0);
                           return Over<CHistogramIconDialog>(icon, [&icon] { return icon.GetX().bins; });
                       },
                       Range("The number of rows must be from 1 to 16", 1, 16, "Histogram")});
        // A filter icon left as it is created is tested as a sliding average. The next entry uses
        // the same control id after changing the mode, so the same field has different bounds and
        // words in the two.
        all.push_back({"Sliding average samples", CFilterIconDialog::IDC_VALUE,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CFilterIcon>(10, 10);
                           return Over<CFilterIconDialog>(icon, [&icon] { return icon.GetValue(); });
                       },
                       Range("Number of Samples must be between 1 and 255", 1, 255, kConfiguration)});
        all.push_back({"Smoothing filter factor", CFilterIconDialog::IDC_VALUE,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CFilterIcon>(10, 10);
                           icon.SetMode(CFilterIcon::kLowPass);
                           // A starting value apart from both edges: finding 0 or 99 afterwards
                           // shows that OK stored it, and a refused 4294967296 cut to 0 would show
                           // as a change from 50.
                           icon.SetValue(50);
                           return Over<CFilterIconDialog>(icon, [&icon] { return icon.GetValue(); });
                       },
                       Range("Smoothing Filter Factor must be between 0 and 99", 0, 99, kConfiguration)});
        // The least here is 2, so the number tried below it is 1, refused in words of its own.
        all.push_back({"Transient duration", CSpikeBlockerIconDialog::IDC_DURATION,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CSpikeBlockerIcon>(10, 10);
                           return Over<CSpikeBlockerIconDialog>(icon, [&icon] { return icon.GetDuration(); });
                       },
                       Range("Duration Value must be between 2 and 65535", 2, 65535, "Error",
                             "Duration Value Must be greater than 1", "Error")});
        all.push_back({"Rate of change intervals", CRateOfChangeIconDialog::IDC_INTERVALS,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CRateOfChangeIcon>(10, 10);
                           return Over<CRateOfChangeIconDialog>(icon, [&icon] { return icon.GetIntervals(); });
                       },
                       Range("Number of Samples must be between 1 and 16", 1, 16, kConfiguration)});
        all.push_back({"Counter samples", CCountIconDialog::IDC_SAMPLE_COUNT,
                       [](nettest::IconNet& net) {
                           auto& icon = *Place<CCountIcon>(net, CCountIcon::kCounterPaletteTypeId);
                           return Over<CCountIconDialog>(icon, [&icon] { return icon.GetCount(); });
                       },
                       Range("Sample Count must be between 1 and 9999", 1, 9999, kConfiguration)});
        // Zero cycles is a valid entry, so Range adds no number below the least.
        all.push_back({"Periodic output cycles", CPeriodicOutputIconDialog::IDC_CYCLES,
                       [](nettest::IconNet& net) {
                           auto& icon = *Place<CPeriodicOutputIcon>(net, CPeriodicOutputIcon::kPaletteTypeId);
                           return Over<CPeriodicOutputIconDialog>(icon, [&icon] { return icon.GetTiming().cycles; });
                       },
                       Range("Number of Cycles to Repeat must be between 0 and 65535", 0, 65535, kConfiguration)});
        // Typed in days and kept in seconds. 49710 days are 4294944000 seconds, which fit in 32
        // bits; 49711 days are 4295030400, which do not. The LL keeps the product from overflowing
        // a 32-bit int.
        all.push_back({"Scheduler HIGH days", CSchedIconDialog::IDC_HIGH,
                       [](nettest::IconNet& net) {
                           auto& icon = *Place<CSchedIcon>(net, CSchedIcon::kPaletteTypeId);
                           Opened opened =
                               Over<CSchedIconDialog>(icon, [&icon] { return icon.GetSchedule().highSeconds; });
                           // Index 3 of the unit list is days, as the edges show: "1" is kept as
                           // 86400 seconds.
                           Unit(*opened.page, CSchedIconDialog::IDC_HIGH_UNIT, 3);
                           return opened;
                       },
                       {{"1", 86400},
                        {"49710", 49710LL * 86400},
                        {"49711", std::nullopt, "HIGH time must be between 1 and 49710", kConfiguration},
                        {kPast32Bits, std::nullopt, "HIGH time must be between 1 and 49710", kConfiguration},
                        {kPast64Bits, std::nullopt, "HIGH time must be between 1 and 49710", kConfiguration},
                        {"0", std::nullopt, "HIGH time must be greater than zero.", "Scheduler Icon"}}});
        // Shared by the five On delay entries below. It captures nothing and is copied into each
        // entry, so the table may outlive this local variable.
        const auto delay = [](nettest::IconNet& net) {
            auto& icon = *Place<CDelayIcon>(net, CDelayIcon::kPaletteTypeId);
            return Over<CDelayIconDialog>(icon, [&icon] { return icon.GetOnDelay(); });
        };
        // A day is 17280000 ticks: 248 days are 4285440000, below 4294967296, and 249 days are
        // 4302720000, above it.
        all.push_back(PeriodField("On delay in days", CDelayIconDialog::IDC_ON_DELAY, CDelayIconDialog::IDC_ON_UNIT,
                                  kTimeUnitDays, delay, "248", 248LL * 17280000, "249",
                                  "On Delay must be less than 249 days"));
        // An hour is 720000 ticks: 5965 hours make 4294800000 and fit, 5966 make 4295520000 and do
        // not.
        all.push_back(PeriodField("On delay in hours", CDelayIconDialog::IDC_ON_DELAY, CDelayIconDialog::IDC_ON_UNIT,
                                  kTimeUnitHours, delay, "5965", 5965LL * 720000, "5966",
                                  "On Delay must be less than 5966 hours"));
        // A minute is 12000 ticks: 357913 minutes make 4294956000, while 357914 make 4294968000,
        // just 704 past the last that fits 32 bits plus one.
        all.push_back(PeriodField("On delay in minutes", CDelayIconDialog::IDC_ON_DELAY, CDelayIconDialog::IDC_ON_UNIT,
                                  kTimeUnitMinutes, delay, "357913", 357913LL * 12000, "357914",
                                  "On Delay must be less than 357914 minutes"));
        // 21474836 seconds make 4294967200 ticks; one second more makes 4294967400, past 32 bits.
        all.push_back(PeriodField("On delay in seconds", CDelayIconDialog::IDC_ON_DELAY, CDelayIconDialog::IDC_ON_UNIT,
                                  kTimeUnitSeconds, delay, "21474836", 21474836LL * 200, "21474837",
                                  "On Delay must be less than 21474837 seconds"));
        // Here the typed number itself is what reaches the end of 32 bits: 4294967295 ms are
        // exactly 858993459 ticks of 5 ms. The first number past it is 4294967296, the same text
        // as kPast32Bits, so that text is tried twice.
        all.push_back(PeriodField("On delay in milliseconds", CDelayIconDialog::IDC_ON_DELAY,
                                  CDelayIconDialog::IDC_ON_UNIT, kTimeUnitMilliseconds, delay, "4294967295",
                                  858993459, kPast32Bits, "On Delay must be less than 4294967296 milliseconds"));
        const auto warmup = [](nettest::IconNet& net) {
            auto& icon = *Place<CWarmupIcon>(net, CWarmupIcon::kPaletteTypeId);
            return Over<CWarmupIconDialog>(icon, [&icon] { return icon.GetTime(); });
        };
        all.push_back(PeriodField("Warm-up in hours", CWarmupIconDialog::IDC_TIME, CWarmupIconDialog::IDC_UNIT,
                                  kTimeUnitHours, warmup, "5965", 5965LL * 720000, "5966",
                                  "Warmup Time must be less than 5966 hours"));
        // Zero is refused in its own words. This changes the entry added last, so it has to stay
        // directly after the warm-up in hours and before the next one is added.
        all.back().edges.push_back(
            {"0", std::nullopt, "Warmup Time must be greater than zero", kIconConfiguration});
        all.push_back(PeriodField("Warm-up in seconds", CWarmupIconDialog::IDC_TIME, CWarmupIconDialog::IDC_UNIT,
                                  kTimeUnitSeconds, warmup, "21474836", 21474836LL * 200, "21474837",
                                  "Warmup Time must be less than 21474837 seconds"));
        const auto clock = [](nettest::IconNet& net) {
            auto& icon = net.Add<CSampleRateClockIcon>(40, 40);
            return Over<CSampleRateClockIconDialog>(icon, [&icon] { return icon.GetSamplePeriod(); });
        };
        all.push_back(PeriodField("Sample rate in days", CSampleRateClockIconDialog::IDC_SAMPLE,
                                  CSampleRateClockIconDialog::IDC_SAMPLE_UNIT, kTimeUnitDays, clock, "248",
                                  248LL * 17280000, "249", "Sample Rate must be less than 249 days"));
        // The number taken is 9999, kept as 1999800 ticks. The refusal is tried at 21474837, the
        // first whole second whose ticks pass 32 bits.
        all.push_back(PeriodField("Sample rate in seconds", CSampleRateClockIconDialog::IDC_SAMPLE,
                                  CSampleRateClockIconDialog::IDC_SAMPLE_UNIT, kTimeUnitSeconds, clock, "9999",
                                  9999LL * 200, "21474837", "Sample Rate must be less than 21474837 seconds"));
        all.push_back({"Warning memory percentage", CWarningIconDialog::IDC_PERCENTAGE,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CWarningIcon>(10, 10);
                           Opened opened = Over<CWarningIconDialog>(icon, [&icon] { return icon.GetPercentage(); });
                           // The memory-full choice is clicked before the percentage is entered,
                           // so that OK reads the percentage for that choice.
                           Click(*opened.page, CWarningIconDialog::IDC_MEMORY_FULL);
                           return opened;
                       },
                       {}});
        // The edges of this entry are added through all.back(), so these lines must come before
        // the next entry is added.
        all.back().edges.push_back({"1", 1});
        all.back().edges.push_back({"100", 100});
        // Each of these refusals shows two boxes one after the other: first the range, then
        // "Memory Percentage not valid". Expect checks the number of boxes and the words of both.
        for (const char* text : {"0", "101", kPast32Bits, kPast64Bits})
            all.back().edges.push_back({text, std::nullopt, "Memory Percentage must be between 1 and 100",
                                        kConfiguration, "Memory Percentage not valid"});
        all.push_back({"Modbus register address", CModbusServerIconDialog::IDC_REGISTER_ADDRESS,
                       [](nettest::IconNet& net) {
                           auto& icon = net.Add<CModbusServerIcon>(10, 20);
                           return Over<CModbusServerIconDialog>(icon, [&icon] {
                               // The icon gives a register kind and an offset, not the address as
                               // typed, so the address is put together from the two again before
                               // it is compared.
                               return ModbusRegisterAddressOf(icon.GetKind(), icon.GetRegisterOffset());
                           });
                       },
                       {{"1", 1}, {"49999", 49999}}});
        // These refusals come with the error icon instead of the warning icon that Edge assumes;
        // the nullptr before it says that no second box follows.
        for (const char* text : {"0", "50000", kPast32Bits, kPast64Bits})
            all.back().edges.push_back(
                {text, std::nullopt, "Incorrect Register Setting", "Modbus Icon", nullptr, plat::ui::Icon::Error});
        return all;
    }();
    return fields;
}

class WholeFieldEdges : public IconDialogTest {
protected:
    // The manual clock is in place before any dialog of the test is opened and stays until the
    // fixture is destroyed.
    WholeFieldEdges() : scoped(manual) {}

    // The field given the text and OK pressed: the number stored, or the
    // box of its refusal with nothing stored.
    void Expect(Opened& opened, QWidget& dialog, int id, const Edge& edge)
    {
        // Read before anything is entered, since a refusal is judged by the number being the same
        // afterwards.
        const std::int64_t before = opened.stored();
        auto* field = Control<QLineEdit>(*opened.page, id);
        // An ASSERT leaves this function but not the test that called it, so the loops go on with
        // the next edge after a failure.
        ASSERT_NE(field, nullptr);
        // Drops any box shown while the dialog was being opened and set up, so the count below
        // covers the press of OK alone.
        boxes.clear();
        field->setText(QString::fromStdString(edge.text));
        Click(dialog, CIconDialog::IDC_OK);
        const auto shown = boxes.boxes();
        if (edge.stored) {
            EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
            // A taken number must also close the dialog; a dialog left open would mean that OK was
            // held back without a box.
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(opened.stored(), *edge.stored);
            return;
        }
        // Fatal on a wrong count, because shown[0] and, where a second box is expected, shown[1]
        // are read below.
        ASSERT_EQ(shown.size(), edge.then ? 2u : 1u);
        EXPECT_EQ(shown[0].text.toStdString(), edge.refusal);
        EXPECT_EQ(shown[0].title, edge.title ? QString::fromLatin1(edge.title)
                                             : QGuiApplication::applicationDisplayName());
        EXPECT_EQ(shown[0].icon, edge.icon);
        if (edge.then) {
            EXPECT_EQ(shown[1].text.toStdString(), edge.then);
        }
        // A refusal leaves the dialog open with the icon unchanged, so the user can correct the
        // entry.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(opened.stored(), before);
    }

    // Must be declared before scoped, which is constructed from it: members are built in this
    // order and destroyed in reverse, so the clock outlasts its scope.
    plat::ManualClock manual;
    plat::ScopedClock scoped;
};

TEST_F(WholeFieldEdges, EachFieldStoresItsEdgeAndRefusesPastItInItsOwnWords)
{
    for (const Field& field : WholeFields()) {
        for (const Edge& edge : field.edges) {
            SCOPED_TRACE(testing::Message() << field.name << ": " << edge.text);
            // Declared inside the loop, so each dialog is destroyed before the next one opens.
            // Each opener also places a new icon, so a refused number is compared with that icon's
            // starting value.
            Opened opened = field.open(net);
            Expect(opened, *opened.dialog, field.id, edge);
        }
    }
}

// The sheets' fields: the FTP port and the time ago of the data sent, and
// the global settings' rotary percentage and dwell times.
TEST_F(WholeFieldEdges, TheSheetsFieldsStoreTheirEdgeAndRefusePastIt)
{
    // One FTP icon serves all the edges of this part, so numbers carry over: after "65535" is
    // stored, each refused port must leave 65535 behind.
    auto& ftp = *Place<CFTPIcon>(net, CFTPIcon::kPaletteTypeId);
    ftp.SetDestination({"ftp.example.com"_lt, ""_lt, ""_lt, "in"_lt});
    const auto openFtp = [&](int page) {
        auto dialog = std::make_unique<CFTPIconDialog>(ftp);
        dialog->show();
        CFTPSheet& sheet = dialog->GetSheet();
        // Expect allows no box but the field's own, so the destination, a file name and the erase
        // choice are set to values that OK accepts on either page.
        SetText(sheet.GetDataFilesPage(), CDataFilesPage::IDC_FILE_NAME, QStringLiteral("run"));
        SetChecked(&sheet.GetDataFilesPage(), CDataFilesPage::IDC_ERASE, false);
        QWidget* shown = page == 0 ? static_cast<QWidget*>(&sheet.GetDestinationPage())
                                   : static_cast<QWidget*>(&sheet.GetDataFilesPage());
        // The stored reader is left empty because the port and the time ago are read from
        // different settings. Calling an empty std::function throws, so each loop assigns it
        // before Expect.
        return Opened{std::move(dialog), shown, {}};
    };
    const char* const kPort = "Port Number must be between 2 and 65535";
    // The ports start at 2, so 1 is already refused, and an empty field gets the same box as a
    // number out of range.
    const Edge ports[] = {{"2", 2},
                          {"65535", 65535},
                          {"1", std::nullopt, kPort, kConfiguration},
                          {"65536", std::nullopt, kPort, kConfiguration},
                          {kPast32Bits, std::nullopt, kPort, kConfiguration},
                          {kPast64Bits, std::nullopt, kPort, kConfiguration},
                          {"", std::nullopt, kPort, kConfiguration}};
    for (const Edge& edge : ports) {
        SCOPED_TRACE(testing::Message() << "FTP port: " << edge.text);
        Opened opened = openFtp(0);
        opened.stored = [&ftp] { return ftp.GetTransferSettings().port; };
        Expect(opened, *opened.dialog, CFtpDestinationPage::IDC_PORT, edge);
    }
    const char* const kTimeAgo = "Since Time Ago has a 248 day maximum";
    // Kept in seconds whatever the unit: 248 days are 21427200. Entered in seconds, the greatest
    // is 21474836, about 248.5 days, so the limit lies a little above the 248 days its words give;
    // 249 days are 21513600 and past it.
    const struct {
        int unit;  // of the list, which starts at seconds
        Edge edge;
    } timesAgo[] = {{3, {"248", 248LL * 86400}},
                    {3, {"249", std::nullopt, kTimeAgo, "Data Files"}},
                    {0, {"21474836", 21474836}},
                    {0, {"21474837", std::nullopt, kTimeAgo, "Data Files"}},
                    {0, {kPast32Bits, std::nullopt, kTimeAgo, "Data Files"}},
                    {0, {kPast64Bits, std::nullopt, kTimeAgo, "Data Files"}}};
    for (const auto& row : timesAgo) {
        SCOPED_TRACE(testing::Message() << "FTP time ago: " << row.edge.text << " in unit " << row.unit);
        Opened opened = openFtp(1);
        // The time-ago choice is clicked first, then the unit is set, and Expect enters the number
        // last.
        Click(*opened.page, CDataFilesPage::IDC_SINCE_TIME_AGO);
        Unit(*opened.page, CDataFilesPage::IDC_TIME_UNITS, row.unit);
        opened.stored = [&ftp] { return ftp.GetTransferSettings().timeAgo; };
        Expect(opened, *opened.dialog, CDataFilesPage::IDC_TIME_AGO, row.edge);
    }

    // Shared by the edges of both global fields, so a refusal is compared with the last number
    // taken: 100 for the percentage, 255 for the dwell time.
    auto& global = net.Add<CGlobalIcon>(16, 16);
    const auto openGlobal = [&](bool frontPanel) {
        auto dialog = std::make_unique<CGlobalIconDialog>(global);
        dialog->SetPowerManagementHandler([](int) {});
        dialog->show();
        CGlobalSheet& sheet = dialog->GetSheet();
        QWidget* page = frontPanel ? static_cast<QWidget*>(&sheet.GetFrontPanelPage())
                                   : static_cast<QWidget*>(&sheet.GetSystemPage());
        // The page is brought to the front before its controls are used, since the sheet shows one
        // page at a time.
        sheet.setCurrentWidget(page);
        // The percentage is rotary memory's.
        if (!frontPanel)
            Click(*page, CSystemPage::IDC_ROTARY);
        return Opened{std::move(dialog), page, {}};
    };
    const char* const kDwell = "Dwell Time Selection 1 must be between 1 and 255";
    const struct {
        const char* name;
        bool frontPanel;
        int id;
        // Reads from the icon, not from the dialog, so one reader serves every dialog opened for
        // its row.
        std::function<std::int64_t()> stored;
        std::vector<Edge> edges;
    } globals[] = {
        {"rotary percentage", false, CSystemPage::IDC_ROTARY_PERCENT, [&global] { return global.GetRotaryPercent(); },
         Range("Rotary Memory Percentage must be between 1 and 100", 1, 100, kIconConfiguration)},
        // A byte of seconds; typed, its two digits hold no dwell time past 99.
        {"first dwell time", true, CFrontPanelPage::IDC_DWELL_1, [&global] { return global.GetDisplayDwells()[0]; },
         {{"1", 1},
          {"99", 99},
          {"255", 255},
          {"0", std::nullopt, kDwell, kConfiguration},
          {"256", std::nullopt, kDwell, kConfiguration},
          {kPast32Bits, std::nullopt, kDwell, kConfiguration},
          {kPast64Bits, std::nullopt, kDwell, kConfiguration}}},
    };
    for (const auto& row : globals) {
        for (const Edge& edge : row.edges) {
            SCOPED_TRACE(testing::Message() << row.name << ": " << edge.text);
            // A new dialog for every edge, as a taken number closes the one it was entered in.
            Opened opened = openGlobal(row.frontPanel);
            opened.stored = row.stored;
            Expect(opened, *opened.dialog, row.id, edge);
        }
    }
}

}  // namespace
