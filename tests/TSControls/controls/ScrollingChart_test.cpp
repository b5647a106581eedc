// The scrolling chart: its default columns, header, rows and line cap, the
// column operations, its settings document, and the rows it builds from
// the buffered scans, also through the library's exports.

#include "Cp1252.h"
#include "LibraryFixture.h"
#include "LoggerTextCases.h"
#include "ScrollingChart.h"
#include "TSControls.h"
#include "Utf8Fit.h"

#include <string>
#include <vector>

using tsctest::FloatBits;
using tsctest::LibraryFixture;

namespace {

using namespace tsc;

// Tests the scrolling chart at two levels. Most tests use the fixture, which builds charts on a
// window it attaches and reaches the application object directly; the last two go through the
// exported functions and the application instance behind them. Formatting tests set the columns,
// rebuild the header and compare exact text. Data tests feed scans, call an update and then read
// the rows, because the chart turns buffered scans into rows during the update.
constexpr std::intptr_t kScrollingChartWindow = 0x7200;

class ChartTest : public LibraryFixture {
protected:
    // The window is attached after the base set-up and before a test starts, since each chart is
    // added to this window by its key.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kScrollingChartWindow, 0x2003), 0);
    }
    CScrollingChart& NewChart() { return AddControl<CScrollingChart>(kScrollingChartWindow, 29); }
    // A chart of these columns only, its header built.
    CScrollingChart& ChartOf(const std::vector<CChartColumn>& columns)
    {
        CScrollingChart& chart = NewChart();
        // A new chart already has default columns, so they go first. Removing index 0 until the
        // count is zero works for whatever number the probe points have produced.
        while (chart.GetColumnCount() > 0)
            chart.RemoveColumn(0);
        for (const CChartColumn& c : columns)
            chart.AddColumn(c);
        chart.RebuildHeader();
        return chart;
    }
    // Reduces each column to "name:width", so that one vector comparison checks count, order,
    // names and widths together. The outputs that are not wanted are passed as null, which
    // GetColumnInfo accepts.
    static std::vector<std::string> Names(CScrollingChart& chart)
    {
        std::vector<std::string> names;
        for (int i = 0; i < chart.GetColumnCount(); ++i) {
            std::string name;
            int width = 0;
            chart.GetColumnInfo(i, nullptr, &name, nullptr, &width, nullptr);
            names.push_back(name + ":" + std::to_string(width));
        }
        return names;
    }
    // Reads the document in the two steps a caller with its own buffer needs: ask for the length,
    // then have a buffer of that size filled.
    static std::string Settings(CScrollingChart& chart)
    {
        int length = 0;
        chart.GetLengthOfXmlString(&length);
        std::string text(static_cast<std::size_t>(length), '\0');
        chart.GetXmlSettingsString(text.data(), length);
        // Going through c_str() ends the result at the first NUL, so zero bytes left at the end of
        // the buffer do not take part in comparisons.
        return text.c_str();
    }
    // One scan per second from t, each updated as it comes.
    void FeedAndUpdate(std::int64_t from, int count, int probe = 5)
    {
        for (int i = 0; i < count; ++i) {
            Feed(from + i, {{probe, i}});
            // Updating after each scan makes rows arrive one at a time. Tests of a catch-up feed
            // many scans first and update once instead.
            ASSERT_EQ(m_app.UpdateControlValues(from + i), 0);
        }
    }
};

// Takes the name and width first because most cases vary only these; CChartColumn itself is filled
// in the order probe, name, type, width, units.
CChartColumn Column(const char* name, int width, const char* units = "", int probe = 0, int type = 3)
{
    return CChartColumn{probe, name, type, width, units};
}

