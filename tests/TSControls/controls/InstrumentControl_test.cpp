// What every display control shares: the catalogue, placing and sizing,
// the settings document and the Control element.

#include "ControlCatalogue.h"
#include "Gauges.h"
#include "Leds.h"
#include "LibraryFixture.h"
#include "PropertyDialogRegistry.h"
#include "TextControls.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using tsctest::LibraryFixture;

namespace {

// Drives the display controls through the fixture's m_app: each is made by type, sometimes placed
// in one shared window, then moved, sized, saved and loaded. The round trips share one path:
// Settings takes the VALUES text from one control, ControlElement wraps and escapes it as a page
// would, and LoadFromSettings feeds it to another, which must then hold the same state or write
// the same text. Other tests read the fixture's recording instrument to see which calls reached
// it. The window has to be attached before a control is added, and tests that change the
// environment or the editor runner put them back before they end.
constexpr std::intptr_t kInstrumentControlWindow = 0x6000;

class Controls : public LibraryFixture {
protected:
    // The base set-up comes first because the window is attached to m_app. ASSERT matters here: a
    // fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // window.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_EQ(m_app.Windows().AttachWindow(kInstrumentControlWindow, 0), 0);
    }
    // Asks for the length first, then fills a buffer of that size. The length counts the
    // terminating zero, so the text itself is length - 1 characters. Returning c_str() rebuilds
    // the string without that zero; otherwise it would be part of every comparison.
    static std::string Settings(tsc::CInstrumentControl& c)
    {
        int length = 0;
        EXPECT_EQ(c.GetLengthOfXmlString(&length), 0);
        std::string text(static_cast<std::size_t>(length), '\0');
        EXPECT_EQ(c.GetXmlSettingsString(text.data(), length), 0);
        EXPECT_EQ(std::strlen(text.c_str()), static_cast<std::size_t>(length - 1));
        return text.c_str();
    }
    // Wraps a VALUES document in a Control element, escaped one level so that it travels as plain
    // text. ControlType is 1 whatever control the text is meant for: tests load the result into an
    // LED or a hyperlink too, so loading must not depend on it.
    static std::string ControlElement(const std::string& values)
    {
        std::string escaped;
        // Each source character is looked at once, so an ampersand just added is not escaped
        // again: "<a>" becomes "&lt;a&gt;", and text that already reads "&lt;" becomes "&amp;lt;".
        // The last branch makes a std::string, which gives the whole conditional that type.
        for (char c : values)
            escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
        return "<Control><ControlType>1</ControlType><Settings>" + escaped + "</Settings></Control>";
    }
};

TEST_F(Controls, TheFactoryMakesEveryTypeOfTheCatalogue)
{
    // Type numbers run from 1 without a gap up to the size of the catalogue; a hole would fail the
    // null check below.
    for (int type = 1; type <= static_cast<int>(tsc::ControlCatalogue().size()); ++type) {
        auto control = m_app.CreateControlByType(type);
        ASSERT_NE(control, nullptr) << type;
        const tsc::ControlTypeEntry* entry = tsc::FindControlType(type);
        // The flags start at -1, which is neither 0 nor 1, so a query that leaves its output
        // untouched is not taken for a "no".
        int answered = 0, resizable = -1, symmetric = -1;
        control->GetType(&answered);
        control->IsResizable(&resizable);
        control->IsSymmetric(&symmetric);
        EXPECT_EQ(answered, type);
        EXPECT_EQ(control->DisplayName(), entry->displayName);
        EXPECT_EQ(resizable, entry->resizable) << type;
        EXPECT_EQ(symmetric, entry->symmetric) << type;
        int trend = -1;
        control->IsTrendControl(&trend);
        // Reads as (type == 7 || type == 29) ? 1 : 0, since || binds tighter than the conditional.
        EXPECT_EQ(trend, type == 7 || type == 29 ? 1 : 0) << type;
    }
    // One below the first type, one negative, and 34. As 34 must give null, the catalogue can hold
    // at most 33 types; a new one means changing this list as well.
    for (int type : {0, 34, -1})
        EXPECT_EQ(m_app.CreateControlByType(type), nullptr) << type;
}

