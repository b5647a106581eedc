// "Plotter Properties" and "Set Plotter X Span" by control id over a hosted
// plotter, in and outside edit mode: channels added, edited and deleted, the
// switches, the X span and the Y range, and what Close and Esc apply.

#include "AxisProperties.h"
#include "ChannelProperties.h"
#include "HostedControlsTest.h"
#include "InstrumentIds.h"
#include "InstrumentObject.h"
#include "LoggerString.h"
#include "PlotModel.h"
#include "Plotter.h"
#include "PlotterProperties.h"
#include "RecordingInstrument.h"
#include "Screenshot.h"
#include "UserLocale.h"
#include "XSpanProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;
namespace plot = dispid::plot;
using Answer = plat::ui::Answer;

// Drives the plotter's modal dialogs from inside a single test thread. A test makes a plotter,
// binds channels to it and hands Run an action. Run queues the action before it opens the dialog,
// because the opening call returns only once the dialog is closed. The same holds one level down:
// an action that opens a channel, span or axis dialog registers its WhenShown handler before the
// click. Checks inside an action see the state while the dialog is open, and checks after Run see
// what Close or Esc left on the plot.
class PlotterPropertiesTest : public dialogtest::HostedControlsTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the resize below needs the host it provides.
        HostedControlsTest::SetUp();
        m_host->resize(500, 400);
    }
    CPlotter& NewPlotter() { return Add<CPlotter>(7); }
    // The index counts objects of the same id, as channels do from 0. The legend and the axes are
    // asked for with the default index.
    static CInstrumentObject& Object(CPlotter& p, int id, int index = 0)
    {
        CInstrumentObject* o = p.Plot()->GetObject(id, index);
        EXPECT_NE(o, nullptr) << id << " " << index;
        return *o;
    }
    // Channels bound to the probe points as the dialog binds them.
    static void Bind(CPlotter& p, std::initializer_list<int> probes)
    {
        // The plot's channel is made before its entry, so both get the same index: {3, 9, 12}
        // gives channels 1 to 3 with the probe points 3, 9 and 12 at entries 0 to 2. A failed
        // ASSERT here leaves Bind alone, and the calling test goes on.
        for (int probe : probes) {
            ASSERT_GE(p.AddPlotChannel(), 0);
            p.AppendChannelEntry(probe);
        }
    }
    // Runs the dialog; action acts on it; it ends with Close unless the
    // action ends it.
    void Run(CPlotter& p, std::function<void(CPlotterProperties&)> action)
    {
        // Guards against a dialog that never opens: the expectations inside the action would then
        // never run, and the test would pass without having checked anything.
        bool shown = false;
        WhenShown<CPlotterProperties>([&, action](CPlotterProperties& d) {
            shown = true;
            action(d);
            // An action that called reject() has already hidden the dialog, so there is no second
            // end. The button with the id IDOK is the one labelled "Close".
            if (d.isVisible())
                Find<QPushButton>(&d, IDOK)->click();
        });
        // The result is 0 however the dialog ended, as tests that leave by Esc come through here
        // too.
        EXPECT_EQ(p.DisplayProperties(Key()), 0);
        EXPECT_TRUE(shown);
    }
    static std::vector<std::string> Rows(CPlotterProperties& d)
    {
        // Each row becomes "number|name|probe point". A channel without an entry has an empty last
        // part, as in "2|From file|".
        auto* list = Find<QTreeWidget>(&d, CPlotterProperties::IDC_CHANNELS);
        std::vector<std::string> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        return rows;
    }
    static void Select(CPlotterProperties& d, int row)
    {
        auto* list = Find<QTreeWidget>(&d, CPlotterProperties::IDC_CHANNELS);
        // Clearing first leaves the given row as the sole selection, whatever an earlier step had
        // selected. The row has to exist.
        list->clearSelection();
        list->topLevelItem(row)->setSelected(true);
    }
    static void Click(CPlotterProperties& d, int id) { Find<QPushButton>(&d, id)->click(); }
    static QString Text(CPlotterProperties& d, int id) { return Find<QLabel>(&d, id)->text(); }
};

