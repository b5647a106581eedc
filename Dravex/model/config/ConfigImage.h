#pragma once
// The logger's configuration as Dravex holds it: one in-memory copy of the
// numbered configuration items 0 to 42, their widths and defaults, how each
// goes to the logger and how a reply is stored. No widgets: the sheet, its
// pages and the transfer dialog work on this record.
//
// Integers are kept in host byte order (the comms library turns them to and
// from the link's order). Texts are the logger's (Windows-1252, a byte a
// character), zero-terminated in fixed fields; they are reached as
// LoggerText, so that a text read and not edited goes back with its own
// bytes. An IP address is a u32 whose most significant byte is the first
// dotted segment.

#include "HardwareBitTable.h"
#include "LoggerText.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

// Item numbers; those not named (4, 5, 15, 18, 19, 21, 37, 38, 40) have no
// field in the image and are never sent.
enum ConfigItem : int {
    kItemSerialNum = 0,
    kItemMacAddress = 1,
    kItemBrand = 2,
    kItemHardwareBits = 3,
    kItemSmtpAuth = 6,
    kItemPorts = 7,
    kItemIpAddress = 8,
    kItemNetMask = 9,
    kItemDefaultGateway = 10,
    kItemPrimaryServer = 11,
    kItemSecondaryServer = 12,
    kItemDomainName = 13,
    kItemLinkFlags = 14,
    kItemUnitId = 16,
    kItemUnitName = 17,
    kItemPasswordToReset = 20,
    kItemCalibration = 22,
    kItemSmtpServer = 23,
    kItemSmtpPort = 24,
    kItemOriginateScript = 25,
    kItemAnswerScript = 26,
    kItemIspPhone = 27,
    kItemIspUserName = 28,
    kItemIspPassword = 29,
    kItemAnswerAfterRings = 30,
    kItemDialOutTimeout = 31,
    kItemEmailRetries = 32,
    kItemEmailMinsBetween = 33,
    kItemFtpTry = 34,
    kItemFtpInter = 35,
    kItemPagerScript = 36,
    kItemModemInitString = 39,
    kItemBitField = 41,
    kItemModbus = 42,
    kLastConfigItem = 42,
    kItemNone = 63,  // the end of a transfer
};

// Pseudo-items of GetItemBuffer: link flags the pages bind to.
constexpr int kPseudoEnableEthernet = -1;
constexpr int kPseudoEnableDialup = -2;
constexpr int kPseudoUseDhcp = -3;

// Bits of item 14, the link flag word.
enum LinkFlagBit : std::uint16_t {
    kFlagEthernetDisabled = 0x8000,
    kFlagModemDisabled = 0x4000,
    kFlagAnswerOnly = 0x2000,
    kFlagWebServerDisabled = 0x1000,
    kFlagOptionalUse = 0x0800,
    kFlagPppDialInDisabled = 0x0400,
    kFlagStayConnected = 0x0100,
};

// Bits of the hardware table that the pages show and edit.
enum HardwareBit : int {
    kBitModelSmall = 0,
    kBitLowPower = 4,  // revision E or later board
    kBitPowerHoldup = 7,
    kBitAnalogInput1 = 8,
    kBitThermocouple = 12,
    kBitHighVoltage = 13,
    kBitMilliAmp = 14,
    kBitExpandedMemory = 15,
    kBitRelay1 = 16,
    kBitDigitalOutput1 = 18,
    kBitLcd = 20,
    kBitCfSocket = 21,
};

struct ConfigImage {
    // Item 22: two u32 times (seconds since 1970), then the comments, whose
    // last byte (29) is always 0.
    static constexpr std::size_t kCalibLength = 30;
    static constexpr std::size_t kCalibCommentsOffset = 8;
    static constexpr std::size_t kCalibCommentsChars = 21;
    // Item 6: u16 "use authentication", the user name (char[64]) at 2 and
    // the password (char[16]) at 66.
    static constexpr std::size_t kSmtpAuthLength = 82;
    static constexpr std::size_t kSmtpUserOffset = 2;
    static constexpr std::size_t kSmtpUserChars = 63;
    static constexpr std::size_t kSmtpPasswordOffset = 66;
    static constexpr std::size_t kSmtpPasswordChars = 15;
    static constexpr std::size_t kModbusLength = 102;

