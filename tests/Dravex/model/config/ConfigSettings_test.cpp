/*
 * Checks that a ConfigImage survives being written to BKW.ini section by section and read back,
 * and where its two passwords end up. The fixture's WriteAll puts the sections into the working
 * copy of a SettingsFileTransaction and commits once, while ReadAll reads them from the file
 * itself and gathers what was missing, cut or refused. A SecretContext carries the store and the
 * outcome for the passwords; handing the same one from a read to the next write matters, because
 * the write goes by what the read could not learn. MemorySecretStore plays a store that answers,
 * gives no answer or does not run, and the later tests cross those states with what the file
 * holds.
 */
#include "ConfigSettings.h"
#include "ModbusBlock.h"
#include "SecretStore.h"
#include "SettingsFileTransaction.h"

#include "Cp1252.h"
#include "LoggerTextCases.h"
#include "MemorySecretStore.h"
#include "ScopedLocale.h"
#include "SettingsPasswordKeys.h"
#include "ShellTestFolders.h"

#include "plat/PrivateProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>

// For the tests' messages; found beside the type.
void PrintTo(SecretUnknown why, std::ostream* os)
{
    *os << (why == SecretUnknown::NoAnswer ? "no answer" : why == SecretUnknown::NoStore ? "no store" : "not in store");
}

namespace {

// The order here is the order of the sections in a newly written file and of the entries in the
// read notes, and several tests compare both literally. A section missing from this list would be
// neither written by WriteAll nor read by ReadAll.
constexpr ConfigSection kAllSections[] = {ConfigSection::SysConfig, ConfigSection::CfgCalib, ConfigSection::CfgComm,
                                          ConfigSection::Network,   ConfigSection::Modem,    ConfigSection::Production,
                                          ConfigSection::Modbus};

using configtest::MemorySecretStore;

// Takes the text as the logger's single bytes, not as UTF-8: "\xFC" is one character, which the
// file holds as the two bytes C3 BC.
LoggerText Bytes(std::string_view bytes)
{
    return LoggerText::FromLoggersOwnBytes(bytes);
}

// Gives each test its own config folder. The settings functions are handed the bare name "BKW.ini"
// while the helpers open the full path, so both must lead to the same file.
class ConfigSettingsTest : public ShellTestFolders {
protected:
    void SetUp() override
    {
        // The base's set-up comes first because the lines below build on its m_root.
        ShellTestFolders::SetUp();
        std::filesystem::create_directories(m_root + "/config");
        path = m_root + "/config/BKW.ini";
    }

