// The palette factory: the entries' names, the kinds it makes at the drop
// point, what it refuses and how it tells the user, and the drag data
// between the palette and a net view.

#include "AllIconKinds.h"
#include "PaletteFactory.h"

#include "DravexIcon.h"
#include "ShellTestSupport.h"

#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <set>

namespace {

using plat::ui::MessageBoxRecorder;

class PaletteFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { shellTestApp(); }
    MessageBoxRecorder boxes;
};

TEST(PaletteEntryName, NamesEveryPaletteTypeIdAndNothingElse)
{
    const std::pair<int, const char*> cases[] = {
        {10001, "Sample Rate Clock"},   {10002, "Memory"},        {10006, "Window Comparator"},
        {10012, "E-Mail"},              {10013, "FTP"},           {10017, "Logic-NOT (Inverter)"},
        {10021, "R-S FlipFlop"},        {10035, "Warmup (Excitation)"},
        {10038, "Custom Web-Page"},     {10042, "Modbus Slave Device Register"},
        {10044, "Scratchpad"},          {10045, "Wireless"},
        {10000, ""},                    {10046, ""},              {400, ""},
        {0, ""},                        {-1, ""},                 {10098, ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(PaletteEntryName(id), name) << id;
    for (int id = 10001; id <= 10045; ++id)
        EXPECT_FALSE(PaletteEntryName(id).empty()) << id;
}

// The kinds the program has: each is made at the drop point, with no box.
TEST_F(PaletteFactoryTest, MakesEachBuiltKindAtTheDropPoint)
{
    const int built[] = {400, 10001, 10002, 10003, 10007, 10008, 10009, 10016, 10017, 10018, 10019, 10020, 10038, 10039, 10041, 10044};
    const CPoint drops[] = {{0, 0}, {137, 52}, {2000, 1500}};
    for (const int id : built) {
        for (const CPoint drop : drops) {
            const std::unique_ptr<CDravexIcon> icon = CreateIconOfType(AllIconKinds(), id, drop, 0);
            ASSERT_NE(icon, nullptr) << id;
            EXPECT_EQ(icon->GetPaletteTypeId(), id);
            EXPECT_EQ(icon->GetRecord().x, drop.x) << id;
            EXPECT_EQ(icon->GetRecord().y, drop.y) << id;
            EXPECT_EQ(icon->GetPosition().TopLeft(), drop) << id;
            EXPECT_EQ(icon->GetShape(), CDravexObj::kShapeRectangle) << id;
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// Every palette entry makes its icon, with no box.
TEST_F(PaletteFactoryTest, EveryEntryMakesItsIcon)
{
    for (int id = kFirstPaletteTypeId; id < kFirstPaletteTypeId + kPaletteEntryCount; ++id) {
        const std::unique_ptr<CDravexIcon> icon = CreateIconOfType(AllIconKinds(), id, {40, 60}, 0);
        ASSERT_NE(icon, nullptr) << id;
        EXPECT_EQ(icon->GetPaletteTypeId(), id);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PaletteFactoryTest, IdsOfNoEntryMakeNothingAndShowNothing)
{
    for (const int id : {0, -1, 1, 399, 9999, 10000, 10046, 10098, 10099, 65535}) {
        EXPECT_EQ(CreateIconOfType(AllIconKinds(), id, {10, 10}, 0), nullptr) << id;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// With a VU-Vaze connected the e-mail, FTP and web-page entries are refused
// (the web icon is built: it is the refusal that stops it); the rest are made.
TEST_F(PaletteFactoryTest, AVuVazeRefusesEmailFtpAndWebPage)
{
    const std::set<int> refusedByVaze = {10012, 10013, 10038};
    for (int id = kFirstPaletteTypeId; id < kFirstPaletteTypeId + kPaletteEntryCount; ++id)
        EXPECT_EQ(IsRefusedByVuVaze(id), refusedByVaze.count(id) == 1) << id;

    for (const int id : refusedByVaze) {
        boxes.clear();
        EXPECT_EQ(CreateIconOfType(AllIconKinds(), id, {10, 10}, 2), nullptr) << id;
        ASSERT_EQ(boxes.boxes().size(), 1u) << id;
        EXPECT_EQ(boxes.boxes()[0].title, "VU-Vaze");
        EXPECT_EQ(boxes.boxes()[0].text, "This icon is not supported by the VU-Vaze to which you are connected.");
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Information);
    }

    boxes.clear();
    EXPECT_NE(CreateIconOfType(AllIconKinds(), 10038, {10, 10}, 0), nullptr) << "a full-size logger runs web pages";
    EXPECT_NE(CreateIconOfType(AllIconKinds(), 10001, {10, 10}, 2), nullptr) << "a VU-Vaze runs the clock";
    EXPECT_NE(CreateIconOfType(AllIconKinds(), 10018, {10, 10}, 1), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PaletteFactoryTest, HardwarePollWarningText)
{
    WarnHardwarePollRequired(nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Hardware Poll Required");
    EXPECT_EQ(boxes.boxes()[0].text,
              "A poll of the connected logger hardware is required in order to start building\r\n"
              "a valid Program Net. Please ensure that a connection has been established\r\n"
              "to the logger, then select 'Query Logger Configuration' from the File menu\r\n"
              "or the toolbar before beginning to build your Program Net.");
    EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Warning);
}

// ---------------------------------------------------------------------------
// The drag data

TEST(PaletteDragData, CarriesThePaletteTypeId)
{
    for (const int id : {10001, 10017, 10038, 10044, 400}) {
        const std::unique_ptr<QMimeData> data = MakePaletteDragData(id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->formats(), QStringList{QString::fromLatin1(kPaletteMimeType)});
        int read = -7;
        ASSERT_TRUE(ReadPaletteDrop(data.get(), read));
        EXPECT_EQ(read, id);
    }
}

TEST(PaletteDragData, OtherOrMalformedDataIsNotADrop)
{
    int read = -7;
    EXPECT_FALSE(ReadPaletteDrop(nullptr, read));

    QMimeData text;
    text.setText(QStringLiteral("10001"));
    EXPECT_FALSE(ReadPaletteDrop(&text, read));

    for (const QByteArray& bytes : {QByteArray(), QByteArray("abc"), QByteArray("10001x"), QByteArray(" 10001"),
                                    QByteArray("-10001"), QByteArray("0"), QByteArray("99999999999999"),
                                    QByteArray("1e4")}) {
        QMimeData data;
        data.setData(QString::fromLatin1(kPaletteMimeType), bytes);
        EXPECT_FALSE(ReadPaletteDrop(&data, read)) << bytes.constData();
    }
    EXPECT_EQ(read, -7) << "untouched";
}

}  // namespace