    std::uint32_t serialNum = 0;
    std::uint8_t macAddress[6] = {};
    std::uint16_t brand = 0;
    std::uint8_t hardwareBits[32] = {};
    std::uint8_t smtpAuth[kSmtpAuthLength] = {};
    std::uint16_t ports[2] = {};  // HTTP port, then the link's TCP port
    std::uint32_t IPaddress = 0;
    std::uint32_t netMask = 0;
    std::uint32_t defaultGateway = 0;
    std::uint32_t primaryServer = 0;
    std::uint32_t secondaryServer = 0;
    char domainName[46] = {};
    char unitID[46] = {};
    char unitName[46] = {};
    char passwordToReset[46] = {};
    std::uint8_t calib[kCalibLength] = {};
    char smtpServer[46] = {};
    std::uint16_t port = 0;
    char originateScript[257] = {};
    char answerScript[257] = {};
    char ISPphone[47] = {};
    char username[46] = {};
    char password[46] = {};
    std::uint16_t ansAfterRings = 0;
    std::uint16_t dialOutTimeout = 0;
    std::uint16_t EmailRetries = 0;
    std::uint16_t EmailMinsBetween = 0;
    std::uint16_t FTPtry = 0;
    std::uint16_t FTPinter = 0;
    char pagerScript[257] = {};
    char ModemInitString[200] = {};
    std::uint16_t bitField = 0;
    std::uint8_t modbus[kModbusLength] = {};

    // Link flags, carried together as item 14; all 0 or 1.
    std::uint32_t enableEthernet = 0;
    std::uint32_t enableModem = 0;
    std::uint32_t enableDialup = 0;
    std::uint32_t enableOptionalUse = 0;
    std::uint32_t useDHCP = 0;  // item 8 goes as 0.0.0.0 while set
    std::uint32_t enableHttpServer = 0;
    std::uint8_t stayConnected = 0;
    std::uint8_t disablePppDialIn = 0;
    // The bits of item 14 that no flag above stands for, as the logger gave
    // them: they go back with the word.
    std::uint16_t otherLinkFlags = 0;

    // Everything cleared, then the defaults; both calibration times = now.
    void Reset(std::int64_t now);

    // The item's field and its length; null for an item without a field and
    // for item 63. Sending item 3 first copies the session's table in. A
    // text item goes whole: with its terminator and a pad byte to an even
    // length, or, when it fills what the item carries, without them.
    std::uint8_t* GetItemBuffer(bool sending, int item, int* length, const HardwareBitTable* table = nullptr);

    // Whether a text item holds more than the item carries: only a text the
    // logger sent that fills a field of odd width, with no room for the
    // pad byte of a request. A Send leaves such an item to the logger,
    // which keeps its own text whole.
    bool HoldsLoggersOwnLongerText(int item) const;

    // Item 14 from the link flags and the other bits, and back.
    std::uint16_t BuildFlagWord() const;
    void DecodeFlagWord(std::uint16_t word);

    // Stores the bytes of a read reply (after the item number) into the
    // item's field, with the rules of each item; false when the reply was
    // dropped (an item without a field, or item 6 longer than its field). A
    // text item keeps its text up to its terminator, as much as the field
    // holds: a logger may fill its field without a terminator.
    bool StoreItem(int item, const std::uint8_t* data, std::size_t count);

    // A text item's text (empty for any other item), and the text stored in
    // its field: at most ConfigTextCapacity(item) characters, the rest of the
    // field zero. The text the field holds already stays whole (a logger's,
    // which may fill a field of odd width). SetText answers false when part
    // of the text was left out.
    LoggerText Text(int item) const;
    bool SetText(int item, const LoggerText& text);

    std::uint32_t CalibTime(int which) const;  // 0 last calibration, 1 due
    void SetCalibTime(int which, std::uint32_t seconds);
    // Item 22's comments: at most kCalibCommentsChars characters.
    LoggerText CalibComments() const;
    bool SetCalibComments(const LoggerText& text);
    // Item 6's user name and password.
    LoggerText SmtpUserName() const;
    bool SetSmtpUserName(const LoggerText& text);
    LoggerText SmtpPassword() const;
    bool SetSmtpPassword(const LoggerText& text);
};

// The width of an item's field; 0 for an item without a field.
std::size_t ConfigItemWidth(int item);
bool IsConfigTextItem(int item);
// The most characters a text item carries, to the logger and in the
// settings file: its field, or one byte less for a field of odd width (a
// request carries an even count of bytes). A text that long goes without
// its terminator, as a logger keeps a text that fills its field.
std::size_t ConfigTextCapacity(int item);
// The most characters a page's edit takes typed for a text item: those
// that go with their terminator and a pad byte inside the field, but 20
// for the unit id and name. A longer text the logger holds is shown and
// sent back whole.
std::size_t ConfigTypedChars(int item);
// The same for the calibration comments.
constexpr std::size_t kCalibCommentsTypedChars = 20;