    std::string FileText() const
    {
        // Binary, so that the "\r\n" line ends stay visible to the tests that compare them. A file
        // that cannot be opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next read.
    void WriteFile(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    // What the last WriteAll left out of the file.
    std::vector<RefusedSettingsText> unwritten;
    // Writes all sections as one save. False comes back at the first section that fails, and the
    // transaction then ends without a commit. A text that was refused is no failure: it is listed
    // in unwritten and the save goes on. The outcome for the passwords is left in secrets.
    bool WriteAll(const ConfigImage& image, SecretContext& secrets)
    {
        // The sections append to the list, so without this it would still hold the refusals of an
        // earlier save.
        unwritten.clear();
        SettingsFileTransaction t("BKW.ini");
        if (!t.Begin())
            return false;
        // The sections go to the working copy, not to BKW.ini, which changes at the commit.
        for (ConfigSection s : kAllSections)
            if (!WriteConfigSection(s, image, t.WorkingPath().c_str(), secrets, unwritten))
                return false;
        // Known only after the sections are written, since writing them sets the flag. It has to
        // come before the commit, so that the file is already restricted when it takes its place
        // with passwords in clear.
        if (secrets.storedInFile)
            t.RestrictToOwner();
        return t.Commit();
    }
    // The image should be reset first: a damaged or missing struct key leaves its field as it was,
    // so old contents would show through. The passwords that could not be learnt are added to
    // secrets.unread.
    ConfigReadNotes ReadAll(ConfigImage& image, SecretContext& secrets)
    {
        // One set of notes for all sections, so its lists run in the order of kAllSections.
        ConfigReadNotes notes;
        for (ConfigSection s : kAllSections)
            ReadConfigSection(s, image, notes, "BKW.ini", secrets);
        return notes;
    }
    // The file's keys of the passwords and of their marks, in order, as
    // "section/key=value".
    std::vector<std::string> PasswordKeys() const { return configtest::PasswordKeysOf(path); }
    // What PasswordKeys gives when the store holds both passwords: the two marks and no password
    // key, Modem first as in the file.
    static std::vector<std::string> BothMarked()
    {
        return {"Modem/passwordInSecretStore=1", "Production/passwordToResetInSecretStore=1"};
    }

    // The image most tests save. Each call builds the same values, so a test can compare a later
    // read with a fresh call, and it can look for literal texts such as "reset-secret" in the
    // file.
    static ConfigImage Edited()
    {
        ConfigImage image;
        image.Reset(1'700'000'000);
        const std::uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
        std::memcpy(image.macAddress, mac, 6);
        // Above 2,147,483,647, the largest signed 32-bit number, so a conversion through a signed
        // value would show.
        image.serialNum = 4'123'456'789u;
        image.brand = 0x0102;
        image.SetText(kItemUnitId, Bytes("Tank 7"));
        image.SetText(kItemUnitName, Bytes("North field"));
        image.SetCalibTime(0, 1'600'000'000);
        image.SetCalibTime(1, 1'650'000'000);
        image.SetCalibComments(Bytes("checked"));
        image.enableEthernet = 0;
        image.enableModem = 1;
        image.enableDialup = 0;
        image.enableOptionalUse = 1;
        image.EmailMinsBetween = 600;
        image.EmailRetries = 9;
        image.FTPinter = 300;
        image.FTPtry = 7;
        image.useDHCP = 1;
        image.port = 587;
        image.ports[0] = 8080;
        image.ports[1] = 4661;
        image.IPaddress = 0xC0A80105u;
        image.netMask = 0xFFFFFF00u;
        image.defaultGateway = 0xC0A80101u;
        image.primaryServer = 0x08080808u;
        image.secondaryServer = 0x01010101u;
        image.SetText(kItemDomainName, Bytes("example.org"));
        image.SetText(kItemSmtpServer, Bytes("mail.example.org"));
        image.SetText(kItemAnswerScript, Bytes("ATA"));
        image.SetText(kItemOriginateScript, Bytes("ATDT"));
        image.SetText(kItemPagerScript, Bytes("PAGE"));
        // This and passwordToReset are the two texts that belong in the secret store. The tests
        // rely on these exact words.
        image.SetText(kItemIspPassword, Bytes("isp-secret"));
        image.SetText(kItemIspUserName, Bytes("operator"));
        image.SetText(kItemIspPhone, Bytes("5550101"));
        image.SetText(kItemModemInitString, Bytes("ATZ&F"));
        image.ansAfterRings = 3;
        image.dialOutTimeout = 120;
        image.SetText(kItemPasswordToReset, Bytes("reset-secret"));
        // Address 7 at 38400 baud with masks and filtering, port 1502, the
        // first pair and the last priority address; flags word B stays out.
        modbus::SetWord(image.modbus, modbus::kFlagsAOffset, 0xC000 | 0x0300 | 7);
        modbus::SetWord(image.modbus, modbus::kPortOffset, 1502);
        const std::uint8_t pair[] = {10, 1, 0, 0, 255, 255, 0, 0};
        std::memcpy(image.modbus + modbus::kAllowedOffset, pair, sizeof pair);
        const std::uint8_t priority[] = {192, 168, 9, 9};
        // Four bytes an address, so offset 12 is the fourth and last of them.
        std::memcpy(image.modbus + modbus::kPriorityOffset + 12, priority, sizeof priority);
        // A value that must not come back: the bit rate test reads the block again and expects 4
        // in this word.
        modbus::SetWord(image.modbus, modbus::kFlagsBOffset, 0x8305);
        return image;
    }

    // Compares what the file and the store carry between them. The checks do not stop the test, so
    // one run reports every setting that differs.
    static void ExpectSameSettings(const ConfigImage& a, const ConfigImage& b)
    {
        EXPECT_EQ(std::memcmp(a.macAddress, b.macAddress, 6), 0);
        EXPECT_EQ(a.serialNum, b.serialNum);
        EXPECT_EQ(a.brand, b.brand);
        EXPECT_EQ(a.Text(kItemUnitId), b.Text(kItemUnitId));
        EXPECT_EQ(a.Text(kItemUnitName), b.Text(kItemUnitName));
        // The whole calibration block at once, both times and the comments together.
        EXPECT_EQ(std::memcmp(a.calib, b.calib, sizeof a.calib), 0);
        // A braced list in a range-based for needs one element type, so the pointers to members
        // are split into two lists by the type of the field. A new setting goes into the list of
        // its own type.
        for (auto m : {&ConfigImage::enableEthernet, &ConfigImage::enableModem, &ConfigImage::enableDialup,
                       &ConfigImage::enableOptionalUse, &ConfigImage::useDHCP, &ConfigImage::IPaddress,
                       &ConfigImage::netMask, &ConfigImage::defaultGateway, &ConfigImage::primaryServer,
                       &ConfigImage::secondaryServer})
            EXPECT_EQ(a.*m, b.*m);
        for (auto m : {&ConfigImage::EmailMinsBetween, &ConfigImage::EmailRetries, &ConfigImage::FTPinter,
                       &ConfigImage::FTPtry, &ConfigImage::port, &ConfigImage::ansAfterRings,
                       &ConfigImage::dialOutTimeout})
            EXPECT_EQ(a.*m, b.*m);
        EXPECT_EQ(a.ports[0], b.ports[0]);
        EXPECT_EQ(a.ports[1], b.ports[1]);
        EXPECT_EQ(a.Text(kItemDomainName), b.Text(kItemDomainName));
        EXPECT_EQ(a.Text(kItemSmtpServer), b.Text(kItemSmtpServer));
        EXPECT_EQ(a.Text(kItemAnswerScript), b.Text(kItemAnswerScript));
        EXPECT_EQ(a.Text(kItemOriginateScript), b.Text(kItemOriginateScript));
        EXPECT_EQ(a.Text(kItemPagerScript), b.Text(kItemPagerScript));
        EXPECT_EQ(a.Text(kItemIspPassword), b.Text(kItemIspPassword));
        EXPECT_EQ(a.Text(kItemIspUserName), b.Text(kItemIspUserName));
        EXPECT_EQ(a.Text(kItemIspPhone), b.Text(kItemIspPhone));
        EXPECT_EQ(a.Text(kItemModemInitString), b.Text(kItemModemInitString));
        EXPECT_EQ(a.Text(kItemPasswordToReset), b.Text(kItemPasswordToReset));
        // Ends after the four priority addresses, 16 bytes. Flags word B lies beyond that and is
        // left out, since the file does not hold it and a round trip would not match there.
        EXPECT_EQ(std::memcmp(a.modbus, b.modbus, modbus::kPriorityOffset + 16), 0);
    }

    // The full path of BKW.ini. It also goes into each SecretContext and into SecretKeyName, so
    // the names in the store depend on it.
    std::string path;
};

TEST_F(ConfigSettingsTest, EverySectionRoundTripsThroughTheFileWithTheSecretsInTheStore)
{
    MemorySecretStore store;
    SecretContext secrets{&store, path};
    const ConfigImage written = Edited();
    ASSERT_TRUE(WriteAll(written, secrets));
    // Both passwords went to the store, so WriteAll had no reason to restrict the file.
    EXPECT_FALSE(secrets.storedInFile);

    const std::string text = FileText();
    // The Windows struct form: the bytes in hex, then their sum.
    EXPECT_NE(text.find("serialNum=15F5C6F5C5\r\n"), std::string::npos) << text;
    // The brand 0x0102 is stored low byte first, 02 01, and its sum is 03. The serial number above
    // is 0xF5C6F515: the bytes 15 F5 C6 F5 add up to 0x2C5, and the low byte C5 is what gets
    // written.
    EXPECT_NE(text.find("brand=020103\r\n"), std::string::npos);
    EXPECT_NE(text.find("unitName=North field\r\n"), std::string::npos);
    EXPECT_EQ(text.find("reset-secret"), std::string::npos) << "a password in clear";
    EXPECT_EQ(text.find("isp-secret"), std::string::npos) << "a password in clear";
    EXPECT_EQ(PasswordKeys(), BothMarked()) << "marks, which hold nothing of the passwords";
    // The store's entry is named by file path, section and key together, so the same key of
    // another settings file is another entry.
    EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Production, "passwordToReset")), "reset-secret");

    ConfigImage read;
    read.Reset(0);
    // A fresh context, so the read has nothing but the file's marks and the store to go by.
    SecretContext again{&store, path};
    const ConfigReadNotes notes = ReadAll(read, again);
    // An empty list shows that each struct key was found with a right sum; a key left out by the
    // writer would be named here.
    EXPECT_EQ(notes.missing, "");
    EXPECT_EQ(notes.cut, "");
    ExpectSameSettings(written, read);
}

TEST_F(ConfigSettingsTest, KeysAreWrittenInTheirOrder)
{
    // No store is given, so the passwords go into the file under their own keys. That is why the
    // list below has password and passwordToReset and no marks.
    SecretContext secrets;
    ASSERT_TRUE(WriteAll(Edited(), secrets));
    // Compared as a whole, so an added, lost or moved key fails the test. TCPport stands there
    // twice, once in Network and once in Modbus, and flags word B has no key at all.
    const std::vector<std::string> expected = {
        "[SysConfig]", "macAddress", "serialNum", "brand", "unitID", "unitName", "[CfgCalib]", "calib",
        "[CfgComm]", "enableEthernet", "EmailMinsBetween", "EmailRetries", "FTPinter", "FTPtry", "enableModem",
        "enableDialup", "enableOptionalUse", "[Network]", "useDHCP", "port", "TCPport", "HTTPport", "primaryServer",
        "secondaryServer", "IPaddress", "netMask", "defaultGateway", "domainName", "smtpServer", "[Modem]",
        "answerScript", "originateScript", "pagerScript", "password", "username", "ISPphone", "ModemInitString",
        "ansAfterRings", "dialOutTimeout", "[Production]", "passwordToReset", "[Modbus]", "flag", "TCPport",
        "IPAddress1", "IPAddress2", "IPAddress3", "IPAddress4", "IPAddress5", "IPAddress6", "IPAddress7",
        "IPAddress8", "IPAddress9", "IPAddress10", "IPAddress11", "IPAddress12", "IPAddress13", "IPAddress14",
        "IPAddress15", "IPAddress16", "PriorityAddress1", "PriorityAddress2", "PriorityAddress3",
        "PriorityAddress4", "RTUBaud"};
    std::vector<std::string> names;
    std::istringstream in(FileText());
    std::string line;
    while (std::getline(in, line)) {
        // getline stops at the "\n" and leaves the "\r" at the end of the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Section headings are kept whole and key lines are cut at the "=". A blank line would add
        // an empty name and fail the comparison.
        names.push_back(line.starts_with("[") ? line : line.substr(0, line.find('=')));
    }
    EXPECT_EQ(names, expected);
}

// The MAC address shows the form: 00 C0 FF EE 01 02 add up to 0x2B0, so the last byte is B0. The
// calibration is 60 hex digits, 30 zero bytes, whose sum is 00.
TEST_F(ConfigSettingsTest, AFileWrittenOnWindowsReads)
{
    // Struct values as Windows wrote them, and sections and keys in another case.
    WriteFile("[SYSCONFIG]\r\nmacaddress=00C0FFEE0102B0\r\nserialNum=15F5C6F5C5\r\nbrand=020103\r\n"
              "unitID=Unit 12\r\n[CfgCalib]\r\ncalib=" +
              std::string(60, '0') + "00\r\n[Production]\r\npasswordToReset=old-clear\r\n");
    MemorySecretStore store;  // holds nothing yet: the clear key is read
    SecretContext secrets{&store, path};
    ConfigImage image;
    image.Reset(5);
    ConfigReadNotes notes;
    // Just the sections the file has are read. ReadAll would list the struct keys of the other
    // sections as missing, and the check below expects none.
    ReadConfigSection(ConfigSection::SysConfig, image, notes, "BKW.ini", secrets);
    ReadConfigSection(ConfigSection::CfgCalib, image, notes, "BKW.ini", secrets);
    ReadConfigSection(ConfigSection::Production, image, notes, "BKW.ini", secrets);
    EXPECT_EQ(notes.missing, "");
    EXPECT_EQ(image.macAddress[1], 0xC0);
    EXPECT_EQ(image.macAddress[5], 0x02);
    EXPECT_EQ(image.serialNum, 4'123'456'789u);
    EXPECT_EQ(image.brand, 0x0102);
    EXPECT_EQ(image.Text(kItemUnitId).Bytes(), "Unit 12");
    // The file has no unitName. A text key that is absent takes its default and is not listed as
    // missing.
    EXPECT_EQ(image.Text(kItemUnitName).Bytes(), "TS") << "the default";
    EXPECT_EQ(image.CalibTime(0), 0u);
    // With neither a mark in the file nor an entry in the store, the clear key still supplies the
    // password.
    EXPECT_EQ(image.Text(kItemPasswordToReset).Bytes(), "old-clear");
}

TEST_F(ConfigSettingsTest, TextsAreKeptAsManyCharactersAsTheLoggerTakes)
{
    // One width per item, for the file as for the edits and the logger: a
    // text that fills its field as a logger fills it (46 characters of a
    // 46-byte field, 46 of the ISP phone's 47 bytes, 256 of a script's 257,
    // 200 of the initialisation string's 200) goes and comes back whole, a
    // 29-character unit name as the logger holds it.
    MemorySecretStore store;
    SecretContext secrets{&store, path};
    ConfigImage written = Edited();
    struct Full {
        int item;
        std::size_t chars;
    };
    // The number is how many characters the logger takes for that item, counted in its own
    // one-byte characters.
    const Full full[] = {
        {kItemUnitId, 46},           {kItemDomainName, 46},      {kItemSmtpServer, 46},
        {kItemPasswordToReset, 46},  {kItemIspPhone, 46},        {kItemIspUserName, 46},
        {kItemIspPassword, 46},      {kItemAnswerScript, 256},   {kItemOriginateScript, 256},
        {kItemPagerScript, 256},     {kItemModemInitString, 200},
    };
    // The last character is a high byte, which takes two bytes in UTF-8. A full 46-character text
    // is therefore 47 bytes long in the file, and a limit counted in file bytes would cut it.
    for (const Full& f : full)
        ASSERT_TRUE(written.SetText(f.item, Bytes(std::string(f.chars - 1, 'x') + "\xFC"))) << f.item;
    ASSERT_TRUE(written.SetText(kItemUnitName, Bytes(loggertext::kLongLoggerName)));
    ASSERT_TRUE(WriteAll(written, secrets));
    ConfigImage read;
    read.Reset(0);
    const ConfigReadNotes notes = ReadAll(read, secrets);
    // Filling a field to its limit must not count as cutting.
    EXPECT_EQ(notes.cut, "");
    EXPECT_TRUE(notes.refused.empty());
    ExpectSameSettings(written, read);
    // Equal texts alone would not do: had both images lost the same characters, the comparison
    // above would still pass. The length shows that nothing was lost.
    for (const Full& f : full)
        EXPECT_EQ(read.Text(f.item).size(), f.chars) << f.item;
    EXPECT_EQ(read.Text(kItemUnitName).Bytes(), loggertext::kLongLoggerName);

    // One character more is cut to what the logger takes, and told.
    const std::string name = "Kesselraum S\xC3\xBC" "dost";  // 17 characters
    // 17 characters and 30 dashes make 47, one too many, although the text is 48 bytes long in the
    // file.
    plat::WritePrivateProfileString("SysConfig", "unitName", (name + std::string(30, '-')).c_str(), "BKW.ini");
    // 17 and 29 make 46: full, so unitID must not appear in the list of cut texts.
    plat::WritePrivateProfileString("SysConfig", "unitID", (name + std::string(29, '-')).c_str(), "BKW.ini");  // full
    plat::WritePrivateProfileString("Modem", "username", std::string(47, 'u').c_str(), "BKW.ini");
    plat::WritePrivateProfileString("Modem", "ISPphone", std::string(47, '5').c_str(), "BKW.ini");
    plat::WritePrivateProfileString("Modem", "pagerScript", std::string(257, 'p').c_str(), "BKW.ini");
    // A secret too: listed by its key alone.
    store.secrets[SecretKeyName(path, ConfigSection::Production, "passwordToReset")] = std::string(47, 'p');
    // Clears the texts of the first read, so the checks below see what this read put there.
    read.Reset(0);
    const ConfigReadNotes cut = ReadAll(read, secrets);
    EXPECT_EQ(cut.missing, "");
    // The entries follow the order of sections and keys, not the order in which the values were
    // set above: pagerScript comes before username. Each names the key, its section and the limit,
    // but not the text, so a password does not appear in a message.
    EXPECT_EQ(cut.cut, " unitName in section SysConfig, at most 46 characters \n"
                       " pagerScript in section Modem, at most 256 characters \n"
                       " username in section Modem, at most 46 characters \n"
                       " ISPphone in section Modem, at most 46 characters \n"
                       " passwordToReset in section Production, at most 46 characters \n");
    // The dashes are cut from 30 to 29. The literal is split after \xFC because the d that follows
    // would be read as one more hex digit.
    EXPECT_EQ(read.Text(kItemUnitName).Bytes(), "Kesselraum S\xFC" "dost" + std::string(29, '-'));
    EXPECT_EQ(read.Text(kItemUnitId).Bytes(), "Kesselraum S\xFC" "dost" + std::string(29, '-'));
    EXPECT_EQ(read.Text(kItemIspUserName).Bytes(), std::string(46, 'u'));
    EXPECT_EQ(read.Text(kItemIspPhone).Bytes(), std::string(46, '5'));
    EXPECT_EQ(read.Text(kItemPagerScript).Bytes(), std::string(256, 'p'));
    // The limit also holds for a password that comes from the store and not from the file.
    EXPECT_EQ(read.Text(kItemPasswordToReset).Bytes(), std::string(46, 'p'));
}

TEST_F(ConfigSettingsTest, TheFileHoldsTheLoggersTextsInUtf8AndReadsThemBackByteForByte)
{
    MemorySecretStore store;
    SecretContext secrets{&store, path};
    // A copy of the shared cases, so that one more can be added: all the high bytes in a single
    // text.
    std::vector<loggertext::TextCase> cases(std::begin(loggertext::kKeptTexts), std::end(loggertext::kKeptTexts));
    const std::string high = loggertext::HighBytes();
    const std::string highUtf8 = Cp1252ToUtf8(high);
    cases.push_back({"HighBytes", highUtf8, high, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the same image for each case, so a longer text, which skips the fields
        // below, leaves their ordinary values in place.
        ConfigImage written = Edited();
        // The scripts carry all 128 high bytes; the other texts 45 at most.
        const LoggerText text = Bytes(c.bytes);
        ASSERT_TRUE(written.SetText(kItemAnswerScript, text));
        // The long text is tried in the script alone; in the shorter fields SetText would not take
        // it whole.
        if (text.size() <= 45) {
            ASSERT_TRUE(written.SetText(kItemUnitName, text));
            ASSERT_TRUE(written.SetText(kItemPasswordToReset, text));  // to the store
            ASSERT_TRUE(written.SetText(kItemIspPassword, text));
        }
        ASSERT_TRUE(WriteAll(written, secrets));
        // Compared up to the line end, so nothing may follow the text.
        EXPECT_NE(FileText().find("answerScript=" + std::string(c.utf8) + "\r\n"), std::string::npos) << FileText();
        if (text.size() <= 45) {
            EXPECT_NE(FileText().find("unitName=" + std::string(c.utf8) + "\r\n"), std::string::npos);
            // The store gets the password in UTF-8, as the file does, and not in the logger's
            // bytes.
            EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Production, "passwordToReset")), c.utf8);
        }
        ConfigImage read;
        read.Reset(0);
        const ConfigReadNotes notes = ReadAll(read, secrets);
        EXPECT_EQ(notes.cut, "");
        EXPECT_TRUE(notes.refused.empty());
        // Closes the circle: what was turned into UTF-8 for the file and the store must come back
        // as the logger's own bytes.
        ExpectSameSettings(written, read);
    }
}

TEST_F(ConfigSettingsTest, TextsAnOlderProgramWroteInTheWindowsCodePageReadAsSuch)
{
    for (const auto& c : loggertext::kKeptTexts) {
        SCOPED_TRACE(c.name);
        // One file has unitName in code page bytes and unitID in UTF-8, so the reading has to tell
        // them apart value by value. A choice made once for the whole file would get one of the
        // two wrong.
        WriteFile("[SysConfig]\r\nunitName=" + std::string(c.bytes) + "\r\nunitID=" + std::string(c.utf8) +
                  "\r\n[Production]\r\npasswordToReset=" + std::string(c.bytes) + "\r\n");
        MemorySecretStore store;  // holds nothing yet: the clear key is read
        SecretContext secrets{&store, path};
        ConfigImage image;
        image.Reset(0);
        ConfigReadNotes notes;
        ReadConfigSection(ConfigSection::SysConfig, image, notes, "BKW.ini", secrets);
        ReadConfigSection(ConfigSection::Production, image, notes, "BKW.ini", secrets);
        EXPECT_EQ(image.Text(kItemUnitName).Bytes(), c.bytes);
        EXPECT_EQ(image.Text(kItemUnitId).Bytes(), c.bytes) << "and what this program wrote as UTF-8";
        // A password in clear goes through the same recognition as the other texts.
        EXPECT_EQ(image.Text(kItemPasswordToReset).Bytes(), c.bytes);
    }
}

TEST_F(ConfigSettingsTest, ATextWithACharacterTheLoggerCannotKeepIsToldAndLeavesItsField)
{
    MemorySecretStore store;
    SecretContext secrets{&store, path};
    // A good file to start from. The loop below overwrites the same two values each time, so it
    // need not be written again.
    ASSERT_TRUE(WriteAll(Edited(), secrets));
    for (const auto& c : loggertext::kRefusedTexts) {
        SCOPED_TRACE(c.name);
        plat::WritePrivateProfileString("SysConfig", "unitName", std::string(c.utf8).c_str(), "BKW.ini");
        // The second refused text comes from the store, to show that a password is checked like a
        // text of the file.
        store.secrets[SecretKeyName(path, ConfigSection::Modem, "password")] = std::string(c.utf8);
        ConfigImage read;
        read.Reset(0);
        // Marks the field, so that a refused text which leaves it alone can be told from one that
        // puts the default there.
        ASSERT_TRUE(read.SetText(kItemUnitName, Bytes("Before")));
        const ConfigReadNotes notes = ReadAll(read, secrets);
        // Stops the test on another count, because the entries are indexed below.
        ASSERT_EQ(notes.refused.size(), 2u);
        EXPECT_EQ(notes.refused[0].key, "unitName");
        EXPECT_EQ(notes.refused[0].section, "SysConfig");
        // The note holds the character that was refused, not the whole text.
        EXPECT_EQ(notes.refused[0].refused, c.refused);
        // SysConfig is read before Modem, so the password is the second entry.
        EXPECT_EQ(notes.refused[1].key, "password");
        EXPECT_EQ(notes.refused[1].section, "Modem");
        EXPECT_EQ(read.Text(kItemUnitName).Bytes(), "Before");
        EXPECT_EQ(read.Text(kItemUnitId).Bytes(), "Tank 7") << "the other texts are read";
    }
}

TEST_F(ConfigSettingsTest, MissingAndDamagedStructKeysAreAllListedAndKeepTheImage)
{
    // The bytes 15 F5 C6 F5 add up to a low byte of C5, not EA. The brand has its two bytes but no
    // sum after them. Both count as missing, the same as a key that is absent.
    WriteFile("[SysConfig]\r\nserialNum=15F5C6F5EA\r\nbrand=0201\r\n");  // bad sum, too short
    ConfigImage image;
    image.Reset(5);
    // A number the file does not hold, to show later that the damaged key did not touch the field.
    image.serialNum = 77;
    SecretContext secrets;
    const std::string missing = ReadAll(image, secrets).missing;
    // This list is not in file order: the four enable switches come first and then the numbers,
    // although the file has EmailMinsBetween right after enableEthernet.
    const std::string comm = " enableEthernet in section CfgComm \n enableModem in section CfgComm \n"
                             " enableDialup in section CfgComm \n enableOptionalUse in section CfgComm \n"
                             " EmailMinsBetween in section CfgComm \n EmailRetries in section CfgComm \n"
                             " FTPinter in section CfgComm \n FTPtry in section CfgComm \n";
    EXPECT_NE(missing.find(comm), std::string::npos) << missing;
    // Found at 0, so the list begins with these four: macAddress and calib are absent, serialNum
    // and brand damaged.
    EXPECT_EQ(missing.find(" macAddress in section SysConfig \n serialNum in section SysConfig \n"
                           " brand in section SysConfig \n calib in section CfgCalib \n"),
              0u);
    EXPECT_NE(missing.find(" dialOutTimeout in section Modem \n"), std::string::npos);
    EXPECT_NE(missing.find(" flag in section Modbus \n TCPport in section Modbus \n IPAddress1 in section Modbus \n"),
              std::string::npos);
    // The sixteen allowed addresses are followed directly by the priority addresses.
    EXPECT_NE(missing.find(" IPAddress16 in section Modbus \n PriorityAddress1 in section Modbus \n"),
              std::string::npos);
    EXPECT_EQ(missing.find("RTUBaud"), std::string::npos) << "the bit rate is never listed";
    EXPECT_EQ(missing.find("unitID"), std::string::npos) << "text keys take defaults";
    // The list here is longer than 256 characters and must still be complete, so it may not pass
    // through a buffer of that size.
    EXPECT_GT(missing.size(), 256u);
    EXPECT_EQ(image.serialNum, 77u) << "a damaged key leaves the field as it was";
    // The texts' defaults; a missing password is empty, never a built-in one.
    EXPECT_EQ(image.Text(kItemUnitId).Bytes(), "0");
    // The texts below are defaults for keys whose sections are absent altogether. The read puts
    // them in without listing them.
    EXPECT_EQ(image.Text(kItemDomainName).Bytes(), "255.255.255.255");
    EXPECT_EQ(image.Text(kItemAnswerScript).Bytes(), ",");
    EXPECT_EQ(image.Text(kItemIspUserName).Bytes(), "guest");
    EXPECT_EQ(image.Text(kItemIspPhone).Bytes(), "555");
    EXPECT_EQ(image.Text(kItemModemInitString).Bytes(), "AT");
    // No store is given and the file has no mark, so there is nothing to suggest that a password
    // exists: it is read as empty.
    EXPECT_EQ(image.Text(kItemIspPassword).Bytes(), "");
    EXPECT_EQ(image.Text(kItemPasswordToReset).Bytes(), "");
}

TEST_F(ConfigSettingsTest, TheModbusBitRateIsKeptInBaud)
{
    // The address word is 0xC307: 0xC000 for the masks and filtering, 0x0300 for the rate and 7
    // for the address. The flag key keeps these rate bits in the file through all the rows below.
    ConfigImage written = Edited();
    SecretContext secrets;
    ASSERT_TRUE(WriteAll(written, secrets));
    // 38400 as two bytes, least significant first, and their sum.
    EXPECT_NE(FileText().find("RTUBaud=009696\r\n"), std::string::npos) << FileText();

    struct Row {
        const char* value;  // the key's value; null: no key
        std::uint16_t rateBits;
    };
    // The key holds the rate itself, low byte first, and then the sum: 9600 is 0x2580, so 80 25,
    // and the sum is A5. In the word the four rates step by 0x0100 from 1200 upwards. The sum of
    // the 2400 row is right as well, so the rate alone is what makes it unusable.
    const Row rows[] = {
        {"B004B4", 0x0000},   // 1200
        {"8025A5", 0x0100},   // 9600
        {"004B4B", 0x0200},   // 19200
        {"009696", 0x0300},   // 38400
        {"600969", 0x0300},   // 2400: no rate of the list, the flag's bits stay
        {nullptr, 0x0300},
    };
    for (const Row& row : rows) {
        // A null value removes the key from the file, which makes the last row.
        if (row.value)
            plat::WritePrivateProfileString("Modbus", "RTUBaud", row.value, "BKW.ini");
        else
            plat::WritePrivateProfileString("Modbus", "RTUBaud", nullptr, "BKW.ini");
        ConfigImage read;
        read.Reset(0);
        ConfigReadNotes notes;
        ReadConfigSection(ConfigSection::Modbus, read, notes, "BKW.ini", secrets);
        // The RTUBaud key is not listed, neither when it is absent nor when its rate is unknown.
        EXPECT_EQ(notes.missing, "") << (row.value ? row.value : "none");
        // The rate bits alone may change. The address 7 and the two top bits come from the flag
        // key, and so do the rate bits in the last two rows.
        EXPECT_EQ(modbus::Word(read.modbus, modbus::kFlagsAOffset), 0xC000 | row.rateBits | 7)
            << (row.value ? row.value : "none");
        // The image that was saved had 0x8305 here, so a 4 shows that nothing of it travelled
        // through the file.
        EXPECT_EQ(modbus::Word(read.modbus, modbus::kFlagsBOffset), 4) << "flags word B is not in the file";
    }
}

TEST_F(ConfigSettingsTest, WithoutASecretStoreThePasswordsStayInAFileOnlyItsOwnerReads)
{
    MemorySecretStore store;
    // Not running is another state than not answering: here the passwords may go into the file,
    // while a store that gives no answer keeps them out of it.
    store.running = false;
    SecretContext secrets{&store, path};
    ASSERT_TRUE(WriteAll(Edited(), secrets));
    // Tells WriteAll to restrict the file before it commits.
    EXPECT_TRUE(secrets.storedInFile);
    EXPECT_NE(FileText().find("passwordToReset=reset-secret"), std::string::npos);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. 0600 is reading and writing for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ConfigImage read;
    read.Reset(0);
    // The store is still down, so both passwords can come from nowhere but the file.
    SecretContext again{&store, path};
    ReadAll(read, again);
    EXPECT_EQ(read.Text(kItemPasswordToReset).Bytes(), "reset-secret");
    EXPECT_EQ(read.Text(kItemIspPassword).Bytes(), "isp-secret");
}

// A store that is there and gives no answer leaves what it holds unknown:
// the read lists the passwords and shows none of them, not even an empty
// one; a write leaves those not given anew as they are stored, in the store
// and in the file, and one given anew goes to the store once it answers,
// never into the file.
TEST_F(ConfigSettingsTest, AStoreThatGivesNoAnswerChangesNothingStored)
{
    // The places are listed as the read meets them, Modem before Production, and the vectors are
    // compared in that order.
    const SecretPlace isp{"Modem", "password", kItemIspPassword};
    const SecretPlace reset{"Production", "passwordToReset", kItemPasswordToReset};
    const std::vector<SecretPlace> both = {isp, reset};
    MemorySecretStore store;
    SecretContext first{&store, path};
    ASSERT_TRUE(WriteAll(Edited(), first));
    // The file and the store as a good save left them. Every save made while the store gives no
    // answer is compared with these two.
    const std::string before = FileText();
    const auto kept = store.secrets;

    store.answering = false;
    ConfigImage read;
    read.Reset(0);
    SecretContext secrets{&store, path};
    const ConfigReadNotes notes = ReadAll(read, secrets);
    // A password that is not known is no missing key; it is told in unread instead.
    EXPECT_EQ(notes.missing, "");
    EXPECT_EQ(secrets.unread, both);
    EXPECT_EQ(read.Text(kItemPasswordToReset).Bytes(), "");
    EXPECT_EQ(read.Text(kItemIspPassword).Bytes(), "");

    // The same context as in the read. Its unread list tells the write that the two empty fields
    // are not passwords the user has emptied.
    ASSERT_TRUE(WriteAll(read, secrets));
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(store.secrets, kept);
    EXPECT_TRUE(secrets.unsaved.empty()) << "left as stored, not tried";
    EXPECT_EQ(secrets.unread, both);
    EXPECT_FALSE(secrets.storedInFile);
    EXPECT_FALSE(secrets.keptInFile);

    // The field now has a text, so this password is no longer an unknown one and the write tries
    // the store with it.
    read.SetText(kItemPasswordToReset, Bytes("typed-anew"));
    ASSERT_TRUE(WriteAll(read, secrets));
    // The try failed, so the new password is neither in the store nor in the file, and unsaved is
    // how the caller learns of it. The other one was not tried and is not listed.
    EXPECT_EQ(secrets.unsaved, std::vector<SecretPlace>{reset});
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(store.secrets, kept);

    store.answering = true;
    // Emptied by hand, so that the check below speaks of the next save alone.
    secrets.unsaved.clear();
    ASSERT_TRUE(WriteAll(read, secrets));
    EXPECT_TRUE(secrets.unsaved.empty());
    // Once the store has taken the new password it leaves the unread list. The other stays, since
    // nothing has read it yet.
    EXPECT_EQ(secrets.unread, std::vector<SecretPlace>{isp});
    EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Production, "passwordToReset")), "typed-anew");
    // The store answers now and the field is empty, yet the stored password stays, because the
    // context still lists it as unread.
    EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Modem, "password")), "isp-secret");
    EXPECT_EQ(PasswordKeys(), BothMarked()) << FileText();
}

