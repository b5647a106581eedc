/*
 * Maps configuration item numbers onto the fields of one record and moves bytes between that
 * record and the logger's requests and replies. ItemField is the one table from item to address
 * and width; the width queries, GetItemBuffer, StoreItem, Text and SetText all go through it, so a
 * new item starts there. Replies come in through StoreItem, and GetItemBuffer hands out the bytes
 * to send. The link flag word is the exception: BuildFlagWord and DecodeFlagWord translate between
 * it and separate fields.
 */
#include "ConfigImage.h"

#include <algorithm>
#include <cstring>
#include <span>

// The packed layouts must leave one byte for a terminator after each text: 2 + 63 + 1 = 66 and 66
// + 15 + 1 = 82 for item 6, 8 + 21 + 1 = 30 for item 22.
static_assert(ConfigImage::kSmtpUserOffset + ConfigImage::kSmtpUserChars + 1 == ConfigImage::kSmtpPasswordOffset);
static_assert(ConfigImage::kSmtpPasswordOffset + ConfigImage::kSmtpPasswordChars + 1 == ConfigImage::kSmtpAuthLength);
static_assert(ConfigImage::kCalibCommentsOffset + ConfigImage::kCalibCommentsChars + 1 == ConfigImage::kCalibLength);

namespace {

// A view into the image, not a copy: writing through data changes the record. Null data with width
// 0 means the item has no field.
struct Field {
    std::uint8_t* data = nullptr;
    std::size_t width = 0;
};

template <class T>
Field FieldAt(T& member)
{
    return {reinterpret_cast<std::uint8_t*>(&member), sizeof member};
}

Field ItemField(ConfigImage& c, int item)
{
    switch (item) {
    case kItemSerialNum: return FieldAt(c.serialNum);
    case kItemMacAddress: return FieldAt(c.macAddress);
    case kItemBrand: return FieldAt(c.brand);
    case kItemHardwareBits: return FieldAt(c.hardwareBits);
    case kItemSmtpAuth: return FieldAt(c.smtpAuth);
    case kItemPorts: return FieldAt(c.ports);
    case kItemIpAddress: return FieldAt(c.IPaddress);
    case kItemNetMask: return FieldAt(c.netMask);
    case kItemDefaultGateway: return FieldAt(c.defaultGateway);
    case kItemPrimaryServer: return FieldAt(c.primaryServer);
    case kItemSecondaryServer: return FieldAt(c.secondaryServer);
    case kItemDomainName: return FieldAt(c.domainName);
    // The flag word has no field of its own: its 2 bytes stand on enableModem.
    case kItemLinkFlags: return {reinterpret_cast<std::uint8_t*>(&c.enableModem), 2};
    case kItemUnitId: return FieldAt(c.unitID);
    case kItemUnitName: return FieldAt(c.unitName);
    case kItemPasswordToReset: return FieldAt(c.passwordToReset);
    case kItemCalibration: return FieldAt(c.calib);
    case kItemSmtpServer: return FieldAt(c.smtpServer);
    case kItemSmtpPort: return FieldAt(c.port);
    case kItemOriginateScript: return FieldAt(c.originateScript);
    case kItemAnswerScript: return FieldAt(c.answerScript);
    case kItemIspPhone: return FieldAt(c.ISPphone);
    case kItemIspUserName: return FieldAt(c.username);
    case kItemIspPassword: return FieldAt(c.password);
    case kItemAnswerAfterRings: return FieldAt(c.ansAfterRings);
    case kItemDialOutTimeout: return FieldAt(c.dialOutTimeout);
    case kItemEmailRetries: return FieldAt(c.EmailRetries);
    case kItemEmailMinsBetween: return FieldAt(c.EmailMinsBetween);
    case kItemFtpTry: return FieldAt(c.FTPtry);
    case kItemFtpInter: return FieldAt(c.FTPinter);
    case kItemPagerScript: return FieldAt(c.pagerScript);
    case kItemModemInitString: return FieldAt(c.ModemInitString);
    case kItemBitField: return FieldAt(c.bitField);
    case kItemModbus: return FieldAt(c.modbus);
    default: return {};
    }
}

// The result is writable even for a const image, so const callers may only read through it.
Field ItemField(const ConfigImage& c, int item)
{
    return ItemField(const_cast<ConfigImage&>(c), item);
}

std::span<char> Chars(std::uint8_t* data, std::size_t width)
{
    return {reinterpret_cast<char*>(data), width};
}

// Copied bytewise because a word inside a byte array need not be aligned; the value stays in host
// order.
void PutU16(std::uint8_t* p, std::uint16_t v)
{
    std::memcpy(p, &v, 2);
}

}  // namespace

