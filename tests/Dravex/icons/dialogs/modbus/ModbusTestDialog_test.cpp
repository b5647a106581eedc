// "Modbus Register Access Test" against the logger peer's Modbus slaves,
// over loopback TCP and a pseudo-terminal, its time-outs on the manual
// clock: the read sent as the dialog opens and its value by format, the
// write and its read-back, the value read as every number field reads it
// under the user's locale, the refusals that send nothing, the logger's
// error reply, the time-out, a link that is down, and help.

#include "ModbusTestDialog.h"

#include "DialogHelpers.h"
#include "NumberEdit.h"
#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"
#include "Screenshot.h"
#include "ScopedTimeZone.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "loggersim/ModbusSlaves.h"
#include "loggersim/WireBytes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <bit>
#include <cmath>
#include <optional>

using namespace logintest;
using Dlg = CModbusTestDialog;
using plat::ui::Icon;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Flags of a register: format code and kind.
constexpr std::uint16_t Flags(int format, int kind, int more = 0)
{
    return static_cast<std::uint16_t>(format | kind << 4 | more);
}

class ModbusTestDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        peer.WithModel([](loggersim::LoggerModel& m) {
            loggersim::ModbusSlave& boiler = m.modbus.slaves[1];
            boiler.holdingRegisters = {{0, 0x0001}, {1, 0x0002}, {2, 7}};
            boiler.inputRegisters = {{4, 0x00F0}};
            boiler.coils = {{0, false}};
            m.modbus.slaves[5].silent = true;
        });
    }

    std::unique_ptr<Dlg> OpenDialog(const ModbusRegisterSetting& reg, bool write)
    {
        auto dialog = std::make_unique<Dlg>(reg, write);
        dialog->open();
        return dialog;
    }
    static QString Shown(Dlg& dialog) { return Control<QLabel>(dialog, Dlg::IDC_INSTRUCTION)->text(); }
    // What the dialog shows of a value that came now, by the test's clock.
    QString Value(const QString& value) const
    {
        const std::time_t now = std::chrono::system_clock::to_time_t(clock.wallNow());
        return QString::fromStdString(FormatModbusTestTime(now)) + QStringLiteral("\r\n\r\nRegister Value = ") + value;
    }
    QString Value(const char* value) const { return Value(QString::fromLatin1(value)); }
    // The transactions the dialog asked for: (function, data).
    std::vector<std::pair<std::uint8_t, Bytes>> Transactions() const
    {
        std::vector<std::pair<std::uint8_t, Bytes>> sent;
        for (const auto& t : peer.Model().modbus.transactions)
            sent.emplace_back(t.function, t.data);
        return sent;
    }
    bool WaitForShown(Dlg& dialog, const QString& text)
    {
        return PumpUntil([&] { return Shown(dialog) == text; });
    }

    ScopedTimeZone utc{"UTC0"};
    HelpRecorder help;
};

