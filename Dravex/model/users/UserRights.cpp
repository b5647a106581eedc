#include "UserRights.h"

#include "Base64.h"
#include "UserRecordField.h"

#include <algorithm>
#include <cstring>

const std::array<UserRight, kUserRightCount> kUserRights = {{
    {"Password Management", 0x80000000u, 0},
    {"Flash Programming and Debug", 0x20000000u, 0},
    {"Read Configuration Info", 0x10000000u, 0},
    {"Write Configuration Info", 0x08000000u, 0},
    {"Set Date and Time", 0x04000000u, 0},
    {"Net Program Download", 0x02000000u, 0},
    {"Net Program Updoad", 0x01000000u, 0},
    {"Probe Point View", 0x00800000u, 0},
    {"Data Download", 0x00400000u, 0},
    {"Memory Clear", 0x00200000u, 0},
    {"Logger Enable/Stop", 0x00100000u, 0},
    {"Active Message View", 0x00080000u, 0},
    {"Active Message Clear", 0x00040000u, 0},
    {"Remote Control Access", 0x00020000u, 0},
    {"Dravex Access", 0x00010000u, 0},
    {"Real-Time Trending", 0x00008000u, 0},
    {"Remote PPP Dial-In", 0x00004000u, 0},
    {"Get Status", 0x00002000u, 0},
    {"Custom Web Page List Web Page", 0x00000040u, 0},
    {"Status Web Page", 0x00000020u, 0},
    {"Current Values and Remote Control", 0x00000010u, 0},
    {"Logged Data Review", 0x00000008u, 0},
    {"High-Security Custom Web Pages", 0x00000004u, 0},
    {"Medium-Security Custom Web Pages", 0x00000002u, 0},
    {"Low-Security Custom Web Pages", 0x00000001u, 0},
}};

bool HasUserRight(std::size_t row, std::uint32_t maskA, std::uint32_t maskB)
{
    const UserRight& right = kUserRights.at(row);
    return (maskA & right.maskA) != 0 || (maskB & right.maskB) != 0;
}

UserEntry& UserEntry::operator=(const UserEntry& other)
{
    if (this != &other) {
        WipeSecret(password);
        WipeSecret(name);
        maskA = other.maskA;
        maskB = other.maskB;
        password = other.password;
        name = other.name;
    }
    return *this;
}

UserEntry::~UserEntry()
{
    WipeSecret(password);
    WipeSecret(name);
}

static_assert(kTypedTextLimits.name == kUserTextMaxLength && kTypedTextLimits.password == kUserTextMaxLength);
static_assert(kLoggerTextMaxLength / 3 * 4 == kUserRecordFieldSize);

namespace {

std::uint32_t LoadHostU32(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The Base64 text of a 24-byte field, decoded within the field.
void DecodeField(const std::uint8_t* field, std::string& out)
{
    // One byte more than the field for the decoder's NUL.
    char text[kUserRecordFieldSize + 1] = {};
    std::memcpy(text, field, kUserRecordFieldSize);
    const int length = static_cast<int>(strnlen(text, kUserRecordFieldSize));
    const int decoded = CBase64().Decode(text, length);
    out.assign(text, static_cast<std::size_t>(decoded > 0 ? decoded : 0));
    WipeBytes(text, sizeof text);
}

// Encodes text into a 24-byte field: up to 15 bytes as every typed text
// (NUL-padded), up to limit (at most 18) filling the whole field.
bool EncodeField(const std::string& text, std::size_t limit, std::uint8_t* field)
{
    WipeBytes(field, kUserRecordFieldSize);
    if (text.size() <= kUserTextMaxLength) {
        UserRecordField encoded{};
        const bool fits = EncodeUserRecordField(text, encoded);
        std::memcpy(field, encoded.data(), encoded.size());
        WipeBytes(encoded.data(), encoded.size());
        return fits;
    }
    if (text.size() > std::min(limit, kLoggerTextMaxLength))
        return false;
    // The encoder wants a byte beyond its last group.
    char encoded[kUserRecordFieldSize + 1] = {};
    const int written =
        CBase64().Encode(text.data(), static_cast<int>(text.size()), encoded, static_cast<int>(sizeof encoded));
    const bool fits = written == static_cast<int>(kUserRecordFieldSize);
    if (fits)
        std::memcpy(field, encoded, kUserRecordFieldSize);
    WipeBytes(encoded, sizeof encoded);
    return fits;
}

}  // namespace

std::optional<ReadUserRecord> ReadUserRecordBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kUserRecordSize)
        return std::nullopt;
    ReadUserRecord record;
    record.function = bytes[2];
    record.index = bytes[3];
    DecodeField(bytes.data() + kUserRecordNameOffset, record.entry.name);
    DecodeField(bytes.data() + kUserRecordPasswordOffset, record.entry.password);
    record.entry.maskA = LoadHostU32(bytes.data() + kUserRecordMaskAOffset);
    record.entry.maskB = LoadHostU32(bytes.data() + kUserRecordMaskBOffset);
    return record;
}

