#pragma once
// The logger's user accounts as Dravex sees them: the 25 named rights (bits
// of rights mask A; mask B carries none), one user as the Users dialog keeps
// it, the 60-byte user record of the user-management request, and the rights
// boxes of "User Properties" with their locking rules. Plain C++: the dialogs
// show and drive these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct UserRight {
    const char* name;
    std::uint32_t maskA;
    std::uint32_t maskB;
};

constexpr std::size_t kUserRightCount = 25;
// In the order of the rights list; the names are the logger's own.
extern const std::array<UserRight, kUserRightCount> kUserRights;

// Rows the locking rules name.
enum UserRightRow : std::size_t {
    kRowPasswordManagement = 0,
    kRowFlashProgramming = 1,
    kRowReadConfigurationInfo = 2,
    kRowSetDateAndTime = 4,
    kRowNetProgramUpload = 6,
    kRowMemoryClear = 9,
    kRowLoggerEnableStop = 10,
    kRowActiveMessageView = 11,
    kRowActiveMessageClear = 12,
    kRowDravexAccess = 14,
    kRowGetStatus = 17,
};

// Bit 31 of mask A: the user is an administrator.
constexpr std::uint32_t kAdministratorBit = 0x80000000u;

// Whether a user with the masks has the row's right.
bool HasUserRight(std::size_t row, std::uint32_t maskA, std::uint32_t maskB);

// One user: the name and password are the logger's 8-bit texts, decoded.
// The texts are secrets of the logger: an entry overwrites them when it goes.
struct UserEntry {
    std::uint32_t maskA = 0;
    std::uint32_t maskB = 0;
    std::string password;
    std::string name;

    UserEntry() = default;
    UserEntry(const UserEntry& other) = default;
    UserEntry& operator=(const UserEntry& other);
    ~UserEntry();
};

// Functions of the user-management request.
enum UserFunction : std::uint8_t {
    kUserRead = 0,        // the user at an index
    kUserAdd = 1,
    kUserEdit = 2,
    kUserDelete = 3,      // by name
    kUserDeleteLast = 4,  // the only user: passwords go off
};

// The user record: u16 0, function, index, name field (24), password field
// (24), mask A, mask B (the masks in host order, as the library hands them).
constexpr std::size_t kUserRecordSize = 60;
constexpr std::size_t kUserRecordNameOffset = 4;
constexpr std::size_t kUserRecordPasswordOffset = 28;
constexpr std::size_t kUserRecordMaskAOffset = 52;
constexpr std::size_t kUserRecordMaskBOffset = 56;

struct ReadUserRecord {
    std::uint8_t function = 0;
    std::uint8_t index = 0;
    UserEntry entry;
};

// A read reply's record: exactly 60 bytes. Name and password are Base64
// text, each decoded up to its first NUL and within its 24 bytes.
std::optional<ReadUserRecord> ReadUserRecordBytes(std::span<const std::uint8_t> bytes);

// A text read from the logger may be longer than one typed here: its 24
// Base64 characters carry up to 18 bytes. Such a text goes back whole.
constexpr std::size_t kLoggerTextMaxLength = 18;

// How long each text of a record may be: 15 bytes for a text typed here,
// kLoggerTextMaxLength for one that came from the logger.
struct UserTextLimits {
    std::size_t name;
    std::size_t password;
};
inline constexpr UserTextLimits kTypedTextLimits{15, 15};

// The record to send; a text over its limit gives no record. It overwrites
// itself when it goes.
class UserRecord {
public:
    UserRecord() = default;
    ~UserRecord();
    UserRecord(const UserRecord&) = delete;
    UserRecord& operator=(const UserRecord&) = delete;

    // Zeroes the record, then fills it.
    bool Build(std::uint8_t function, std::uint8_t index, const std::string& name, const std::string& password,
               std::uint32_t maskA, std::uint32_t maskB, UserTextLimits limits = kTypedTextLimits);

    std::uint8_t Function() const { return m_Bytes[2]; }
    std::uint8_t Index() const { return m_Bytes[3]; }
    // The fields as texts for the request function, which reads at most 24
    // characters: a full field (a text of 16 to 18 bytes) has no NUL.
    const char* NameField() const { return reinterpret_cast<const char*>(m_Bytes.data() + kUserRecordNameOffset); }
    const char* PasswordField() const
    {
        return reinterpret_cast<const char*>(m_Bytes.data() + kUserRecordPasswordOffset);
    }
    std::uint32_t MaskA() const { return m_MaskA; }
    std::uint32_t MaskB() const { return m_MaskB; }
    // The 60 bytes with the masks in host order.
    const std::array<std::uint8_t, kUserRecordSize>& Bytes() const { return m_Bytes; }

private:
    std::array<std::uint8_t, kUserRecordSize> m_Bytes{};
    std::uint32_t m_MaskA = 0;
    std::uint32_t m_MaskB = 0;
};

// The state of one row's box: the pictures 1, 2 and 3 of the list.
enum class RightState : std::uint8_t { Unchecked = 1, Checked = 2, Locked = 3 };

// The rights boxes of one user and the rules that lock rows a checked row
// depends on. A locked row counts as held; the rules run after every change.
class UserRightsBoxes {
public:
    // Each row checked when the masks hold it; then the rules.
    void Load(std::uint32_t maskA, std::uint32_t maskB, bool keepAdministrator);
    // Checks a row as an added user's default is; then the rules.
    void Check(std::size_t row);

    // A click on the row's box: unchecked and checked swap, a locked row
    // stays; then the rules. False when nothing changed.
    bool Click(std::size_t row);

    void ApplyRules();

    RightState State(std::size_t row) const { return m_States.at(row); }
    bool Held(std::size_t row) const { return State(row) != RightState::Unchecked; }
    // The union of the bits of every checked or locked row.
    std::uint32_t MaskA() const;
    std::uint32_t MaskB() const;

private:
    std::array<RightState, kUserRightCount> m_States{};
    bool m_KeepAdministrator = false;
};
