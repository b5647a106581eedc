// The label, the hyperlink, the toggling text and the image control on the
// recording instrument: what creation puts, where the windows go, their
// settings documents, the toggling text's value test and style step, and
// the image control's names (its window here keeps only its rectangle).

#include "ControlWindowList.h"
#include "InstrumentFont.h"
#include "InstrumentIds.h"
#include "LibraryFixture.h"
#include "PictureWindow.h"
#include "TextControls.h"
#include "XmlParser.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using tsctest::CRecordingInstrument;
using tsctest::FloatBits;
using tsctest::LibraryFixture;
using Op = CRecordingInstrument::Op;

namespace {

// The registry key that SetUp attaches and the tests pass when they create a control. Both sides
// have to use the same value, or the control would name a window the registry doesn't know.
constexpr std::intptr_t kTextControlsWindow = 0x7100;

// Asks for the length first and then fills a buffer of that size. The result is rebuilt from
// c_str(), so it ends at the first null: a terminator counted in the length would otherwise stay
// in the string and upset comparisons with ==.
std::string Written(tsc::CVisualControl& c)
{
    int length = 0;
    EXPECT_EQ(c.GetLengthOfXmlString(&length), 0);
    std::string text(static_cast<std::size_t>(length), '\0');
    EXPECT_EQ(c.GetXmlSettingsString(text.data(), length), 0);
    return text.c_str();
}

// Wraps a settings document the way a page carries it, as escaped text inside Settings:
// "<VALUES/>" becomes "&lt;VALUES/&gt;". The text in before goes in unescaped, so it has to be
// markup already.
std::string ControlElement(const std::string& values, const std::string& before = {})
{
    std::string escaped;
    // Working character by character keeps the ampersand of a new "&lt;" from being escaped again.
    // An "&lt;" already in values becomes "&amp;lt;", so undoing one level gives back the
    // original.
    for (char c : values)
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return "<Control>" + before + "<Settings>" + escaped + "</Settings></Control>";
}

// The child elements of the VALUES document, in order, with their texts.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& values)
{
    std::vector<std::pair<std::string, std::string>> entries;
    CXmlParser xml(values);
    // Without a VALUES element that can be entered the list stays empty, so a wrong document shows
    // up as a failed comparison of names.
    if (!xml.FindElement("VALUES") || !xml.IntoElement())
        return entries;
    while (xml.FindElement())
        entries.emplace_back(xml.GetTagName(), xml.GetData());
    return entries;
}

std::vector<std::string> Names(const std::string& values)
{
    std::vector<std::string> names;
    for (const auto& e : Entries(values))
        names.push_back(e.first);
    return names;
}

std::string Entry(const std::string& values, const std::string& name)
{
    for (const auto& e : Entries(values))
        if (e.first == name)
            return e.second;
    return "<none>";
}

class TextControls : public LibraryFixture {
protected:
    // The base class is set up first because the window and the probe points are registered on its
    // m_app. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The flags include bit 2. A window without that bit is passed over by
        // UpdateControlValues, and the value tests below would never see a change.
        ASSERT_EQ(m_app.Windows().AttachWindow(kTextControlsWindow, 0x2003), 0);
        // The last argument picks how a raw value is read: the value cases below use probe 1 for
        // digital values, probe 2 for float bits and probe 3 for integers.
        ASSERT_EQ(m_app.AddProbePoint(1, "Pump", "", 0), 0);
        ASSERT_EQ(m_app.AddProbePoint(2, "Level", "m", 2), 0);
        ASSERT_EQ(m_app.AddProbePoint(3, "Count", "", 3), 0);
    }
    // Moves the clock on by one, feeds the value at that time and updates the controls for the
    // same time. The raw value is an int, so a float has to come through FloatBits. A failed
    // ASSERT leaves this helper but not the calling test.
    void UpdateWith(int probe, int raw)
    {
        ++m_time;
        Feed(m_time, {{probe, raw}});
        ASSERT_EQ(m_app.UpdateControlValues(m_time), 0);
    }
    // Counts the opening brackets recorded since the last Clear. A style step opens its bracket
    // once, so this is the number of steps, whatever was put inside them.
    static int StyleSteps(tsc::CInstrumentControl& c)
    {
        int steps = 0;
        for (const auto& call : Recorder(c).Calls())
            if (call.op == Op::Invoke && call.id == tsc::dispid::label::BeginStyle)
                ++steps;
        return steps;
    }

    std::int64_t m_time = 100;
};

// One expected instrument call. For a Get the value is left empty, since the creation test
// compares its op and id alone.
struct Call {
    Op op;
    int id;
    tsc::InstrumentValue value;
};