// The file marks the passwords the store holds, and holds nothing of them.
// A session with no store (none running, or none given) cannot know them:
// it reads them as not read, and its writes leave them and their marks as
// they are unless a new one is given, which goes into the file and is read
// back before the store's; the store takes it with the next save it
// answers.
TEST_F(ConfigSettingsTest, ASessionWithNoStoreLeavesThePasswordsTheFileMarksAsTheStores)
{
    // Here the reason is given as well: no store to ask, unlike one that is there and does not
    // answer.
    const SecretPlace isp{"Modem", "password", kItemIspPassword, SecretUnknown::NoStore};
    const SecretPlace reset{"Production", "passwordToReset", kItemPasswordToReset, SecretUnknown::NoStore};
    struct Case {
        const char* name;
        bool storeGiven;
    };
    const Case cases[] = {{"a store that does not run", true}, {"no store given", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file; otherwise the second would begin with what the first
        // one left.
        std::filesystem::remove(path);
        MemorySecretStore store;
        SecretContext first{&store, path};
        ASSERT_TRUE(WriteAll(Edited(), first));
        // The rest of the case has a meaning only if the file starts with both marks.
        ASSERT_EQ(PasswordKeys(), BothMarked());

        if (c.storeGiven)
            store.running = false;
        ConfigImage read;
        read.Reset(0);
        // Both cases must behave alike from here on, apart from the count of tries further down.
        SecretContext without{c.storeGiven ? &store : nullptr, path};
        const ConfigReadNotes notes = ReadAll(read, without);
        EXPECT_EQ(notes.missing, "");
        EXPECT_EQ(without.unread, (std::vector<SecretPlace>{isp, reset}));
        // The field shows an empty text, which by itself looks the same as a password never set.
        // The unread list is what tells the two apart.
        EXPECT_EQ(read.Text(kItemIspPassword).Bytes(), "");
        EXPECT_EQ(read.Text(kItemPasswordToReset).Bytes(), "");

        const std::string before = FileText();
        ASSERT_TRUE(WriteAll(read, without));
        EXPECT_EQ(FileText(), before) << "nothing given anew";
        // Counts the changes asked of the store while it did not run. Trying it with an empty
        // field could have cost the stored password had it been up.
        EXPECT_EQ(store.changesWhileDown, 0) << "no password not read is given to the store";
        EXPECT_FALSE(without.storedInFile);
        EXPECT_FALSE(without.keptInFile);
        EXPECT_TRUE(without.unsaved.empty());
        EXPECT_EQ(without.unread, (std::vector<SecretPlace>{isp, reset}));

        read.SetText(kItemIspPassword, Bytes("typed-isp"));
        ASSERT_TRUE(WriteAll(read, without));
        EXPECT_TRUE(without.storedInFile);
        EXPECT_EQ(without.unread, std::vector<SecretPlace>{reset});
        // The typed password has taken the place of its mark: after this save the file has either
        // the copy or the mark for it. The other password keeps its mark.
        EXPECT_EQ(PasswordKeys(),
                  (std::vector<std::string>{"Modem/password=typed-isp", "Production/passwordToResetInSecretStore=1"}));
        // The store is tried first and the file takes the password when that fails. With no store
        // given there is nothing to try.
        EXPECT_EQ(store.changesWhileDown, c.storeGiven ? 1 : 0) << "the store is tried with the typed one alone";

        store.running = true;
        ConfigImage again;
        // A new image and a new context stand for a later session that has the store.
        again.Reset(0);
        SecretContext with{&store, path};
        ReadAll(again, with);
        EXPECT_TRUE(with.unread.empty());
        // The store still has "isp-secret" from the first save, and the copy in the file wins over
        // it.
        EXPECT_EQ(again.Text(kItemIspPassword).Bytes(), "typed-isp") << "the file's, saved last";
        EXPECT_EQ(again.Text(kItemPasswordToReset).Bytes(), "reset-secret");
        // This save moves the typed password into the store and puts the mark back in place of the
        // copy.
        ASSERT_TRUE(WriteAll(again, with));
        EXPECT_EQ(PasswordKeys(), BothMarked());
        EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Modem, "password")), "typed-isp");
        EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Production, "passwordToReset")),
                  "reset-secret");
    }
}

