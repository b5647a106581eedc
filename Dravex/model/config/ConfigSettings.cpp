#include "ConfigSettings.h"

#include "AppSettings.h"
#include "AsciiCase.h"
#include "Cp1252.h"
#include "FileFunctions.h"
#include "ModbusBlock.h"
#include "SecretStore.h"
#include "SecretWipe.h"

#include "plat/PrivateProfile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// BitRate: the Modbus block's rate index, kept as the rate in baud.
enum class Form { Struct, Text, BitRate };

struct SettingsKey {
    const char* key;
    Form form;
    std::size_t offset = 0;  // struct: of the field in ConfigImage
    std::size_t size = 0;    // struct: bytes
    int item = kItemNone;    // text: the item it holds, as many characters as the item carries
    const char* defaultText = "";
    bool secret = false;
};

#define FIELD(member) offsetof(ConfigImage, member), sizeof(ConfigImage::member)

SettingsKey TextKey(const char* key, int item, const char* defaultText, bool secret = false)
{
    return {key, Form::Text, 0, 0, item, defaultText, secret};
}

struct SectionTable {
    const char* name;
    std::vector<SettingsKey> keys;     // in writing order
    std::vector<const char*> readOrder;  // empty: the writing order
};

// Flags word A, the port, the 16 allowed address fields, the 4 priority
// addresses and the bit rate; flags word B stays out of the file.
SectionTable ModbusTable()
{
    constexpr std::size_t block = offsetof(ConfigImage, modbus);
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 1; i <= modbus::kAllowedCount; ++i)
            all.push_back("IPAddress" + std::to_string(i));
        for (int i = 1; i <= modbus::kPriorityCount; ++i)
            all.push_back("PriorityAddress" + std::to_string(i));
        return all;
    }();
    SectionTable table{"Modbus",
                       {{"flag", Form::Struct, block + modbus::kFlagsAOffset, 2},
                        {"TCPport", Form::Struct, block + modbus::kPortOffset, 2}},
                       {}};
    for (int i = 0; i < modbus::kAllowedCount; ++i)
        table.keys.push_back({names[i].c_str(), Form::Struct, block + modbus::kAllowedOffset + 4 * i, 4});
    for (int i = 0; i < modbus::kPriorityCount; ++i)
        table.keys.push_back(
            {names[modbus::kAllowedCount + i].c_str(), Form::Struct, block + modbus::kPriorityOffset + 4 * i, 4});
    table.keys.push_back({"RTUBaud", Form::BitRate, block + modbus::kFlagsAOffset, 2});
    return table;
}

const SectionTable& Table(ConfigSection section)
{
    static const SectionTable sysConfig{
        "SysConfig",
        {{"macAddress", Form::Struct, FIELD(macAddress)},
         {"serialNum", Form::Struct, FIELD(serialNum)},
         {"brand", Form::Struct, FIELD(brand)},
         TextKey("unitID", kItemUnitId, "0"),
         TextKey("unitName", kItemUnitName, "TS")},
        {}};
    static const SectionTable cfgCalib{"CfgCalib", {{"calib", Form::Struct, FIELD(calib)}}, {}};
    static const SectionTable cfgComm{
        "CfgComm",
        {{"enableEthernet", Form::Struct, FIELD(enableEthernet)},
         {"EmailMinsBetween", Form::Struct, FIELD(EmailMinsBetween)},
         {"EmailRetries", Form::Struct, FIELD(EmailRetries)},
         {"FTPinter", Form::Struct, FIELD(FTPinter)},
         {"FTPtry", Form::Struct, FIELD(FTPtry)},
         {"enableModem", Form::Struct, FIELD(enableModem)},
         {"enableDialup", Form::Struct, FIELD(enableDialup)},
         {"enableOptionalUse", Form::Struct, FIELD(enableOptionalUse)}},
        {"enableEthernet", "enableModem", "enableDialup", "enableOptionalUse", "EmailMinsBetween", "EmailRetries",
         "FTPinter", "FTPtry"}};
    static const SectionTable network{
        "Network",
        {{"useDHCP", Form::Struct, FIELD(useDHCP)},
         {"port", Form::Struct, FIELD(port)},
         {"TCPport", Form::Struct, offsetof(ConfigImage, ports) + 2, 2},
         {"HTTPport", Form::Struct, offsetof(ConfigImage, ports), 2},
         {"primaryServer", Form::Struct, FIELD(primaryServer)},
         {"secondaryServer", Form::Struct, FIELD(secondaryServer)},
         {"IPaddress", Form::Struct, FIELD(IPaddress)},
         {"netMask", Form::Struct, FIELD(netMask)},
         {"defaultGateway", Form::Struct, FIELD(defaultGateway)},
         TextKey("domainName", kItemDomainName, "255.255.255.255"),
         TextKey("smtpServer", kItemSmtpServer, "255.255.255.255")},
        {}};
    static const SectionTable modem{
        "Modem",
        {TextKey("answerScript", kItemAnswerScript, ","),
         TextKey("originateScript", kItemOriginateScript, ","),
         TextKey("pagerScript", kItemPagerScript, ","),
         TextKey("password", kItemIspPassword, "", true),
         TextKey("username", kItemIspUserName, "guest"),
         TextKey("ISPphone", kItemIspPhone, "555"),
         TextKey("ModemInitString", kItemModemInitString, "AT"),
         {"ansAfterRings", Form::Struct, FIELD(ansAfterRings)},
         {"dialOutTimeout", Form::Struct, FIELD(dialOutTimeout)}},
        {}};
    static const SectionTable production{
        "Production", {TextKey("passwordToReset", kItemPasswordToReset, "", true)}, {}};
    static const SectionTable modbusTable = ModbusTable();
    switch (section) {
    case ConfigSection::SysConfig: return sysConfig;
    case ConfigSection::CfgCalib: return cfgCalib;
    case ConfigSection::CfgComm: return cfgComm;
    case ConfigSection::Network: return network;
    case ConfigSection::Modem: return modem;
    case ConfigSection::Production: return production;
    case ConfigSection::Modbus: break;
    }
    return modbusTable;
}