// The probe points are added before the chart because its default columns are made from them at
// creation. The first column belongs to no probe point: it has probe 0, its own type 100001 and
// the date format as its units.
TEST_F(ChartTest, ADateColumnThenOneColumnPerProbePointAtCreation)
{
    ASSERT_EQ(m_app.AddProbePoint(5, "Boiler temperature", "deg C", 2), 0);
    ASSERT_EQ(m_app.AddProbePoint(7, "Pump", "", 0), 0);
    CScrollingChart& chart = NewChart();
    EXPECT_EQ(Names(chart), (std::vector<std::string>{"Date/Time:20", "Boiler temperature:14", "Pump:14"}));
    int probe = 0, type = 0;
    std::string units;
    ASSERT_EQ(chart.GetColumnInfo(0, &probe, nullptr, &type, nullptr, &units), 0);
    EXPECT_EQ(std::make_tuple(probe, type, units), std::make_tuple(0, 100001, std::string("mm/dd/yy hh:mm:ss")));
    ASSERT_EQ(chart.GetColumnInfo(1, &probe, nullptr, &type, nullptr, &units), 0);
    EXPECT_EQ(std::make_tuple(probe, type, units), std::make_tuple(5, 2, std::string("deg C")));
    // "Boiler temperature" has 18 characters for a width of 14, so 11 are kept and ".. " fills the
    // rest. A CR LF separates the two header lines, and none follows the second.
    EXPECT_EQ(chart.HeaderText(), "Date/Time           Boiler temp.. Pump          \r\n"
                                  "mm/dd/yy hh:mm:ss   deg C                       ");
    // The widths add up to 20 + 14 + 14 = 48, and 1,000,000 / 48 rounded down is 20833.
    EXPECT_EQ(chart.GetLineCap(), 20833);
    EXPECT_EQ(chart.GetLastRow(), -1);
    int flag = 0;
    chart.IsTrendControl(&flag);
    EXPECT_EQ(flag, 1);
    // The flag still holds 1 from the call before, so reading 0 afterwards shows that
    // GetProbePoint wrote to it.
    chart.GetProbePoint(&flag);
    EXPECT_EQ(flag, 0);
    // Child id 601 at ((id mod 8) * 10, (id div 8) * 10) before the move.
    EXPECT_EQ(chart.GetWidth(), 200);
    EXPECT_EQ(chart.GetHeight(), 100);
}

// The two header lines cut differently. A name is cut when it is longer than its width, to width -
// 3 characters plus ".. ". Units are cut as soon as they reach the width, to width - 3 characters
// plus ".." without the space. "Fourteen chars" at 14 therefore stands whole as a name but becomes
// "Fourteen ch.." as units, and empty units at width 0 become "..".
TEST_F(ChartTest, NamesAndUnitsAreCutOrPaddedToTheirWidthsInTheHeader)
{
    struct Case {
        const char* text;
        int width;
        const char* name;   // in the name line
        const char* units;  // in the units line
    };
    const Case cases[] = {
        {"Sixteen chars ab", 14, "Sixteen cha.. ", "Sixteen cha.."},
        {"Fourteen chars", 14, "Fourteen chars", "Fourteen ch.."},
        {"Short", 14, "Short         ", "Short         "},
        {"Four", 4, "Four", "F.."},
        {"Longer", 3, ".. ", ".."},
        {"Longer", 0, ".. ", ".."},
        {"", 0, "", ".."},
        // Characters, whatever bytes their UTF-8 takes.
        {"S\xC3\xBC" "d-Ost", 5, "S\xC3\xBC.. ", "S\xC3\xBC.."},
        {"K\xC3\xBChler", 6, "K\xC3\xBChler", "K\xC3\xBC" "h.."},
        {"\xC2\xB0" "C", 4, "\xC2\xB0" "C  ", "\xC2\xB0" "C  "},
    };
    for (const Case& c : cases) {
        // The same text serves as name and units, so each case shows both rules side by side.
        CScrollingChart& chart = ChartOf({Column(c.text, c.width, c.text)});
        EXPECT_EQ(chart.HeaderText(), std::string(c.name) + "\r\n" + c.units) << c.text << " " << c.width;
    }
    // Without columns the header keeps what it had.
    CScrollingChart& chart = ChartOf({Column("A", 5)});
    chart.RemoveColumn(0);
    chart.RebuildHeader();
    EXPECT_EQ(chart.HeaderText(), "A    \r\n     ");
}