// Turns a recorded sequence into one line for failure messages, such as "put 14=false; get -512;
// ".
std::string Describe(const std::vector<CRecordingInstrument::Call>& calls)
{
    std::string text;
    for (const auto& c : calls) {
        text += c.op == Op::Put ? "put " : c.op == Op::Get ? "get " : "call ";
        text += std::to_string(c.id);
        // get_if answers null when the variant holds another type, so a value that is neither int,
        // bool nor string is shown by its id alone.
        if (const int* i = std::get_if<int>(&c.value))
            text += "=" + std::to_string(*i);
        else if (const bool* b = std::get_if<bool>(&c.value))
            text += *b ? "=true" : "=false";
        else if (const std::string* s = std::get_if<std::string>(&c.value))
            text += "=\"" + *s + "\"";
        text += "; ";
    }
    return text;
}

// Compares the whole call sequence of a fresh control with a table, so an added, dropped or
// reordered put fails the test even where the final property values would be the same.
TEST_F(TextControls, CreationPutsEachKindsDefaultsInOrder)
{
    // The tab-separated fields start with the face name and the size in ten-thousandths of a
    // point, so 100000 is 10 points. The third field is bold and the fifth underline: the link
    // sets both, the label neither.
    const std::string labelFont = "Ariel\t100000\t0\t0\t0\t0\t0";
    const std::string linkFont = "Ariel\t100000\t1\t0\t1\t0\t0";
    // The font is fetched before it is changed and put back: the get
    // answers the instrument's font before the put (the kind has none).
    const std::vector<Call> label = {
        {Op::Put, -518, std::string("Label")}, {Op::Put, 14, false}, {Op::Put, 12, 0xFFFFFF}, {Op::Put, 39, 0},
        {Op::Put, 1, true},       {Op::Get, -512, {}},     {Op::Put, -512, labelFont}, {Op::Put, 2, 1},
        {Op::Put, 4206, false},   {Op::Put, 3, 0},         {Op::Put, 7, 4},  {Op::Put, 4, 4},
        {Op::Put, 6, 4},          {Op::Put, 5, 4},         {Op::Put, 11, 0xFFFFFF}, {Op::Put, 8, false},
        {Op::Put, 9, 1},          {Op::Put, 10, 1},        {Op::Put, 4205, true},   {Op::Put, 3, 3}};
    // Ends without the second put of property 3, so a hyperlink keeps the border value 0 where the
    // label finishes with 3.
    const std::vector<Call> hyperlink = {
        {Op::Put, -518, std::string("https://www.example.com/")}, {Op::Put, 14, false}, {Op::Put, 12, 0xFFFFFF},
        {Op::Put, 39, 0xFF0000},  {Op::Put, 1, true},      {Op::Get, -512, {}},     {Op::Put, -512, linkFont},
        {Op::Put, 2, 0},          {Op::Put, 4206, false},  {Op::Put, 3, 0},  {Op::Put, 7, 4},
        {Op::Put, 4, 4},          {Op::Put, 6, 4},         {Op::Put, 5, 4},  {Op::Put, 11, 0xFFFFFF},
        {Op::Put, 8, true},       {Op::Put, 9, 1},         {Op::Put, 10, 1}, {Op::Put, 4205, true}};
    const std::vector<Call> toggling = {
        {Op::Put, -518, std::string("Below threshold")}, {Op::Put, 12, 0xFFFFFF}, {Op::Put, 39, 0},
        {Op::Put, 19, true}, {Op::Put, 17, true}, {Op::Put, 4205, true}, {Op::Put, 4206, false},
        {Op::Put, 1, false}, {Op::Put, 2, 0},     {Op::Put, 3, 0}};
    struct Row {
        int type;
        const std::vector<Call>* calls;
    };
    for (const Row& row : {Row{5, &label}, Row{4, &hyperlink}, Row{9, &toggling}}) {
        auto& c = AddControl(kTextControlsWindow, row.type);
        const auto& calls = Recorder(c).Calls();
        // Stops the test on a different count, because the loop indexes the expected table by the
        // recorded calls and could run past its end.
        ASSERT_EQ(calls.size(), row.calls->size()) << row.type << ": " << Describe(calls);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& want = (*row.calls)[i];
            EXPECT_EQ(calls[i].op, want.op) << row.type << " #" << i;
            EXPECT_EQ(calls[i].id, want.id) << row.type << " #" << i;
            if (want.op != Op::Get) {
                EXPECT_EQ(calls[i].value, want.value) << row.type << " #" << i << ": " << Describe(calls);
            }
        }
    }
}

