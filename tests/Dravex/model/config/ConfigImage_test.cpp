/*
 * Checks how a ConfigImage turns a logger's settings into item bytes and back. StoreItem takes a
 * reply into the field of its item, setters or direct writes change fields, and GetItemBuffer
 * hands out a field by item number, with its sending flag deciding the length. Much of the file is
 * about texts: one may fill its field without a terminator and must still go back byte for byte.
 * HardwareBitTable is tested alone and as the source of item 3.
 */
#include "ConfigImage.h"

#include "LoggerTextCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A fixed time, so that the calibration times Reset fills in can be compared exactly.
constexpr std::int64_t kNow = 1'700'000'000;

// A copy of what one call handed out, so that it stays the same whatever is done to the image
// afterwards.
struct ItemBytes {
    std::vector<std::uint8_t> bytes;
    int length = 0;
    bool present = false;
};

// Asks for the item as it would be sent and copies it at once, since the pointer leads to memory
// this helper does not own. With a null pointer the bytes stay empty and only the length is kept.
ItemBytes Send(ConfigImage& image, int item, const HardwareBitTable* table = nullptr)
{
    ItemBytes out;
    const std::uint8_t* p = image.GetItemBuffer(true, item, &out.length, table);
    out.present = p != nullptr;
    if (p)
        out.bytes.assign(p, p + out.length);
    return out;
}

// Copies two bytes in the machine's own byte order, which also works at odd offsets. The caller
// must make sure that at + 2 lies within the bytes; nothing checks it here.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
// As U16, for four bytes; the offset may be left out for items that are one single word.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at = 0)
{
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(ConfigImage, AFreshImageSendsTheFactoryDefaults)
{
    ConfigImage image;
    image.Reset(kNow);
    const ItemBytes ports = Send(image, kItemPorts);
    // Stops the test before offsets are read from an item of the wrong length.
    ASSERT_EQ(ports.length, 4);
    EXPECT_EQ(U16(ports.bytes, 0), 80);
    EXPECT_EQ(U16(ports.bytes, 2), 4660);
    EXPECT_EQ(U16(Send(image, kItemSmtpPort).bytes, 0), 25);
    // Walks the item numbers themselves, so it relies on the address items having consecutive
    // numbers. An address that is not set has all its bits on.
    for (int item = kItemIpAddress; item <= kItemSecondaryServer; ++item)
        EXPECT_EQ(U32(Send(image, item).bytes), 0xFFFFFFFFu) << item;
    // Ethernet on, dial-up modem off, dial-out on, web server off.
    EXPECT_EQ(image.BuildFlagWord(), 0x4000 | 0x1000);
    EXPECT_EQ(image.CalibTime(0), kNow);
    EXPECT_EQ(image.CalibTime(1), kNow);
    const ItemBytes modbus = Send(image, kItemModbus);
    ASSERT_EQ(modbus.length, 102);
    EXPECT_EQ(U16(modbus.bytes, 0), 1);
    EXPECT_EQ(U16(modbus.bytes, 2), 502);
    // Offset 100 is the last word of the 102-byte block.
    EXPECT_EQ(U16(modbus.bytes, 100), 4);
    EXPECT_EQ(image.EmailRetries, 2);
    EXPECT_EQ(image.FTPtry, 5);
    EXPECT_EQ(image.ansAfterRings, 1);
}

TEST(ConfigImage, FlagWordDecodesAndIsBuiltBack)
{
    struct Case {
        std::uint16_t read;
        std::uint16_t sent;
    };
    // The bits no flag stands for go back as they came.
    const Case cases[] = {
        {0xFFFF, 0xFFFF},
        {0x0000, 0x0000},
        {0x5000, 0x5000},
        {0x8000, 0x8000}, {0x4000, 0x4000}, {0x2000, 0x2000}, {0x1000, 0x1000},
        {0x0800, 0x0800}, {0x0400, 0x0400}, {0x0100, 0x0100},
        {0x02FF, 0x02FF}, {0x0201, 0x0201},
    };
    for (const Case& c : cases) {
        ConfigImage image;
        image.Reset(kNow);
        // Low byte first, as a reply brings it: 0x4000 becomes 00 40.
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(c.read & 0xFF), static_cast<std::uint8_t>(c.read >> 8)};
        ASSERT_TRUE(image.StoreItem(kItemLinkFlags, bytes, 2));
        EXPECT_EQ(image.BuildFlagWord(), c.sent) << std::hex << c.read;
    }
    ConfigImage all;
    // Decoded directly and without Reset, as the fields looked at below are those the flag word
    // sets.
    all.DecodeFlagWord(0xFFFF);
    // The same word of ones gives 0 in these four and 1 in the three after them: an enable flag is
    // stored inverted, the others are not.
    EXPECT_EQ(all.enableEthernet, 0u);
    EXPECT_EQ(all.enableModem, 0u);
    EXPECT_EQ(all.enableDialup, 0u);
    EXPECT_EQ(all.enableHttpServer, 0u);
    EXPECT_EQ(all.enableOptionalUse, 1u);
    EXPECT_EQ(all.disablePppDialIn, 1);
    EXPECT_EQ(all.stayConnected, 1);
    // A flag changed on a page changes its bit alone.
    all.enableModem = 1;
    // Enabling the modem clears its bit: 0xFFFF without 0x4000 is 0xBFFF.
    EXPECT_EQ(all.BuildFlagWord(), 0xBFFF);
}

