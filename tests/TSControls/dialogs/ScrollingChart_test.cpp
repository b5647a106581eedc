// The scrolling chart in a host window: its text window (header, body,
// scrolling in step, the corner's click) and "Scrolling Chart Properties"
// by control id, in and outside edit mode.

#include "ChartColumnProperties.h"
#include "HostedControlsTest.h"
#include "ScopedLocale.h"
#include "Screenshot.h"
#include "ScrollingChart.h"
#include "ScrollingChartProperties.h"
#include "ScrollingChartWnd.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

using namespace tsc;
using dialogtest::Find;
using dialogtest::WhenShown;

class ScrollingChartTest : public dialogtest::HostedControlsTest {
protected:
    void SetUp() override
    {
        HostedControlsTest::SetUp();
        m_host->resize(520, 300);
    }
    CScrollingChart& NewChart()
    {
        CScrollingChart& chart = Add<CScrollingChart>(29);
        chart.SetSize(400, 200);
        return chart;
    }
    static CScrollingChartWnd& Window(CScrollingChart& chart)
    {
        auto* w = dynamic_cast<CChartWidgetWindow*>(chart.Surface());
        EXPECT_NE(w, nullptr);
        return *w->Window();
    }
    // Scans of the three probe points, one a second from t, updated.
    void Feed(std::int64_t t, int count)
    {
        for (int i = 0; i < count; ++i, ++t) {
            ASSERT_EQ(m_lib.StartOfProbeData(1'700'000'000, t, 3), 0);
            m_lib.AddProbeData(3, std::bit_cast<int>(static_cast<float>(i) * 1.25f));
            m_lib.AddProbeData(9, 1000 + i);
            m_lib.AddProbeData(12, i % 2);
            ASSERT_EQ(m_lib.EndOfProbeData(0), 0);
            ASSERT_EQ(m_lib.UpdateControlValues(t), 0);
        }
    }
    static std::vector<std::string> Rows(const QAbstractItemModel& model)
    {
        std::vector<std::string> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows.push_back((model.index(r, 0).data().toString() + "|" + model.index(r, 1).data().toString() + "|" +
                            model.index(r, 2).data().toString())
                               .toStdString());
        return rows;
    }
    // Runs the dialog over the chart; action acts on it, then Done or Esc.
    void RunDialog(CScrollingChart& chart, std::function<void(CScrollingChartProperties&)> action, bool done = true)
    {
        bool shown = false;
        WhenShown<CScrollingChartProperties>([&, action, done](CScrollingChartProperties& d) {
            shown = true;
            action(d);
            if (done)
                Find<QPushButton>(&d, IDOK)->click();
            else
                d.reject();
        });
        EXPECT_EQ(chart.DisplayProperties(Key()), 0);
        EXPECT_TRUE(shown);
    }
    static void Select(CScrollingChartProperties& d, int row)
    {
        QTreeView* list = d.ColumnList();
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_F(ScrollingChartTest, TheWindowHasAHeaderOverABodyInABoldFixedFont)
{
    CScrollingChart& chart = NewChart();
    CScrollingChartWnd& w = Window(chart);
    EXPECT_EQ(w.parentWidget(), m_host.get());
    EXPECT_EQ(w.property("ctrlId").toInt(), 601);
    auto* header = Find<CChartEdit>(&w, CScrollingChartWnd::IDC_HEADER);
    auto* body = Find<CChartEdit>(&w, CScrollingChartWnd::IDC_BODY);
    const int bar = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 400 - bar, 54));
    EXPECT_EQ(body->geometry(), QRect(0, 54, 400, 146));
    for (CChartEdit* edit : {header, body}) {
        EXPECT_EQ(edit->font().family(), "Courier New");
        EXPECT_EQ(edit->font().pixelSize(), 11);
        EXPECT_EQ(edit->font().weight(), QFont::DemiBold);
        EXPECT_TRUE(edit->font().fixedPitch());
    }
    EXPECT_TRUE(header->IsHeader());
    EXPECT_FALSE(body->IsHeader());
    EXPECT_EQ(body->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(body->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(header->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(body->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(header->Text().toStdString(), "Date/Time           Flow          Level         Pump          \r\n"
                                            "mm/dd/yy hh:mm:ss   l/s           m                           \r\n");
    // Sized through the control, the parts follow.
    ASSERT_EQ(chart.SetSize(300, 150), 0);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 300 - bar, 54));
    EXPECT_EQ(body->geometry(), QRect(0, 54, 300, 96));
    EXPECT_EQ(chart.MoveTo(7, 9), 0);
    EXPECT_EQ(w.geometry(), QRect(7, 9, 300, 150));
}

TEST_F(ScrollingChartTest, TheBodyShowsTheChartsRowsAndItsNewestInView)
{
    CScrollingChart& chart = NewChart();
    Feed(1'700'000'000, 40);
    CScrollingChartWnd& w = Window(chart);
    EXPECT_EQ(w.GetLineCount(), 40);
    EXPECT_EQ(w.GetText().toStdString(), chart.Text());
    // The newest row is in view at the bottom, and the first columns still.
    CChartEdit* body = w.Body();
    EXPECT_EQ(body->verticalScrollBar()->value(), 40 - body->VisibleLines());
    EXPECT_EQ(body->horizontalScrollBar()->value(), 0);

    // At the cap the oldest rows leave the window too (wide rows make a
    // small cap).
    CScrollingChart& wide = NewChart();
    while (wide.GetColumnCount() > 0)
        wide.RemoveColumn(0);
    wide.AddColumn(CChartColumn{9, "Level", 3, 20000, "m"});
    wide.RebuildHeader();
    ASSERT_EQ(wide.GetLineCap(), 50);
    for (int i = 0; i < 53; ++i)
        ASSERT_EQ(wide.AppendRows({std::to_string(i)}, nullptr), 0);
    EXPECT_EQ(Window(wide).GetLineCount(), 50);
    EXPECT_EQ(Window(wide).GetText().toStdString(), wide.Text());
    EXPECT_EQ(Window(wide).Body()->Line(0).left(3), "3  ");
    // A flush empties it.
    ASSERT_EQ(m_lib.FlushProbeData(), 0);
    EXPECT_EQ(Window(chart).GetLineCount(), 0);
    EXPECT_EQ(Window(chart).GetText(), "");
}

TEST_F(ScrollingChartTest, HeaderAndBodyScrollSidewaysTogether)
{
    CScrollingChart& chart = NewChart();
    chart.SetSize(200, 150);
    Feed(1'700'000'000, 10);
    CScrollingChartWnd& w = Window(chart);
    QScrollBar* body = w.Body()->horizontalScrollBar();
    QScrollBar* header = w.Header()->horizontalScrollBar();
    ASSERT_GT(body->maximum(), 100);
    body->setValue(60);
    EXPECT_EQ(header->value(), 60);
    header->setValue(90);
    EXPECT_EQ(body->value(), 90);
    // New rows keep the place; so does bringing the newest row into view.
    Feed(1'700'000'010, 3);
    EXPECT_EQ(body->value(), 90);
    EXPECT_EQ(header->value(), 90);
    // Rows cleared, both go back to the start.
    chart.RebuildHeader();
    EXPECT_EQ(body->value(), 0);
    EXPECT_EQ(header->value(), 0);
    Feed(1'700'000'020, 3);
    body->setValue(30);
    w.repaint();
    EXPECT_FALSE(SaveScreenshot(*m_host, "tscontrols_scrolling_chart_scrolled").isEmpty());
}

TEST_F(ScrollingChartTest, APressInTheCornerTellsTheParent)
{
    CScrollingChart& chart = NewChart();
    CScrollingChartWnd& w = Window(chart);
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&w, &CScrollingChartWnd::notify, [&](int id, int code) { seen.emplace_back(id, code); });
    auto press = [](QWidget* target, QPointF at, Qt::MouseButton button) {
        QMouseEvent e(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    press(&w, QPointF(395, 10), Qt::LeftButton);
    press(&w, QPointF(395, 10), Qt::RightButton);
    press(w.Body()->viewport(), QPointF(10, 10), Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{601, 0x8200}}));
}

TEST_F(ScrollingChartTest, TheDialogListsTheColumnsAndHelpsAtItsContext)
{
    CScrollingChart& chart = NewChart();
    RunDialog(chart, [&](CScrollingChartProperties& d) {
        EXPECT_EQ(d.windowTitle(), "Scrolling Chart Properties");
        EXPECT_EQ(d.parentWidget(), m_host.get());
        EXPECT_EQ(Find<QPushButton>(&d, IDOK)->text(), "Done");
        EXPECT_FALSE(Find<QPushButton>(&d, IDCANCEL)->isVisible());
        QTreeView* list = Find<QTreeView>(&d, CScrollingChartProperties::IDC_COLUMNS);
        const QAbstractItemModel& m = *list->model();
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Column");
        EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "ProbePoint");
        EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Width");
        EXPECT_EQ(std::vector<int>({list->columnWidth(0), list->columnWidth(1), list->columnWidth(2)}),
                  (std::vector<int>{50, 150, 50}));
        EXPECT_EQ(Rows(m), (std::vector<std::string>{"1|Date/Time|20", "2|Flow|14", "3|Level|14", "4|Pump|14"}));
        Find<QPushButton>(&d, ID_HELP)->click();
        dialogtest::SendKey(list, Qt::Key_F1, {}, true);
        EXPECT_FALSE(SaveScreenshot(d, "scrolling_chart_properties").isEmpty());
    });
    EXPECT_EQ(m_help.Contexts(), (std::vector<int>{133228, 133228}));
}

TEST_F(ScrollingChartTest, ButtonsWithoutASelectionDoNothing)
{
    CScrollingChart& chart = NewChart();
    RunDialog(chart, [&](CScrollingChartProperties& d) {
        for (int id : {CScrollingChartProperties::IDC_DELETE, CScrollingChartProperties::IDC_EDIT,
                       CScrollingChartProperties::IDC_MOVE_UP, CScrollingChartProperties::IDC_MOVE_DOWN})
            Find<QPushButton>(&d, id)->click();
        EXPECT_EQ(Rows(*d.ColumnList()->model()).size(), 4u);
    });
    EXPECT_EQ(chart.GetColumnCount(), 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ScrollingChartTest, MovesFollowTheColumnAndStopAtTheEnds)
{
    CScrollingChart& chart = NewChart();
    RunDialog(chart, [&](CScrollingChartProperties& d) {
        const auto& m = *d.ColumnList()->model();
        auto click = [&](int id) { Find<QPushButton>(&d, id)->click(); };
        Select(d, 0);
        click(CScrollingChartProperties::IDC_MOVE_UP);
        Select(d, 3);
        click(CScrollingChartProperties::IDC_MOVE_DOWN);
        EXPECT_EQ(Rows(m), (std::vector<std::string>{"1|Date/Time|20", "2|Flow|14", "3|Level|14", "4|Pump|14"}));
        Select(d, 0);
        click(CScrollingChartProperties::IDC_MOVE_DOWN);
        click(CScrollingChartProperties::IDC_MOVE_DOWN);
        EXPECT_EQ(d.ColumnList()->selectionModel()->selectedRows().front().row(), 2);
        click(CScrollingChartProperties::IDC_MOVE_UP);
        EXPECT_EQ(Rows(m), (std::vector<std::string>{"1|Flow|14", "2|Date/Time|20", "3|Level|14", "4|Pump|14"}));
        EXPECT_EQ(d.ColumnList()->selectionModel()->selectedRows().front().row(), 1);
        // Delete goes at once, without asking.
        Select(d, 3);
        click(CScrollingChartProperties::IDC_DELETE);
        EXPECT_EQ(Rows(m), (std::vector<std::string>{"1|Flow|14", "2|Date/Time|20", "3|Level|14"}));
    });
    EXPECT_TRUE(m_boxes.boxes().empty());
    std::string name;
    chart.GetColumnInfo(1, nullptr, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, "Date/Time");
}

TEST_F(ScrollingChartTest, AddAndEditGoThroughTheColumnDialog)
{
    for (const bool edit : {true, false}) {
        EditMode(edit);
        CScrollingChart& chart = NewChart();
        RunDialog(chart, [&](CScrollingChartProperties& d) {
            // Add: elapsed time, 8 wide (in edit mode); cancelled, nothing.
            WhenShown<CChartColumnProperties>([](CChartColumnProperties& c) {
                auto* list = Find<QComboBox>(&c, IDC_PROBE_LIST);
                list->setCurrentIndex(list->findText(QStringLiteral("[Elapsed Time]")));
                Find<QLineEdit>(&c, CChartColumnProperties::IDC_WIDTH)->setText(QStringLiteral("8"));
                Find<QPushButton>(&c, IDOK)->click();
            });
            Find<QPushButton>(&d, CScrollingChartProperties::IDC_ADD)->click();
            WhenShown<CChartColumnProperties>([](CChartColumnProperties& c) { c.reject(); });
            Find<QPushButton>(&d, CScrollingChartProperties::IDC_ADD)->click();
            // Edit row 2 (Flow): cancelled, then widened by a double click.
            Select(d, 1);
            WhenShown<CChartColumnProperties>([](CChartColumnProperties& c) {
                Find<QLineEdit>(&c, CChartColumnProperties::IDC_WIDTH)->setText(QStringLiteral("5"));
                c.reject();
            });
            Find<QPushButton>(&d, CScrollingChartProperties::IDC_EDIT)->click();
            WhenShown<CChartColumnProperties>([](CChartColumnProperties& c) {
                EXPECT_EQ(Find<QLineEdit>(&c, CChartColumnProperties::IDC_WIDTH)->text(), "14");
                EXPECT_EQ(c.m_nProbe, 3);
                Find<QLineEdit>(&c, CChartColumnProperties::IDC_WIDTH)->setText(QStringLiteral("22"));
                Find<QPushButton>(&c, IDOK)->click();
            });
            QTreeView* list = d.ColumnList();
            emit list->doubleClicked(list->model()->index(1, 1));
        });
        int probe = 0, type = 0, width = 0;
        std::string name, units;
        ASSERT_EQ(chart.GetColumnInfo(1, &probe, &name, &type, &width, &units), 0);
        EXPECT_EQ(std::make_tuple(probe, name, type, width, units),
                  edit ? std::make_tuple(3, std::string("Flow"), 2, 22, std::string("l/s"))
                       : std::make_tuple(3, std::string("Flow"), 2, 14, std::string("l/s")))
            << edit;
        ASSERT_EQ(chart.GetColumnCount(), 5) << edit;
        ASSERT_EQ(chart.GetColumnInfo(4, &probe, &name, &type, &width, &units), 0);
        // Outside edit mode the column dialog takes nothing: a blank column.
        EXPECT_EQ(std::make_tuple(probe, name, type, width, units),
                  edit ? std::make_tuple(100002, std::string("Elapsed Time"), 100002, 8, std::string("seconds"))
                       : std::make_tuple(0, std::string(), 0, 14, std::string()))
            << edit;
    }
}

TEST_F(ScrollingChartTest, DoneRebuildsTheHeaderAndTheNextUpdateRefillsTheRows)
{
    // A host's decimal-comma locale does not reach the rows' numbers.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    CScrollingChart& chart = NewChart();
    Feed(1'700'000'000, 6);
    ASSERT_EQ(chart.LineCount(), 6);
    // Closed with Esc: the column is gone, the header and rows stay.
    const std::string header = chart.HeaderText();
    RunDialog(
        chart,
        [](CScrollingChartProperties& d) {
            Select(d, 3);
            Find<QPushButton>(&d, CScrollingChartProperties::IDC_DELETE)->click();
        },
        false);
    EXPECT_EQ(chart.GetColumnCount(), 3);
    EXPECT_EQ(chart.HeaderText(), header);
    EXPECT_EQ(chart.LineCount(), 6);
    // Done: a new header, no rows until the next update, which shows the
    // buffered scans again in the new columns.
    RunDialog(chart, [](CScrollingChartProperties&) {});
    EXPECT_EQ(chart.HeaderText(), "Date/Time           Flow          Level         \r\n"
                                  "mm/dd/yy hh:mm:ss   l/s           m             ");
    EXPECT_EQ(chart.LineCount(), 0);
    EXPECT_EQ(Window(chart).GetLineCount(), 0);
    Feed(1'700'000'006, 1);
    EXPECT_EQ(chart.LineCount(), 7);
    EXPECT_EQ(Window(chart).GetText().left(50).toStdString(),
              "11/14/23 22:13:20   0.000000" + std::string(9, ' ') + "1000" + std::string(7, ' ') + "\r\n");
}

}  // namespace