// Reads the properties back from the instrument instead of looking at the calls, so it checks the
// state that remains after all the creation puts.
TEST_F(TextControls, ANewLabelShowsLabelInBlackArielTenOnWhiteWithA3DBorder)
{
    auto& label = AddControl<tsc::CLabelButton>(kTextControlsWindow, 5);
    const tsc::CInstrument& i = *label.Instrument();
    EXPECT_EQ(i.GetText(-518), "Label");
    EXPECT_EQ(i.GetInt(39), 0);
    EXPECT_EQ(i.GetInt(12), 0xFFFFFF);
    EXPECT_FALSE(i.GetBool(14));
    EXPECT_EQ(i.GetInt(3), 3);
    const tsc::InstrumentFont font = tsc::ReadInstrumentFont(i);
    EXPECT_EQ(font.name, "Ariel");
    EXPECT_EQ(font.size, 100000);
    EXPECT_FALSE(font.bold);
    EXPECT_EQ(Names(Written(label)), std::vector<std::string>{"ExtendedSettings"});

    auto& link = AddControl<tsc::CHyperlinkButton>(kTextControlsWindow, 4);
    EXPECT_EQ(link.Instrument()->GetText(-518), tsc::kHyperlinkPlaceholder);
    EXPECT_EQ(link.Instrument()->GetInt(39), 0xFF0000);
    EXPECT_EQ(link.Instrument()->GetInt(3), 0);
    EXPECT_TRUE(tsc::ReadInstrumentFont(*link.Instrument()).bold);
    EXPECT_TRUE(tsc::ReadInstrumentFont(*link.Instrument()).underline);
}

// Takes the four kinds through create, move, resize and load in turn. Each check starts from the
// rectangle the previous step left, so the order of the steps is part of the test.
TEST_F(TextControls, FirstRectanglesMovesAndSizeRequests)
{
    struct Row {
        int type;
        tsc::SurfaceRect created;  // by child id 13
        int movedLeft, movedTop;   // after MoveTo(10, 20)
        bool sized;                // SetSize(70, 45) changes the size
    };
    const Row rows[] = {{5, {50, 10, 80, 40}, 10, 20, false},
                        {4, {50, 10, 100, 30}, 10, 20, false},
                        {9, {0, 0, 140, 60}, 10, 20, true},
                        {25, {50, 10, 30, 30}, 10, 20, true}};
    for (const Row& row : rows) {
        auto control = m_app.CreateControlByType(row.type);
        // Create is called directly so that the child id is known to be 13, which the first
        // rectangles in the table depend on.
        ASSERT_EQ(control->Create(kTextControlsWindow, 13), 0) << row.type;
        EXPECT_EQ((tsc::SurfaceRect{control->GetLeft(), control->GetTop(), control->GetWidth(), control->GetHeight()}),
                  row.created)
            << row.type;
        EXPECT_EQ(control->MoveTo(10, 20), 0);
        EXPECT_EQ(control->GetLeft(), row.movedLeft) << row.type;
        EXPECT_EQ(control->GetTop(), row.movedTop) << row.type;
        // SetSize answers 0 even for a kind that keeps its size: the label is still 80 by 40 after
        // a request for 70 by 45, so the return code doesn't tell whether the size changed.
        EXPECT_EQ(control->SetSize(70, 45), 0) << row.type;
        EXPECT_EQ(control->GetWidth(), row.sized ? 70 : row.created.width) << row.type;
        EXPECT_EQ(control->GetHeight(), row.sized ? 45 : row.created.height) << row.type;
        // A resize must leave the position alone, so the left edge is checked again after SetSize.
        EXPECT_EQ(control->GetLeft(), row.movedLeft) << row.type;
        // X and Y of a Control element place the window exactly.
        EXPECT_EQ(control->LoadFromSettings("<Control><X>30</X><Y>40</Y></Control>"), 0);
        EXPECT_EQ(control->GetLeft(), 30) << row.type;
        EXPECT_EQ(control->GetTop(), 40) << row.type;
    }
}

TEST_F(TextControls, OnlyTheLabelRepaintsThroughItsInstrument)
{
    for (const int type : {5, 4, 9}) {
        auto& c = AddControl(kTextControlsWindow, type);
        // Drops the puts made at creation; otherwise they would be counted as calls made by
        // Repaint.
        Recorder(c).Clear();
        EXPECT_EQ(c.Repaint(), 0);
        if (type == 5) {
            ASSERT_EQ(Recorder(c).Calls().size(), 1u);
            EXPECT_EQ(Recorder(c).Calls()[0].op, Op::Invoke);
            EXPECT_EQ(Recorder(c).Calls()[0].id, 40);
        } else {
            EXPECT_TRUE(Recorder(c).Calls().empty()) << type;
        }
    }
}