TEST_F(PlotterPropertiesTest, ANewPlotterOpensWithItsCreationValues)
{
    CPlotter& p = NewPlotter();
    Run(p, [&](CPlotterProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Plotter Properties");
        EXPECT_EQ(Find<QPushButton>(&d, IDOK)->text(), "Close");
        EXPECT_FALSE(Find<QPushButton>(&d, IDCANCEL)->isVisible());
        EXPECT_TRUE(Find<QCheckBox>(&d, CPlotterProperties::IDC_DISPLAY_TITLE)->isChecked());
        EXPECT_EQ(Find<QLineEdit>(&d, CPlotterProperties::IDC_TITLE)->text(), "Untitled Plotter");
        EXPECT_TRUE(Find<QLineEdit>(&d, CPlotterProperties::IDC_TITLE)->isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_LEGEND)->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_SYMBOLS)->isChecked());
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_X_SPAN), "X Axis Span: 1 Minutes");
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_Y_RANGE), "Y Axis Range: from 0.000000 to 100.000000");
        EXPECT_TRUE(Rows(d).empty());
        auto* list = Find<QTreeWidget>(&d, CPlotterProperties::IDC_CHANNELS);
        EXPECT_EQ(list->headerItem()->text(0), "Channel");
        EXPECT_EQ(list->headerItem()->text(1), "Name");
        EXPECT_EQ(list->headerItem()->text(2), "Probe Point");
        // The widths are compared as one vector, so a failure prints all three together.
        EXPECT_EQ(std::vector<int>({list->columnWidth(0), list->columnWidth(1), list->columnWidth(2)}),
                  (std::vector<int>{57, 205, 70}));
        // Help leaves the dialog open, and Run then closes it as usual. The context is checked
        // after that, and a single one is expected.
        Click(d, ID_HELP);
    });
    EXPECT_EQ(m_help.Contexts(), (std::vector<int>{133104}));
}

TEST_F(PlotterPropertiesTest, AddKeepsTheNewChannelOnlyWithAProbePoint)
{
    // The channel gets a probe point from the dialog's list. The edit test further down shows that
    // a choice made there outside edit mode does not change an existing channel's probe point.
    EditMode(true);
    CPlotter& p = NewPlotter();
    Run(p, [&](CPlotterProperties& d) {
        // Cancelled: the channel the plot made for the dialog goes again.
        WhenShown<CChannelProperties>([](CChannelProperties& c) { c.reject(); });
        Click(d, CPlotterProperties::IDC_ADD);
        EXPECT_EQ(p.PlotChannelCount(), 0);
        // OK with probe 9, symbols on.
        Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_SYMBOLS)->setChecked(true);
        // Registered before the click on Add, which does not return until the channel dialog has
        // closed.
        WhenShown<CChannelProperties>([&](CChannelProperties& c) {
            EXPECT_EQ(Find<QLabel>(&c, CChannelProperties::IDC_HEADING)->text(), "Channel 1 Settings...");
            EXPECT_EQ(Find<QLineEdit>(&c, CChannelProperties::IDC_NAME)->text(), "Channel 1");
            EXPECT_EQ(p.PlotChannelCount(), 1);
            EXPECT_EQ(p.GetChannelCount(), 0);  // no entry while the dialog is open
            auto* list = Find<QComboBox>(&c, IDC_PROBE_LIST);
            // The list is searched by the probe number kept as item data, so the test does not
            // depend on the order or wording of the entries.
            list->setCurrentIndex(list->findData(9));
            Find<QLineEdit>(&c, CChannelProperties::IDC_NAME)->setText(QStringLiteral("Tank level"));
            Find<CColorButton>(&c, CChannelProperties::IDC_COLOR)->SetColor(0x00FF8000);
            Find<QPushButton>(&c, IDOK)->click();
        });
        Click(d, CPlotterProperties::IDC_ADD);
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"1|Tank level|9"}));
        // With an empty list of probe points there is none to take.
        m_lib.RemoveAllProbePoints();
        // OK alone is not enough to keep a channel: without a probe point it is dropped just as on
        // Cancel, and the list still has the one row.
        WhenShown<CChannelProperties>([](CChannelProperties& c) { Find<QPushButton>(&c, IDOK)->click(); });
        Click(d, CPlotterProperties::IDC_ADD);
        EXPECT_EQ(Rows(d).size(), 1u);
        // The box now says the opposite of what Add put on the channel. If Esc applied it, the
        // channel's symbols would be off after Run.
        Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_SYMBOLS)->setChecked(false);
        d.reject();
    });
    // The plot's channels and the plotter's entries are counted apart. Three clicks on Add leave
    // one of each, so neither the cancelled channel nor the one without a probe point stays behind
    // in the plot.
    EXPECT_EQ(p.PlotChannelCount(), 1);
    EXPECT_EQ(p.GetChannelCount(), 1);
    EXPECT_EQ(p.GetChannelProbePoint(0), 9);
    CInstrumentObject& c = Object(p, plot::Channel, 0);
    EXPECT_EQ(c.GetText(plot::channel::Title), "Tank level");
    EXPECT_EQ(c.GetInt(plot::channel::Color), 0x00FF8000);
    // Esc skipped Close's symbols: Add's stay.
    EXPECT_TRUE(c.GetBool(plot::channel::SymbolsShown));
    EXPECT_EQ(c.GetInt(plot::channel::SymbolSize), 0);
    EXPECT_EQ(c.GetInt(plot::channel::SymbolStyle), 2);
}