TEST(ModbusTestTime, IsTheLocalTimeInEnglish)
{
    {
        ScopedTimeZone utc("UTC0");
        EXPECT_EQ(FormatModbusTestTime(1800000000), "Fri Jan 15, 2027   08:00:00 ");
    }
    ScopedTimeZone eastern("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(FormatModbusTestTime(1800000000), "Fri Jan 15, 2027   03:00:00 ");
    EXPECT_EQ(FormatModbusTestTime(1783000000), "Thu Jul 02, 2026   09:46:40 ");
}

TEST_F(ModbusTestDialogTest, ReadingStartsAtOnceAndShowsTheValueByFormat)
{
    Connect();
    // Holding register 40001 of slave 1, 32-bit, high half first.
    auto dialog = OpenDialog({Flags(5, 3), 0, 1}, false);
    EXPECT_EQ(dialog->windowTitle(), "Modbus Register Access Test");
    EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_TEST)->text(), "Read Register");
    EXPECT_FALSE(Control<QLineEdit>(*dialog, Dlg::IDC_VALUE)->isVisible());
    const auto request = peer.WaitForRequestWithCode(TSM_MBTRAN);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->payload, (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02}));
    ASSERT_TRUE(WaitForShown(*dialog, Value("65538"))) << Shown(*dialog).toStdString();
    EXPECT_FALSE(SaveScreenshot(*dialog, QStringLiteral("modbus-register-test")).isEmpty());

    // The same bytes, low half first; and an input register's bitfield.
    struct Row {
        ModbusRegisterSetting reg;
        const char* value;
    };
    const Row rows[] = {{{Flags(4, 3), 0, 1}, "131073"},
                        {{Flags(1, 2, 0x4000 | 0x0400 | 0x08), 4, 1}, "65535"},
                        {{Flags(0, 3), 2, 1}, "7"},
                        {{Flags(0, 0), 0, 1}, "0"}};
    for (const Row& row : rows) {
        auto again = OpenDialog(row.reg, false);
        EXPECT_TRUE(WaitForShown(*again, Value(row.value))) << row.value << ": " << Shown(*again).toStdString();
        // "Read Register" asks again.
        Control<QPushButton>(*again, Dlg::IDC_TEST)->click();
        EXPECT_EQ(Shown(*again), "Testing...");
        EXPECT_TRUE(WaitForShown(*again, Value(row.value))) << row.value;
    }
    ASSERT_TRUE(peertest::Quiet(peer));
    const auto sent = Transactions();
    ASSERT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent[3], (std::pair<std::uint8_t, Bytes>{4, {0, 4, 0, 1}}));
    EXPECT_EQ(sent[7], (std::pair<std::uint8_t, Bytes>{1, {0, 0, 0, 1}}));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ModbusTestDialogTest, WritingOverASerialLineSendsTheValueAndReadsItBack)
{
    ConnectOverPty();
    auto dialog = OpenDialog({Flags(0, 3), 2, 1}, true);
    EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_TEST)->text(), "Write Register");
    EXPECT_TRUE(Control<QLineEdit>(*dialog, Dlg::IDC_VALUE)->isVisible());
    EXPECT_EQ(Shown(*dialog), "Enter the value to be written in the box below and click the button to write a new "
                              "value to the device.");
    Control<QLineEdit>(*dialog, Dlg::IDC_VALUE)->setText(QStringLiteral("1234"));
    Control<QPushButton>(*dialog, Dlg::IDC_TEST)->click();
    ASSERT_TRUE(WaitForShown(*dialog, Value("1234"))) << Shown(*dialog).toStdString();
    ASSERT_TRUE(PumpUntil([&] { return Transactions().size() == 2; }));
    EXPECT_EQ(Transactions()[0], (std::pair<std::uint8_t, Bytes>{6, {0, 2, 0x04, 0xD2}}));
    EXPECT_EQ(Transactions()[1], (std::pair<std::uint8_t, Bytes>{3, {0, 2, 0, 1}}));
    EXPECT_EQ(peer.Model().modbus.slaves.at(1).holdingRegisters.at(2), 1234);

    // A coil is switched with the coil's own values and read back as one.
    auto coil = OpenDialog({Flags(0, 0), 0, 1}, true);
    Control<QLineEdit>(*coil, Dlg::IDC_VALUE)->setText(QStringLiteral("1"));
    Control<QPushButton>(*coil, Dlg::IDC_TEST)->click();
    ASSERT_TRUE(WaitForShown(*coil, Value("1"))) << Shown(*coil).toStdString();
    ASSERT_TRUE(PumpUntil([&] { return Transactions().size() == 4; }));
    EXPECT_EQ(Transactions()[2], (std::pair<std::uint8_t, Bytes>{5, {0, 0, 0xFF, 0x00}}));
    EXPECT_EQ(Transactions()[3], (std::pair<std::uint8_t, Bytes>{1, {0, 0, 0, 1}}));
    EXPECT_TRUE(peer.Model().modbus.slaves.at(1).coils.at(0));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ModbusTestDialogTest, WritesThatCannotBeMadeSendNothing)
{
    Connect();
    struct Row {
        ModbusRegisterSetting reg;
        const char* value;
        const char* refusal;
    };
    const Row rows[] = {{{Flags(0, 1), 0, 1}, "1", "Cannot write discrete input register"},
                        {{Flags(0, 2), 4, 1}, "1", "Cannot write input register"},
                        {{Flags(1, 3, 0x4408), 0, 1}, "1", "Cannot write bitfield register"},
                        {{Flags(5, 3), 0, 1}, "lots", "Please enter an integer."},
                        {{Flags(7, 3), 0, 1}, "lots", "Please enter a number."},
                        {{Flags(0, 3), 2, 1}, "65536", "Please enter an integer between -32768 and 65535."},
                        {{Flags(5, 3), 0, 1}, "-2147483649",
                         "Please enter an integer between -2147483648 and 4294967295."},
                        // The register's refusal comes before its value's.
                        {{Flags(0, 2), 4, 1}, "lots", "Cannot write input register"}};
    const QString instruction = QStringLiteral(
        "Enter the value to be written in the box below and click the button to write a new value to the device.");
    for (const Row& row : rows) {
        boxes.clear();
        auto dialog = OpenDialog(row.reg, true);
        Control<QLineEdit>(*dialog, Dlg::IDC_VALUE)->setText(QString::fromLatin1(row.value));
        Control<QPushButton>(*dialog, Dlg::IDC_TEST)->click();
        ASSERT_EQ(boxes.boxes().size(), 1u) << row.refusal;
        EXPECT_EQ(boxes.boxes()[0].text, row.refusal);
        EXPECT_EQ(boxes.boxes()[0].title, QGuiApplication::applicationDisplayName());
        // Nothing is being tested: the text is as it was before the press.
        EXPECT_EQ(Shown(*dialog), instruction);
    }
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_TRUE(Transactions().empty());

    // After a value came, a refused one leaves that value shown.
    auto dialog = OpenDialog({Flags(0, 3), 2, 1}, true);
    Control<QLineEdit>(*dialog, Dlg::IDC_VALUE)->setText(QStringLiteral("65535"));
    Control<QPushButton>(*dialog, Dlg::IDC_TEST)->click();
    ASSERT_TRUE(WaitForShown(*dialog, Value("65535"))) << Shown(*dialog).toStdString();
    ASSERT_TRUE(PumpUntil([&] { return Transactions().size() == 2; }));
    ASSERT_TRUE(peertest::Quiet(peer));
    const QString shown = Shown(*dialog);
    boxes.clear();
    Control<QLineEdit>(*dialog, Dlg::IDC_VALUE)->setText(QStringLiteral("-32769"));
    Control<QPushButton>(*dialog, Dlg::IDC_TEST)->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter an integer between -32768 and 65535.");
    EXPECT_EQ(Shown(*dialog), shown);
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_EQ(Transactions().size(), 2u);
    EXPECT_EQ(peer.Model().modbus.slaves.at(1).holdingRegisters.at(2), 65535);
}