// A cell that fits is padded to the width; a longer one keeps width - 4 characters plus ".. ".
// "Fifteen chars a" at 14 keeps 10 and takes 13 characters in all. Below a width of 4 nothing of a
// long cell remains but ".. ", even at width 0. Widths count characters, not bytes.
TEST_F(ChartTest, CellsAreCutOrPaddedToTheirColumnsInARow)
{
    struct Case {
        std::string cell;
        int width;
        std::string row;
    };
    const Case cases[] = {
        {"Fifteen chars a", 14, "Fifteen ch.. "},
        {"abc", 14, "abc           "},
        {"Fourteen chars", 14, "Fourteen chars"},
        {"abcde", 4, ".. "},
        {"ab", 0, ".. "},
        {"", 0, ""},
        {"Kesselraum S\xC3\xBC" "dost", 17, "Kesselraum S\xC3\xBC" "dost"},
        {"Kesselraum S\xC3\xBC" "dost", 16, "Kesselraum S.. "},
        {"Kesselraum \xE2\x80\x93 Nord", 16, "Kesselraum \xE2\x80\x93.. "},
        {"\xE2\x82\xAC/h", 5, "\xE2\x82\xAC/h  "},
    };
    for (const Case& c : cases) {
        CScrollingChart& chart = ChartOf({Column("A", c.width)});
        int length = 0;
        // The second cell has no column to go to and must leave no trace in the row.
        ASSERT_EQ(chart.AppendRows({c.cell, "ignored"}, &length), 0);
        EXPECT_EQ(chart.Text(), c.row + "\r\n") << c.cell;
        // The reported length is in bytes and includes the CR LF. The 17 characters of the first
        // "Kesselraum" case take 18 bytes, so its length is 20.
        EXPECT_EQ(length, static_cast<int>(c.row.size()) + 2);
    }
    // Fewer cells than columns: the row ends after the last cell.
    CScrollingChart& chart = ChartOf({Column("A", 3), Column("B", 3)});
    ASSERT_EQ(chart.AppendRows({"x"}, nullptr), 0);
    EXPECT_EQ(chart.Text(), "x  \r\n");
}

// Every name and unit a logger keeps lines up in its column as a name of as
// many plain letters does: the header's lines and a row take as many
// characters, and a name that fits stands whole.
TEST_F(ChartTest, ColumnsOfTheLoggersNamesLineUpInCharacters)
{
    struct Lines {
        std::string names, units, row;
    };
    // Builds two columns of the same name and units, so that a first column of the wrong length
    // would shift the second. The row holds the name and then the units as cells, and its closing
    // CR LF is taken off before comparing.
    const auto linesOf = [&](const std::string& name, const std::string& units, int width) {
        CScrollingChart& chart =
            ChartOf({Column(name.c_str(), width, units.c_str()), Column(name.c_str(), width, units.c_str())});
        const std::string header = chart.HeaderText();
        const std::size_t lineEnd = header.find("\r\n");
        EXPECT_EQ(chart.AppendRows({name, units}, nullptr), 0);
        const std::string row = chart.Text();
        return Lines{header.substr(0, lineEnd), header.substr(lineEnd + 2), row.substr(0, row.size() - 2)};
    };
    for (const loggertext::TextCase& c : loggertext::kKeptTexts) {
        const std::string name(c.utf8);
        const std::string units = "\xC2\xB0" "C";
        // The yardstick is a name of as many plain letters. Each of those is one byte, so size()
        // on the plain lines below is also their character count.
        const std::string plainName(Utf8CharCount(name), 'x');
        for (const int width : {4, 6, 14, 25}) {
            const Lines lines = linesOf(name, units, width);
            const Lines plain = linesOf(plainName, "xx", width);
            EXPECT_EQ(Utf8CharCount(lines.names), plain.names.size()) << c.name << " " << width;
            EXPECT_EQ(Utf8CharCount(lines.units), plain.units.size()) << c.name << " " << width;
            EXPECT_EQ(Utf8CharCount(lines.row), plain.row.size()) << c.name << " " << width;
            // A cut in the middle of a multi-byte character would leave invalid UTF-8, which the
            // character counts alone might not show.
            EXPECT_TRUE(IsUtf8(lines.names + lines.units + lines.row)) << c.name << " " << width;
            if (Utf8CharCount(name) <= static_cast<std::size_t>(width)) {
                EXPECT_EQ(lines.names.substr(0, name.size()), name) << c.name << " " << width;
                EXPECT_EQ(lines.row.substr(0, name.size()), name) << c.name << " " << width;
            }
        }
    }
}