TEST_F(PlotterPropertiesTest, SymbolsArePutInTheirOrderByAddAndOnEveryChannelByClose)
{
    EditMode(true);
    // Has to stand before NewPlotter, so that the plot is created as a recording instrument.
    tsctest::ScopedRecordingInstruments recording;
    CPlotter& p = NewPlotter();
    Bind(p, {3});
    // A cast to a reference throws if the plot is of another type, which ends the test here
    // instead of letting it go on with an empty record.
    auto& recorder = dynamic_cast<tsctest::CRecordingInstrument&>(*p.Plot());
    Run(p, [&](CPlotterProperties& d) {
        Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_SYMBOLS)->setChecked(true);
        // Drops the calls made by Bind and by opening the dialog, so what is recorded from here on
        // comes from Add.
        recorder.Clear();
        WhenShown<CChannelProperties>([](CChannelProperties& c) {
            auto* list = Find<QComboBox>(&c, IDC_PROBE_LIST);
            list->setCurrentIndex(list->findData(12));
            Find<QPushButton>(&c, IDOK)->click();
        });
        Click(d, CPlotterProperties::IDC_ADD);
        std::vector<std::tuple<int, int, tsc::InstrumentValue>> symbolPuts;
        // The puts are kept in call order, because the order is part of what is tested. The
        // channel index is kept as well, to show which channel each put went to.
        for (const auto& call : recorder.Calls())
            if (call.op == tsctest::CRecordingInstrument::Op::ObjectPut && call.id >= 10 && call.id <= 12)
                symbolPuts.emplace_back(call.index, call.id, call.value);
        // All three puts go to index 1, the channel just added. None goes to index 0, so Add
        // leaves the older channel alone although the box is checked.
        EXPECT_EQ(symbolPuts, (std::vector<std::tuple<int, int, tsc::InstrumentValue>>{
                                  {1, 10, true}, {1, 12, 0}, {1, 11, 2}}));
        EXPECT_FALSE(Object(p, plot::Channel, 0).GetBool(plot::channel::SymbolsShown));
    });
    // Close has now put the box's state on both channels, including channel 0, which was still
    // without symbols while the dialog was open.
    EXPECT_TRUE(Object(p, plot::Channel, 0).GetBool(plot::channel::SymbolsShown));
    EXPECT_TRUE(Object(p, plot::Channel, 1).GetBool(plot::channel::SymbolsShown));
    // Unchecked, Close turns them off everywhere.
    Run(p, [&](CPlotterProperties& d) {
        // The box opens checked this time, since the channels show their symbols; on a new plotter
        // it opens unchecked.
        EXPECT_TRUE(Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_SYMBOLS)->isChecked());
        Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_SYMBOLS)->setChecked(false);
    });
    EXPECT_FALSE(Object(p, plot::Channel, 0).GetBool(plot::channel::SymbolsShown));
    EXPECT_FALSE(Object(p, plot::Channel, 1).GetBool(plot::channel::SymbolsShown));
}