TEST_F(TextControls, EachDocumentHoldsItsEntriesInOrder)
{
    // Eight entries for the state below and the same eight for the state above, followed by the
    // probe point, the threshold, the last value and the border.
    const std::vector<std::string> toggling = {
        "BelowThresholdMessage", "BelowBackgroundColor", "BelowFontColor",     "BelowFontHeight",
        "BelowFontStyle",        "BelowFontCharSet",     "BelowFontPitchAndFamily", "BelowFontFaceName",
        "AboveThresholdMessage", "AboveBackgroundColor", "AboveFontColor",     "AboveFontHeight",
        "AboveFontStyle",        "AboveFontCharSet",     "AboveFontPitchAndFamily", "AboveFontFaceName",
        "ProbePoint",            "ProbePointUnits",      "ProbePointName",     "ThresholdValue",
        "LastValidValue",        "Border"};
    struct Row {
        int type;
        std::vector<std::string> names;
    };
    const Row rows[] = {{5, {"ExtendedSettings"}},
                        {4, {"SelectedFilename", "SelectedURL", "NotURL", "ExtendedSettings"}},
                        {9, toggling},
                        {25, {"Filename"}}};
    for (const Row& row : rows) {
        auto& c = AddControl(kTextControlsWindow, row.type);
        EXPECT_EQ(Names(Written(c)), row.names) << row.type;
    }
}

// Compares the written text and not the members, so the number format is covered too: the
// threshold has to come out as "0.5" and the flags as "0".
TEST_F(TextControls, ANewTogglingTextWritesItsDefaults)
{
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    const std::string values = Written(text);
    const std::pair<const char*, const char*> expected[] = {
        {"BelowThresholdMessage", "Below threshold"}, {"BelowBackgroundColor", "16777215"}, {"BelowFontColor", "0"},
        {"BelowFontHeight", "10"}, {"BelowFontStyle", "0"}, {"BelowFontFaceName", "Ariel"},
        {"AboveThresholdMessage", "Above Threshold"}, {"AboveBackgroundColor", "65535"}, {"AboveFontColor", "255"},
        {"AboveFontStyle", "1"}, {"ProbePoint", "0"}, {"ProbePointUnits", ""}, {"ThresholdValue", "0.5"},
        {"LastValidValue", "0"}, {"Border", "0"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Entry(values, name), value) << name;
    // The probe point is named as registered when written.
    text.m_ProbePoint = 2;
    // The test sets just the number of the probe point; name and units come from the registration
    // in SetUp, where point 2 is "Level" in "m".
    EXPECT_EQ(Entry(Written(text), "ProbePointName"), "Level");
    EXPECT_EQ(Entry(Written(text), "ProbePointUnits"), "m");
}

// Writes a control, loads the text into a new control of the same type and writes that one. Equal
// texts mean that no written entry is lost or altered on reading.
TEST_F(TextControls, SettingsWrittenReadBackAndWrittenAgainAreEqual)
{
    auto& label = AddControl<tsc::CLabelButton>(kTextControlsWindow, 5);
    // Angle brackets, an ampersand and quotes in the caption check that the text survives being
    // nested inside the escaped settings document.
    label.Instrument()->PutProperty(-518, std::string("Boiler <room> & \"hall\""));
    label.Instrument()->PutProperty(12, 0x00C0FFEE);

    auto& link = AddControl<tsc::CHyperlinkButton>(kTextControlsWindow, 4);
    link.m_SelectedFilename = "pumps.xml";
    link.m_SelectedURL = "https://plant.example/a?b=1&c=2";
    link.m_NotURL = 1;

    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9, 2);
    // After the message come background, font colour, face, pitch, style, height and character
    // set. The 14 is therefore the style bits 2, 4 and 8, and the height is 12.
    text.m_Below = {"Tank low\tfill", 0x00102030, 0x00405060, "Courier New", 49, 14, 12, 238};
    text.m_Above = {"Tank full", 0x00A0B0C0, 0x00D0E0F0, "DejaVu Serif", 18, 9, 22, 0};
    text.m_ThresholdValue = -12.25;
    text.m_bLastValidValue = true;
    text.m_bBorder = true;

    auto& image = AddControl<tsc::CImageControl>(kTextControlsWindow, 25);
    image.SetFilename("/pages/plant/tank level.gif");

    // The casts give the list a single element type; pointers to four different classes would not
    // form one initializer list.
    for (tsc::CInstrumentControl* c : {static_cast<tsc::CInstrumentControl*>(&label),
                                       static_cast<tsc::CInstrumentControl*>(&link),
                                       static_cast<tsc::CInstrumentControl*>(&text),
                                       static_cast<tsc::CInstrumentControl*>(&image)}) {
        int type = 0;
        c->GetType(&type);
        const std::string once = Written(*c);
        auto& copy = AddControl(kTextControlsWindow, type);
        ASSERT_EQ(copy.LoadFromSettings(ControlElement(once).c_str()), 0);
        EXPECT_EQ(Written(copy), once) << type;
    }
    // The image was given a full path, but its document holds the base name alone, so the folder
    // does not travel with the page.
    EXPECT_EQ(Entry(Written(image), "Filename"), "tank level.gif");
    EXPECT_EQ(Entry(Written(text), "ThresholdValue"), "-12.25");
    EXPECT_EQ(Entry(Written(text), "Border"), "1");
}