UserRecord::~UserRecord()
{
    WipeBytes(m_Bytes.data(), m_Bytes.size());
}

bool UserRecord::Build(std::uint8_t function, std::uint8_t index, const std::string& name,
                       const std::string& password, std::uint32_t maskA, std::uint32_t maskB, UserTextLimits limits)
{
    WipeBytes(m_Bytes.data(), m_Bytes.size());
    m_Bytes[2] = function;
    m_Bytes[3] = index;
    const bool nameFits = EncodeField(name, limits.name, m_Bytes.data() + kUserRecordNameOffset);
    const bool passwordFits = EncodeField(password, limits.password, m_Bytes.data() + kUserRecordPasswordOffset);
    std::memcpy(m_Bytes.data() + kUserRecordMaskAOffset, &maskA, sizeof maskA);
    std::memcpy(m_Bytes.data() + kUserRecordMaskBOffset, &maskB, sizeof maskB);
    m_MaskA = maskA;
    m_MaskB = maskB;
    if (!nameFits || !passwordFits) {
        WipeBytes(m_Bytes.data(), m_Bytes.size());
        return false;
    }
    return true;
}

void UserRightsBoxes::Load(std::uint32_t maskA, std::uint32_t maskB, bool keepAdministrator)
{
    m_KeepAdministrator = keepAdministrator;
    for (std::size_t row = 0; row < kUserRightCount; ++row)
        m_States[row] = HasUserRight(row, maskA, maskB) ? RightState::Checked : RightState::Unchecked;
    ApplyRules();
}

void UserRightsBoxes::Check(std::size_t row)
{
    if (m_States.at(row) == RightState::Unchecked)
        m_States[row] = RightState::Checked;
    ApplyRules();
}

bool UserRightsBoxes::Click(std::size_t row)
{
    RightState& state = m_States.at(row);
    if (state == RightState::Locked)
        return false;
    state = state == RightState::Checked ? RightState::Unchecked : RightState::Checked;
    ApplyRules();
    return true;
}

void UserRightsBoxes::ApplyRules()
{
    // Unlocking first leaves every formerly locked row checked: a right that
    // was forced on stays on until the user takes it off.
    for (RightState& state : m_States)
        if (state == RightState::Locked)
            state = RightState::Checked;
    auto lock = [this](std::size_t row) { m_States[row] = RightState::Locked; };
    if (m_KeepAdministrator)
        lock(kRowPasswordManagement);
    if (Held(kRowPasswordManagement))
        for (std::size_t row = 1; row < kUserRightCount; ++row)
            lock(row);
    if (Held(kRowActiveMessageClear))
        lock(kRowActiveMessageView);
    if (Held(kRowNetProgramUpload)) {
        lock(kRowMemoryClear);
        lock(kRowLoggerEnableStop);
    }
    if (Held(kRowFlashProgramming)) {
        lock(kRowMemoryClear);
        lock(kRowLoggerEnableStop);
    }
    if (Held(kRowSetDateAndTime))
        lock(kRowLoggerEnableStop);
}

std::uint32_t UserRightsBoxes::MaskA() const
{
    std::uint32_t mask = 0;
    for (std::size_t row = 0; row < kUserRightCount; ++row)
        if (Held(row))
            mask |= kUserRights[row].maskA;
    return mask;
}

std::uint32_t UserRightsBoxes::MaskB() const
{
    std::uint32_t mask = 0;
    for (std::size_t row = 0; row < kUserRightCount; ++row)
        if (Held(row))
            mask |= kUserRights[row].maskB;
    return mask;
}