TEST_F(PlotterPropertiesTest, DeletingRowTwoOfThreeRenumbersTheRest)
{
    CPlotter& p = NewPlotter();
    Bind(p, {3, 9, 12});
    // The answers are used up in this order, one per question. No and Cancel must both keep the
    // channel, and only Yes deletes it.
    m_boxes.scriptAnswer(Answer::No);
    m_boxes.scriptAnswer(Answer::Cancel);
    m_boxes.scriptAnswer(Answer::Yes);
    Run(p, [&](CPlotterProperties& d) {
        // With no row selected there is no question, so this click takes none of the scripted
        // answers. Otherwise the three clicks below would be one answer short.
        Click(d, CPlotterProperties::IDC_DELETE);  // nothing selected
        EXPECT_TRUE(m_boxes.boxes().empty());
        Select(d, 1);
        // The row is selected once for all three clicks, so the selection has to survive the
        // answers No and Cancel.
        for (int i = 0; i < 3; ++i)
            Click(d, CPlotterProperties::IDC_DELETE);
        // Only the number moves up. The third channel becomes number 2 but keeps its name "Channel
        // 3" and its probe point 12.
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"1|Channel 1|3", "2|Channel 3|12"}));
    });
    ASSERT_EQ(m_boxes.boxes().size(), 3u);
    const auto box = m_boxes.boxes()[0];
    EXPECT_EQ(box.text, "Are you sure you want to delete\nchannel number 2 ?");
    EXPECT_EQ(box.title, "Confirm channel deletion");
    EXPECT_EQ(box.buttons, plat::ui::Buttons::YesNoCancel);
    EXPECT_EQ(box.icon, plat::ui::Icon::Question);
    // The channel and its entry go together. Entry 1 held probe 9 and now holds 12, which was at
    // entry 2, so channels and entries still match by index.
    EXPECT_EQ(p.PlotChannelCount(), 2);
    EXPECT_EQ(p.GetChannelCount(), 2);
    EXPECT_EQ(p.GetChannelProbePoint(1), 12);
}

TEST_F(PlotterPropertiesTest, EditChangesChannelsWithEntriesAndIgnoresTheHostsOwn)
{
    // Each pass makes its own plotter, so the name and probe point changed in edit mode do not
    // carry over into the pass outside it.
    for (const bool edit : {true, false}) {
        EditMode(edit);
        CPlotter& p = NewPlotter();
        Bind(p, {3});
        int host = -1;
        // This way of adding makes a plot channel without an entry: the list shows it with an
        // empty probe point, and the entry count stays at 1 to the end.
        ASSERT_EQ(p.AddPlotterChannel(&host, "From file"), 0);
        Run(p, [&](CPlotterProperties& d) {
            EXPECT_EQ(Rows(d), (std::vector<std::string>{"1|Channel 1|3", "2|From file|"}));
            Select(d, 1);
            Click(d, CPlotterProperties::IDC_EDIT);  // no dialog for the host's channel
            // The plotter dialog is still the active modal window, which shows that no channel
            // dialog was opened on top of it.
            EXPECT_EQ(QApplication::activeModalWidget(), &d);
            Select(d, 0);
            WhenShown<CChannelProperties>([](CChannelProperties& c) {
                EXPECT_EQ(Find<QLabel>(&c, CChannelProperties::IDC_HEADING)->text(), "Channel 1 Settings...");
                EXPECT_EQ(c.m_nProbe, 3);
                Find<QLineEdit>(&c, CChannelProperties::IDC_NAME)->setText(QStringLiteral("Flow in"));
                auto* list = Find<QComboBox>(&c, IDC_PROBE_LIST);
                list->setCurrentIndex(list->findData(12));
                Find<QPushButton>(&c, IDOK)->click();
            });
            auto* list = Find<QTreeWidget>(&d, CPlotterProperties::IDC_CHANNELS);
            // The signal is emitted directly in place of a mouse double click. It opens the same
            // channel dialog that Edit is for, and returns after the handler above has closed it.
            emit list->itemDoubleClicked(list->topLevelItem(0), 0);
            // The name is taken in both modes, the probe point only in edit mode: 12 was chosen
            // each time, but outside edit mode the row keeps 3.
            EXPECT_EQ(Rows(d)[0], edit ? "1|Flow in|12" : "1|Flow in|3");
        });
        EXPECT_EQ(Object(p, plot::Channel, 0).GetText(plot::channel::Title), "Flow in");
        EXPECT_EQ(p.GetChannelProbePoint(0), edit ? 12 : 3) << edit;
        EXPECT_EQ(p.GetChannelCount(), 1);
    }
}