// These entries are accepted on loading, yet a later save leaves two of them out. Code that
// compares the loaded text with the saved one must allow for that.
TEST_F(TextControls, TheTogglingTextReadsWhatItNeverWrites)
{
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    // A free-standing instrument of the label kind, used to produce a property set that the
    // control's own instrument can load.
    tsc::CInstrument set(*tsc::FindInstrumentKind("CiLabelX"));
    set.PutProperty(-518, std::string("from the set"));
    set.PutProperty(4, 9);
    // The tag is in lower case on purpose: entry names are matched without regard to case. The
    // value 7 counts as true because it isn't zero, and is written back as "1".
    const std::string values = "<VALUES><lastvalidvalue>7</lastvalidvalue><ProbePointDataType>2</ProbePointDataType>"
                               "<ExtendedSettings>" + set.SavePropertySet() + "</ExtendedSettings></VALUES>";
    ASSERT_EQ(text.LoadFromSettings(ControlElement(values).c_str()), 0);
    EXPECT_TRUE(text.m_bLastValidValue);
    EXPECT_EQ(Entry(Written(text), "LastValidValue"), "1");
    EXPECT_EQ(text.Instrument()->GetInt(4), 9);
    const std::vector<std::string> names = Names(Written(text));
    for (const char* never : {"ProbePointDataType", "ExtendedSettings"})
        EXPECT_EQ(std::count(names.begin(), names.end(), never), 0) << never;
}

TEST_F(TextControls, TheLabelHyperlinkAndImageNameNoProbePoint)
{
    const std::string values = "<VALUES><ProbePoint>2</ProbePoint><ProbePointName>x</ProbePointName></VALUES>";
    for (const int type : {5, 4, 25}) {
        auto& c = AddControl(kTextControlsWindow, type);
        ASSERT_EQ(c.LoadFromSettings(ControlElement(values).c_str()), 0);
        // Starts at -1 so that the 0 expected below must have been written by GetProbePoint. The
        // loaded document names point 2, which these kinds ignore.
        int probe = -1;
        EXPECT_EQ(c.GetProbePoint(&probe), 0);
        EXPECT_EQ(probe, 0) << type;
    }
}

// For a toggling text, WIDTH and HEIGHT end up in properties 18 and 20 as well as in the control's
// rectangle. A label or hyperlink accepts the same element with code 0 but keeps its size and puts
// nothing.
TEST_F(TextControls, AControlElementSizesATogglingTextThroughItsInstrumentAndNotALabel)
{
    auto& text = AddControl(kTextControlsWindow, 9);
    ASSERT_EQ(text.LoadFromSettings("<Control><WIDTH>200</WIDTH><HEIGHT>90</HEIGHT></Control>"), 0);
    EXPECT_EQ(text.Instrument()->GetInt(18), 200);
    EXPECT_EQ(text.Instrument()->GetInt(20), 90);
    EXPECT_EQ(text.GetWidth(), 200);
    EXPECT_EQ(text.GetHeight(), 90);

    for (const int type : {5, 4}) {
        auto& c = AddControl(kTextControlsWindow, type);
        Recorder(c).Clear();
        ASSERT_EQ(c.LoadFromSettings("<Control><WIDTH>200</WIDTH><HEIGHT>90</HEIGHT></Control>"), 0);
        EXPECT_EQ(c.GetWidth(), type == 5 ? 80 : 100);
        EXPECT_TRUE(Recorder(c).PutIds().empty()) << type;
    }
}

