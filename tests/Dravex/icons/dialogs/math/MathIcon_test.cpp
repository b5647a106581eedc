// The math icon: its record and tail byte for byte, the variable warnings
// and connection bits on nets of real icons, an equation that does not
// compile, nets of the older two-input icon, the wire-target hit codes, and
// its dialogs (the icon's, the function library and the save) driven by
// control id.

#include "AllIconKinds.h"
#include "EditFunctionDialog.h"
#include "FilterIcons.h"
#include "GlobalIcon.h"
#include "HistogramIcon.h"
#include "IconKindRegistry.h"
#include "IconDialogs.h"
#include "IconNetTestSupport.h"
#include "IconPropertyDialogs.h"
#include "LogicIcons.h"
#include "MathIcon.h"
#include "MathIconDialog.h"
#include "MathLibraryDialog.h"
#include "NetFile.h"
#include "RateOfChangeIcon.h"
#include "SampleRateClockIcon.h"
#include "StatisticsIcons.h"
#include "StoredRecordBuilder.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "Screenshot.h"
#include "ScopedLocale.h"
#include "ShellTestFolders.h"
#include "ShellTestSupport.h"
#include "UserLocale.h"

#include "plat/PrivateProfile.h"
#include "plat/ui/ControlId.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <string_view>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

constexpr std::size_t kTailOffset = 72 + 4 * 8 + 12;

// The warnings the icons of a net would show, in order: the services of a
// net of every kind that keeps them here.
class WarningLog {
public:
    NetServices Services()
    {
        return {.kinds = &AllIconKinds(), .showIconWarning = [this](const std::string& text, const char* title) {
                    EXPECT_STREQ(title, CMathIcon::kWarningTitle);
                    m_Texts.push_back(text);
                }};
    }
    std::vector<std::string> Take() { return std::exchange(m_Texts, {}); }

private:
    std::vector<std::string> m_Texts;
};

void SetTextOf(QWidget& dialog, int id, const char* text)
{
    Control<QLineEdit>(dialog, id)->setText(QString::fromUtf8(text));
}

std::string Warning(char input)
{
    return std::string("Math Equation contains the variable ") + input + ", but the " + input +
           " input is not connected.";
}

TEST(MathIcon, ANewIconStoresItsDefaultsAndAnEmptyTail)
{
    IconNet net{AllIconKinds()};
    auto& math = net.Add<CMathIcon>(40, 40);
    EXPECT_EQ(math.GetName().Bytes(), "Math");
    EXPECT_EQ(math.GetDataInputCount(), 4);
    EXPECT_NE(math.GetTextFlags() & CDravexIcon::kKeepSetUnits, 0) << "a placed icon keeps its units";
    const Bytes record = WriteRecord(math, true);
    ASSERT_EQ(record.size(), kTailOffset + 6);
    EXPECT_EQ(record[56], 4);
    EXPECT_EQ(record[57], 1);
    EXPECT_EQ(record[70], 0xF0);
    EXPECT_EQ(record[71], 0x00);
    EXPECT_EQ(Bytes(record.begin() + kTailOffset, record.end()), (Bytes{0, 0, 0, 2, 0, 0}));
    // The input positions on the left edge.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(math.GetDataInput(i).GetPosition().y, 2 + 8 * i);
}

TEST(MathIcon, TheTailHoldsTheCompiledCodeAndTheTextInEvenFields)
{
    IconNet net{AllIconKinds()};
    auto& math = net.Add<CMathIcon>(40, 40);
    math.SetEquation(LoggerText::FromLoggersOwnBytes("(2 * w) + 0.5 "));
    Bytes record = WriteRecord(math, true);
    EXPECT_EQ(Bytes(record.begin() + kTailOffset, record.end()),
              Join({{0, 14, 0x01, 0x40, 0, 0, 0, 0x02, 0x12, 0x01, 0x3F, 0, 0, 0, 0x10, 0x00, 0, 16},
                    Bytes{'(', '2', ' ', '*', ' ', 'w', ')', ' ', '+', ' ', '0', '.', '5', ' ', 0, 0}}));

    // 100 characters: a 102-byte text field; more are cut.
    const std::string hundred = "w+" + std::string(97, '1') + "9";
    math.SetEquation(LoggerText::FromLoggersOwnBytes(hundred + "77"));
    EXPECT_EQ(math.GetEquation().Bytes(), hundred);
    record = WriteRecord(math, true);
    ASSERT_GT(record.size(), kTailOffset + 2);
    const std::size_t codeField = static_cast<std::size_t>(record[kTailOffset] << 8 | record[kTailOffset + 1]);
    const std::size_t textAt = kTailOffset + 2 + codeField;
    EXPECT_EQ(record[textAt] << 8 | record[textAt + 1], 102);
    EXPECT_EQ(record.size(), textAt + 2 + 102);
}