// A session with no store writes an empty password into the file only over
// a copy the file holds: where the file holds none (it marks the store's,
// or it was written before marks were, or no password was ever set) an
// empty one written would be read as the password saved last, over the
// store's. Each row: the file's section before, whether it was read first,
// the field at the write, the section after, and what a session with the
// store (holding "kept-before") reads back then.
TEST_F(ConfigSettingsTest, WithNoStoreAnEmptyPasswordIsWrittenOnlyOverTheFilesOwnCopy)
{
    struct Row {
        const char* what;
        const char* section;
        // Three states: true for a read that lists the password as not known, false for a read
        // that knows it, none for a write with a context that has read nothing.
        std::optional<bool> unread;  // after a read first; none: not read first
        const char* field;
        std::vector<std::string> after;
        const char* readBack;
    };
    const std::vector<std::string> marked = {"Production/passwordToResetInSecretStore=1"};
    // In the second row the context lists nothing as unread, so the mark in the file is all that
    // keeps the empty field from being written. In the last row there is no mark either, and the
    // missing copy decides.
    const Row rows[] = {
        {"marked, read, left empty", "passwordToResetInSecretStore=1\r\n", true, "", marked, "kept-before"},
        {"marked, not read from the file", "passwordToResetInSecretStore=1\r\n", std::nullopt, "", marked,
         "kept-before"},
        {"marked, read, typed", "passwordToResetInSecretStore=1\r\n", true, "typed",
         {"Production/passwordToReset=typed"}, "typed"},
        {"a copy, emptied", "passwordToReset=old\r\n", false, "", {"Production/passwordToReset="}, ""},
        {"a copy, kept", "passwordToReset=old\r\n", false, "old", {"Production/passwordToReset=old"}, "old"},
        {"an empty copy an earlier save left", "passwordToReset=\r\n", false, "",
         {"Production/passwordToReset="}, ""},
        {"neither: written before marks were, or never set", "", false, "", {}, "kept-before"},
    };
    const std::string key = SecretKeyName(path, ConfigSection::Production, "passwordToReset");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile("[Production]\r\n" + std::string(row.section));
        MemorySecretStore store;
        // Stands for a password saved in an earlier session. A row that reads back something else
        // shows that the file's copy was put before it.
        store.secrets[key] = "kept-before";
        store.running = false;
        SecretContext without{&store, path};
        ConfigImage image;
        image.Reset(0);
        if (row.unread) {
            ConfigReadNotes notes;
            ReadConfigSection(ConfigSection::Production, image, notes, "BKW.ini", without);
            // Guards the row itself: the write below is of interest only if the read left the
            // context in the state the row claims.
            EXPECT_EQ(!without.unread.empty(), *row.unread);
        }
        // Sets the field in every row, also to an empty text. An empty field that was set and one
        // left empty by the read must be treated alike.
        image.SetText(kItemPasswordToReset, Bytes(row.field));
        {
            // Only the Production section is written, so the test needs its own transaction in
            // place of WriteAll. The block ends it before the file is looked at.
            SettingsFileTransaction t("BKW.ini");
            ASSERT_TRUE(t.Begin());
            ASSERT_TRUE(
                WriteConfigSection(ConfigSection::Production, image, t.WorkingPath().c_str(), without, unwritten));
            ASSERT_TRUE(t.Commit());
        }
        // Shows what the file has after the save; an empty list means neither a copy nor a mark.
        EXPECT_EQ(PasswordKeys(), row.after);

        store.running = true;
        SecretContext with{&store, path};
        ConfigImage back;
        back.Reset(0);
        ConfigReadNotes notes;
        ReadConfigSection(ConfigSection::Production, back, notes, "BKW.ini", with);
        // The harm an empty copy could do shows here: it would be read first and hide
        // "kept-before".
        EXPECT_EQ(back.Text(kItemPasswordToReset).Bytes(), row.readBack);
        EXPECT_TRUE(with.unread.empty());
    }
}