TEST_F(PlotterPropertiesTest, TheSwitchesActAtOnceAndCloseOrEscDecideTheTitle)
{
    CPlotter& p = NewPlotter();
    Run(p, [&](CPlotterProperties& d) {
        auto* title = Find<QLineEdit>(&d, CPlotterProperties::IDC_TITLE);
        Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_LEGEND)->click();
        // Read while the dialog is still open, so this is the work of the click and not of Close.
        EXPECT_TRUE(Object(p, plot::Legend).GetBool(plot::legend::Shown));
        EXPECT_TRUE(Find<QCheckBox>(&d, CPlotterProperties::IDC_SHOW_LEGEND)->isChecked());
        // A new plotter opens with this box checked, so the first click turns the title off and
        // the second turns it on again.
        Find<QCheckBox>(&d, CPlotterProperties::IDC_DISPLAY_TITLE)->click();
        EXPECT_FALSE(p.Plot()->GetBool(plot::TitleShown));
        EXPECT_FALSE(title->isEnabled());
        Find<QCheckBox>(&d, CPlotterProperties::IDC_DISPLAY_TITLE)->click();
        EXPECT_TRUE(title->isEnabled());
        title->setText(QStringLiteral("Boiler room"));
        // Typing alone does not reach the plot; the text waits for Close.
        EXPECT_EQ(p.Plot()->GetText(plot::TitleText), "Untitled Plotter");
        d.reject();
    });
    // After Esc the typed title is lost, but the legend stays shown, because its switch had
    // already acted on the plot.
    EXPECT_EQ(p.Plot()->GetText(plot::TitleText), "Untitled Plotter");
    EXPECT_TRUE(Object(p, plot::Legend).GetBool(plot::legend::Shown));
    Run(p, [&](CPlotterProperties& d) {
        Find<QLineEdit>(&d, CPlotterProperties::IDC_TITLE)->setText(QStringLiteral("Boiler room"));
    });
    EXPECT_EQ(p.Plot()->GetText(plot::TitleText), "Boiler room");
}