// The value to write is read as every number field reads it, under a
// user's locale of a decimal point and two of a decimal comma and a
// thousands point: each typed number of the table written to a float
// register, a 32-bit and a 16-bit whole one, the slave left holding the
// bits of the float or whole number the fields' reader makes of the text
// (never "1.500" as 1.5 where the locale writes fifteen hundred so, nor
// infinity or not-a-number, nor a whole number cut to the register's bits),
// the float read back shown as a number field shows it, and a text the
// reader refuses, or a whole number past what either sign convention of
// the register means, refused in the reader's words, the field open for
// mending, the text as it was and nothing sent.
TEST_F(ModbusTestDialogTest, TheValueIsReadAsEveryNumberFieldReadsIt)
{
    Connect();
    struct Register {
        const char* name;
        ModbusRegisterSetting reg;
        std::int64_t least;
        std::int64_t greatest;
    };
    const Register registers[] = {{"float", {Flags(7, 3), 0, 1}, 0, 0},
                                  {"32-bit", {Flags(5, 3), 0, 1}, -2147483648LL, 4294967295LL},
                                  {"16-bit", {Flags(0, 3), 0, 1}, -32768, 65535}};
    for (const char* locale : typednumber::kLocales) {
        const ScopedUserLocale user(locale);
        for (const Register& target : registers) {
            const bool isFloat = target.reg.Format() == 7;
            const bool wide = target.reg.Format() != 0;
            auto dialog = OpenDialog(target.reg, true);
            auto* field = Control<QLineEdit>(*dialog, Dlg::IDC_VALUE);
            for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
                SCOPED_TRACE(testing::Message() << locale << ' ' << target.name << " \"" << row.text << '"');
                const QString text = QString::fromUtf8(row.text);
                QString refusal;
                std::optional<std::uint32_t> bits;
                if (isFloat) {
                    if (const std::optional<float> value = ReadFloatText(text, &refusal))
                        bits = std::bit_cast<std::uint32_t>(*value);
                } else if (const std::optional<std::int64_t> value =
                               ReadWholeText(text, target.least, target.greatest, &refusal)) {
                    bits = static_cast<std::uint32_t>(*value);
                }
                // The reader as the table has it: what goes never infinite
                // nor not a number, "1.500" never one and a half where the
                // locale writes fifteen hundred so, and a whole number
                // within the register as typed.
                const std::optional<double> number = DecimalCommaLocale() ? row.comma : row.point;
                if (!isFloat) {
                    ASSERT_EQ(bits.has_value(),
                              row.whole && *row.whole >= target.least && *row.whole <= target.greatest);
                } else if (bits) {
                    ASSERT_TRUE(number);
                    EXPECT_TRUE(std::isfinite(std::bit_cast<float>(*bits)));
                    EXPECT_EQ(std::bit_cast<float>(*bits), static_cast<float>(*number));
                } else {
                    EXPECT_FALSE(number && std::abs(*number) < 3.4e38);
                }

                boxes.clear();
                peer.WithModel([](loggersim::LoggerModel& m) {
                    m.modbus.transactions.clear();
                    m.modbus.slaves[1].holdingRegisters[0] = 0x5A5A;
                    m.modbus.slaves[1].holdingRegisters[1] = 0x5A5A;
                });
                field->setText(text);
                const QString before = Shown(*dialog);
                Control<QPushButton>(*dialog, Dlg::IDC_TEST)->click();
                if (!bits) {
                    ASSERT_EQ(boxes.boxes().size(), 1u);
                    EXPECT_EQ(boxes.boxes()[0].text, refusal);
                    EXPECT_TRUE(field->hasSelectedText() || text.isEmpty());
                    EXPECT_EQ(field->text(), text);
                    EXPECT_EQ(Shown(*dialog), before);
                    ASSERT_TRUE(peertest::Quiet(peer));
                    EXPECT_TRUE(Transactions().empty());
                    continue;
                }
                ASSERT_TRUE(PumpUntil([&] { return Transactions().size() == 2; }));
                ASSERT_TRUE(peertest::Quiet(peer));
                EXPECT_TRUE(boxes.boxes().empty());
                const auto byte = [&](int shift) { return static_cast<std::uint8_t>(*bits >> shift); };
                const auto [function, data] = Transactions().at(0);
                const loggersim::ModbusSlave slave = peer.Model().modbus.slaves.at(1);
                if (!wide) {
                    EXPECT_EQ(function, 6);
                    ASSERT_GE(data.size(), 4u);
                    EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes{0, 0, byte(8), byte(0)}));
                    EXPECT_EQ(slave.holdingRegisters.at(0), *bits & 0xFFFF);
                    EXPECT_EQ(slave.holdingRegisters.at(1), 0x5A5A);
                    continue;
                }
                EXPECT_EQ(function, 16);
                // Nine bytes come with the frame's pad byte.
                ASSERT_GE(data.size(), 9u);
                EXPECT_EQ(Bytes(data.begin(), data.begin() + 9),
                          (Bytes{0, 0, 0, 2, 4, byte(24), byte(16), byte(8), byte(0)}));
                EXPECT_EQ(slave.holdingRegisters.at(0), *bits >> 16);
                EXPECT_EQ(slave.holdingRegisters.at(1), *bits & 0xFFFF);
                if (isFloat) {
                    const QString shown = Value(FloatFieldText(std::bit_cast<float>(*bits)));
                    EXPECT_TRUE(WaitForShown(*dialog, shown)) << Shown(*dialog).toStdString();
                }
            }
        }
    }
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_TRUE(Transactions().empty());
}