TEST(MathIcon, AnEquationThatDoesNotCompileStoresNoCodeAndIsRefusedByTheCheck)
{
    IconNet net{AllIconKinds()};
    auto& math = net.Add<CMathIcon>(40, 40);
    math.SetEquation(LoggerText::FromLoggersOwnBytes("w+"));
    math.SetName(LoggerText::FromLoggersOwnBytes("Boost"));
    const Bytes record = WriteRecord(math, true);
    EXPECT_EQ(Bytes(record.begin() + kTailOffset, record.end()), (Bytes{0, 0, 0, 4, 'w', '+', 0, 0}));
    EXPECT_FALSE(math.CheckForUpload(net.Doc(), 0));
    EXPECT_EQ(net.Doc().GetCheckErrors(),
              (std::vector<std::string>{"'Boost' Icon has an invalid Math Equation: unexpected end of equation at "
                                        "position 3",
                                        ""}));
    math.SetEquation(LoggerText::FromLoggersOwnBytes("w+1"));
    EXPECT_TRUE(math.CheckForUpload(net.Doc(), 0));
}

// The check's message is UTF-8 and names the character the equation holds
// in the logger's code page, whatever the C library's locale.
TEST(MathIcon, TheCheckNamesAnUnexpectedCharacterInUtf8UnderEveryLocale)
{
    for (const char* locale : {kDecimalCommaLocale, kLatin1Locale}) {
        const ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.IsSet()) << "the locale " << locale << " is missing: scripts/setup generates it";
        IconNet net{AllIconKinds()};
        auto& math = net.Add<CMathIcon>(40, 40);
        math.SetName(LoggerText::FromLoggersOwnBytes("Boost"));
        math.SetEquation(LoggerText::FromLoggersOwnBytes("w\xE4"));
        EXPECT_FALSE(math.CheckForUpload(net.Doc(), 0)) << locale;
        EXPECT_EQ(net.Doc().GetCheckErrors(),
                  (std::vector<std::string>{
                      "'Boost' Icon has an invalid Math Equation: unexpected '\xC3\xA4' at position 2", ""}))
            << locale;
    }
}

TEST(MathIcon, OverlongStoredFieldsAreNotKept)
{
    // A code field over 128 bytes and a text of 120 characters.
    const std::string text = "w" + std::string(119, ' ');
    Bytes tail;
    Put16(tail, 130);
    PutZeros(tail, 130);
    Put16(tail, 122);
    PutText(tail, text, 122);
    StoredRecord r{.id = 5, .typeWord = 273, .name = "Math", .tail = tail};
    Put16(r.kindHeader, 0x2000);
    r.inputs.resize(4);
    r.outputs.resize(1);
    std::unique_ptr<CDravexIcon> read = AllIconKinds().ReadIcon(Build(r));
    auto* math = dynamic_cast<CMathIcon*>(read.get());
    ASSERT_TRUE(math);
    EXPECT_TRUE(math->GetCode().empty());
    EXPECT_EQ(math->GetEquation().Bytes(), text.substr(0, 100));
    EXPECT_EQ(math->GetOutputWhen(), CMathIcon::kWhenW);
    // Written again, the code is the text's.
    const Bytes record = WriteRecord(*math, true);
    EXPECT_EQ(Bytes(record.begin() + kTailOffset, record.begin() + kTailOffset + 4), (Bytes{0, 2, 0x02, 0x00}));

    // A record cut inside its tail is refused.
    Bytes cut = Build(r);
    cut.resize(kTailOffset + 40);
    cut[0] = 0;
    cut[1] = static_cast<std::uint8_t>(cut.size());
    EXPECT_FALSE(AllIconKinds().ReadIcon(cut));
}

struct WarningRow {
    const char* equation;
    std::vector<int> wired;  // inputs 0 W .. 3 Z
    bool outputTaken;
    std::vector<std::string> warnings;
    int missing;
};