// Code 4 is the answer to an index outside the columns, here -1 and 3, which is one past the last
// of three.
TEST_F(ChartTest, ColumnOperationsRefuseIndexesOutOfRange)
{
    CScrollingChart& chart = ChartOf({Column("A", 4), Column("B", 5), Column("C", 6)});
    for (int bad : {-1, 3}) {
        EXPECT_EQ(chart.RemoveColumn(bad), 4) << bad;
        EXPECT_EQ(chart.GetColumnInfo(bad, nullptr, nullptr, nullptr, nullptr, nullptr), 4) << bad;
        EXPECT_EQ(chart.SetColumnInfo(bad, 1, "x", 2, 3, "y"), 4) << bad;
        EXPECT_EQ(chart.MoveColumnUp(bad), 4) << bad;
        EXPECT_EQ(chart.MoveColumnDown(bad), 4) << bad;
    }
    // These indexes exist, but the first column cannot go further up nor the last further down.
    // The names are compared next to show that no refused call changed anything.
    EXPECT_EQ(chart.MoveColumnUp(0), 4);
    EXPECT_EQ(chart.MoveColumnDown(2), 4);
    EXPECT_EQ(Names(chart), (std::vector<std::string>{"A:4", "B:5", "C:6"}));
    // Moving index 2 up gives A, C, B; moving index 0 down then gives C, A, B.
    EXPECT_EQ(chart.MoveColumnUp(2), 0);
    EXPECT_EQ(chart.MoveColumnDown(0), 0);
    EXPECT_EQ(Names(chart), (std::vector<std::string>{"C:6", "A:4", "B:5"}));
    // This overwrites "A" at index 1. Removing "C" at index 0 then leaves "Level" and "B".
    EXPECT_EQ(chart.SetColumnInfo(1, 9, "Level", 1, 12, "m"), 0);
    EXPECT_EQ(chart.RemoveColumn(0), 0);
    EXPECT_EQ(Names(chart), (std::vector<std::string>{"Level:12", "B:5"}));
}

// The name with angle brackets must be escaped in the document and come back unescaped when
// another chart reads it.
TEST_F(ChartTest, TheSettingsDocumentHoldsTheColumnsInOrder)
{
    CScrollingChart& chart =
        ChartOf({Column("Date/Time", 20, "mm/dd/yy hh:mm:ss", 0, 100001), Column("Flow <in>", 14, "l/s", 3, 2)});
    const std::string text = Settings(chart);
    EXPECT_EQ(text, "<VALUES>\r\n<COLUMNDATA>\r\n<ColumnName>Date/Time</ColumnName>\r\n"
                    "<UnitsString>mm/dd/yy hh:mm:ss</UnitsString>\r\n<ColumnWidth>20</ColumnWidth>\r\n"
                    "<DataType>100001</DataType>\r\n<ProbePoint>0</ProbePoint>\r\n</COLUMNDATA>\r\n"
                    "<COLUMNDATA>\r\n<ColumnName>Flow &lt;in&gt;</ColumnName>\r\n<UnitsString>l/s</UnitsString>\r\n"
                    "<ColumnWidth>14</ColumnWidth>\r\n<DataType>2</DataType>\r\n<ProbePoint>3</ProbePoint>\r\n"
                    "</COLUMNDATA>\r\n</VALUES>\r\n");
    // The second chart starts with its default columns, and loading must replace them, not add to
    // them. No RebuildHeader call follows, so the equal header shows that loading rebuilds it.
    CScrollingChart& other = NewChart();
    ASSERT_EQ(other.LoadValuesXml(text), 0);
    EXPECT_EQ(Settings(other), text);
    EXPECT_EQ(other.HeaderText(), chart.HeaderText());
}