// Pins the order of one step: open with 41, fetch and put the font, then background, caption and
// font colour, and close with 42.
TEST_F(TextControls, TheStyleStepPutsTheRequestedStateBetweenItsBrackets)
{
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    // Style bits 1, 2 and 8 set the third, fourth and sixth font fields and leave underline at 0.
    // The character set 0x1EE is 494, which doesn't fit in one byte: a cut to 8 bits would give
    // 238.
    text.m_Above = {"Too hot", 0x000000FF, 0x00FFFFFF, "Courier New", 49, 1 | 2 | 8, 14, 0x1EE};
    Recorder(text).Clear();
    text.SetState(1);
    const auto& calls = Recorder(text).Calls();
    const std::vector<std::pair<Op, int>> order = {{Op::Invoke, 41}, {Op::Get, -512}, {Op::Put, -512},
                                                   {Op::Put, 12},    {Op::Put, -518}, {Op::Put, 39},
                                                   {Op::Invoke, 42}};
    ASSERT_EQ(calls.size(), order.size()) << Describe(calls);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(calls[i].op, order[i].first) << i;
        EXPECT_EQ(calls[i].id, order[i].second) << i;
    }
    // The character set is cut to 16 bits; no pitch reaches the font.
    EXPECT_EQ(std::get<std::string>(calls[2].value), "Courier New\t140000\t1\t1\t0\t1\t494");
    EXPECT_EQ(text.Instrument()->GetText(-518), "Too hot");
    EXPECT_EQ(text.Instrument()->GetInt(12), 0x000000FF);
    EXPECT_EQ(text.Instrument()->GetInt(39), 0x00FFFFFF);
    EXPECT_EQ(text.State(), 1);
    // The same state again: nothing.
    Recorder(text).Clear();
    text.SetState(1);
    EXPECT_TRUE(Recorder(text).Calls().empty());
}

// A label instrument whose background colour cannot be put.
class FailingLabel : public CRecordingInstrument {
public:
    using CRecordingInstrument::CRecordingInstrument;
    // The base class records and stores the value before the throw, so the refused put still
    // appears among the calls.
    void PutProperty(int dispId, const tsc::InstrumentValue& value) override
    {
        CRecordingInstrument::PutProperty(dispId, value);
        if (dispId == 12 && m_fail)
            throw std::runtime_error("the colour was refused");
    }
    // Off at first because creation itself puts property 12; the test turns it on once the control
    // exists.
    bool m_fail = false;
};

TEST_F(TextControls, AFailedStyleStepStillClosesItsBracketAndShowsTheRequestedState)
{
    // Has to come before AddControl, since the instrument is made during creation. With another
    // instrument type the reference cast below would throw.
    tsc::SetInstrumentCreator([](const tsc::InstrumentKind& kind) { return std::make_unique<FailingLabel>(kind); });
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    auto& failing = dynamic_cast<FailingLabel&>(*text.Instrument());
    failing.m_fail = true;
    failing.Clear();
    text.SetState(1);
    const auto& calls = failing.Calls();
    // Guards the calls to back() below, which need at least one element.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().op, Op::Invoke);
    EXPECT_EQ(calls.back().id, 42);
    // The caption and font colour after the failed put were left out.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.id == -518; }), 0);
    // The state counts as shown although the step failed halfway. That is why the repeated
    // SetState(1) below is silent: a refused property isn't tried again at each steady update.
    EXPECT_EQ(text.State(), 1);
    EXPECT_EQ(text.RequestedState(), 1);
    // A steady value after it changes nothing more.
    failing.Clear();
    text.SetState(1);
    EXPECT_TRUE(failing.Calls().empty());
}

// One row of the value test. The probe number decides how raw is read, so it has to fit the
// registrations in SetUp.
struct ValueCase {
    const char* what;
    int probe;
    int raw;
    double threshold;
    int shown;  // 1 the above message
};

class TogglingValues : public TextControls, public ::testing::WithParamInterface<ValueCase> {};

// The threshold is set before the update because the comparison is made when the value arrives.
// Both the state and the caption are checked, so the style step must have run as well.
TEST_P(TogglingValues, TheValueTestPicksTheMessage)
{
    const ValueCase c = GetParam();
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9, c.probe);
    text.m_ThresholdValue = c.threshold;
    UpdateWith(c.probe, c.raw);
    EXPECT_EQ(text.State(), c.shown);
    EXPECT_EQ(text.Instrument()->GetText(-518), c.shown ? "Above Threshold" : "Below threshold");
}