std::size_t ConfigItemWidth(int item)
{
    // Only the sizes of its fields matter, so one shared image serves every call.
    static ConfigImage probe;
    return ItemField(probe, item).width;
}

bool IsConfigTextItem(int item)
{
    switch (item) {
    case kItemDomainName: case kItemUnitId: case kItemUnitName: case kItemPasswordToReset: case kItemSmtpServer:
    case kItemOriginateScript: case kItemAnswerScript: case kItemIspPhone: case kItemIspUserName:
    case kItemIspPassword: case kItemPagerScript: case kItemModemInitString:
        return true;
    default:
        return false;
    }
}

std::size_t ConfigTextCapacity(int item)
{
    // A request carries an even count of bytes: a 47- or 257-byte field
    // goes one byte short of its width.
    return ConfigItemWidth(item) & ~std::size_t{1};
}

std::size_t ConfigTypedChars(int item)
{
    switch (item) {
    case kItemUnitId:
    case kItemUnitName:
        return 20;
    default:
        break;
    }
    // Without this check an item without a field would compute 0 - 1, which wraps to a huge
    // unsigned count. For the others, a width of 46 or 47 gives 45 and a width of 257 gives 255.
    if (ConfigItemWidth(item) < 2)
        return 0;
    // Typed, a text goes with its terminator: one character fewer than the
    // even count of bytes a request carries.
    return ConfigTextCapacity(item) - 1;
}

// The assignment must come first, since it also clears otherLinkFlags and whatever an earlier
// logger left. With these defaults BuildFlagWord gives 0x5000: only the modem and web server bits
// are set.
void ConfigImage::Reset(std::int64_t now)
{
    *this = ConfigImage{};
    ports[0] = 80;
    ports[1] = 4660;
    for (std::uint32_t* address : {&IPaddress, &netMask, &defaultGateway, &primaryServer, &secondaryServer})
        *address = 0xFFFFFFFFu;
    enableEthernet = 1;
    enableModem = 0;
    enableDialup = 1;
    enableHttpServer = 0;
    port = 25;
    ansAfterRings = 1;
    dialOutTimeout = 1;
    EmailRetries = 2;
    EmailMinsBetween = 2;
    FTPtry = 5;
    FTPinter = 5;
    PutU16(modbus + 0, 1);
    PutU16(modbus + 2, 502);
    // Offset 100 is the word that ReadHardwareWord takes from this block.
    PutU16(modbus + 100, 4);
    const auto seconds = static_cast<std::uint32_t>(now);
    SetCalibTime(0, seconds);
    SetCalibTime(1, seconds);
}