TEST(MathIcon, TheCheckWarnsOfTheFirstVariableNotWiredAndNeverChangesTheBits)
{
    const WarningRow rows[] = {
        {"ZERO*2", {0}, true, {}, 0},
        {"ZERO+z", {0}, true, {Warning('Z')}, 0},
        {"zero+ZeRo", {}, true, {}, CDravexIcon::kMissingInputs},
        {"exp(Y)", {2}, true, {Warning('X')}, 0},
        {"W+X", {1}, true, {Warning('W')}, 0},
        {"W+X", {1}, false, {Warning('W')}, CDravexIcon::kMissingOutput},
        {"w*x*y*z", {0, 1, 2, 3}, true, {}, 0},
        {"y", {0, 1}, true, {Warning('Y')}, 0},
    };
    for (const WarningRow& row : rows) {
        WarningLog log;
        IconNet net{log.Services()};
        auto& math = net.Add<CMathIcon>(200, 40);
        math.SetEquation(LoggerText::FromLoggersOwnBytes(row.equation));
        for (int input : row.wired) {
            auto& source = net.Add<CMathIcon>(40, 40 + 60 * input);
            Wire(source, 0, math, input);
        }
        if (row.outputTaken) {
            auto& after = net.Add<CMathIcon>(400, 40);
            Wire(math, 0, after, 0);
        }
        bool whollyUnconnected = false;
        EXPECT_EQ(math.CheckConnections(whollyUnconnected), row.missing) << row.equation;
        EXPECT_EQ(log.Take(), row.warnings) << row.equation;
    }
    // Wired to nothing at all.
    WarningLog log;
    IconNet net{log.Services()};
    auto& alone = net.Add<CMathIcon>(40, 40);
    bool whollyUnconnected = false;
    EXPECT_EQ(alone.CheckConnections(whollyUnconnected), CDravexIcon::kIsolated);
    EXPECT_TRUE(whollyUnconnected);
}

TEST(MathIcon, EachNetsWarningsGoWhereThatNetSendsThem)
{
    WarningLog first;
    WarningLog second;
    IconNet firstNet{first.Services()};
    IconNet secondNet{second.Services()};
    IconNet silentNet{AllIconKinds()};
    auto& w = firstNet.Add<CMathIcon>(40, 40);
    w.SetEquation(LoggerText::FromLoggersOwnBytes("w"));
    auto& z = secondNet.Add<CMathIcon>(40, 40);
    z.SetEquation(LoggerText::FromLoggersOwnBytes("z"));
    auto& y = silentNet.Add<CMathIcon>(40, 40);
    y.SetEquation(LoggerText::FromLoggersOwnBytes("y"));
    bool whollyUnconnected = false;
    for (CMathIcon* icon : {&w, &z, &y})
        icon->CheckConnections(whollyUnconnected);
    EXPECT_EQ(first.Take(), std::vector<std::string>{Warning('W')});
    EXPECT_EQ(second.Take(), std::vector<std::string>{Warning('Z')});
    EXPECT_EQ(y.GetVariableWarning(), Warning('Y')) << "a net that shows no warnings still has one to show";
}

TEST(MathIcon, AWireDroppedLeftOfTheBodyNamesItsInput)
{
    IconNet net{AllIconKinds()};
    auto& source = net.Add<CSampleRateClockIcon>(0, 0);
    auto& math = net.Add<CMathIcon>(100, 100);
    const CRect body = math.GetPosition().Normalized();
    const int codes[] = {CMathIcon::kHitW, CMathIcon::kHitX, CMathIcon::kHitY, CMathIcon::kHitZ};
    for (int i = 0; i < 4; ++i) {
        const CPoint at{body.left - 2, CentreOf(math.GetDataInput(i)).y};
        EXPECT_EQ(math.HitTestWireTarget(at, nullptr, &source.GetOutput(0), &source), codes[i]) << i;
        EXPECT_EQ(math.GetHitConnector(), &math.GetDataInput(i));
    }
    EXPECT_EQ(math.HitTestWireTarget(CentreOf(math.GetDataInput(0)), nullptr, nullptr, &math), 0);
}

class MathNetFile : public ShellTestFolders {};