TEST_F(PlotterPropertiesTest, TheXSpanDialogSetsTheSpanInDays)
{
    CPlotter& p = NewPlotter();
    // No unit has this number. The label then ends after the value and a space, while the span
    // dialog falls back to Minutes.
    p.m_XAxisUnits = 7;
    Run(p, [&](CPlotterProperties& d) {
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_X_SPAN), "X Axis Span: 1 ");
        WhenShown<CXSpanProperties>([](CXSpanProperties& x) {
            EXPECT_EQ(x.windowTitle(), "Set Plotter X Span");
            auto* units = Find<QComboBox>(&x, CXSpanProperties::IDC_UNIT);
            EXPECT_EQ(units->currentText(), "Minutes");
            EXPECT_EQ(Find<QLineEdit>(&x, CXSpanProperties::IDC_VALUE)->text(), "1");
            // The value 2 with the unit at index 2, Hours, is what the label and the plotter's
            // members are checked against.
            Find<QLineEdit>(&x, CXSpanProperties::IDC_VALUE)->setText(QStringLiteral("2"));
            units->setCurrentIndex(2);
            Find<QPushButton>(&x, IDOK)->click();
        });
        Click(d, CPlotterProperties::IDC_CHANGE_X);
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_X_SPAN), "X Axis Span: 2 Hours");
        // Cancelled: nothing changes.
        WhenShown<CXSpanProperties>([](CXSpanProperties& x) {
            Find<QLineEdit>(&x, CXSpanProperties::IDC_VALUE)->setText(QStringLiteral("5"));
            Find<QPushButton>(&x, IDCANCEL)->click();
        });
        Click(d, CPlotterProperties::IDC_CHANGE_X);
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_X_SPAN), "X Axis Span: 2 Hours");
    });
    EXPECT_EQ(p.m_XAxisValue, 2);
    EXPECT_EQ(p.m_XAxisUnits, 2);
    // The axis holds its span in days: 2 hours are 7200 seconds, and 7200 / 86400 is about 0.0833.
    EXPECT_DOUBLE_EQ(Object(p, plot::XAxis).GetDouble(plot::axis::Span), 7200.0 / 86400.0);
}

TEST_F(PlotterPropertiesTest, TheYRangeGoesThroughTheAxisDialogAsEntered)
{
    // The numbers shown as a locale with a decimal point writes them.
    const ScopedUserLocale point("en_US");
    CPlotter& p = NewPlotter();
    Run(p, [&](CPlotterProperties& d) {
        WhenShown<CAxisProperties>([](CAxisProperties& a) {
            EXPECT_EQ(a.windowTitle(), "Y Axis Properties");
            EXPECT_EQ(Find<QLineEdit>(&a, CAxisProperties::IDC_MINIMUM)->text(), "0");
            EXPECT_EQ(Find<QLineEdit>(&a, CAxisProperties::IDC_MAXIMUM)->text(), "100");
            // OK with both numbers untouched must leave the range as it was, which the label
            // confirms.
            Find<QPushButton>(&a, IDOK)->click();
        });
        Click(d, CPlotterProperties::IDC_CHANGE_Y);
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_Y_RANGE), "Y Axis Range: from 0.000000 to 100.000000");
        // A maximum below the minimum: a negative span, a reversed axis.
        WhenShown<CAxisProperties>([](CAxisProperties& a) {
            Find<QLineEdit>(&a, CAxisProperties::IDC_MINIMUM)->setText(QStringLiteral("10"));
            // The axis stores a minimum and a span, not a maximum. The span is the maximum less
            // the minimum: -10.5 - 10 = -20.5. The two numbers are neither swapped nor refused.
            Find<QLineEdit>(&a, CAxisProperties::IDC_MAXIMUM)->setText(QStringLiteral("-10.5"));
            Find<QPushButton>(&a, IDOK)->click();
        });
        Click(d, CPlotterProperties::IDC_CHANGE_Y);
        EXPECT_EQ(Text(d, CPlotterProperties::IDC_Y_RANGE), "Y Axis Range: from 10.000000 to -10.500000");
    });
    EXPECT_EQ(Object(p, plot::YAxis).GetDouble(plot::axis::Min), 10.0);
    EXPECT_EQ(Object(p, plot::YAxis).GetDouble(plot::axis::Span), -20.5);
}