std::uint8_t* ConfigImage::GetItemBuffer(bool sending, int item, int* length, const HardwareBitTable* table)
{
    auto answer = [&](void* field, int n) {
        if (length)
            *length = n;
        return static_cast<std::uint8_t*>(field);
    };
    // The pseudo-items are negative, so they cannot collide with item numbers. Item 63 must be
    // answered here too: it has length 1, while an item without a field gets 0 below.
    switch (item) {
    case kPseudoEnableEthernet: return answer(&enableEthernet, 2);
    case kPseudoEnableDialup: return answer(&enableDialup, 2);
    case kPseudoUseDhcp: return answer(&useDHCP, 4);
    case kItemNone: return answer(nullptr, 1);
    default: break;
    }
    const Field f = ItemField(*this, item);
    if (!f.data)
        return answer(nullptr, 0);
    // When not sending, a text or the hardware bits report length 2 whatever their width, though
    // the pointer still leads to the whole field.
    if (!sending)
        return answer(f.data, IsConfigTextItem(item) || item == kItemHardwareBits ? 2 : static_cast<int>(f.width));
    // Without a table, the bits the image already holds are sent.
    if (item == kItemHardwareBits && table)
        table->CopyOut(hardwareBits);
    if (!IsConfigTextItem(item))
        return answer(f.data, static_cast<int>(f.width));
    // A text that fills what the item carries goes as the logger keeps
    // such a text, without a terminator; any other with its terminator and
    // a pad byte to an even length. Nothing of the field is cut.
    char* text = reinterpret_cast<char*>(f.data);
    // The search is bounded by the width because a field filled by the logger may have no
    // terminator.
    const std::size_t k = std::min(strnlen(text, f.width), ConfigTextCapacity(item));
    if (k == ConfigTextCapacity(item))
        return answer(f.data, static_cast<int>(k));
    // Here k is below the capacity, so text[k] is the terminator. "ab" gives n = 3 and is padded
    // to 4, "abc" gives 4 at once, and an empty text goes as two zero bytes. The capacity is even,
    // so the pad byte never passes it.
    std::size_t n = k + 1;
    if (n & 1)
        text[n++] = '\0';
    return answer(f.data, static_cast<int>(n));
}

// Can be true only for fields of odd width: a 257-byte field holding 257 characters exceeds its
// capacity of 256, while a 46-byte field cannot exceed 46.
bool ConfigImage::HoldsLoggersOwnLongerText(int item) const
{
    return IsConfigTextItem(item) && Text(item).size() > ConfigTextCapacity(item);
}

namespace {

constexpr std::uint16_t kKnownLinkFlags = kFlagEthernetDisabled | kFlagModemDisabled | kFlagAnswerOnly |
                                          kFlagWebServerDisabled | kFlagOptionalUse | kFlagPppDialInDisabled |
                                          kFlagStayConnected;

}  // namespace

std::uint16_t ConfigImage::BuildFlagWord() const
{
    // Starting from the preserved bits returns them to the logger unchanged. The first four flags
    // are inverted, their bit being set when the field is 0; the last three set their bit only for
    // a value of exactly 1.
    std::uint16_t word = otherLinkFlags;
    if (enableEthernet == 0)
        word |= kFlagEthernetDisabled;
    if (enableModem == 0)
        word |= kFlagModemDisabled;
    if (enableDialup == 0)
        word |= kFlagAnswerOnly;
    if (enableHttpServer == 0)
        word |= kFlagWebServerDisabled;
    if (enableOptionalUse == 1)
        word |= kFlagOptionalUse;
    if (disablePppDialIn == 1)
        word |= kFlagPppDialInDisabled;
    if (stayConnected == 1)
        word |= kFlagStayConnected;
    return word;
}

void ConfigImage::DecodeFlagWord(std::uint16_t word)
{
    enableEthernet = (word & kFlagEthernetDisabled) ? 0 : 1;
    enableModem = (word & kFlagModemDisabled) ? 0 : 1;
    enableDialup = (word & kFlagAnswerOnly) ? 0 : 1;
    enableHttpServer = (word & kFlagWebServerDisabled) ? 0 : 1;
    enableOptionalUse = (word & kFlagOptionalUse) ? 1 : 0;
    disablePppDialIn = (word & kFlagPppDialInDisabled) ? 1 : 0;
    stayConnected = (word & kFlagStayConnected) ? 1 : 0;
    // The known bits add up to 0xFD00, so 0x02FF is kept. For example, 0x5203 turns modem and web
    // server off, leaves Ethernet and dial-up on, and keeps 0x0203 here.
    otherLinkFlags = word & static_cast<std::uint16_t>(~kKnownLinkFlags);
}