// Where the locale writes a thousands point, a number written so is refused
// offering only the readings the register takes: both to a float register,
// the whole one alone to a whole register, and the register's range where
// that holds neither; nothing is sent.
TEST_F(ModbusTestDialogTest, AGroupedNumberIsOfferedOnlyAsReadingsTheRegisterTakes)
{
    Connect();
    const QString range16 = QStringLiteral("Please enter an integer between -32768 and 65535.");
    const auto both = [](const char* typed, const char* asRead, const char* whole, const char* asWritten) {
        return QStringLiteral("\u201C%1\u201D can be read as %2 or as %3. Please write it without the thousands "
                              "separator, as %3 or %4.")
            .arg(QLatin1String(typed), QLatin1String(asRead), QLatin1String(whole), QLatin1String(asWritten));
    };
    const auto wholeOnly = [](const char* typed, const char* whole) {
        return QStringLiteral("\u201C%1\u201D can be read only as %2 here. Please write it without the thousands "
                              "separator, as %2.")
            .arg(QLatin1String(typed), QLatin1String(whole));
    };
    struct Row {
        const char* typed;
        QString toFloat;
        QString to32Bits;
        QString to16Bits;
    };
    const Row rows[] = {
        {"1.500", both("1.500", "1.5", "1500", "1,5"), wholeOnly("1.500", "1500"), wholeOnly("1.500", "1500")},
        {" -1.250 ", both("-1.250", "-1.25", "-1250", "-1,25"), wholeOnly("-1.250", "-1250"),
         wholeOnly("-1.250", "-1250")},
        {"65.535", both("65.535", "65.535", "65535", "65,535"), wholeOnly("65.535", "65535"),
         wholeOnly("65.535", "65535")},
        {"65.536", both("65.536", "65.536", "65536", "65,536"), wholeOnly("65.536", "65536"), range16},
        {"-999.000", both("-999.000", "-999", "-999000", "-999"), wholeOnly("-999.000", "-999000"), range16},
    };
    const std::pair<ModbusRegisterSetting, QString Row::*> registers[] = {
        {{Flags(7, 3), 0, 1}, &Row::toFloat},
        {{Flags(5, 3), 0, 1}, &Row::to32Bits},
        {{Flags(0, 3), 0, 1}, &Row::to16Bits}};
    for (const char* locale : {"de_DE", "tr_TR"}) {
        const ScopedUserLocale user(locale);
        for (const Row& row : rows) {
            for (const auto& [reg, told] : registers) {
                SCOPED_TRACE(testing::Message() << locale << " \"" << row.typed << "\" to format " << reg.Format());
                boxes.clear();
                auto dialog = OpenDialog(reg, true);
                auto* field = Control<QLineEdit>(*dialog, Dlg::IDC_VALUE);
                field->setText(QString::fromLatin1(row.typed));
                Control<QPushButton>(*dialog, Dlg::IDC_TEST)->click();
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text.toStdString(), (row.*told).toStdString());
                EXPECT_EQ(field->text(), QString::fromLatin1(row.typed));
                EXPECT_TRUE(field->hasSelectedText());
            }
        }
    }
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_TRUE(Transactions().empty());
}