#undef FIELD

const SettingsKey* FindKey(const SectionTable& table, const char* key)
{
    for (const SettingsKey& k : table.keys)
        if (std::strcmp(k.key, key) == 0)
            return &k;
    return nullptr;
}

std::uint8_t* At(ConfigImage& image, const SettingsKey& k)
{
    return reinterpret_cast<std::uint8_t*>(&image) + k.offset;
}
const std::uint8_t* At(const ConfigImage& image, const SettingsKey& k)
{
    return reinterpret_cast<const std::uint8_t*>(&image) + k.offset;
}

// The file's own copy of a secret, when it holds one.
std::optional<std::string> FileSecret(const char* section, const char* key, const char* file)
{
    for (const std::string& name : plat::getProfileKeyNames(section, file))
        if (EqualsAsciiNoCase(name, key))
            return ReadSettingsText(section, key, "", file);
    return std::nullopt;
}

// The key of the mark that the store holds a secret: never the secret.
std::string StoreMarkKey(const char* key)
{
    return std::string(key) + "InSecretStore";
}

bool MarkedInStore(const char* section, const char* key, const char* file)
{
    return plat::GetPrivateProfileInt(section, StoreMarkKey(key).c_str(), 0, file) != 0;
}

std::vector<SecretPlace>::iterator FindPlace(std::vector<SecretPlace>& places, const SecretPlace& place)
{
    return std::find_if(places.begin(), places.end(), [&place](const SecretPlace& p) {
        return p.section == place.section && p.key == place.key;
    });
}

// Lists the secret as not read, for the reason the place gives.
void ListUnread(SecretContext& secrets, const SecretPlace& place)
{
    const auto listed = FindPlace(secrets.unread, place);
    if (listed == secrets.unread.end())
        secrets.unread.push_back(place);
    else
        *listed = place;
}

// Whether the store's answer to a read makes a password the file holds no
// copy of known, and why not. Only the store's own password is the stored
// one where the file marks the store as holding it; one never marked (never
// set, or saved before marks were) is empty unless a store that answers
// holds one.
std::optional<SecretUnknown> WhyNotKnown(ISecretStore::Result answer, bool marked)
{
    switch (answer) {
    case ISecretStore::Result::Ok: return std::nullopt;
    case ISecretStore::Result::NoAnswer: return SecretUnknown::NoAnswer;
    case ISecretStore::Result::NotFound:
        return marked ? std::optional(SecretUnknown::NotInStore) : std::nullopt;
    case ISecretStore::Result::Unavailable: break;
    }
    return marked ? std::optional(SecretUnknown::NoStore) : std::nullopt;
}

