// What a logger holds that the configuration sheet shows through a
// conversion (whole minutes of a time in seconds, a date, a model of its
// list, check boxes of a flag word, the fields of the Modbus block), each in
// a logger of its own: a Send with nothing edited gives the logger every
// item back as it holds it, and a Save to File read back and sent to another
// logger gives it what the file keeps as the first logger held it. A text
// the settings file cannot hold is named, and the rest of the file written.

#include "ConfigTestSupport.h"

#include "LoggerString.h"
#include "ModbusBlock.h"

#include "loggersim/DemoLogger.h"

#include <QPushButton>

#include <cstring>
#include <functional>

namespace {

using namespace configtest;
using loggersim::Bytes;
using loggersim::LoggerModel;

// A configured logger that the sheet shows as it holds it.
void HoldsAnOrdinaryConfiguration(LoggerModel& m)
{
    m.SetConfigU32(0, 123456789);
    m.SetConfigU16(2, 0x0102);  // ZI-80
    m.SetConfigU16(14, 0x8000);  // the modem alone, answering and dialling out
    m.SetConfigText(16, "Tank 7");
    m.SetConfigText(28, "operator");
    Bytes calib(30, 0);
    const std::uint32_t last = 1'600'000'000, due = 1'650'000'000;
    std::memcpy(calib.data(), &last, 4);
    std::memcpy(calib.data() + 4, &due, 4);
    m.SetConfigBytes(22, calib);
}

struct HeldValue {
    const char* what;
    std::function<void(LoggerModel&)> hold;
    // The items that row is about, and how many of each one's leading bytes
    // the settings file keeps (0: none of it).
    std::vector<std::pair<unsigned, std::size_t>> items;
};

constexpr std::size_t kWhole = 1000;

std::vector<HeldValue> HeldValues()
{
    const auto with = [](std::function<void(LoggerModel&)> more) {
        return [more](LoggerModel& m) {
            HoldsAnOrdinaryConfiguration(m);
            more(m);
        };
    };
    return {
        {"the demo logger: 1 s, 2 s and 5 s shown as whole minutes, a VA-20 whose table has no bit 0",
         [](LoggerModel& m) { loggersim::SetUpDemoLogger(m, 1'718'100'000); },
         {{3, 0}, {31, kWhole}, {33, kWhole}, {35, kWhole}}},
        {"a dial-out time-out of a minute and a half", with([](LoggerModel& m) { m.SetConfigU16(31, 90); }),
         {{31, kWhole}}},
        {"retry spacings of 59 s and 65535 s",
         with([](LoggerModel& m) {
             m.SetConfigU16(33, 59);
             m.SetConfigU16(35, 65535);
         }),
         {{33, kWhole}, {35, kWhole}}},
        {"a table whose bit 0 the model word would clear",
         with([](LoggerModel& m) {
             m.SetConfigU16(2, 0x0100);
             Bytes bits(32, 0);
             bits[0] = 0x11;
             m.SetConfigBytes(3, bits);
         }),
         {{2, kWhole}, {3, 0}}},
        {"a model word the list shows as VU-VAZE", with([](LoggerModel& m) { m.SetConfigU16(2, 0x0104); }),
         {{2, kWhole}, {3, 0}}},
        {"a model word of another brand", with([](LoggerModel& m) { m.SetConfigU16(2, 0x0305); }),
         {{2, kWhole}, {3, 0}}},
        {"a serial number below the sheet's least", with([](LoggerModel& m) { m.SetConfigU32(0, 5); }),
         {{0, kWhole}}},
        {"no calibration dates, and a time before 1970",
         with([](LoggerModel& m) {
             Bytes calib(30, 0);
             const std::uint32_t before1970 = 0xFFFFFFF0u;
             std::memcpy(calib.data() + 4, &before1970, 4);
             std::memcpy(calib.data() + 8, "none", 4);
             m.SetConfigBytes(22, calib);
         }),
         {{22, kWhole}}},
        {"link flag bits the sheet has no box for", with([](LoggerModel& m) { m.SetConfigU16(14, 0x86FF); }),
         {{14, 0}}},
        {"no rings while the modem only answers",
         with([](LoggerModel& m) {
             m.SetConfigU16(14, 0xA000);
             m.SetConfigU16(30, 0);
         }),
         {{14, 0}, {30, kWhole}}},
        {"a Modbus block of a port 0, no logger address, bits of its own and an address twice",
         with([](LoggerModel& m) {
             Bytes block = m.configItems.at(42);
             const std::uint16_t flagsA = 0x2000, port = 0, flagsB = 0x2804;
             std::memcpy(block.data() + modbus::kFlagsAOffset, &flagsA, 2);
             std::memcpy(block.data() + modbus::kPortOffset, &port, 2);
             std::memcpy(block.data() + modbus::kFlagsBOffset, &flagsB, 2);
             for (const std::size_t at : {modbus::kAllowedOffset, modbus::kAllowedOffset + 8})
                 std::memcpy(block.data() + at, "\x0A\x00\x00\x07", 4);
             m.SetConfigBytes(42, block);
         }),
         {{42, modbus::kPriorityOffset + 4 * modbus::kPriorityCount}}},
    };
}

class ConfigHeldValues : public ConfigDialogTest {
protected:
    // Every page shown once, as a user looks at them, and the first again.
    void ShowEveryPage()
    {
        for (int i = 0; i < dialog->Sheet().count(); ++i)
            ASSERT_TRUE(dialog->Sheet().ActivatePage(i));
        ASSERT_TRUE(dialog->Sheet().ActivatePage(0));
    }
    void Send()
    {
        Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
        ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
        EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
        EXPECT_TRUE(dialog->IsSendComplete());
    }
};

TEST_F(ConfigHeldValues, ASendWithNothingEditedGivesEveryItemBackAsTheLoggerHoldsIt)
{
    Connect();
    for (const HeldValue& row : HeldValues()) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        peer.WithModel([&](LoggerModel& m) {
            m = LoggerModel();
            row.hold(m);
        });
        session.GetHardwareBitTable() = HardwareBitTable();
        const LoggerModel first = peer.Model();
        Open();
        ShowEveryPage();
        peer.ClearRequests();
        Send();
        EXPECT_EQ(ItemsRequested(loggersim::TSM_CFSET), FullSendOrder());
        const LoggerModel sent = peer.Model();
        for (const unsigned item : FullSendOrder())
            EXPECT_EQ(sent.configItems.at(item), first.configItems.at(item)) << "item " << item;
        dialog.reset();
    }
}

TEST_F(ConfigHeldValues, WhatTheFileKeepsGoesToAnotherLoggerAsTheFirstHeldIt)
{
    Connect();
    for (const HeldValue& row : HeldValues()) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        peer.WithModel([&](LoggerModel& m) {
            m = LoggerModel();
            row.hold(m);
        });
        session.GetHardwareBitTable() = HardwareBitTable();
        const LoggerModel first = peer.Model();
        Open();
        ShowEveryPage();
        Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
        EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
        dialog.reset();

        // Another logger, with its factory settings.
        peer.WithModel([](LoggerModel& m) { m = LoggerModel(); });
        session.GetHardwareBitTable() = HardwareBitTable();
        Open();
        ShowEveryPage();
        Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
        EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
        ShowEveryPage();
        Send();
        const LoggerModel second = peer.Model();
        for (const auto& [item, kept] : row.items) {
            if (kept == 0)
                continue;
            const Bytes& had = first.configItems.at(item);
            const Bytes& got = second.configItems.at(item);
            const std::size_t n = std::min(kept, had.size());
            ASSERT_GE(got.size(), n) << "item " << item;
            EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n)),
                      Bytes(had.begin(), had.begin() + static_cast<std::ptrdiff_t>(n)))
                << "item " << item;
        }
        dialog.reset();
    }
}