TEST_F(Controls, SharedClassesAnswerTheTypeOfTheirState)
{
    auto& led = AddControl<tsc::CShapedLed>(kInstrumentControlWindow, 16);
    int type = 0;
    led.GetType(&type);
    EXPECT_EQ(type, 16);
    // LedShape 0 turns the control created as type 16 into one that answers 2, so callers cannot
    // keep the creation type across a load.
    led.LoadFromSettings(ControlElement("<VALUES><LedShape>0</LedShape></VALUES>").c_str());
    led.GetType(&type);
    EXPECT_EQ(type, 2);

    // This control is never put in a window: the type and the name are answered before Create.
    auto remote = m_app.CreateControlByType(28);
    remote->GetType(&type);
    EXPECT_EQ(type, 28);
    EXPECT_EQ(remote->DisplayName(), "Remote Variable");
}

TEST_F(Controls, AControlElementPlacesInDocumentOrderIgnoringCase)
{
    auto& gauge = AddControl(kInstrumentControlWindow, 21);
    gauge.MoveTo(3, 4);
    // Mixed case in the names is deliberate, and Style stands among them to show that an element
    // not concerned with place does not stop the load.
    EXPECT_EQ(gauge.LoadFromSettings("<Control><x>10</x><Y>20</Y><Style>5</Style></Control>"), 0);
    EXPECT_EQ(gauge.GetLeft(), 10);
    EXPECT_EQ(gauge.GetTop(), 20);
    // The element gave no size, so the control keeps 150 by 50.
    EXPECT_EQ(gauge.GetWidth(), 150);
    EXPECT_EQ(gauge.GetHeight(), 50);
    // Only the size is given this time, so the left edge must still be the 10 of the load before.
    EXPECT_EQ(gauge.LoadFromSettings("<Control><Width>120</Width><height>70</height></Control>"), 0);
    EXPECT_EQ(gauge.GetWidth(), 120);
    EXPECT_EQ(gauge.GetHeight(), 70);
    EXPECT_EQ(gauge.GetLeft(), 10);
    // The angular gauge is sized through its instrument's size properties.
    auto& angular = AddControl(kInstrumentControlWindow, 1);
    EXPECT_EQ(angular.LoadFromSettings("<Control><WIDTH>150</WIDTH></Control>"), 0);
    EXPECT_EQ(angular.GetWidth(), 150);
    EXPECT_EQ(angular.Instrument()->GetInt(131), 150);
    // No Control element: nothing changes.
    EXPECT_EQ(gauge.LoadFromSettings("<Other><X>99</X></Other>"), 0);
    // Malformed text and a null pointer also answer 0, so the return value does not tell a caller
    // whether anything was applied.
    EXPECT_EQ(gauge.LoadFromSettings("not xml"), 0);
    EXPECT_EQ(gauge.LoadFromSettings(nullptr), 0);
    EXPECT_EQ(gauge.GetLeft(), 10);
}

TEST_F(Controls, APropertySetThatHoldsTheSizeSizesTheWindow)
{
    auto& gauge = AddControl(kInstrumentControlWindow, 1);
    gauge.SetSize(140, 90);
    // ControlElement adds no Width or Height, so the 140 by 90 can reach the copy only by way of
    // the settings text.
    const std::string text = Settings(gauge);
    auto& copy = AddControl(kInstrumentControlWindow, 1);
    // Makes sure the copy starts at another width; otherwise the check for 140 could pass without
    // any load.
    ASSERT_EQ(copy.GetWidth(), 200);
    EXPECT_EQ(copy.LoadFromSettings(ControlElement(text).c_str()), 0);
    EXPECT_EQ(copy.GetWidth(), 140);
    EXPECT_EQ(copy.GetHeight(), 90);
}