// Each state the file can hold a password in, against each answer the store
// can give as the file is read (it keeps answering so through the save),
// and each thing the user can do with the field: what is read, whether it
// is known, and so sent, or why not, and what the file and the store hold
// after a save. A password the file marks as the store's is known only
// where the store gives it or the file holds a copy; one not known is never
// sent nor saved, whatever the store answers, unless one is typed.
TEST_F(ConfigSettingsTest, APasswordIsKnownOnlyWhereTheFileOrTheStoreGivesIt)
{
    // The values serve as indexes into storeNames and fieldNames below, so the order of both enums
    // has to match those arrays.
    enum class Store { Gives, GivesEmpty, HoldsNone, NoAnswer, NotRunning, NoneGiven };
    enum class Field { Untouched, Typed, Emptied };
    const std::string copy = "passwordToReset=in-file\r\n";
    const std::string mark = "passwordToResetInSecretStore=1\r\n";
    // One state of the file with one answer of the store, and the three results for it. A result
    // names the password keys in the file, then what the store holds, then "unsaved" if the
    // context lists any.
    struct Row {
        std::string file;  // its Production section
        Store store;
        const char* read;
        std::optional<SecretUnknown> why;
        // After the save, with the field untouched, typed ("typed") and emptied.
        std::string untouched, typed, emptied;
    };
    // After an emptied password has gone to the store, the file has no key for it and the store
    // has an entry with an empty text. That entry is not the same as "(none)", which is no entry
    // at all.
    const std::string inFile = "mark; store: in-file", typedIn = "mark; store: typed", emptiedIn = "nothing; store: ";
    // With the store down or not given, the file takes the change and the store keeps what it had.
    const std::string keptOff = "copy; store: in-store", typedOff = "typed copy; store: in-store",
                      emptiedOff = "empty copy; store: in-store";
    // The same result serves for all three uses of the field: without an answer the file keeps its
    // old copy even if a new password was typed, and "unsaved" tells of it.
    const std::string copyUnsaved = "copy; store: in-store; unsaved";
    // Five states of the file with six of the store, 30 rows, each run three times for the field:
    // 90 runs. Take the mark with a store that holds none: the read gives an empty text with the
    // reason NotInStore, and an untouched save leaves the mark and adds no entry. Typing a
    // password makes the store hold "typed".
    const Row rows[] = {
        {copy, Store::Gives, "in-file", {}, inFile, typedIn, emptiedIn},
        {copy, Store::GivesEmpty, "in-file", {}, inFile, typedIn, emptiedIn},
        {copy, Store::HoldsNone, "in-file", {}, inFile, typedIn, emptiedIn},
        {copy, Store::NoAnswer, "in-file", {}, copyUnsaved, copyUnsaved, copyUnsaved},
        {copy, Store::NotRunning, "in-file", {}, keptOff, typedOff, emptiedOff},
        {copy, Store::NoneGiven, "in-file", {}, keptOff, typedOff, emptiedOff},

        {"passwordToReset=\r\n", Store::Gives, "", {}, emptiedIn, typedIn, emptiedIn},
        {"passwordToReset=\r\n", Store::GivesEmpty, "", {}, emptiedIn, typedIn, emptiedIn},
        {"passwordToReset=\r\n", Store::HoldsNone, "", {}, emptiedIn, typedIn, emptiedIn},
        {"passwordToReset=\r\n", Store::NoAnswer, "", {}, "empty copy; store: in-store; unsaved",
         "empty copy; store: in-store; unsaved", "empty copy; store: in-store; unsaved"},
        {"passwordToReset=\r\n", Store::NotRunning, "", {}, emptiedOff, typedOff, emptiedOff},
        {"passwordToReset=\r\n", Store::NoneGiven, "", {}, emptiedOff, typedOff, emptiedOff},

        {mark, Store::Gives, "in-store", {}, "mark; store: in-store", typedIn, emptiedIn},
        {mark, Store::GivesEmpty, "", {}, emptiedIn, typedIn, emptiedIn},
        {mark, Store::HoldsNone, "", SecretUnknown::NotInStore, "mark; store: (none)", typedIn,
         "mark; store: (none)"},
        {mark, Store::NoAnswer, "", SecretUnknown::NoAnswer, "mark; store: in-store",
         "mark; store: in-store; unsaved", "mark; store: in-store"},
        {mark, Store::NotRunning, "", SecretUnknown::NoStore, "mark; store: in-store", typedOff,
         "mark; store: in-store"},
        {mark, Store::NoneGiven, "", SecretUnknown::NoStore, "mark; store: in-store", typedOff,
         "mark; store: in-store"},

        {copy + mark, Store::Gives, "in-file", {}, inFile, typedIn, emptiedIn},
        {copy + mark, Store::GivesEmpty, "in-file", {}, inFile, typedIn, emptiedIn},
        {copy + mark, Store::HoldsNone, "in-file", {}, inFile, typedIn, emptiedIn},
        {copy + mark, Store::NoAnswer, "in-file", {}, "copy, mark; store: in-store; unsaved",
         "copy, mark; store: in-store; unsaved", "copy, mark; store: in-store; unsaved"},
        {copy + mark, Store::NotRunning, "in-file", {}, keptOff, typedOff, emptiedOff},
        {copy + mark, Store::NoneGiven, "in-file", {}, keptOff, typedOff, emptiedOff},

        // Written before marks were, or never set.
        {"", Store::Gives, "in-store", {}, "mark; store: in-store", typedIn, emptiedIn},
        {"", Store::GivesEmpty, "", {}, emptiedIn, typedIn, emptiedIn},
        {"", Store::HoldsNone, "", {}, emptiedIn, typedIn, emptiedIn},
        {"", Store::NoAnswer, "", SecretUnknown::NoAnswer, "nothing; store: in-store",
         "nothing; store: in-store; unsaved", "nothing; store: in-store"},
        {"", Store::NotRunning, "", {}, "nothing; store: in-store", typedOff, "nothing; store: in-store"},
        {"", Store::NoneGiven, "", {}, "nothing; store: in-store", typedOff, "nothing; store: in-store"},
    };
    // Turns the keys of the file into the words the rows use. A key with some other value would
    // appear in full in the result and so fail with a readable message.
    const std::map<std::string, std::string> shortNames = {
        {"Production/passwordToReset=in-file", "copy"},
        {"Production/passwordToReset=", "empty copy"},
        {"Production/passwordToReset=typed", "typed copy"},
        {"Production/passwordToResetInSecretStore=1", "mark"},
    };
    const char* storeNames[] = {"gives", "gives empty", "holds none", "no answer", "not running", "none given"};
    const char* fieldNames[] = {"untouched", "typed", "emptied"};
    // Known, or why not.
    auto known = [](const SecretPlace* unknown) {
        // A null pointer means that the password is known, so there is no reason to give.
        return unknown ? std::optional(unknown->why) : std::optional<SecretUnknown>();
    };
    const std::string key = SecretKeyName(path, ConfigSection::Production, "passwordToReset");
    for (const Row& row : rows) {
        for (const Field field : {Field::Untouched, Field::Typed, Field::Emptied}) {
            SCOPED_TRACE("file [" + row.file + "], store " + storeNames[int(row.store)] + ", field " +
                         fieldNames[int(field)]);
            WriteFile("[Production]\r\n" + row.file);
            MemorySecretStore store;
            // The stores that give no answer, do not run or are not handed over get "in-store"
            // too, so the result can show that it was left alone.
            if (row.store == Store::GivesEmpty)
                store.secrets[key] = "";
            else if (row.store != Store::HoldsNone)
                store.secrets[key] = "in-store";
            store.answering = row.store != Store::NoAnswer;
            store.running = row.store != Store::NotRunning;
            // The store still exists when it is not given, so the check after the save can look
            // into it in that case as well.
            SecretContext secrets{row.store == Store::NoneGiven ? nullptr : &store, path};
            ConfigImage image;
            image.Reset(0);
            ConfigReadNotes notes;
            ReadConfigSection(ConfigSection::Production, image, notes, "BKW.ini", secrets);
            EXPECT_EQ(image.Text(kItemPasswordToReset).Bytes(), row.read);

            // Emptying a field that the read left empty changes nothing in the image. That is why
            // the rows with an unknown password have the same result for untouched and emptied.
            if (field == Field::Typed)
                image.SetText(kItemPasswordToReset, Bytes("typed"));
            else if (field == Field::Emptied)
                image.SetText(kItemPasswordToReset, Bytes(""));
            // Typing is the one thing that makes an unknown password known; emptying the field
            // does not.
            const std::optional<SecretUnknown> stillUnknown = field == Field::Typed ? std::nullopt : row.why;
            // Nothing has been saved yet, so the context may still list the password as unread.
            // UnknownSecret therefore has to look at the image too, where the typed text is.
            EXPECT_EQ(known(UnknownSecret(secrets.unread, image, kItemPasswordToReset)), stillUnknown)
                << "sent only when known";

            {
                SettingsFileTransaction t("BKW.ini");
                // As in the test above, one section in its own transaction, which has ended before
                // the file is read.
                ASSERT_TRUE(t.Begin());
                ASSERT_TRUE(
                    WriteConfigSection(ConfigSection::Production, image, t.WorkingPath().c_str(), secrets, unwritten));
                ASSERT_TRUE(t.Commit());
            }
            std::string saved;
            // Two keys are joined with a comma, in file order, which gives "copy, mark".
            for (const std::string& held : PasswordKeys())
                saved += (saved.empty() ? "" : ", ") + (shortNames.count(held) ? shortNames.at(held) : held);
            // Looked up with find, because the store may have no entry, and that is a result of
            // its own.
            const auto kept = store.secrets.find(key);
            saved = (saved.empty() ? "nothing" : saved) + "; store: " +
                    (kept == store.secrets.end() ? "(none)" : kept->second) +
                    (secrets.unsaved.empty() ? "" : "; unsaved");
            EXPECT_EQ(saved, field == Field::Untouched ? row.untouched
                             : field == Field::Typed   ? row.typed
                                                       : row.emptied);
            // The save must not turn an unknown password into a known empty one, or the next save
            // or sending would use it.
            EXPECT_EQ(known(UnknownSecret(secrets.unread, image, kItemPasswordToReset)), stillUnknown)
                << "after the save";
        }
    }
}