TEST_F(MathNetFile, ANetOfTheTwoInputIconIsReadWithItsInputsRenamed)
{
    // The settings icon of a net of configuration 258 and a math icon whose
    // record holds two input entries, X and Y.
    IconNet made{AllIconKinds()};
    auto& global = made.Add<CGlobalIcon>(10, 10, 0);
    Bytes settings = WriteRecord(global, true);
    ASSERT_GT(settings.size(), 98u);
    settings[94] = 0x02;  // least significant byte first
    settings[95] = 0x01;
    settings[96] = 0;
    settings[97] = 0;
    StoredRecord old{.id = 70, .typeWord = 273, .name = "Old", .tail = {}};
    Put16(old.kindHeader, 0xC000);
    old.inputs = {{71, 0, 2}, {72, 0, 2}};
    old.outputs = {{"", 0, 2}};
    old.tail = Join({{0, 4, 0x03, 0x04, 0x12, 0x00}, {0, 4, 'X', '*', 'y', 0}});
    const std::string path = m_root + "/old.nt2";
    {
        const Bytes file = BuildNetFile({settings, Build(old)});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<std::streamsize>(file.size()));
    }
    IconNet opened{AllIconKinds()};
    std::string openPath = path;
    ASSERT_TRUE(opened.Doc().OpenNet(false, true, openPath));
    ASSERT_EQ(opened.Doc().GetObjectCount(), 2);
    auto* math = dynamic_cast<CMathIcon*>(opened.Doc().GetObjects()[1].get());
    ASSERT_TRUE(math);
    EXPECT_EQ(math->GetEquation().Bytes(), "W*X");
    EXPECT_EQ(math->GetOutputWhen(), CMathIcon::kWhenAny);
    EXPECT_EQ(math->GetRecord().inputs[0].sourceId, 71);
    EXPECT_EQ(math->GetRecord().inputs[1].sourceId, 72);
    EXPECT_EQ(math->GetDataInputCount(), 4);
    EXPECT_FALSE(CDravexIcon::GetReadingConfigWord()) << "the configuration holds only while the net is read";
    // Written again it is a four-input record.
    const Bytes record = WriteRecord(*math, true);
    EXPECT_EQ(record[56], 4);
    EXPECT_EQ(record[70], 0xF0);
}