TEST_F(ChartTest, ColumnsReadFromSettingsStartFromDefaultsOfTheirOwn)
{
    struct Case {
        const char* what;
        const char* values;
        std::vector<std::string> columns;  // name:width
    };
    const Case cases[] = {
        {"no width", "<VALUES><COLUMNDATA><ColumnName>A</ColumnName></COLUMNDATA></VALUES>", {"A:40"}},
        {"no name", "<VALUES><COLUMNDATA><ColumnWidth>9</ColumnWidth></COLUMNDATA></VALUES>", {"???:9"}},
        {"names in any case", "<values><columndata><COLUMNNAME>B</COLUMNNAME><columnwidth>6</columnwidth>"
                              "<Other>x</Other></columndata><COLUMNDATA/></values>",
         {"B:6", "???:40"}},
        {"escaped", "&lt;VALUES&gt;&lt;COLUMNDATA&gt;&lt;ColumnName&gt;E&lt;/ColumnName&gt;&lt;/COLUMNDATA&gt;"
                    "&lt;/VALUES&gt;",
         {"E:40"}},
        {"no column keeps them", "<VALUES><Other/></VALUES>", {"Keep:7"}},
        {"no document keeps them", "rubbish", {"Keep:7"}},
        {"widths beyond reason are kept within it",
         "<VALUES><COLUMNDATA><ColumnWidth>2000000000</ColumnWidth></COLUMNDATA>"
         "<COLUMNDATA><ColumnWidth>-5</ColumnWidth></COLUMNDATA></VALUES>",
         {"???:1000", "???:0"}},
    };
    for (const Case& c : cases) {
        CScrollingChart& chart = ChartOf({Column("Keep", 7)});
        // Loading returns 0 even for text that is no document; the columns then stay as they were.
        ASSERT_EQ(chart.LoadValuesXml(c.values), 0);
        EXPECT_EQ(Names(chart), c.columns) << c.what;
    }
    CScrollingChart& chart = NewChart();
    // Only the width is given, so the other fields read below are the defaults. The variables
    // start at -1 so that a value left unwritten would show.
    chart.LoadValuesXml("<VALUES><COLUMNDATA><ColumnWidth>3</ColumnWidth></COLUMNDATA></VALUES>");
    int probe = -1, type = -1;
    std::string units;
    chart.GetColumnInfo(0, &probe, nullptr, &type, nullptr, &units);
    EXPECT_EQ(std::make_tuple(probe, type, units), std::make_tuple(0, 0, std::string("???")));
}

// The column document sits escaped inside the Settings element, so it is unescaped once before its
// columns are read.
TEST_F(ChartTest, TheControlElementPlacesAndSizesTheChart)
{
    CScrollingChart& chart = NewChart();
    ASSERT_EQ(chart.LoadFromSettings("<Control><X>30</X><Y>40</Y><WIDTH>320</WIDTH><HEIGHT>180</HEIGHT>"
                                     "<Settings>&lt;VALUES&gt;&lt;COLUMNDATA&gt;&lt;ColumnName&gt;T&lt;/ColumnName&gt;"
                                     "&lt;/COLUMNDATA&gt;&lt;/VALUES&gt;</Settings></Control>"),
              0);
    EXPECT_EQ(std::vector<int>({chart.GetLeft(), chart.GetTop(), chart.GetWidth(), chart.GetHeight()}),
              (std::vector<int>{30, 40, 320, 180}));
    EXPECT_EQ(Names(chart), (std::vector<std::string>{"T:40"}));
    EXPECT_EQ(chart.MoveTo(1, 2), 0);
    EXPECT_EQ(chart.GetLeft(), 1);
    EXPECT_EQ(chart.GetTop(), 2);
    // Moving and sizing are independent: the new size must leave the position from MoveTo in
    // place.
    EXPECT_EQ(chart.SetSize(100, 50), 0);
    EXPECT_EQ(chart.GetLeft(), 1);
    EXPECT_EQ(chart.GetWidth(), 100);

    // Without a window: no size, no place, nothing flushed.
    auto bare = m_app.CreateControlByType(29);
    // This control was created by type only and has not been given a window. Sizing is refused
    // with 4, while a flush succeeds with nothing to do.
    EXPECT_EQ(bare->SetSize(10, 10), 4);
    EXPECT_EQ(bare->GetWidth(), 0);
    EXPECT_EQ(bare->FlushProbeData(), 0);
    EXPECT_EQ(bare->Create(0, 601), 5);
    int size = -1;
    EXPECT_EQ(bare->GetExtendedSettingsStringSize(&size), 0);
    EXPECT_EQ(size, 0);
}