// A modem script or initialisation string the logger holds with a line
// break in it: the settings file has no way to hold one, so the file is
// written without it, and one box names each text left out; every other
// key is written and goes to another logger.
TEST_F(ConfigHeldValues, ATextWithALineBreakIsNamedAndTheRestOfTheFileWritten)
{
    Connect();
    peer.WithModel([](LoggerModel& m) {
        HoldsAnOrdinaryConfiguration(m);
        m.SetConfigText(26, "ATA\r\nCONNECT");
        m.SetConfigText(39, "AT&F\nE0");
        m.SetConfigText(17, "Nord");
    });
    const LoggerModel first = peer.Model();
    Open();
    Press(CLoggerConfigDialog::IDC_SAVE_TO_FILE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const QString told = boxes.boxes()[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("answerScript in section Modem, %1").arg(NameCharacter(U'\r'))))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("ModemInitString in section Modem, %1").arg(NameCharacter(U'\n'))))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("originateScript")));
    const std::string file = SettingsText();
    for (const char* kept : {"unitName=Nord", "unitID=Tank 7", "username=operator", "originateScript=", "dialOutTimeout="})
        EXPECT_NE(file.find(kept), std::string::npos) << kept;
    EXPECT_EQ(file.find("answerScript"), std::string::npos);
    EXPECT_EQ(file.find("ModemInitString"), std::string::npos);
    dialog.reset();

    boxes.clear();
    peer.WithModel([](LoggerModel& m) { m = LoggerModel(); });
    session.GetHardwareBitTable() = HardwareBitTable();
    Open();
    Press(CLoggerConfigDialog::IDC_READ_FROM_FILE);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    Press(CLoggerConfigDialog::IDC_SEND_TO_LOGGER);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); }));
    const LoggerModel second = peer.Model();
    for (const unsigned item : {0u, 2u, 16u, 17u, 22u, 28u, 31u})
        EXPECT_EQ(second.configItems.at(item), first.configItems.at(item)) << "item " << item;
}

}  // namespace