// The comparison is strict: 5 against 5.0 stays below and 6 goes above. 0.5f is exact in binary,
// so the float case really tests equality. The digital rows use thresholds that a plain comparison
// would get wrong: 1 against 5.0 is above, 0 against -5.0 is below.
INSTANTIATE_TEST_SUITE_P(
    Cases, TogglingValues,
    ::testing::Values(ValueCase{"float equal to the threshold is below", 2, FloatBits(0.5f), 0.5, 0},
                      ValueCase{"float above", 2, FloatBits(0.75f), 0.5, 1},
                      ValueCase{"integer equal is below", 3, 5, 5.0, 0},
                      ValueCase{"integer above", 3, 6, 5.0, 1},
                      ValueCase{"negative integer below", 3, -3, -2.5, 0},
                      ValueCase{"digital 1 above whatever the threshold", 1, 1, 5.0, 1},
                      ValueCase{"digital 0 below", 1, 0, -5.0, 0}));

// With threshold 10 the values 5, 11, 12 and 3 give 0, 1, 1 and 2 steps in total: a step runs when
// the result changes sides, not at each update.
TEST_F(TextControls, TwoUpdatesAboveInARowMakeOneStyleStep)
{
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9, 3);
    text.m_ThresholdValue = 10;
    Recorder(text).Clear();
    UpdateWith(3, 5);  // below, as shown from creation: nothing
    EXPECT_EQ(StyleSteps(text), 0);
    UpdateWith(3, 11);
    UpdateWith(3, 12);
    EXPECT_EQ(StyleSteps(text), 1);
    UpdateWith(3, 3);
    EXPECT_EQ(StyleSteps(text), 2);
    EXPECT_EQ(text.State(), 0);
}

// New settings need a style step even when the state stays the same, or the old caption and font
// would remain on screen. A plain SetState with the current state would do nothing.
TEST_F(TextControls, TheStyleStepFollowsAReadControlElementAndTheDialogsResult)
{
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    Recorder(text).Clear();
    ASSERT_EQ(text.LoadFromSettings(ControlElement("<VALUES><BelowThresholdMessage>Idle</BelowThresholdMessage>"
                                                   "<BelowFontHeight>16</BelowFontHeight></VALUES>")
                                        .c_str()),
              0);
    EXPECT_EQ(StyleSteps(text), 1);
    EXPECT_EQ(text.Instrument()->GetText(-518), "Idle");
    EXPECT_EQ(tsc::ReadInstrumentFont(*text.Instrument()).size, 160000);
    // A text without a Control element changes nothing.
    Recorder(text).Clear();
    ASSERT_EQ(text.LoadFromSettings("<VALUES/>"), 0);
    EXPECT_TRUE(Recorder(text).Calls().empty());

    // Puts the control in the above state first, so that the changed above message is the one on
    // show when TakeSettings runs its step.
    text.SetState(1);
    tsc::TogglingTextSettings s = text.GetSettings();
    s.above.message = "Alarm";
    s.threshold = 3;
    s.probe = 2;
    Recorder(text).Clear();
    text.TakeSettings(s);
    EXPECT_EQ(StyleSteps(text), 1);
    EXPECT_EQ(text.Instrument()->GetText(-518), "Alarm");
    EXPECT_EQ(text.GetSettings(), s);
    EXPECT_EQ(text.m_ProbePoint, 2);
}

// The toggling text used to lose its border at every save.
TEST_F(TextControls, ATogglingTextKeepsItsBorderThroughItsSettings)
{
    auto& text = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    tsc::TogglingTextSettings s = text.GetSettings();
    s.border = true;
    text.TakeSettings(s);
    const std::string values = Written(text);
    EXPECT_EQ(Entry(values, "Border"), "1");

    auto& copy = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    // Confirms that the copy starts without a border, so the 3 read after loading must come from
    // the document.
    ASSERT_EQ(copy.Instrument()->GetInt(3), 0);
    ASSERT_EQ(copy.LoadFromSettings(ControlElement(values).c_str()), 0);
    EXPECT_TRUE(copy.m_bBorder);
    EXPECT_EQ(copy.Instrument()->GetInt(3), 3);

    // A page written before the border was kept still loads, without one.
    std::string old = values;
    // Cuts out the whole entry with its two-character line break. If the entry were missing, find
    // would answer npos and erase would throw, which fails the test.
    old.erase(old.find("<Border>"), std::string("<Border>1</Border>\r\n").size());
    auto& before = AddControl<tsc::CTogglingTextButton>(kTextControlsWindow, 9);
    ASSERT_EQ(before.LoadFromSettings(ControlElement(old).c_str()), 0);
    EXPECT_FALSE(before.m_bBorder);
    EXPECT_EQ(before.Instrument()->GetInt(3), 0);
    // Both controls loaded the same text apart from the border, so leaving that entry out must not
    // disturb the others.
    EXPECT_EQ(before.m_Below, copy.m_Below);
}