// Only probe 5 is fed, so the column of probe 7 stays blank in each row. 25000 scans go into a
// chart of 20833 lines, and the oldest rows must make way for the newest.
TEST_F(ChartTest, TheBodyKeepsItsLineCapOfRows)
{
    ASSERT_EQ(m_app.AddProbePoint(5, "A", "", 3), 0);
    ASSERT_EQ(m_app.AddProbePoint(7, "B", "", 3), 0);
    CScrollingChart& chart = NewChart();
    ASSERT_EQ(chart.GetLineCap(), 20833);
    FeedAndUpdate(1000, 25000);
    EXPECT_EQ(chart.LineCount(), 20833);
    // A row is 48 characters plus CR LF, hence the 50 taken from the end. The last scan is at 1000
    // + 24999 = 25999 seconds, which is 07:13:19. The first row kept holds value 4167 at 5167
    // seconds, 01:26:07.
    const std::string text = chart.Text();
    // The newest row at the bottom; the oldest kept is 25000 - 20833 scans in.
    EXPECT_EQ(text.substr(text.size() - 50), "01/01/70 07:13:19     24999" + std::string(21, ' ') + "\r\n");
    EXPECT_EQ(text.substr(0, 34), "01/01/70 01:26:07      4167       ");
}

// Rows that would be dropped again at once are not built. With 10000 scans waiting and one update,
// the work is bounded by the line cap and not by the number of scans.
TEST_F(ChartTest, ACatchUpBuildsAtMostOneCapOfRows)
{
    ASSERT_EQ(m_app.AddProbePoint(5, "A", "", 3), 0);
    CScrollingChart& chart = ChartOf({Column("A", 200, "", 5), Column("B", 200, "", 5)});
    // The cap follows the columns: widths of 200 + 200 give 1,000,000 / 400 = 2500 lines.
    ASSERT_EQ(chart.GetLineCap(), 2500);
    for (int i = 0; i < 10000; ++i)
        Feed(5000 + i, {{5, i}});
    ASSERT_EQ(m_app.UpdateControlValues(5000 + 9999), 0);
    EXPECT_EQ(chart.RowsBuilt(), 2500);
    EXPECT_EQ(chart.LineCount(), 2500);
    // A flush through the exports' path, then the next update shows the
    // buffered scans again, at most one cap of them.
    ASSERT_EQ(m_app.FlushProbeData(), 0);
    EXPECT_EQ(chart.LineCount(), 0);
    EXPECT_EQ(chart.GetLastRow(), -1);
    for (int i = 0; i < 3; ++i)
        Feed(20000 + i, {{5, i}});
    ASSERT_EQ(m_app.UpdateControlValues(20002), 0);
    // The count is 3 and not 2503, so it does not run on across the flush and the update after it.
    EXPECT_EQ(chart.RowsBuilt(), 3);
}

// Unlike a flush, a new header clears only the rows and leaves the scans buffered. The last row
// goes back to -1, and the next update builds everything again in the new column layout.
TEST_F(ChartTest, ANewHeaderStartsTheRowsOverFromTheBufferedScans)
{
    CScrollingChart& chart = ChartOf({Column("A", 10, "", 5)});
    FeedAndUpdate(100, 5);
    ASSERT_EQ(chart.LineCount(), 5);
    chart.AddColumn(Column("B", 8, "", 5));
    ASSERT_EQ(chart.RebuildHeader(), 0);
    EXPECT_EQ(chart.LineCount(), 0);
    EXPECT_EQ(chart.GetLastRow(), -1);
    EXPECT_EQ(chart.HeaderText(), "A         B       \r\n" + std::string(18, ' '));
    Feed(105, {{5, 5}});
    ASSERT_EQ(m_app.UpdateControlValues(105), 0);
    // The five earlier scans and the new one make six rows.
    EXPECT_EQ(chart.LineCount(), 6);
    // Integers are right-aligned in seven characters and then padded to the column: three spaces
    // for width 10, one for width 8. With CR LF the row is 20 characters long.
    EXPECT_EQ(chart.Text().substr(0, 20), "      0         0 \r\n");
}