bool ConfigImage::StoreItem(int item, const std::uint8_t* data, std::size_t count)
{
    // Handled before the field lookup, because a plain copy would put the raw word over
    // enableModem instead of decoding it.
    if (item == kItemLinkFlags) {
        if (count < 2)
            return false;
        std::uint16_t word;
        std::memcpy(&word, data, 2);
        DecodeFlagWord(word);
        return true;
    }
    const Field f = ItemField(*this, item);
    if (!f.data)
        return false;
    if (item == kItemSmtpAuth && count > f.width)
        return false;
    if (IsConfigTextItem(item)) {
        // The text up to its terminator, as much of it as the field holds:
        // a logger may fill its field without one.
        LoggerText::FromField({reinterpret_cast<const char*>(data), count}).StoreInField(Chars(f.data, f.width),
                                                                                        f.width);
        return true;
    }
    // A longer reply is cut to the field, and a shorter one leaves the field's remaining bytes as
    // they were. Both still answer true.
    std::memcpy(f.data, data, std::min(count, f.width));
    switch (item) {
    case kItemIpAddress:
        // A network address (last segment 0) means the logger takes its
        // address from a DHCP server.
        useDHCP = (IPaddress & 0xFFu) == 0 ? 1 : 0;
        break;
    case kItemSmtpAuth:
        // Must follow the copy, which may have filled both texts to their last byte; 65 is 2 + 63
        // and 81 is 66 + 15.
        smtpAuth[65] = 0;  // ends of the user name and the password
        smtpAuth[81] = 0;
        break;
    default:
        break;
    }
    return true;
}

// Any nonzero which selects the second time, at offset 4.
std::uint32_t ConfigImage::CalibTime(int which) const
{
    std::uint32_t v;
    std::memcpy(&v, calib + (which ? 4 : 0), 4);
    return v;
}

void ConfigImage::SetCalibTime(int which, std::uint32_t seconds)
{
    std::memcpy(calib + (which ? 4 : 0), &seconds, 4);
}

LoggerText ConfigImage::Text(int item) const
{
    if (!IsConfigTextItem(item))
        return {};
    const Field f = ItemField(*this, item);
    return LoggerText::FromField(Chars(f.data, f.width));
}

// An item that is not a text can take only an empty text, and nothing is stored for it.
bool ConfigImage::SetText(int item, const LoggerText& text)
{
    if (!IsConfigTextItem(item))
        return text.empty();
    // Must come before the store: a 257-character text from the logger, handed back unedited,
    // would otherwise be cut to 256.
    if (text == Text(item))
        return true;
    const Field f = ItemField(*this, item);
    return text.StoreInField(Chars(f.data, f.width), ConfigTextCapacity(item));
}

LoggerText ConfigImage::CalibComments() const
{
    return LoggerText::FromField({reinterpret_cast<const char*>(calib + kCalibCommentsOffset), kCalibCommentsChars});
}

// The span is 22 bytes and the limit 21, so the last byte stays free for the terminator.
bool ConfigImage::SetCalibComments(const LoggerText& text)
{
    return text.StoreInField(Chars(calib + kCalibCommentsOffset, kCalibLength - kCalibCommentsOffset),
                             kCalibCommentsChars);
}

LoggerText ConfigImage::SmtpUserName() const
{
    return LoggerText::FromField({reinterpret_cast<const char*>(smtpAuth + kSmtpUserOffset), kSmtpUserChars});
}

// The span includes the terminator's byte but the limit does not, so a full 63-character name
// still ends inside its own part and cannot run into the password.
bool ConfigImage::SetSmtpUserName(const LoggerText& text)
{
    return text.StoreInField(Chars(smtpAuth + kSmtpUserOffset, kSmtpUserChars + 1), kSmtpUserChars);
}

LoggerText ConfigImage::SmtpPassword() const
{
    return LoggerText::FromField({reinterpret_cast<const char*>(smtpAuth + kSmtpPasswordOffset), kSmtpPasswordChars});
}

bool ConfigImage::SetSmtpPassword(const LoggerText& text)
{
    return text.StoreInField(Chars(smtpAuth + kSmtpPasswordOffset, kSmtpPasswordChars + 1), kSmtpPasswordChars);
}