TEST_F(MathNetFile, ANetOfTheseKindsSavesOpensAndSavesAgainByteForByte)
{
    const std::string path = m_root + "/math.nt2";
    Bytes saved;
    {
        IconNet net{AllIconKinds()};
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& math = net.Add<CMathIcon>(160, 100);
        math.SetEquation(LoggerText::FromLoggersOwnBytes("sqrt(w*w + x*x)"));
        math.SetOutputWhen(CMathIcon::kWhenX);
        auto& empty = net.Add<CMathIcon>(260, 100);
        Wire(clock, 0, math, CDravexIcon::kEnableIndex);
        Wire(math, 0, empty, 0);
        // The other kinds of the processing icons beside it.
        auto& sum = net.Add<CSumIcon>(60, 200);
        net.Add<CAverageIcon>(160, 200).SetSamples(0);
        auto& minMax = net.Add<CMinMaxIcon>(260, 200);
        Wire(sum, 0, minMax, 0);
        auto& rate = net.Add<CRateOfChangeIcon>(360, 200);
        rate.SetUnitWord(CRateOfChangeIcon::kPerHour);
        auto& histogram = net.Add<CHistogramIcon>(460, 200);
        histogram.SetX({12, -2.5f, 40.0f});
        Wire(rate, 0, histogram, 0);
        auto& smoothing = net.Add<CFilterIcon>(60, 300);
        smoothing.SetMode(CFilterIcon::kLowPass);
        auto& transient = net.Add<CSpikeBlockerIcon>(160, 300);
        transient.SetMagnitude(0.25f);
        Wire(smoothing, 0, transient, 0);
        ASSERT_TRUE(net.Doc().SaveNet(true, path));
        std::ifstream in(path, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    IconNet again{AllIconKinds()};
    std::string openPath = path;
    ASSERT_TRUE(again.Doc().OpenNet(false, true, openPath));
    auto* math = dynamic_cast<CMathIcon*>(again.Doc().GetObjects()[2].get());
    ASSERT_TRUE(math);
    EXPECT_EQ(math->GetEquation().Bytes(), "sqrt(w*w + x*x)");
    EXPECT_EQ(math->GetOutputWhen(), CMathIcon::kWhenX);
    ASSERT_TRUE(again.Doc().SaveNet(true, path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), saved);
}

// The dialogs, over a private settings folder.
class MathDialog : public ShellTestFolders {
protected:
    MathDialog() { shellTestApp(); }
    void SetUp() override
    {
        ShellTestFolders::SetUp();
        // The math dialog as the program registers it.
        RegisterMathIconDialog(dialogs);
    }
    std::unique_ptr<CMathIconDialog> Open(CMathIcon& icon)
    {
        auto dialog = std::make_unique<CMathIconDialog>(icon);
        dialog->show();
        return dialog;
    }
    void WriteLibrary(const std::string& text)
    {
        std::filesystem::create_directories(m_root + "/config");
        std::ofstream(m_root + "/config/BKW.ini") << text;
    }
    std::string Library(const char* key)
    {
        return plat::getProfileText(CMathLibrary::kSection, key, "??", "BKW.ini");
    }
    // Runs f on the modal dialog the next event loop shows.
    template <typename Dialog, typename F>
    void OnNextModal(F f)
    {
        QTimer::singleShot(0, [f] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            f(*dialog);
        });
    }

    IconPropertyDialogs dialogs;
    // A net as the program makes it, showing its icons' warnings in boxes.
    IconNet net{NetServices{.kinds = &AllIconKinds(), .propertyDialogs = &dialogs, .showIconWarning = ShowIconWarning}};
    plat::ui::MessageBoxRecorder boxes;
    HelpRecorder help;
};

TEST_F(MathDialog, OpensWithTheIconsEquationAndOutputWhen)
{
    auto& source = net.Add<CSampleRateClockIcon>(0, 0);
    source.SetName(LoggerText::FromLoggersOwnBytes("Pulse"));
    auto& math = net.Add<CMathIcon>(100, 100);
    Wire(source, 0, math, 2);
    math.SetEquation(LoggerText::FromLoggersOwnBytes("y*2"));
    math.SetOutputWhen(0xA000);
    auto dialog = Open(math);
    EXPECT_EQ(dialog->windowTitle(), "Math Function");
    EXPECT_EQ(Text(*dialog, CMathIconDialog::IDC_EQUATION), "y*2");
    EXPECT_TRUE(Checked(*dialog, CMathIconDialog::IDC_WHEN_ANY)) << "an unknown word shows as any input";
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_1), "Unconnected");
    EXPECT_EQ(Text(*dialog, CIconDialog::IDC_SOURCE_3), "Pulse");
    for (int id : {CIconDialog::IDC_SOURCE_2, CIconDialog::IDC_SOURCE_3, CIconDialog::IDC_SOURCE_4})
        EXPECT_TRUE(Shown(*dialog, id)) << id;
    EXPECT_FALSE(Shown(*dialog, CMathIconDialog::IDC_SWAP));
    // The equation holds 100 characters: a paste past them is refused whole
    // and told, never cut to fit without a word.
    plat::ui::MessageBoxRecorder boxes;
    auto* equation = Control<QLineEdit>(*dialog, CMathIconDialog::IDC_EQUATION);
    equation->end(false);
    equation->insert(QString(98, QLatin1Char('+')));
    EXPECT_EQ(equation->text(), "y*2");
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Text Too Long");
    equation->insert(QString(97, QLatin1Char('+')));
    EXPECT_EQ(equation->text().size(), 100);
    EXPECT_EQ(math.GetDataInputCount(), 4) << "showing the inputs keeps all four";
}

TEST_F(MathDialog, OkStoresAndWarnsButARefusedEquationStoresNothing)
{
    auto& math = net.Add<CMathIcon>(100, 100);
    auto dialog = Open(math);
    SetTextOf(*dialog, CMathIconDialog::IDC_EQUATION, ("sqrt(2+)"));
    Click(*dialog, CMathIconDialog::IDC_WHEN_X);
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Math Equation Error");
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid Expression: unexpected ')' at position 8 in function: sqrt");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(math.GetEquation().Bytes(), "");
    EXPECT_EQ(math.GetOutputWhen(), CMathIcon::kWhenAny);

    boxes.clear();
    SetTextOf(*dialog, CMathIconDialog::IDC_EQUATION, ("w+"));
    Click(*dialog, CIconDialog::IDC_OK);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid Expression: unexpected end of equation at position 3 ");

    // A character the equation cannot hold is named as typed, whatever the
    // C library's character set.
    for (const char* locale : {kDecimalCommaLocale, kLatin1Locale}) {
        const ScopedLocale scoped(locale);
        ASSERT_TRUE(scoped.IsSet()) << "the locale " << locale << " is missing: scripts/setup generates it";
        boxes.clear();
        SetTextOf(*dialog, CMathIconDialog::IDC_EQUATION, "w\xC3\xA4");
        Click(*dialog, CIconDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u) << locale;
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), "Invalid Expression: unexpected '\xC3\xA4' at position 2 ")
            << locale;
    }

    boxes.clear();
    SetTextOf(*dialog, CMathIconDialog::IDC_EQUATION, ("exp(y)"));
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(math.GetEquation().Bytes(), "exp(y)");
    EXPECT_EQ(math.GetOutputWhen(), CMathIcon::kWhenX);
    ASSERT_EQ(boxes.boxes().size(), 1u) << "one warning, the first variable's";
    EXPECT_EQ(boxes.boxes()[0].title, "Math Icon");
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(), Warning('X'));
}