// Passwords saved while the session had no store stay in the file, and are
// newer than the copies the store kept from before: they are read back
// whatever the store holds or answers, stay in the file while the store
// gives no answer, and move into the store, out of the file, once it takes
// them.
TEST_F(ConfigSettingsTest, APasswordTheFileHoldsIsReadBeforeTheStoresAndMovesThereOnceItTakesIt)
{
    struct Case {
        const char* name;
        bool answering;  // the store as the file is read
    };
    const Case cases[] = {{"the store answers with its older copies", true}, {"the store gives no answer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        MemorySecretStore store;
        // The passwords of an earlier time, differing from Edited, so a read shows which of the
        // two places it came from.
        ConfigImage older = Edited();
        older.SetText(kItemPasswordToReset, Bytes("older-reset"));
        older.SetText(kItemIspPassword, Bytes("older-isp"));
        SecretContext first{&store, path};
        ASSERT_TRUE(WriteAll(older, first));
        const auto kept = store.secrets;
        store.running = false;
        SecretContext withoutStore{&store, path};
        // A save without the store: the newer passwords go into the file, while the store keeps
        // the older ones.
        ASSERT_TRUE(WriteAll(Edited(), withoutStore));
        ASSERT_TRUE(withoutStore.storedInFile);
        const std::string inFile = FileText();

        store.running = true;
        store.answering = c.answering;
        ConfigImage read;
        read.Reset(0);
        SecretContext secrets{&store, path};
        ReadAll(read, secrets);
        // The copies in the file are enough, so nothing is unread even when the store gives no
        // answer.
        EXPECT_TRUE(secrets.unread.empty());
        EXPECT_EQ(read.Text(kItemPasswordToReset).Bytes(), "reset-secret");
        EXPECT_EQ(read.Text(kItemIspPassword).Bytes(), "isp-secret");

        // Saved while the store gives no answer: the file keeps them, and the
        // user is told they may not have been saved.
        store.answering = false;
        ASSERT_TRUE(WriteAll(read, secrets));
        // The store was tried with both passwords and answered for neither.
        EXPECT_EQ(secrets.unsaved.size(), 2u);
        // The two flags differ: this save left copies in the file that were there before, and put
        // none there itself.
        EXPECT_TRUE(secrets.keptInFile);
        EXPECT_FALSE(secrets.storedInFile);
        // The working copy was written and committed, and still the file is the same byte for
        // byte.
        EXPECT_EQ(FileText(), inFile);
        EXPECT_EQ(store.secrets, kept);
        ConfigImage again;
        again.Reset(0);
        store.answering = true;
        SecretContext rereading{&store, path};
        // The store answers again and has the older passwords, so this read shows that a save
        // without an answer did not cost the copies their precedence.
        ReadAll(again, rereading);
        EXPECT_EQ(again.Text(kItemPasswordToReset).Bytes(), "reset-secret");
        EXPECT_EQ(again.Text(kItemIspPassword).Bytes(), "isp-secret");

        // Saved once the store takes them: they move there, out of the file.
        SecretContext moving{&store, path};
        // The image has the newer passwords. They replace the older entries in the store, and
        // after that the copies can leave the file.
        ASSERT_TRUE(WriteAll(again, moving));
        EXPECT_TRUE(moving.unsaved.empty());
        EXPECT_FALSE(moving.storedInFile);
        EXPECT_FALSE(moving.keptInFile);
        EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Production, "passwordToReset")), "reset-secret");
        EXPECT_EQ(store.secrets.at(SecretKeyName(path, ConfigSection::Modem, "password")), "isp-secret");
        const std::string text = FileText();
        EXPECT_EQ(PasswordKeys(), BothMarked()) << text;
        EXPECT_NE(text.find("unitName=North field"), std::string::npos) << "the rest stays";
        // The file has nothing but marks now, so this read proves that the store took the newer
        // passwords.
        ConfigImage last;
        last.Reset(0);
        SecretContext fromStore{&store, path};
        ReadAll(last, fromStore);
        EXPECT_EQ(last.Text(kItemPasswordToReset).Bytes(), "reset-secret");
        EXPECT_EQ(last.Text(kItemIspPassword).Bytes(), "isp-secret");
    }
}