std::string ReadSecret(ConfigSection section, const SettingsKey& k, const char* file, SecretContext& secrets)
{
    const char* name = ConfigSectionName(section);
    // A copy in the file is the newest: one is there only until the store
    // takes one (a save with no store on the session, or one the store gave
    // no answer to, leaves it), and the save the store takes drops it.
    if (std::optional<std::string> copy = FileSecret(name, k.key, file))
        return std::move(*copy);
    auto answer = ISecretStore::Result::Unavailable;
    std::string text;
    if (secrets.store) {
        std::string value;
        answer = secrets.store->Read(SecretKeyName(secrets.scope, section, k.key), value);
        if (answer == ISecretStore::Result::Ok)
            text = Utf8OrCp1252(value);
        WipeSecret(value);
    }
    if (const auto why = WhyNotKnown(answer, MarkedInStore(name, k.key, file)))
        ListUnread(secrets, {name, k.key, k.item, *why});
    // A missing key is an empty password, never a built-in one.
    return text;
}

void ReadBitRate(ConfigImage& image, const SettingsKey& k, const char* section, const char* file)
{
    std::string unlisted;
    std::uint16_t rate = 0;
    if (!ReadIniStruct(unlisted, &rate, k.key, sizeof rate, section, file))
        return;
    for (std::size_t i = 0; i < modbus::kBitRates.size(); ++i) {
        if (modbus::kBitRates[i] != rate)
            continue;
        std::uint16_t flags = modbus::Word(image.modbus, modbus::kFlagsAOffset);
        flags &= static_cast<std::uint16_t>(~modbus::kBitRateMask);
        flags |= static_cast<std::uint16_t>(i << modbus::kBitRateShift);
        modbus::SetWord(image.modbus, modbus::kFlagsAOffset, flags);
    }
}

// What the file held of a secret before its section was written anew.
struct HeldSecret {
    std::optional<std::string> copy;
    bool marked = false;
};

// Writes a secret to the store, or to the file in its place; the section
// was deleted. Answers whether the file could be written.
bool WriteSecret(ConfigSection section, const SettingsKey& k, const ConfigImage& image, const std::string& text,
                 const HeldSecret& held, const char* file, SecretContext& secrets,
                 std::vector<RefusedSettingsText>& unwritten)
{
    const char* name = Table(section).name;
    const SecretPlace place{name, k.key, k.item};
    const auto unread = FindPlace(secrets.unread, place);
    const bool wasUnread = unread != secrets.unread.end();
    // Not known: whatever holds it keeps it as it is.
    const bool unknown = UnknownSecret(secrets.unread, image, k.item) != nullptr;
    auto stored = ISecretStore::Result::Unavailable;
    if (secrets.store && !unknown)
        stored = secrets.store->Write(SecretKeyName(secrets.scope, section, k.key), text);
    bool keepHeld = false;  // the file's copy and mark, as they were
    bool mark = false;
    bool ok = true;
    if (stored == ISecretStore::Result::Ok) {
        if (wasUnread)
            secrets.unread.erase(unread);
        // The section was deleted: no clear copy stays behind, only the mark
        // that tells a session with no store a password is kept.
        mark = !text.empty();
    } else if (stored == ISecretStore::Result::NoAnswer) {
        secrets.unsaved.push_back(place);
        // What the store now holds is not known, which the field tells; an
        // empty password stays known all the same: listed, it would read as
        // one never given, left out of a send and never tried again.
        if (!text.empty())
            ListUnread(secrets, place);
        keepHeld = true;
    } else if (unknown) {
        keepHeld = true;
    } else if (const std::size_t lineEnd = text.find_first_of("\r\n"); lineEnd != std::string::npos) {
        // A file's value ends at its line: there is no way to hold one.
        unwritten.push_back({k.key, name, static_cast<char32_t>(text[lineEnd])});
        mark = held.marked;
    } else if (!text.empty() || held.copy) {
        secrets.storedInFile = true;
        if (wasUnread)
            secrets.unread.erase(unread);
        ok = WriteSettingsText(name, k.key, text, file);
    } else {
        // Empty where the file holds none: written, it would be read as the
        // password saved last, over one a store holds from before.
        mark = held.marked;
    }
    if (keepHeld) {
        mark = held.marked;
        if (held.copy) {
            secrets.keptInFile = true;
            ok = WriteSettingsText(name, k.key, *held.copy, file);
        }
    }
    if (ok && mark)
        ok = plat::WritePrivateProfileString(name, StoreMarkKey(k.key).c_str(), "1", file);
    return ok;
}

}  // namespace

const char* ConfigSectionName(ConfigSection section)
{
    return Table(section).name;
}