TEST_F(MathDialog, GenerateEquationWritesTheScalingLine)
{
    // The line is the equation's own syntax, which OK compiles, under a
    // decimal-comma locale too.
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    const struct {
        const char* gain;
        const char* offset;
        const char* line;
    } rows[] = {
        {"2", "0.5", "(2 * w) + 0.5 "},
        {"1.5", "2.25", "(1.5 * w) + 2.25 "},
        // Every digit of what was typed that the float keeps.
        {"-0.000125", "12345678", "(-0.000125 * w) + 12345678 "},
        {"0.0030518509", "-12.3456789", "(0.003051851 * w) + -12.345679 "},
    };
    for (const auto& row : rows) {
        auto& math = net.Add<CMathIcon>(100, 100);
        auto dialog = Open(math);
        OnNextModal<CScalingEquationDialog>([&row](CScalingEquationDialog& scaling) {
            SetTextOf(scaling, CScalingEquationDialog::IDC_GAIN, row.gain);
            SetTextOf(scaling, CScalingEquationDialog::IDC_OFFSET, row.offset);
            Click(scaling, CScalingEquationDialog::IDC_OK);
        });
        Click(*dialog, CMathIconDialog::IDC_GENERATE);
        EXPECT_EQ(Text(*dialog, CMathIconDialog::IDC_EQUATION), row.line);
        EXPECT_EQ(math.GetEquation().Bytes(), "") << "nothing is stored before OK";

        boxes.clear();
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_FALSE(dialog->isVisible()) << row.line;
        EXPECT_EQ(math.GetEquation().Bytes(), row.line);
        ASSERT_EQ(boxes.boxes().size(), 1u) << row.line;
        EXPECT_EQ(boxes.boxes()[0].text.toStdString(), Warning('W')) << "only the unconnected input is told";
    }
}