// Whatever a host or a page file asks, a window's edges stay within an int.
TEST_F(Controls, APlaceIsHeldToTheRangeAWindowCanHave)
{
    // This is 2 to the power of 24, less 1. A held left edge plus a held width is at most
    // 33554430, far inside a 32-bit int, so right and bottom edges cannot overflow.
    constexpr int kMax = 16777215;
    struct PlaceCase {
        int x, y, w, h;
        int heldX, heldY, heldW, heldH;
    };
    // Positions are held to -kMax..kMax and sizes to 0..kMax: in the first row a top of INT_MIN
    // becomes -16777215, but a height of INT_MIN becomes 0. The second row shows that a width of 0
    // is kept, the third that the limits themselves pass unchanged. INT_MIN is written as a
    // subtraction because 2147483648 does not fit an int.
    const PlaceCase cases[] = {
        {2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1, kMax, -kMax, kMax, 0},
        {-20, 30, 0, 40, -20, 30, 0, 40},
        {kMax, -kMax, kMax, kMax, kMax, -kMax, kMax, kMax},
    };
    for (const PlaceCase& c : cases) {
        int index = -1;
        ASSERT_EQ(m_app.AddControlToWindow(kInstrumentControlWindow, 22, c.x, c.y, &index), 0);
        ASSERT_EQ(m_app.Windows().SetControlLocationAndSize(kInstrumentControlWindow, index, c.x, c.y, c.w, c.h), 0);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(m_app.Windows().GetControlLocationAndSize(kInstrumentControlWindow, index, &x, &y, &w, &h), 0);
        EXPECT_EQ(x, c.heldX);
        EXPECT_EQ(y, c.heldY);
        EXPECT_EQ(w, c.heldW);
        EXPECT_EQ(h, c.heldH);
    }
    // A page's settings too, the size through the instrument's own properties.
    auto& gauge = AddControl(kInstrumentControlWindow, 1);
    EXPECT_EQ(gauge.LoadFromSettings("<Control><X>2147483647</X><WIDTH>-2147483648</WIDTH>"
                                     "<HEIGHT>2147483647</HEIGHT></Control>"),
              0);
    EXPECT_EQ(gauge.GetLeft(), kMax);
    EXPECT_EQ(gauge.GetWidth(), 0);
    EXPECT_EQ(gauge.GetHeight(), kMax);
    // The label and the toggling text too, where they are given.
    for (const int type : {5, 9}) {
        int index = -1;
        // Here the place is given only at creation, with no later move, so the limit has to be
        // applied by the creating call itself.
        ASSERT_EQ(m_app.AddControlToWindow(kInstrumentControlWindow, type, -2147483647 - 1, 2147483647, &index), 0) << type;
        tsc::CVisualControl* text = m_app.Windows().ControlAt(m_app.Windows().FindWindow(kInstrumentControlWindow), index);
        ASSERT_NE(text, nullptr) << type;
        EXPECT_EQ(text->GetLeft(), -kMax) << type;
        EXPECT_EQ(text->GetTop(), kMax) << type;
    }
}

TEST_F(Controls, SizingKeepsTheCorner)
{
    auto& readout = AddControl(kInstrumentControlWindow, 22);
    readout.MoveTo(30, 40);
    readout.SetSize(90, 25);
    EXPECT_EQ(readout.GetLeft(), 30);
    EXPECT_EQ(readout.GetTop(), 40);
    EXPECT_EQ(readout.GetWidth(), 90);
    EXPECT_EQ(readout.GetHeight(), 25);
}

TEST_F(Controls, SettingsNameTheRegisteredProbePointAtTheTimeOfWriting)
{
    auto& gauge = AddControl(kInstrumentControlWindow, 1);
    // No probe point is set yet: the number is written as 0 and the unit and name as empty
    // elements, not left out.
    std::string text = Settings(gauge);
    EXPECT_NE(text.find("<ProbePoint>0</ProbePoint>\r\n<ProbePointUnits/>\r\n<ProbePointName/>"), std::string::npos)
        << text;
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" test.
    EXPECT_EQ(text.rfind("<VALUES>", 0), 0u);

    // The probe point is registered after the gauge was made, and only its number is stored in the
    // gauge. Unit and name must therefore be looked up when the settings are written.
    ASSERT_EQ(m_app.AddProbePoint(12, "Boiler", "degC", 2), 0);
    gauge.m_ProbePoint = 12;
    text = Settings(gauge);
    // The search string spans several elements, so it also fixes their order and the CRLF between
    // them.
    EXPECT_NE(text.find("<ProbePoint>12</ProbePoint>\r\n<ProbePointUnits>degC</ProbePointUnits>\r\n"
                        "<ProbePointName>Boiler</ProbePointName>\r\n<PositionMin>0</PositionMin>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<ExtendedSettings>"), std::string::npos);
}