// Between 41 and 42 the listener hears nothing of properties 12 and -518, nor of 41 itself; the
// closing 42 stands for them all. Outside the brackets a put or an invoke is reported at once,
// here 39 and 40.
TEST_F(TextControls, StyleChangesReachTheWindowOnceAtTheClosingBracket)
{
    tsc::CInstrument label(*tsc::FindInstrumentKind("CiLabelX"));
    std::vector<int> told;
    label.SetChangeListener([&](int id) { told.push_back(id); });
    label.Invoke(41, {});
    label.PutProperty(12, 5);
    label.PutProperty(-518, std::string("x"));
    label.Invoke(42, {});
    label.PutProperty(39, 7);
    label.Invoke(40, {});
    EXPECT_EQ(told, (std::vector<int>{42, 39, 40}));
}

// A name that can't be loaded is still kept and answered with 0. The earlier size of 90 by 60
// gives way to 30 by 30.
TEST_F(TextControls, AnImageWithoutAPictureWindowTakesThirtyByThirty)
{
    auto& image = AddControl<tsc::CImageControl>(kTextControlsWindow, 25);
    image.SetSize(90, 60);
    EXPECT_EQ(image.SetFilename("no such picture.gif"), 0);
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(image.GetHeight(), 30);
    char name[64];
    EXPECT_EQ(image.GetFilename(name, sizeof name), 0);
    EXPECT_STREQ(name, "no such picture.gif");
    // WIDTH and HEIGHT of a Control element size it.
    ASSERT_EQ(image.LoadFromSettings("<Control><WIDTH>44</WIDTH><HEIGHT>33</HEIGHT></Control>"), 0);
    EXPECT_EQ(image.GetWidth(), 44);
    EXPECT_EQ(image.GetHeight(), 33);
}

// Both slash kinds end a folder part, whatever the platform. What remains is dropped if it is "."
// or "..", so "a/." gives an empty name, and control characters such as the tab are removed from
// the rest.
TEST_F(TextControls, AFilenameFromAPageIsReducedToASafeBaseName)
{
    struct Row {
        const char* read;
        const char* kept;
    };
    const Row rows[] = {{"logo.gif", "logo.gif"},          {"../x.gif", "x.gif"},
                        {"/etc/passwd", "passwd"},         {"..\\..\\secret.bmp", "secret.bmp"},
                        {"..", ""},                        {"a/.", ""},
                        {"tab\there\x01.gif", "tabhere.gif"}, {"C:\\pictures\\logo.gif", "logo.gif"},
                        {"", ""}};
    m_app.SetEditMode(1);
    for (const Row& row : rows) {
        auto& image = AddControl<tsc::CImageControl>(kTextControlsWindow, 25);
        ASSERT_EQ(image.LoadFromSettings(
                      ControlElement(std::string("<VALUES><Filename>") + row.read + "</Filename></VALUES>").c_str()),
                  0);
        char name[64];
        image.GetFilename(name, sizeof name);
        EXPECT_STREQ(name, row.kept) << row.read;
    }
}

// The folders are cut off first, then letters are lowered and blanks become underscores. The two
// bytes of the accented letter pass through unchanged, so lowering works on ASCII letters and
// leaves UTF-8 intact.
TEST_F(TextControls, AChosenPictureIsStoredUnderALowerCaseNameWithoutBlanks)
{
    struct Row {
        const char* chosen;
        const char* stored;
    };
    for (const Row& row : {Row{"C:\\Pictures\\Tank Level.JPG", "tank_level.jpg"},
                           Row{"/home/ann/My Plant/Boiler Room 2.GIF", "boiler_room_2.gif"},
                           Row{"plain.bmp", "plain.bmp"}, Row{"Caf\xc3\xa9 A.PNG", "caf\xc3\xa9_a.png"}})
        EXPECT_EQ(tsc::CImageControl::StoredPictureName(row.chosen), row.stored) << row.chosen;

    // Without a picture window the choice cannot be loaded: no name, the source kept.
    auto& image = AddControl<tsc::CImageControl>(kTextControlsWindow, 25);
    image.TakeChosenPicture("/home/ann/Tank Level.JPG");
    // Filled with "x" beforehand, so the empty string below shows that GetFilename wrote to the
    // buffer.
    char name[64] = "x";
    image.GetFilename(name, sizeof name);
    EXPECT_STREQ(name, "");
    image.GetOriginalFileLocation(name, sizeof name);
    EXPECT_STREQ(name, "/home/ann/Tank Level.JPG");
    EXPECT_EQ(image.GetWidth(), 30);
}

}  // namespace
