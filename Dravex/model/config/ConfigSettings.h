#pragma once
// The configuration pages' sections of the settings file ("BKW.ini"): which
// keys each holds, in which form, in which order they are written and read,
// and their defaults. Struct keys hold a field's bytes as hexadecimal with a
// checksum (the form Windows programs wrote, so that existing files read);
// text keys hold the text as the settings file holds every text, in UTF-8
// (one an older program wrote in the Windows code page reads as such), and
// as many characters of it as the item carries to the logger.
//
// Passwords the program alone stores (the reset password, the ISP password)
// go to the secret store when the session has one; the file then holds no
// such key, only a mark "<key>InSecretStore=1" beside where it would be
// when the store holds a password that is not empty (the mark holds nothing
// of it). Without a store they stay in the file, which the caller must
// then make readable by its owner only. A password the file holds is read
// before the store's: it is the one saved last, and the next save the store
// takes moves it there.
//
// A password the file marks as the store's is known only when the store
// gives it (or the file holds a copy): whatever else the store answers (it
// is not on the session, gives no answer, is locked or refuses, or holds
// none) leaves it not read, and a write leaves it, and its mark, as stored
// unless a new one is given. Nor does a session write an empty password
// where the file holds no copy and the store does not take it: a file
// written before marks were (or with none needed) keeps leaving that
// password to whatever store holds it.

#include "ConfigImage.h"

#include <string>
#include <vector>

class ISecretStore;

enum class ConfigSection { SysConfig, CfgCalib, CfgComm, Network, Modem, Production, Modbus };

const char* ConfigSectionName(ConfigSection section);

// Why a password is not known.
enum class SecretUnknown {
    NoAnswer,    // the store is there and gave no answer (locked, refused, failed)
    NoStore,     // the file marks it as a store's, and the session has none
    NotInStore,  // the file marks it as the store's, and the store holds none
};

// A secret by its key in the file, and the image's item that holds it.
struct SecretPlace {
    std::string section;
    std::string key;
    int item = kItemNone;
    // Of one not read.
    SecretUnknown why = SecretUnknown::NoAnswer;
    bool operator==(const SecretPlace&) const = default;
};

// How the sections reach the secret store. The scope names the settings file
// the secrets belong with (its path), so that two files keep two secrets.
//
// A read lists in unread each secret it could not know, and why, and reads
// it as empty: one the store gave no answer for (ISecretStore::NoAnswer),
// and one the file marks as the store's where the session has no store
// (none given, or one that is Unavailable) or the store holds none of it
// (NotFound). A write leaves one still unknown (see UnknownSecret) as it
// is stored, in the store and in the file, and writes one given a value to
// the store, or to the file where the session has no store: one the store
// gave no answer to is listed in unsaved, and in unread unless it is empty
// (an empty one given stays known), and the file keeps its own copy as it
// was.
struct SecretContext {
    ISecretStore* store = nullptr;  // none: the file holds them
    std::string scope;
    // Set when a write had to leave a secret in the file.
    bool storedInFile = false;
    // Set when a write kept the file's own copy of a secret.
    bool keptInFile = false;
    // Kept by the caller from a read to the writes that follow it.
    std::vector<SecretPlace> unread;
    // The secrets the last writes could not store.
    std::vector<SecretPlace> unsaved;
};

// A text that did not pass between the file and the image, and the first
// character of it that stopped it: one the logger cannot keep (reading), or
// a line break, which a settings file cannot hold (writing).
struct RefusedSettingsText {
    std::string key;
    std::string section;
    char32_t refused = 0;  // the first such character
};

// What a read of the sections has to tell the user, a line per key (no
// limit: every key is listed).
struct ConfigReadNotes {
    // " <key> in section <section> \n" per struct key missing or failing
    // its check.
    std::string missing;
    // " <key> in section <section>, at most <n> characters \n" per text
    // longer than its item carries.
    std::string cut;
    std::vector<RefusedSettingsText> refused;
};

// Reads the section into the image. Every struct key that is missing or
// fails its check is listed in notes.missing; text keys take their defaults
// instead. A text longer than its item carries is stored in the characters
// that fit and listed in notes.cut; one with a character the logger cannot
// keep leaves its field as it was and is listed in notes.refused. A secret
// missing everywhere reads as empty; one not read is listed in
// secrets.unread and reads as empty. The Modbus section's bit rate
// ("RTUBaud", a rate in baud) sets the rate's bits of the block's flags;
// one missing, or no rate of the list, leaves them and is not listed.
void ReadConfigSection(ConfigSection section, ConfigImage& image, ConfigReadNotes& notes, const char* file,
                       SecretContext& secrets);

// Deletes the section, then writes its keys in order, stopping at the first
// that fails (false). A text with a line break, which the file cannot hold,
// is left out and listed in unwritten; the keys after it are written. Give
// it a SettingsFileTransaction's working copy, so that a failure part-way
// leaves the real file untouched.
bool WriteConfigSection(ConfigSection section, const ConfigImage& image, const char* file, SecretContext& secrets,
                        std::vector<RefusedSettingsText>& unwritten);

// The place of item's password when it is not known, else null: a read
// listed it in unread and no new one was given since (the image holds none).
// Such a password is what a write leaves as stored and a send leaves out.
const SecretPlace* UnknownSecret(const std::vector<SecretPlace>& unread, const ConfigImage& image, int item);

// The key of a secret in the store: "<scope>|<section>/<key>".
std::string SecretKeyName(const std::string& scope, ConfigSection section, const char* key);