TEST(ConfigImage, TextItemsGoAsTextTerminatorAndPadToAnEvenLength)
{
    struct Case {
        int item;
        std::size_t chars;  // written into the field
        int length;         // sent
    };
    // The length is the text plus its terminator, rounded up to even and held to what the item
    // carries: 9 characters give 10, 10 give 11 and so 12, while 46 stay 46.
    const Case cases[] = {
        {kItemUnitId, 0, 2},
        {kItemUnitId, 9, 10},
        {kItemUnitId, 10, 12},
        {kItemPasswordToReset, 45, 46},
        {kItemDomainName, 45, 46},
        {kItemIspPhone, 45, 46},
        {kItemOriginateScript, 255, 256},
        {kItemModemInitString, 199, 200},
        // A text that fills what the item carries goes without its
        // terminator, as the logger keeps it: a 46-byte field full, 46 of a
        // 47-byte one, 256 of a script's 257 bytes.
        {kItemUnitName, 46, 46},
        {kItemPasswordToReset, 46, 46},
        {kItemIspPhone, 46, 46},
        {kItemPagerScript, 256, 256},
        {kItemModemInitString, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << ", " << c.chars << " characters");
        ConfigImage image;
        image.Reset(kNow);
        int width = 0;
        // Without the sending flag the call gives the field itself, and the test writes straight
        // into it. SetText would cut long texts and so hide what the sending does with them.
        char* field = reinterpret_cast<char*>(image.GetItemBuffer(false, c.item, &width));
        ASSERT_NE(field, nullptr);
        const std::size_t fieldWidth = ConfigItemWidth(c.item);
        // Clears the whole field first, so that no default text remains behind the characters
        // written next.
        std::memset(field, 0, fieldWidth);
        std::memset(field, 'x', std::min(c.chars, fieldWidth));
        const ItemBytes sent = Send(image, c.item);
        EXPECT_EQ(sent.length, c.length);
        EXPECT_EQ(sent.length % 2, 0);
        EXPECT_LE(static_cast<std::size_t>(sent.length), fieldWidth);
        EXPECT_EQ(std::string(sent.bytes.begin(), sent.bytes.begin() + static_cast<long>(c.chars)),
                  std::string(c.chars, 'x'));
        // After 10 characters bytes 10 and 11 must be zero, terminator and pad. For a text that
        // fills the item the range is empty and the check passes.
        EXPECT_TRUE(std::all_of(sent.bytes.begin() + static_cast<long>(c.chars), sent.bytes.end(),
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(image.Text(c.item).size(), c.chars) << "the sending cut nothing";
        EXPECT_FALSE(image.HoldsLoggersOwnLongerText(c.item));
    }
}

TEST(ConfigImage, ItemLengthsWhenNotSendingAndItemsWithoutAField)
{
    ConfigImage image;
    image.Reset(kNow);
    struct Case {
        int item;
        int length;
        bool field;
    };
    // When not sending, a text item reports 2 whatever it holds. Items without a field give null
    // and length 0, except kItemNone, which gives null and 1.
    const Case cases[] = {
        {kItemSerialNum, 4, true},   {kItemMacAddress, 6, true},   {kItemBrand, 2, true},
        {kItemHardwareBits, 2, true}, {kItemUnitId, 2, true},       {kItemIspPhone, 2, true},
        {kItemCalibration, 30, true}, {kItemSmtpAuth, 82, true},    {kItemModbus, 102, true},
        {kItemLinkFlags, 2, true},   {kItemBitField, 2, true},     {4, 0, false},
        {15, 0, false},              {40, 0, false},               {kItemNone, 1, false},
        {kPseudoEnableEthernet, 2, true}, {kPseudoEnableDialup, 2, true}, {kPseudoUseDhcp, 4, true},
    };
    for (const Case& c : cases) {
        // A value no item has, so a length the call left untouched would show.
        int length = -7;
        const std::uint8_t* p = image.GetItemBuffer(false, c.item, &length);
        EXPECT_EQ(length, c.length) << "item " << c.item;
        EXPECT_EQ(p != nullptr, c.field) << "item " << c.item;
    }
    // The length pointer may be null. The item leads to the decoded flags, starting at
    // enableModem, and not to a ready-made flag word.
    EXPECT_EQ(image.GetItemBuffer(false, kItemLinkFlags, nullptr), reinterpret_cast<std::uint8_t*>(&image.enableModem));
}

TEST(ConfigImage, SendingItem3TakesTheSessionsTable)
{
    ConfigImage image;
    image.Reset(kNow);
    HardwareBitTable table;
    table.Set(kBitLcd);
    // The highest bit of the table: 255 is byte 31, bit 7, hence the 0x80 below.
    table.Set(255);
    const ItemBytes sent = Send(image, kItemHardwareBits, &table);
    // The whole table of 256 bits goes out, 32 bytes, where the same item reports 2 when not
    // sending.
    ASSERT_EQ(sent.length, 32);
    EXPECT_EQ(sent.bytes[2], 0x10);  // bit 20: byte 2, value 1 << 4
    EXPECT_EQ(sent.bytes[31], 0x80);
}

TEST(ConfigImage, StoredRepliesFollowTheRulesOfTheirItem)
{
    ConfigImage image;
    image.Reset(kNow);
    // Copies the number in the machine's byte order, the same way U32 reads it back.
    auto storeU32 = [&](int item, std::uint32_t v) {
        std::uint8_t b[4];
        std::memcpy(b, &v, 4);
        return image.StoreItem(item, b, 4);
    };
    // A network address means DHCP.
    ASSERT_TRUE(storeU32(kItemIpAddress, 0xC0A80100u));  // 192.168.1.0
    EXPECT_EQ(image.useDHCP, 1u);
    // The last byte decides here: .0 switched DHCP on, and .5, an ordinary host, switches it off
    // again.
    ASSERT_TRUE(storeU32(kItemIpAddress, 0xC0A80105u));
    EXPECT_EQ(image.useDHCP, 0u);

    // Item 6: more than its 82 bytes leaves it unchanged; the texts end.
    std::vector<std::uint8_t> auth(90, 'a');
    // Item 6 is refused whole when too long, while the unit name and the Modbus block below are
    // cut. Byte 10 is still the zero from Reset.
    EXPECT_FALSE(image.StoreItem(kItemSmtpAuth, auth.data(), auth.size()));
    EXPECT_EQ(image.smtpAuth[10], 0);
    auth.resize(82);
    EXPECT_TRUE(image.StoreItem(kItemSmtpAuth, auth.data(), auth.size()));
    EXPECT_EQ(image.smtpAuth[10], 'a');
    // 82 bytes of 'a' bring no terminator, so storing has to write them: 65 is the last byte of
    // the user name's place and 81 that of the password's.
    EXPECT_EQ(image.smtpAuth[65], 0);
    EXPECT_EQ(image.smtpAuth[81], 0);

    // A longer reply is cut to the field.
    std::vector<std::uint8_t> text(60, 'z');
    EXPECT_TRUE(image.StoreItem(kItemUnitName, text.data(), text.size()));
    EXPECT_EQ(image.Text(kItemUnitName).Bytes(), std::string(46, 'z'));
    // A shorter text leaves nothing of the one before.
    const std::uint8_t shorter[] = {'a', 'b', 0};
    EXPECT_TRUE(image.StoreItem(kItemUnitName, shorter, 3));
    EXPECT_EQ(image.Text(kItemUnitName).Bytes(), "ab");
    // Byte 5 held a 'z' before. It is zero only if the rest of the field is cleared, not just
    // ended after "ab".
    EXPECT_EQ(image.unitName[5], 0);
    std::vector<std::uint8_t> modbus(200, 7);
    EXPECT_TRUE(image.StoreItem(kItemModbus, modbus.data(), modbus.size()));
    EXPECT_EQ(image.modbus[101], 7);
    // The reply was 200 bytes for a block of 102. A copy of the full length would have put sevens
    // into the fields behind it.
    EXPECT_EQ(image.enableEthernet, 1u) << "nothing after the Modbus block was touched";

    // An item without a field is refused rather than quietly dropped.
    EXPECT_FALSE(image.StoreItem(40, shorter, 3));
    EXPECT_FALSE(image.StoreItem(4, shorter, 3));
}

TEST(ConfigImage, TextsAreTheLoggersBytesAndGoBackAsTheyCame)
{
    // A reply's text is kept byte for byte and sent back unchanged: every
    // high byte, and a logger's name longer than a page types.
    const std::string high = loggertext::HighBytes().substr(0, 45);
    for (const std::string_view bytes : {std::string_view(high), loggertext::kLongLoggerName,
                                         loggertext::kKeptTexts[5].bytes}) {
        for (int item : {kItemUnitName, kItemUnitId, kItemDomainName, kItemIspPhone, kItemPasswordToReset}) {
            ConfigImage image;
            image.Reset(kNow);
            std::string reply(bytes);
            // Appends a real zero byte, which counts in size(), so the reply carries its
            // terminator.
            reply += '\0';
            ASSERT_TRUE(image.StoreItem(item, reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
            EXPECT_EQ(image.Text(item).Bytes(), bytes) << item;
            const ItemBytes sent = Send(image, item);
            // Reads up to the first zero, so the texts chosen here must be short enough to go out
            // with their terminator.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.bytes.data())), bytes) << item;
        }
    }
}

TEST(ConfigImage, AFieldTheLoggerFilledIsKeptAndGoesBackAsItCame)
{
    // A reply that fills its field without a terminator is the logger's
    // text whole; it goes back with the same bytes as far as a request
    // carries them, and a field of odd width filled to its last byte stays
    // with the logger.
    struct Case {
        int item;
        std::size_t replied;  // bytes, no terminator
        bool leftToTheLogger;
    };
    // Fields of even width, 46 or 200, can go back whole. Those of 47 and 257 bytes hold one more
    // than a request carries, as a request has an even length.
    const Case cases[] = {
        {kItemDomainName, 46, false},      {kItemUnitId, 46, false},       {kItemUnitName, 46, false},
        {kItemPasswordToReset, 46, false}, {kItemSmtpServer, 46, false},   {kItemIspUserName, 46, false},
        {kItemIspPassword, 46, false},     {kItemModemInitString, 200, false},
        {kItemIspPhone, 47, true},         {kItemPagerScript, 257, true},
    };
    const std::string high = loggertext::HighBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        std::string reply;
        // Repeats the high bytes until there are enough, then cuts to the exact width, so the
        // reply ends without a terminator.
        while (reply.size() < c.replied)
            reply += high;
        reply.resize(c.replied);
        ConfigImage image;
        image.Reset(kNow);
        ASSERT_TRUE(image.StoreItem(c.item, reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()));
        EXPECT_EQ(image.Text(c.item).Bytes(), reply);
        EXPECT_EQ(image.HoldsLoggersOwnLongerText(c.item), c.leftToTheLogger);
        // Such a text does not fit a request whole, so there are no equal bytes to expect from a
        // sending.
        if (c.leftToTheLogger)
            continue;
        const ItemBytes sent = Send(image, c.item);
        // Compares the whole request, so an added terminator or a lost last byte would show.
        EXPECT_EQ(std::string(sent.bytes.begin(), sent.bytes.end()), reply);
    }
}

TEST(ConfigImage, TextsAreStoredInAsManyCharactersAsTheirItemCarries)
{
    struct Written {
        int item;
        std::size_t chars;
        std::size_t stored;
    };
    const Written written[] = {
        {kItemUnitName, 0, 0},        {kItemUnitName, 46, 46},         {kItemUnitName, 47, 46},
        {kItemIspPhone, 46, 46},      {kItemIspPhone, 47, 46},         {kItemPagerScript, 256, 256},
        {kItemPagerScript, 257, 256}, {kItemModemInitString, 200, 200}, {kItemModemInitString, 201, 200},
    };
    for (const Written& w : written) {
        ConfigImage image;
        image.Reset(kNow);
        // SetText returns true only when nothing was cut: 47 characters for the unit name store 46
        // and return false.
        EXPECT_EQ(image.SetText(w.item, LoggerText::FromLoggersOwnBytes(std::string(w.chars, '\xFC'))), w.chars == w.stored)
            << w.item << ", " << w.chars;
        EXPECT_EQ(image.Text(w.item).Bytes(), std::string(w.stored, '\xFC')) << w.item;
    }
    // A page types what goes with its terminator, and 20 characters of the
    // unit texts; the item carries its whole field.
    struct Widths {
        int item;
        std::size_t typed;
        std::size_t carried;
    };
    // Typed is one less than carried, which leaves room for the terminator; the unit name and id
    // stop at 20 by a rule of their own.
    const Widths widths[] = {
        {kItemUnitName, 20, 46},        {kItemUnitId, 20, 46},          {kItemDomainName, 45, 46},
        {kItemSmtpServer, 45, 46},      {kItemPasswordToReset, 45, 46}, {kItemIspUserName, 45, 46},
        {kItemIspPassword, 45, 46},     {kItemIspPhone, 45, 46},        {kItemModemInitString, 199, 200},
        {kItemAnswerScript, 255, 256},
    };
    for (const Widths& w : widths) {
        EXPECT_EQ(ConfigTypedChars(w.item), w.typed) << w.item;
        EXPECT_EQ(ConfigTextCapacity(w.item), w.carried) << w.item;
    }

    // The text a field holds already stays whole: the logger's 47 characters
    // filling the ISP phone's field, one more than a request carries.
    // Another text of that length is cut.
    ConfigImage image;
    image.Reset(kNow);
    // Five characters and 42 fives make 47, the full width of the field with no terminator.
    const std::string phone = "+47 \xD8" + std::string(42, '5');
    ASSERT_TRUE(image.StoreItem(kItemIspPhone, reinterpret_cast<const std::uint8_t*>(phone.data()), phone.size()));
    const LoggerText held = image.Text(kItemIspPhone);
    ASSERT_EQ(held.size(), 47u);
    // Accepted although it is over the 46 a request carries, because it equals what the field
    // already holds; writing back an unchanged text must not shorten it.
    EXPECT_TRUE(image.SetText(kItemIspPhone, held));
    EXPECT_EQ(image.Text(kItemIspPhone), held);
    EXPECT_TRUE(image.HoldsLoggersOwnLongerText(kItemIspPhone));
    // Also 47 characters, but the last one differs, so it counts as new and is cut. The remaining
    // 46 match the old text's, and the field no longer counts as the logger's own longer one.
    EXPECT_FALSE(image.SetText(kItemIspPhone, held.Left(46) + LoggerText::FromLoggersOwnBytes("6")));
    EXPECT_EQ(image.Text(kItemIspPhone), held.Left(46));
    EXPECT_FALSE(image.HoldsLoggersOwnLongerText(kItemIspPhone));

    // Item 6's texts and the calibration comments keep their places.
    EXPECT_FALSE(image.SetSmtpUserName(LoggerText::FromLoggersOwnBytes(std::string(64, 'u'))));
    EXPECT_TRUE(image.SetSmtpPassword(LoggerText::FromLoggersOwnBytes(std::string(15, 'p'))));
    EXPECT_EQ(image.SmtpUserName().Bytes(), std::string(63, 'u'));
    EXPECT_EQ(image.SmtpPassword().Bytes(), std::string(15, 'p'));
    EXPECT_EQ(image.smtpAuth[65], 0);
    EXPECT_EQ(image.smtpAuth[81], 0);
    EXPECT_FALSE(image.SetCalibComments(LoggerText::FromLoggersOwnBytes(std::string(22, 'c'))));
    EXPECT_EQ(image.CalibComments().Bytes(), std::string(21, 'c'));
    // Two times of 4 bytes and 21 characters take bytes 0 to 28, so 29 is the terminator that
    // closes the 30-byte record.
    EXPECT_EQ(image.calib[29], 0);
}

TEST(ConfigImage, CalibrationRecordKeepsItsLayout)
{
    ConfigImage image;
    image.Reset(kNow);
    image.SetCalibTime(0, 0x01020304u);
    image.SetCalibTime(1, 0x0A0B0C0Du);
    // The literal is split after the second FC because the 'f' that follows is a hexadecimal digit
    // and would be read as part of the escape.
    image.SetCalibComments(LoggerText::FromLoggersOwnBytes("K\xFChler gepr\xFC" "ft"));
    EXPECT_EQ(image.CalibComments().Bytes(), "K\xFChler gepr\xFC" "ft");
    int length = 0;
    const std::uint8_t* p = image.GetItemBuffer(true, kItemCalibration, &length);
    ASSERT_EQ(length, 30);
    EXPECT_EQ(U32(std::vector<std::uint8_t>(p, p + 30), 0), 0x01020304u);
    EXPECT_EQ(U32(std::vector<std::uint8_t>(p, p + 30), 4), 0x0A0B0C0Du);
    EXPECT_EQ(p[8], 'K');
    // One byte for the letter: the text is kept in the logger's own bytes and not converted to
    // UTF-8.
    EXPECT_EQ(p[9], 0xFC);
    EXPECT_EQ(p[29], 0);
}

TEST(HardwareBitTable, BitsLiveInTheirByteLowBitFirst)
{
    HardwareBitTable table;
    table.Set(0);
    // Bit 9 is byte 1, bit 1, which gives the 0x02 below.
    table.Set(9);
    table.Set(300);  // outside: ignored
    EXPECT_EQ(table.Bytes()[0], 0x01);
    EXPECT_EQ(table.Bytes()[1], 0x02);
    EXPECT_TRUE(table.Test(9));
    table.Clear(9);
    EXPECT_FALSE(table.Test(9));
    const std::uint8_t in[40] = {0xFF, 0xFF};
    // The input is longer than the 32 bytes of the table. Its first two bytes set bits 0 to 15, so
    // 15 is the last one on and 16 is off.
    table.Store(in, 40);
    EXPECT_TRUE(table.Test(15));
    EXPECT_FALSE(table.Test(16));
}

}  // namespace