TEST_F(Controls, SettingsReadBackIntoANewControl)
{
    auto& gauge = AddControl<tsc::CAngularGauge>(kInstrumentControlWindow, 1, 7);
    // Assigning these members does not reach the instrument; the load of an empty VALUES below
    // does that while keeping the values just set.
    gauge.m_PositionMin = -5.5;
    gauge.m_PositionMax = 250;
    gauge.m_AutoScaleEnabled = 0;
    gauge.LoadValuesXml("<VALUES/>");  // applies the members to the instrument
    // A caption that would break the document if it were written as it is.
    const std::string caption("a<b>&lt;c\\x00\0\n\"end", 20);
    // The explicit length of 20 keeps the zero byte in the middle from ending the caption. The
    // literal has 19 characters, so the 20th is its own terminator and the caption also ends in a
    // zero byte. It holds the four characters \x00 next to a real zero, which the round trip must
    // keep apart.
    gauge.Instrument()->PutProperty(-518, caption);
    const std::string text = Settings(gauge);

    auto& copy = AddControl<tsc::CAngularGauge>(kInstrumentControlWindow, 1);
    EXPECT_EQ(copy.LoadFromSettings(ControlElement(text).c_str()), 0);
    EXPECT_EQ(copy.m_ProbePoint, 7);
    EXPECT_EQ(copy.m_PositionMin, -5.5);
    EXPECT_EQ(copy.m_PositionMax, 250.0);
    EXPECT_EQ(copy.m_AutoScaleEnabled, 0);
    EXPECT_EQ(copy.Instrument()->GetText(-518), caption);
    // The range has to arrive in the copy's instrument as well, not just in its members.
    EXPECT_EQ(copy.Instrument()->GetDouble(66), 250.0);
    EXPECT_EQ(Settings(copy), text);
}

TEST_F(Controls, SettingsThatArriveEscapedAreReadToo)
{
    auto& gauge = AddControl(kInstrumentControlWindow, 22);
    // Escaped once more than the page writer does.
    EXPECT_EQ(gauge.LoadFromSettings("<Control><Settings>&amp;lt;VALUES&amp;gt;&amp;lt;probepoint&amp;gt;9"
                                     "&amp;lt;/probepoint&amp;gt;&amp;lt;/VALUES&amp;gt;</Settings></Control>"),
              0);
    // Reading the Control element removes one level of escaping and leaves "&lt;probepoint&gt;9",
    // so a second level must be undone before the 9 can be found. The lower-case name matches too.
    EXPECT_EQ(gauge.m_ProbePoint, 9);
    // A value that is not a number is read as 0 and replaces the 9; it does not leave the old
    // value standing.
    EXPECT_EQ(gauge.LoadValuesXml("<values><PROBEPOINT>x</PROBEPOINT></values>"), 0);
    EXPECT_EQ(gauge.m_ProbePoint, 0);
}

TEST_F(Controls, SettingsWithoutExtendedSettingsLeaveTheCreationDefaults)
{
    auto& readout = AddControl(kInstrumentControlWindow, 22);
    // Declared with plain auto, this is a copy, so the load below cannot change it along with the
    // instrument.
    const auto before = readout.Instrument()->Properties();
    EXPECT_EQ(readout.LoadFromSettings(ControlElement("<VALUES><ProbePoint>4</ProbePoint></VALUES>").c_str()), 0);
    EXPECT_EQ(readout.m_ProbePoint, 4);
    EXPECT_EQ(readout.Instrument()->Properties(), before);
}