TEST_F(PlotterPropertiesTest, RowsWithAnEntryShowTheirChannelsColourOverTheIcon)
{
    CPlotter& p = NewPlotter();
    Bind(p, {3});
    // Both channels get the same red, so having an entry or not is what can make their rows look
    // different.
    Object(p, plot::Channel, 0).PutProperty(plot::channel::Color, 0x000000FF);
    int host = -1;
    p.AddPlotterChannel(&host, "Host");
    Object(p, plot::Channel, 1).PutProperty(plot::channel::Color, 0x000000FF);
    Run(p, [&](CPlotterProperties& d) {
        auto* list = Find<QTreeWidget>(&d, CPlotterProperties::IDC_CHANNELS);
        // The viewport is grabbed, not the whole list, because visualItemRect gives its rectangles
        // in viewport coordinates.
        const QImage shot = list->viewport()->grab().toImage();
        auto redAt = [&](int row) {
            const QRect r = list->visualItemRect(list->topLevelItem(row));
            int red = 0;
            // Only the first 24 pixels of the row are searched, the part at its left edge where
            // the icon is.
            for (int x = r.left(); x < r.left() + 24; ++x)
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    // Near red counts too, so blended edge pixels do not need to match the exact
                    // colour.
                    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                        ++red;
                }
            return red;
        };
        EXPECT_GT(redAt(0), 40);
        EXPECT_EQ(redAt(1), 0);
        // The host's channel still carries its colour in the item's data; it is just not drawn
        // over the icon.
        EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0x000000FF);
    });
}

// Tests the span dialog by itself, without a plotter. It is opened with show(), which returns at
// once, so the steps and checks simply follow each other and no WhenShown handler is needed.
class XSpanTest : public dialogtest::DialogTest {};

TEST_F(XSpanTest, ValuesOutsideOneToThe32BitLimitOfTheUnitKeepTheDialogOpen)
{
    struct Case {
        const char* value;
        int unit;
        const char* message;  // none: accepted
    };
    // From minutes up, the limit is the largest count whose seconds fit in 32 unsigned bits, up to
    // 4294967295. For minutes, 71582788 * 60 = 4294967280 fits and 71582789 * 60 = 4294967340 does
    // not. Hours end at 1193046 and days at 49710 by the same rule. The unit at index 0 ends at
    // 2147483647, the largest signed 32-bit number. 4294967296 is 2 to the power of 32, which
    // would become 0 if cut to 32 bits, and "12abc" and "1.5" begin with a number but are not one
    // as a whole.
    const Case cases[] = {
        {"-5", 1, "Please enter an integer between 1 and 71582788."},
        {"0", 0, "Please enter an integer between 1 and 2147483647."},
        {"abc", 3, "Please enter an integer between 1 and 49710."},
        {"", 3, "Please enter an integer between 1 and 49710."},
        {"12abc", 0, "Please enter an integer between 1 and 2147483647."},
        {"1.5", 0, "Please enter an integer between 1 and 2147483647."},
        {"71582789", 1, "Please enter an integer between 1 and 71582788."},
        {"1193047", 2, "Please enter an integer between 1 and 1193046."},
        {"99999999999", 0, "Please enter an integer between 1 and 2147483647."},
        {"4294967296", 0, "Please enter an integer between 1 and 2147483647."},
        {"71582788", 1, nullptr},
        {"49710", 3, nullptr},
        {"90", 0, nullptr},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        CXSpanProperties dialog(nullptr, m_lib);
        dialog.show();
        // setText puts in letters and signs as well, so it is the check at OK that is tested here,
        // not the refusal of single characters at the field.
        Find<QLineEdit>(&dialog, CXSpanProperties::IDC_VALUE)->setText(QString::fromLatin1(c.value));
        Find<QComboBox>(&dialog, CXSpanProperties::IDC_UNIT)->setCurrentIndex(c.unit);
        Find<QPushButton>(&dialog, IDOK)->click();
        if (!c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.value;
            // atoi is enough here, since the accepted rows hold nothing but digits and fit an int.
            EXPECT_EQ(dialog.m_nValue, std::atoi(c.value));
            EXPECT_EQ(dialog.m_nUnit, c.unit);
            EXPECT_TRUE(m_boxes.boxes().empty());
            continue;
        }
        EXPECT_TRUE(dialog.isVisible()) << c.value;
        ASSERT_EQ(m_boxes.boxes().size(), 1u) << c.value;
        EXPECT_EQ(m_boxes.boxes()[0].text, c.message);
        EXPECT_EQ(m_boxes.boxes()[0].title, "X Span");
        // What was typed stays for the user to mend.
        EXPECT_EQ(Find<QLineEdit>(&dialog, CXSpanProperties::IDC_VALUE)->text(), c.value);
        // A refused OK writes neither member: both keep their starting 1, even in the rows that
        // chose another unit along with the bad value.
        EXPECT_EQ(dialog.m_nValue, 1);
        EXPECT_EQ(dialog.m_nUnit, 1);
    }
}