// A file's value ends at its line: a text with a line break is left out
// and listed, with the break; the keys around it are written and read back.
TEST_F(ConfigSettingsTest, ATextWithALineBreakIsLeftOutAndListedAndTheRestWritten)
{
    MemorySecretStore store;
    // The password has to go into the file, where the rule about line breaks applies to it as
    // well.
    store.running = false;
    ConfigImage image = Edited();
    image.SetText(kItemAnswerScript, Bytes("ATA\r\nCONNECT"));
    image.SetText(kItemModemInitString, Bytes("AT&F\nE0"));
    image.SetText(kItemIspPassword, Bytes("line\rbreak"));
    image.SetText(kItemUnitName, Bytes("S\xFC" "d\r"));
    SecretContext secrets{&store, path};
    // The save succeeds although four texts are left out, so a caller has to look at the list and
    // not at the result alone.
    ASSERT_TRUE(WriteAll(image, secrets));
    ASSERT_EQ(unwritten.size(), 4u);
    // In the order of sections and keys, not the order of the edits above. The character is the
    // first break in the text, so "\r\n" is listed as "\r".
    const std::pair<const char*, char32_t> listed[] = {
        {"unitName", U'\r'}, {"answerScript", U'\r'}, {"password", U'\r'}, {"ModemInitString", U'\n'}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(unwritten[i].key, listed[i].first);
        EXPECT_EQ(unwritten[i].refused, listed[i].second) << listed[i].first;
    }
    EXPECT_EQ(unwritten[1].section, "Modem");
    const std::string text = FileText();
    // Searched with the "=", because passwordToReset is in the file and begins with the same
    // letters.
    for (const char* gone : {"unitName", "answerScript", "ModemInitString", "password="})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;

    // A secret the store takes goes there, line break and all.
    MemorySecretStore running;
    SecretContext stored{&running, path};
    ASSERT_TRUE(WriteAll(image, stored));
    // One less than before: WriteAll emptied the list first, and the password is no longer among
    // the refused texts.
    EXPECT_EQ(unwritten.size(), 3u);

    ConfigImage read;
    read.Reset(0);
    SecretContext again{&store, path};
    const ConfigReadNotes notes = ReadAll(read, again);
    // Text keys that were left out are not listed as missing. Each of the struct keys must be
    // there.
    EXPECT_TRUE(notes.missing.empty()) << notes.missing;
    EXPECT_EQ(read.Text(kItemIspUserName).Bytes(), "operator");
    EXPECT_EQ(read.Text(kItemOriginateScript).Bytes(), "ATDT");
    EXPECT_EQ(read.dialOutTimeout, 120);
    // A reader of this file gets the default for the script, not the text that was refused; the
    // list from the save is the sole sign of the loss.
    EXPECT_EQ(read.Text(kItemAnswerScript).Bytes(), ",") << "the key's default";
}