// The library's exports as a page view uses them: probe points 5 and 7, a
// chart, scans fed and updated, a flush, and the catch-up after it.
TEST(ChartExports, AChartFedThroughTheExportsCatchesUpAfterAFlush)
{
    const intptr_t key = 0x7400;
    ASSERT_EQ(TSC_AttachWindow(key, 0x2003), 0);
    ASSERT_EQ(TSC_AddProbePoint(5, "Flow", "l/s", 2, 0), 0);
    ASSERT_EQ(TSC_AddProbePoint(7, "Pump", "", 0, 0), 0);
    int index = -1;
    ASSERT_EQ(TSC_AddControlToWindow(key, 29, 10, 20, &index), 0);
    // The exports hand out only a window key and a control index, so the chart object is looked up
    // through the application instance to read its text. The reference cast throws if the control
    // is of another type.
    auto& chart = dynamic_cast<CScrollingChart&>(
        *CControlsApp::Instance().Windows().ControlAt(CControlsApp::Instance().Windows().FindWindow(key), index));
    EXPECT_EQ(chart.GetColumnCount(), 3);
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(TSC_GetWindowControlLocationAndSize(key, index, &left, &top, &width, &height), 0);
    EXPECT_EQ(std::vector<int>({left, top, width, height}), (std::vector<int>{10, 20, 200, 100}));
    // A scan is opened, given its values and closed, in this order. The value for probe 5 travels
    // as the bits of a float in an integer argument, while probe 7 takes a plain integer.
    auto scan = [](std::int64_t t, float flow, int pump) {
        ASSERT_EQ(TSC_StartOfProbeData(1'700'000'000, t, 2), 0);
        ASSERT_EQ(TSC_AddProbeData(5, FloatBits(flow)), 0);
        ASSERT_EQ(TSC_AddProbeData(7, pump), 0);
        ASSERT_EQ(TSC_EndOfProbeData(0), 0);
    };
    scan(1'700'000'000, 1.5f, 1);
    scan(1'700'000'001, 2.25f, 0);
    ASSERT_EQ(TSC_UpdateControlValues(1'700'000'001), 0);
    // The probe type decides the text: type 2 shows the float with six decimals, type 0 shows 1 as
    // "High" and 0 as "Low".
    const std::string rows = "11/14/23 22:13:20   1.500000         High       \r\n"
                             "11/14/23 22:13:21   2.250000          Low       \r\n";
    EXPECT_EQ(chart.Text(), rows);
    ASSERT_EQ(TSC_FlushProbeData(), 0);
    EXPECT_EQ(chart.Text(), "");
    // The same two scans are sent again with their old times. The chart must show them as before,
    // so a flush also has to forget how far it had got.
    scan(1'700'000'000, 1.5f, 1);
    scan(1'700'000'001, 2.25f, 0);
    ASSERT_EQ(TSC_UpdateControlValues(1'700'000'001), 0);
    EXPECT_EQ(chart.Text(), rows);
    // The exports work on one application instance that outlives the test, so the window, the
    // probe points and the buffered scans are removed here.
    EXPECT_EQ(TSC_DetachWindow(key), 0);
    EXPECT_EQ(TSC_RemoveAllProbePoints(), 0);
    EXPECT_EQ(TSC_FlushProbeData(), 0);
}

// Repeats the line cap case through the exports, this time with values for both probe points, so
// the second column is filled too.
TEST(ChartExports, WidthsTwentyFourteenFourteenFed25000ScansKeep20833Lines)
{
    const intptr_t key = 0x7500;
    ASSERT_EQ(TSC_AttachWindow(key, 2), 0);
    ASSERT_EQ(TSC_AddProbePoint(5, "A", "", 3, 0), 0);
    ASSERT_EQ(TSC_AddProbePoint(7, "B", "", 3, 0), 0);
    int index = -1;
    ASSERT_EQ(TSC_AddControlToWindow(key, 29, 0, 0, &index), 0);
    for (int i = 0; i < 25000; ++i) {
        ASSERT_EQ(TSC_StartOfProbeData(0, 1000 + i, 2), 0);
        ASSERT_EQ(TSC_AddProbeData(5, i), 0);
        ASSERT_EQ(TSC_AddProbeData(7, -i), 0);
        ASSERT_EQ(TSC_EndOfProbeData(0), 0);
        ASSERT_EQ(TSC_UpdateControlValues(1000 + i), 0);
    }
    auto& chart = dynamic_cast<CScrollingChart&>(
        *CControlsApp::Instance().Windows().ControlAt(CControlsApp::Instance().Windows().FindWindow(key), index));
    EXPECT_EQ(chart.LineCount(), 20833);
    const std::string text = chart.Text();
    // The sign takes one of the seven characters of a right-aligned integer, so -24999 still ends
    // in line with positive values.
    EXPECT_EQ(text.substr(text.size() - 50), "01/01/70 07:13:19     24999        -24999       \r\n");
    EXPECT_EQ(TSC_DetachWindow(key), 0);
    EXPECT_EQ(TSC_RemoveAllProbePoints(), 0);
    EXPECT_EQ(TSC_FlushProbeData(), 0);
}

}  // namespace