const SecretPlace* UnknownSecret(const std::vector<SecretPlace>& unread, const ConfigImage& image, int item)
{
    const auto listed =
        std::find_if(unread.begin(), unread.end(), [item](const SecretPlace& p) { return p.item == item; });
    if (listed == unread.end())
        return nullptr;
    LoggerText held = image.Text(item);
    const bool given = !held.empty();
    WipeSecret(held);
    return given ? nullptr : &*listed;
}

std::string SecretKeyName(const std::string& scope, ConfigSection section, const char* key)
{
    return scope + "|" + ConfigSectionName(section) + "/" + key;
}

void ReadConfigSection(ConfigSection section, ConfigImage& image, ConfigReadNotes& notes, const char* file,
                       SecretContext& secrets)
{
    const SectionTable& table = Table(section);
    std::vector<const SettingsKey*> order;
    if (table.readOrder.empty())
        for (const SettingsKey& k : table.keys)
            order.push_back(&k);
    else
        for (const char* name : table.readOrder)
            order.push_back(FindKey(table, name));

    for (const SettingsKey* k : order) {
        if (k->form == Form::BitRate) {
            ReadBitRate(image, *k, table.name, file);
            continue;
        }
        if (k->form == Form::Struct) {
            ReadIniStruct(notes.missing, At(image, *k), k->key, static_cast<std::uint32_t>(k->size), table.name,
                          file);
            continue;
        }
        std::string text = k->secret ? ReadSecret(section, *k, file, secrets)
                                     : ReadSettingsText(table.name, k->key, k->defaultText, file);
        char32_t refused = 0;
        std::optional<LoggerText> kept = LoggerText::FromUtf8(text, &refused);
        if (!kept)
            notes.refused.push_back({k->key, table.name, refused});
        else if (!image.SetText(k->item, *kept))
            notes.cut += std::string(" ") + k->key + " in section " + table.name + ", at most " +
                         std::to_string(ConfigTextCapacity(k->item)) + " characters \n";
        WipeSecret(text);
        if (k->secret && kept)
            WipeSecret(*kept);
    }
}

bool WriteConfigSection(ConfigSection section, const ConfigImage& image, const char* file, SecretContext& secrets,
                        std::vector<RefusedSettingsText>& unwritten)
{
    const SectionTable& table = Table(section);
    // What the file holds of each secret, which the section's rewrite drops:
    // a secret left as stored keeps it.
    std::vector<HeldSecret> held(table.keys.size());
    for (std::size_t i = 0; i < table.keys.size(); ++i)
        if (table.keys[i].secret)
            held[i] = {FileSecret(table.name, table.keys[i].key, file),
                       MarkedInStore(table.name, table.keys[i].key, file)};
    auto wipeHeld = [&held] {
        for (HeldSecret& h : held)
            if (h.copy)
                WipeSecret(*h.copy);
    };
    if (!plat::WritePrivateProfileString(table.name, nullptr, nullptr, file)) {
        wipeHeld();
        return false;
    }
    for (std::size_t i = 0; i < table.keys.size(); ++i) {
        const SettingsKey& k = table.keys[i];
        bool ok;
        if (k.form == Form::BitRate) {
            const std::uint16_t flags = modbus::Word(image.modbus, modbus::kFlagsAOffset);
            std::uint16_t rate = modbus::kBitRates[(flags & modbus::kBitRateMask) >> modbus::kBitRateShift];
            ok = plat::WritePrivateProfileStruct(table.name, k.key, &rate, sizeof rate, file);
        } else if (k.form == Form::Struct) {
            ok = plat::WritePrivateProfileStruct(table.name, k.key, At(image, k), static_cast<std::uint32_t>(k.size),
                                                 file);
        } else if (k.secret) {
            LoggerText given = image.Text(k.item);
            std::string text = given.ToUtf8();
            ok = WriteSecret(section, k, image, text, held[i], file, secrets, unwritten);
            WipeSecret(given);
            WipeSecret(text);
        } else {
            const std::string text = image.Text(k.item).ToUtf8();
            if (const std::size_t lineEnd = text.find_first_of("\r\n"); lineEnd != std::string::npos) {
                // A file's value ends at its line: there is no way to hold one.
                unwritten.push_back({k.key, table.name, static_cast<char32_t>(text[lineEnd])});
                ok = true;
            } else {
                ok = WriteSettingsText(table.name, k.key, text, file);
            }
        }
        if (!ok) {
            wipeHeld();
            return false;
        }
    }
    wipeHeld();
    return true;
}