// The everyday 4-20 mA to 0-30 bar: Calculate shows the gain and offset as
// the user's locale writes a decimal, and takes them back at a second
// Calculate and at OK; the equation is written with points, under the C
// library's decimal comma too.
TEST_F(MathDialog, GenerateEquationTakesBackTheGainItShowsUnderEveryLocale)
{
    const ScopedLocale comma;
    ASSERT_TRUE(comma.IsSet()) << kMissingLocale;
    const struct {
        const char* locale;
        const char* gain;
        const char* offset;
    } rows[] = {{"de_DE", "1,875", "-7,5"}, {"tr_TR", "1,875", "-7,5"}, {"C", "1.875", "-7.5"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        const ScopedUserLocale locale(row.locale);
        boxes.clear();
        auto& math = net.Add<CMathIcon>(100, 100);
        auto dialog = Open(math);
        bool accepted = false;
        OnNextModal<CScalingEquationDialog>([&row, &accepted, this](CScalingEquationDialog& scaling) {
            SetTextOf(scaling, CScalingEquationDialog::IDC_SIGNAL_HIGH, "20");
            SetTextOf(scaling, CScalingEquationDialog::IDC_REAL_HIGH, "30");
            SetTextOf(scaling, CScalingEquationDialog::IDC_SIGNAL_LOW, "4");
            SetTextOf(scaling, CScalingEquationDialog::IDC_REAL_LOW, "0");
            for (int calculate = 0; calculate < 2; ++calculate) {
                Click(scaling, CScalingEquationDialog::IDC_CALCULATE);
                EXPECT_EQ(Text(scaling, CScalingEquationDialog::IDC_GAIN), row.gain);
                EXPECT_EQ(Text(scaling, CScalingEquationDialog::IDC_OFFSET), row.offset);
                EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
            }
            if (std::string_view(row.locale) == "de_DE") {
                EXPECT_FALSE(SaveScreenshot(scaling, QStringLiteral("ScalingEquationDialog_de_DE")).isEmpty());
            }
            Click(scaling, CScalingEquationDialog::IDC_OK);
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
            accepted = scaling.result() == QDialog::Accepted;
            if (!accepted)
                scaling.reject();
        });
        Click(*dialog, CMathIconDialog::IDC_GENERATE);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(Text(*dialog, CMathIconDialog::IDC_EQUATION), "(1.875 * w) + -7.5 ");
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(math.GetEquation().Bytes(), "(1.875 * w) + -7.5 ");
    }
}

TEST_F(MathDialog, TheLibraryListsSelectsEditsAndDeletes)
{
    WriteLibrary("[USER DEFINED FUNCTIONS]\nEquation1=w*2\nComment1=;;double\nEquation3=x+1\nComment3=next\n"
                 "Equation4=y\nComment4=\n");
    auto& math = net.Add<CMathIcon>(100, 100);
    auto dialog = Open(math);

    OnNextModal<CMathLibraryDialog>([](CMathLibraryDialog& library) {
        auto* list = Control<QTreeWidget>(library, CMathLibraryDialog::IDC_LIST);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(1), "double");
        EXPECT_FALSE(Control(library, CMathLibraryDialog::IDC_SELECT)->isEnabled());
        SaveScreenshot(library, QStringLiteral("math-library-dialog"));
        list->topLevelItem(1)->setSelected(true);
        Click(library, CMathLibraryDialog::IDC_SELECT);
    });
    Click(*dialog, CMathIconDialog::IDC_LIBRARY);
    EXPECT_EQ(Text(*dialog, CMathIconDialog::IDC_EQUATION), "x+1");

    // Deleting the middle row writes entries 1 and 2 again.
    {
        CMathLibraryDialog library;
        auto* list = Control<QTreeWidget>(library, CMathLibraryDialog::IDC_LIST);
        list->topLevelItem(1)->setSelected(true);
        boxes.scriptAnswer(plat::ui::Answer::No);
        Click(library, CMathLibraryDialog::IDC_DELETE);
        EXPECT_EQ(Library("Equation3"), "x+1");
        boxes.scriptAnswer(plat::ui::Answer::Yes);
        Click(library, CMathLibraryDialog::IDC_DELETE);
        ASSERT_GE(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[1].title, "Confirm Function Deletion");
        EXPECT_EQ(boxes.boxes()[1].buttons, plat::ui::Buttons::YesNoCancel);
        EXPECT_EQ(Library("Equation1"), "w*2");
        EXPECT_EQ(Library("Comment1"), "double") << "written as the list shows it";
        EXPECT_EQ(Library("Equation2"), "y");
        EXPECT_EQ(Library("Equation3"), "??");
        EXPECT_EQ(Library("Equation4"), "??");

        // Editing a row.
        list->topLevelItem(0)->setSelected(true);
        OnNextModal<CEditFunctionDialog>([](CEditFunctionDialog& edit) {
            EXPECT_EQ(edit.windowTitle(), "Edit Math Function");
            SetTextOf(edit, CEditFunctionDialog::IDC_FUNCTION, "w*3");
            Click(edit, CEditFunctionDialog::IDC_OK);
        });
        Click(library, CMathLibraryDialog::IDC_EDIT);
        EXPECT_EQ(Library("Equation1"), "w*3");
        EXPECT_EQ(Library("Comment1"), "double");
    }
}

TEST_F(MathDialog, AMissingLibraryIsToldWhenListedAndTheFirstSaveMakesItWithoutAnError)
{
    {
        CMathLibraryDialog library;
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Error: Cannot find User Defined Functions in BKW.ini");
        EXPECT_EQ(boxes.boxes()[0].title, "Math Library");
    }
    boxes.clear();
    auto& math = net.Add<CMathIcon>(100, 100);
    auto dialog = Open(math);
    SetTextOf(*dialog, CMathIconDialog::IDC_EQUATION, ("w/2"));
    OnNextModal<CEditFunctionDialog>([](CEditFunctionDialog& save) {
        EXPECT_EQ(save.windowTitle(), "Save Math Function");
        EXPECT_TRUE(Control<QLineEdit>(save, CEditFunctionDialog::IDC_FUNCTION)->isReadOnly());
        EXPECT_EQ(Control<QAbstractButton>(save, CEditFunctionDialog::IDC_OK)->text(), "Save");
        SetTextOf(save, CEditFunctionDialog::IDC_COMMENT, "half");
        SaveScreenshot(save, QStringLiteral("math-save-function-dialog"));
        Click(save, CEditFunctionDialog::IDC_HELP);
        Click(save, CEditFunctionDialog::IDC_OK);
    });
    Click(*dialog, CMathIconDialog::IDC_SAVE);
    EXPECT_EQ(Library("Equation1"), "w/2");
    EXPECT_EQ(Library("Comment1"), "half");
    EXPECT_EQ(help.Topics(), (std::vector<int>{131381}));
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();

    // Listed, the library holds the function, and nothing is missing.
    CMathLibraryDialog library;
    EXPECT_TRUE(boxes.boxes().empty());
    auto* list = Control<QTreeWidget>(library, CMathLibraryDialog::IDC_LIST);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "w/2");
}