// A float register's value read back is shown as a number field shows a
// float: the decimal comma where the user's locale writes one, the fewest
// digits that give the float back.
TEST_F(ModbusTestDialogTest, AFloatIsShownAsANumberFieldShowsIt)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) {
        // 1.5 and 0.1f, high half first.
        m.modbus.slaves[1].holdingRegisters = {{0, 0x3FC0}, {1, 0x0000}, {2, 0x3DCC}, {3, 0xCCCD}};
    });
    struct Row {
        const char* locale;
        std::uint16_t offset;
        const char* shown;
    };
    const Row rows[] = {{"de_DE", 0, "1,5"}, {"tr_TR", 2, "0,1"}, {"C", 0, "1.5"}, {"C", 2, "0.1"}};
    for (const Row& row : rows) {
        const ScopedUserLocale user(row.locale);
        auto dialog = OpenDialog({Flags(7, 3), row.offset, 1}, false);
        EXPECT_TRUE(WaitForShown(*dialog, Value(row.shown))) << row.locale << ": " << Shown(*dialog).toStdString();
    }
}

TEST_F(ModbusTestDialogTest, TheLoggersErrorReplyIsShownAsAModbusError)
{
    Connect();
    // No slave 9 on the logger's Modbus link.
    auto dialog = OpenDialog({Flags(0, 3), 0, 9}, false);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].text,
              "Modbus Communications error. Ensure that Modbus Master/Client mode is selected\n  and that the port "
              "parameters are set correctly in the Logger Configuration Dialog.");
    EXPECT_EQ(boxes.boxes()[0].title, "Modbus Error");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(Shown(*dialog), "Testing...");
}

TEST_F(ModbusTestDialogTest, ASilentSlaveTimesOut)
{
    Connect();
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    auto dialog = OpenDialog({Flags(0, 3), 0, 5}, false);
    ASSERT_TRUE(peer.WaitForRequestWithCode(TSM_MBTRAN));
    ASSERT_TRUE(AdvanceUntilBox());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(statusFrame.status, "Timeout");
}

TEST_F(ModbusTestDialogTest, ARequestTheLibraryCannotSendIsSaidToHaveFailed)
{
    // No link: nothing goes out and no answer will come.
    auto reader = OpenDialog({Flags(0, 3), 0, 1}, false);
    EXPECT_EQ(Shown(*reader), "Problem sending request to the logger");
    auto writer = OpenDialog({Flags(0, 3), 0, 1}, true);
    Control<QLineEdit>(*writer, Dlg::IDC_VALUE)->setText(QStringLiteral("5"));
    Control<QPushButton>(*writer, Dlg::IDC_TEST)->click();
    EXPECT_EQ(Shown(*writer), "Problem sending request to the logger");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ModbusTestDialogTest, HelpOpensItsTopicAndAnAnswerAfterClosingIsNotShown)
{
    Connect();
    peer.SetReply(TSM_MBTRAN, loggersim::Reply::Error(0x0B, "late"));
    auto dialog = OpenDialog({Flags(0, 3), 0, 1}, false);
    Control<QPushButton>(*dialog, Dlg::IDC_HELP)->click();
    EXPECT_EQ(help.Topics(), std::vector<int>{2221});
    Control<QPushButton>(*dialog, Dlg::IDC_OK)->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