TEST_F(Controls, TextsAreCutToTheCallersBuffer)
{
    auto& gauge = AddControl(kInstrumentControlWindow, 1);
    int length = 0;
    gauge.GetLengthOfXmlString(&length);
    // Nine bytes hold exactly the eight characters of "<VALUES>" and the terminator. Filling with
    // x first makes a missing terminator show.
    char small[9];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(gauge.GetXmlSettingsString(small, sizeof small), 0);
    EXPECT_STREQ(small, "<VALUES>");

    EXPECT_EQ(gauge.SetOriginalFileLocation("/a/b/cde"), 0);
    char four[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(gauge.GetOriginalFileLocation(four, sizeof four), 0);
    EXPECT_STREQ(four, "/a/");
    // A size of 0 leaves no room even for the terminator, and the call must still answer 0.
    EXPECT_EQ(gauge.GetOriginalFileLocation(four, 0), 0);
    // A text in UTF-8 goes in whole characters.
    EXPECT_EQ(gauge.SetOriginalFileLocation("/a\xC3\xBC"), 0);
    // Three bytes fit before the terminator, but the third would be C3, the first half of a
    // two-byte character. The cut moves back to "/a".
    EXPECT_EQ(gauge.GetOriginalFileLocation(four, sizeof four), 0);
    EXPECT_STREQ(four, "/a");

    int size = 0;
    ASSERT_EQ(gauge.GetExtendedSettingsStringSize(&size), 0);
    // The buffer is 50 bytes too long on purpose: the text must end at size - 1, not at the end of
    // the buffer.
    std::string big(static_cast<std::size_t>(size) + 50, 'x');
    ASSERT_EQ(gauge.GetExtendedSettingsString(big.data(), static_cast<int>(big.size())), 0);
    EXPECT_EQ(std::strlen(big.c_str()), static_cast<std::size_t>(size - 1));
}

TEST_F(Controls, KindsWithoutAPropertySetHaveNoExtendedSettings)
{
    for (int type : {9, 25, 29}) {
        auto& c = AddControl(kInstrumentControlWindow, type);
        int size = -1;
        EXPECT_EQ(c.GetExtendedSettingsStringSize(&size), 0);
        // Size 0 together with a return of 0 means "no extended settings"; not even a terminator
        // is counted. The settings text then leaves the element out.
        EXPECT_EQ(size, 0) << type;
        EXPECT_EQ(Settings(c).find("ExtendedSettings"), std::string::npos) << type;
    }
}

TEST_F(Controls, AFailedExchangeWritesNoExtendedSettingsAndLeavesNoFile)
{
    auto& gauge = AddControl(kInstrumentControlWindow, 1);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards old serves
    // only to tell whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent/folder", 1);
    // Starts at 5 to show that the failing call itself resets the size to 0.
    int size = 5;
    EXPECT_EQ(gauge.GetExtendedSettingsStringSize(&size), -1);
    EXPECT_EQ(size, 0);
    // Although the exchange fails, writing the settings still succeeds, since Settings expects 0
    // from both calls; just the extended part is missing. Nothing between the change of the
    // variable and its restoring uses ASSERT, which would return early and leave the bad folder to
    // later tests.
    const std::string text = Settings(gauge);
    if (old)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(text.find("ExtendedSettings"), std::string::npos);
}

TEST_F(Controls, TheExchangeRemovesItsTemporaryFiles)
{
    std::string folder = (std::filesystem::temp_directory_path() / "tsc-exchange-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's writable buffer, and folder
    // then holds the real name.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    auto& gauge = AddControl(kInstrumentControlWindow, 1);
    // Saving and then loading sends the exchange both ways through the empty folder before its
    // entries are counted.
    const std::string text = Settings(gauge);
    gauge.LoadFromSettings(ControlElement(text).c_str());
    int entries = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                ++entries;
        ::closedir(d);
    }
    if (old)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    ::rmdir(folder.c_str());
    // Checked last, when the variable is restored and the folder removal has been tried.
    EXPECT_EQ(entries, 0);
}

TEST_F(Controls, ANullParentIsRefused)
{
    auto control = m_app.CreateControlByType(1);
    // A parent of 0 is answered with 5, and the refusal leaves the control usable: the same object
    // is created in the real window next.
    EXPECT_EQ(control->Create(0, 601), 5);
    EXPECT_EQ(control->Create(kInstrumentControlWindow, 601), 0);
}

TEST_F(Controls, TheLabelAndTheHyperlinkCarryWhatTheyShowInExtendedSettings)
{
    for (int type : {5, 4}) {
        auto& control = AddControl(kInstrumentControlWindow, type);
        tsc::CInstrument& shown = *control.Instrument();
        // Markup and a line break in the caption, and tabs in the font text below, are characters
        // that a careless round trip would lose or misread.
        shown.PutProperty(-518, std::string("Boiler <room>\n2"));
        shown.PutProperty(-512, std::string("DejaVu Sans\t120000\t1\t0\t1\t0\t0"));
        shown.PutProperty(39, 0x000000FF);
        shown.PutProperty(12, 0x00E0FFFF);
        shown.PutProperty(14, false);
        shown.PutProperty(3, 3);
        const std::string text = Settings(control);
        EXPECT_NE(text.find("<ExtendedSettings>TSControls property set"), std::string::npos) << text;

        auto& copy = AddControl(kInstrumentControlWindow, type);
        ASSERT_EQ(copy.LoadFromSettings(ControlElement(text).c_str()), 0);
        // Compares the whole property set, so a property lost on the way fails even if it is not
        // among those put above.
        EXPECT_EQ(copy.Instrument()->Properties(), shown.Properties()) << type;
        EXPECT_EQ(copy.Instrument()->GetText(-518), "Boiler <room>\n2") << type;
        EXPECT_EQ(Settings(copy), text) << type;
    }
}

TEST_F(Controls, TheHyperlinkKeepsItsLinkInItsSettings)
{
    auto& link = AddControl<tsc::CHyperlinkButton>(kInstrumentControlWindow, 4);
    link.m_SelectedFilename = "pumps.tsp";
    // The & and the angle brackets must survive two levels of escaping: the settings document's
    // own and the one ControlElement adds.
    link.m_SelectedURL = "https://www.example.org/a?b=1&c=<2>";
    link.m_NotURL = 1;
    const std::string text = Settings(link);
    EXPECT_NE(text.find("<SelectedFilename>pumps.tsp</SelectedFilename>"), std::string::npos) << text;

    auto& copy = AddControl<tsc::CHyperlinkButton>(kInstrumentControlWindow, 4);
    ASSERT_EQ(copy.LoadFromSettings(ControlElement(text).c_str()), 0);
    EXPECT_EQ(copy.m_SelectedFilename, link.m_SelectedFilename);
    EXPECT_EQ(copy.m_SelectedURL, link.m_SelectedURL);
    EXPECT_EQ(copy.m_NotURL, 1);
    // The host follows what the flag names.
    char answer[64];
    // With the flag at 1 GetFilename gives the file name, with 0 the URL; both stay stored, so
    // switching the flag back and forth loses neither.
    EXPECT_EQ(copy.GetFilename(answer, sizeof answer), 0);
    EXPECT_STREQ(answer, "pumps.tsp");
    copy.m_NotURL = 0;
    EXPECT_EQ(copy.GetFilename(answer, sizeof answer), 0);
    EXPECT_STREQ(answer, "https://www.example.org/a?b=1&c=<2>");

    // Texts that the document must carry unchanged.
    for (const std::string& name : {std::string("  two blanks  "), std::string("a&amp;b &lt;x&gt;"),
                                    std::string("line\r\nbreak"), std::string("tab\there"),
                                    std::string("]]> <![CDATA[ \"q\" 'a'"), std::string("caf\xc3\xa9")}) {
        // Each text aims at one habit of XML handling: trimming blanks, undoing one escape too
        // many, turning CRLF into LF, normalising tabs, ending a CDATA section early, or damaging
        // UTF-8. A new control for each round keeps an earlier name from hiding a failed load.
        link.m_SelectedFilename = name;
        const std::string written = Settings(link);
        auto& again = AddControl<tsc::CHyperlinkButton>(kInstrumentControlWindow, 4);
        ASSERT_EQ(again.LoadFromSettings(ControlElement(written).c_str()), 0);
        EXPECT_EQ(again.m_SelectedFilename, name);
        EXPECT_EQ(Settings(again), written);
    }
}

TEST_F(Controls, TheExchangeSavesThePropertySetAsTheInstrumentHoldsIt)
{
    for (int type = 1; type <= static_cast<int>(tsc::ControlCatalogue().size()); ++type) {
        auto& control = AddControl(kInstrumentControlWindow, type);
        // Kinds without extended settings or without an instrument have nothing to compare.
        if (!control.Setup().hasExtended || !control.Instrument())
            continue;
        auto& recorder = Recorder(control);
        // The expected text comes straight from the instrument. The record is cleared after that,
        // so what is counted below comes from the two exchange calls alone.
        const std::string set = recorder.SavePropertySet();
        recorder.Clear();
        int size = 0;
        ASSERT_EQ(control.GetExtendedSettingsStringSize(&size), 0) << type;
        std::string buffer(static_cast<std::size_t>(size), 'x');
        ASSERT_EQ(control.GetExtendedSettingsString(buffer.data(), size), 0) << type;
        EXPECT_EQ(std::string(buffer.c_str()), set) << type;
        // Only the save method: no pre-save flag is put.
        for (const auto& call : recorder.Calls()) {
            EXPECT_EQ(call.op, tsctest::CRecordingInstrument::Op::Invoke) << type << " id " << call.id;
            EXPECT_EQ(call.id, control.Instrument()->Kind().saveMethod) << type;
        }
        // Asking for the size and fetching the text each run the save method once, hence two
        // calls.
        EXPECT_EQ(recorder.Calls().size(), 2u) << type;
    }
}

TEST_F(Controls, ASaveToANamedFilePutsThePreSaveFlagExceptForTheTextControls)
{
    std::string path = (std::filesystem::temp_directory_path() / "tsc-save-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    // mkstemp creates the file and opens it; the descriptor is closed at once because just the
    // path is used from here on.
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Opens the file anew at each call, so it gives what the file holds at that moment. Binary
    // mode keeps the bytes as written.
    const auto contents = [&] {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    struct Case {
        int type;
        int flag;  // 0: the control saves nothing
    };
    // The flag's property number differs from kind to kind. Types 5 and 4 answer 0 as well but
    // write nothing to the file.
    for (const Case c : {Case{1, 4205}, Case{12, 59}, Case{6, 55}, Case{5, 0}, Case{4, 0}}) {
        // Empties the shared file for each case, so that text from the case before cannot pass for
        // this one's.
        std::ofstream(path, std::ios::trunc).flush();
        auto& control = AddControl(kInstrumentControlWindow, c.type);
        // Drops the calls made during creation; otherwise the check for an empty record could not
        // hold for the text controls.
        Recorder(control).Clear();
        EXPECT_EQ(control.SaveExtendedSettingsToFile(path.c_str()), 0);
        if (c.flag == 0) {
            EXPECT_EQ(contents(), "") << c.type;
            EXPECT_TRUE(Recorder(control).Calls().empty()) << c.type;
            continue;
        }
        EXPECT_TRUE(control.Instrument()->GetBool(c.flag)) << c.type;
        // The flag is still set at this point, so the instrument's own save gives the same
        // property set as the one in the file.
        EXPECT_EQ(contents(), control.Instrument()->SavePropertySet()) << c.type;
    }
    ::unlink(path.c_str());
}

// Kept outside the test because countEditor is a plain function and cannot capture a local. The
// test sets it to 0 before use.
int g_editorOpened = 0;
int countEditor(tsc::CInstrumentControl&)
{
    ++g_editorOpened;
    return 0;
}

TEST_F(Controls, OnlyTheEditorMethodOfAHostedInstrumentOpensItsEditor)
{
    // The runner is set for the whole process, not for one control, so the test has to take it out
    // again with nullptr.
    tsc::SetInstrumentEditorRunner(countEditor);
    g_editorOpened = 0;
    auto& sw = AddControl(kInstrumentControlWindow, 17);
    sw.Instrument()->Invoke(13, {});
    EXPECT_EQ(g_editorOpened, 1);
    // A property of that id, another method, another kind's method 13, an
    // instrument that no control hosts: none of them.
    sw.Instrument()->PutProperty(13, 5);
    sw.Instrument()->Invoke(12, {});
    auto& motor = AddControl(kInstrumentControlWindow, 12);
    motor.Instrument()->PutProperty(13, 2000);
    motor.Instrument()->Invoke(13, {});
    tsc::CInstrument loose(*tsc::FindInstrumentKind("CiSwitchLedX"));
    loose.Invoke(13, {});
    EXPECT_EQ(g_editorOpened, 1);
    tsc::SetInstrumentEditorRunner(nullptr);
    // With no runner set the same method call is accepted and the count stays at 1.
    sw.Instrument()->Invoke(13, {});
    EXPECT_EQ(g_editorOpened, 1);
    EXPECT_NE(sw.Instrument()->LastCall(13), nullptr);
}

}  // namespace