// The span takes a whole number, typed or pasted, under a locale with a
// decimal comma and one without: any other character is refused at the
// field by name, never dropped nor read as a separator.
TEST_F(XSpanTest, TheSpanRefusesWhatIsNoWholeNumberByName)
{
    struct Row {
        const char* locale;
        bool paste;
        const char* text;
        const char* left;
        char32_t refused;  // 0: taken
    };
    // Typed text stays up to the refused character, so "2e3" leaves "2". A paste with a refused
    // character is turned down as a whole and leaves the 60 that was there: "1.000" becomes
    // neither 1 nor 1000.
    const Row rows[] = {{"de_DE", false, "90", "90", 0},       {"de_DE", false, "1,5", "1", U','},
                        {"de_DE", true, "1.000", "60", U'.'},  {"en_US", true, "1,000", "60", U','},
                        {"en_US", false, "3 0", "3", U' '},    {"en_US", false, "2e3", "2", U'e'}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.locale << (row.paste ? " pasted " : " typed ") << row.text);
        const ScopedUserLocale locale(row.locale);
        m_boxes.clear();
        CXSpanProperties dialog(nullptr, m_lib);
        // Set before show(), so that the field opens with 60. Typed text replaces it, as "90"
        // does, and a refused paste must leave it.
        dialog.m_nValue = 60;
        dialog.show();
        auto* value = Find<QLineEdit>(&dialog, CXSpanProperties::IDC_VALUE);
        dialogtest::PutText(value, QString::fromLatin1(row.text), row.paste);
        EXPECT_EQ(value->text(), QString::fromLatin1(row.left));
        dialogtest::ExpectRefused(m_boxes, row.refused);
    }
}

TEST_F(XSpanTest, HelpAndF1OpenItsContext)
{
    CXSpanProperties dialog(nullptr, m_lib);
    dialog.show();
    Find<QPushButton>(&dialog, ID_HELP)->click();
    // F1 is sent to the value field, not to the dialog, so it must work while the user is typing.
    // It opens the same context as the Help button, hence the number twice.
    dialogtest::SendKey(Find<QLineEdit>(&dialog, CXSpanProperties::IDC_VALUE), Qt::Key_F1, {}, true);
    EXPECT_EQ(m_help.Contexts(), (std::vector<int>{133239, 133239}));
}

// Every dialog of the chart and the plotter, in and outside edit mode.
TEST_F(PlotterPropertiesTest, Screenshots)
{
    for (const bool edit : {true, false}) {
        EditMode(edit);
        // The suffix keeps the pictures of the two modes apart, since both passes use the same
        // base names.
        const QString mode = edit ? QStringLiteral("_edit") : QStringLiteral("_live");
        CPlotter& p = NewPlotter();
        // Two channels with entries and one from the host, with the legend on, put both kinds of
        // row into the picture.
        Bind(p, {3, 9});
        int host = -1;
        p.AddPlotterChannel(&host, "Column 3");
        Object(p, plot::Legend).PutProperty(plot::legend::Shown, true);
        Run(p, [&](CPlotterProperties& d) {
            Select(d, 0);
            EXPECT_FALSE(SaveScreenshot(d, "plotter_properties" + mode).isEmpty());
            // Left by reject() once its picture is taken, so the span stays as it was and Run goes
            // on to Close the plotter dialog.
            WhenShown<CXSpanProperties>([&](CXSpanProperties& x) {
                EXPECT_FALSE(SaveScreenshot(x, "xspan_properties" + mode).isEmpty());
                x.reject();
            });
            Click(d, CPlotterProperties::IDC_CHANGE_X);
        });
    }
}

}  // namespace