TEST_F(MathDialog, ACommentOfNinetyCharactersComesBackWhole)
{
    WriteLibrary("[USER DEFINED FUNCTIONS]\n");
    std::string comment;
    for (int i = 0; i < 90; ++i)
        comment += "\xE2\x80\x93";  // 3 bytes each in the file
    {
        CEditFunctionDialog save(nullptr, true, QStringLiteral("w/2"));
        save.show();
        SetTextOf(save, CEditFunctionDialog::IDC_COMMENT, comment.c_str());
        Click(save, CEditFunctionDialog::IDC_OK);
    }
    CMathLibraryDialog library;
    auto* list = Control<QTreeWidget>(library, CMathLibraryDialog::IDC_LIST);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromUtf8(comment));
}

TEST_F(MathDialog, ALibraryCommentInTheWindowsCodePageReadsAsItWasMeant)
{
    // One comment in UTF-8, one as an older program wrote it.
    WriteLibrary("[USER DEFINED FUNCTIONS]\nEquation1=w*1.8+32\nComment1=\xC2\xB0" "C nach \xC2\xB0" "F\n"
                 "Equation2=w/3.6\nComment2=km/h \x96 m/s\n");
    CMathLibraryDialog library;
    auto* list = Control<QTreeWidget>(library, CMathLibraryDialog::IDC_LIST);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("\u00B0C nach \u00B0F"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("km/h \u2013 m/s"));
}

TEST_F(MathDialog, AnEquationIsTheLoggersTextAndRefusesWhatItCannotKeep)
{
    auto& math = net.Add<CMathIcon>(10, 10);
    auto dialog = Open(math);
    auto* equation = Control<QLineEdit>(*dialog, CMathIconDialog::IDC_EQUATION);
    equation->clear();
    equation->insert(QStringLiteral("w*\u03C0"));
    EXPECT_TRUE(equation->text().isEmpty()) << "refused whole";
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("U+03C0")));
}

TEST_F(MathDialog, ASaveIsRefusedAtEightyAndTakesTheHighestNumberAfterAStrayKey)
{
    std::string full = "[USER DEFINED FUNCTIONS]\n";
    for (int n = 1; n <= 80; ++n)
        full += "Equation" + std::to_string(n) + "=w\n";
    WriteLibrary(full);
    {
        CEditFunctionDialog save(nullptr, true, QStringLiteral("x"));
        save.show();
        Click(save, CEditFunctionDialog::IDC_OK);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
                  "The maximum number of 80 Functions\nhas already been reached.\n\nUnable to Save Function.");
        EXPECT_TRUE(save.isVisible());
        EXPECT_EQ(Library("Equation81"), "??");
    }
    boxes.clear();
    WriteLibrary("[USER DEFINED FUNCTIONS]\nEquation1=w\nEquation2=x\nStray=1\n");
    CEditFunctionDialog save(nullptr, true, QStringLiteral("y"));
    save.show();
    Click(save, CEditFunctionDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Library("Equation1"), "w");
    EXPECT_EQ(Library("Equation3"), "y");
}

TEST_F(MathDialog, ADoubleClickRunsTheDialog)
{
    auto& math = net.Add<CMathIcon>(100, 100);
    net.Doc().setModified(false);
    OnNextModal<CMathIconDialog>([](CMathIconDialog& dialog) {
        SetTextOf(dialog, CMathIconDialog::IDC_EQUATION, "ZERO*2");
        Click(dialog, CIconDialog::IDC_OK);
    });
    math.OnOpen(nullptr);
    EXPECT_TRUE(net.Doc().isModified());
    EXPECT_EQ(math.GetEquation().Bytes(), "ZERO*2");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MathDialog, Screenshot)
{
    auto& math = net.Add<CMathIcon>(100, 100);
    math.SetEquation(LoggerText::FromLoggersOwnBytes("(2 * w) + 0.5 "));
    auto dialog = Open(math);
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("math-dialog")).isEmpty());
}

}  // namespace