TEST_F(ConfigSettingsTest, AFailurePartWayLeavesTheFileAsItWas)
{
    SecretContext secrets;
    ASSERT_TRUE(WriteAll(Edited(), secrets));
    const std::string before = FileText();

    ConfigImage changed = Edited();
    changed.SetText(kItemUnitName, Bytes("changed"));
    {
        SettingsFileTransaction t("BKW.ini");
        ASSERT_TRUE(t.Begin());
        // A list of its own, since the sections are written here without WriteAll.
        std::vector<RefusedSettingsText> unwrittenHere;
        // The first section must succeed, so that the working copy already has a change which must
        // not reach the file.
        ASSERT_TRUE(
            WriteConfigSection(ConfigSection::SysConfig, changed, t.WorkingPath().c_str(), secrets, unwrittenHere));
        // The working copy can be written no more: the next section fails
        // with the first written.
        std::filesystem::remove(t.WorkingPath());
        // A folder in the place of the working copy makes opening it for writing fail, whatever
        // rights the test runs with.
        std::filesystem::create_directory(t.WorkingPath());
        EXPECT_FALSE(
            WriteConfigSection(ConfigSection::Modem, changed, t.WorkingPath().c_str(), secrets, unwrittenHere));
        // Removes the folder before the transaction ends, which happens at the close of this block
        // without a commit.
        std::filesystem::remove(t.WorkingPath());
    }
    EXPECT_EQ(FileText(), before);
    // The folder must have BKW.ini and nothing else.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_root + "/config"))
        ++files;
    EXPECT_EQ(files, 1u) << "no working copy left behind";
}

// The reason is the system's, in the user's language and in UTF-8 under a
// locale of another character set too.
TEST_F(ConfigSettingsTest, ATransactionThatCannotStartChangesNothing)
{
    // A plain file where the path needs a folder, so the system answers ENOTDIR.
    std::ofstream(m_root + "/not-a-folder") << "x";
    SettingsFileTransaction t(m_root + "/not-a-folder/BKW.ini");
    std::string error;
    {
        // The block keeps the other locale to the call of Begin; the comparison below runs after
        // it has been put back.
        const ScopedLatin1Messages latin1;
        // Without that locale installed the test would prove nothing, so it stops here with a
        // message.
        ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
        EXPECT_FALSE(t.Begin(&error));
    }
    // The message has the path, the step that failed and the system's reason, in that order.
    EXPECT_EQ(error, m_root + "/not-a-folder/BKW.ini: no working copy: " + GermanErrorText(ENOTDIR));
    // A commit after a failed start has to fail as well and not report a save.
    EXPECT_FALSE(t.Commit());
}

TEST_F(ConfigSettingsTest, CommittingKeepsOtherSectionsAndCreatesAMissingFile)
{
    // A comment and a section that is none of the seven, both of which the save has to carry over.
    WriteFile("; kept\r\n[Hidden]\r\nMakeCalControlsReadOnly=1\r\n");
    SecretContext secrets;
    ASSERT_TRUE(WriteAll(Edited(), secrets));
    EXPECT_EQ(plat::GetPrivateProfileInt("Hidden", "MakeCalControlsReadOnly", 0, "BKW.ini"), 1u);
    // The comment is still at the very top, so the sections were added after the existing text.
    EXPECT_TRUE(FileText().starts_with("; kept\r\n"));

    // Now there is no file to copy from, and the save has to make one.
    std::filesystem::remove(path);
    ASSERT_TRUE(WriteAll(Edited(), secrets));
    EXPECT_NE(FileText().find("[SysConfig]"), std::string::npos);
}

}  // namespace
