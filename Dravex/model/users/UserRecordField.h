#pragma once
// User names and passwords as the logger's login and user requests carry
// them: the Base64 text of at most 15 bytes of the logger's 8-bit text in a
// 24-byte field padded with NULs, so the field always ends in a NUL.
//
// The login and change-password requests build their fields inside 60-byte
// scratch records laid out like the user record of the user-management
// request: bytes 4 to 27 the name field, 28 to 51 the password field, the
// rest zero. Both hold secrets (Base64 hides nothing), so a record wipes
// itself when it goes.

#include "SecretWipe.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t kUserTextMaxLength = 15;
constexpr std::size_t kUserRecordFieldSize = 24;

// One field: Base64 text, NUL-padded.
using UserRecordField = std::array<char, kUserRecordFieldSize>;

// Zeroes the field and encodes text into it. A text longer than 15 bytes
// does not fit: the field stays all zero and the answer is false.
bool EncodeUserRecordField(std::string_view text, UserRecordField& field);

class LoginScratchRecord {
public:
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kNameOffset = 4;
    static constexpr std::size_t kPasswordOffset = 28;

    LoginScratchRecord() = default;
    ~LoginScratchRecord();
    LoginScratchRecord(const LoginScratchRecord&) = delete;
    LoginScratchRecord& operator=(const LoginScratchRecord&) = delete;

    // Each encodes into its field, as EncodeUserRecordField does.
    bool SetName(std::string_view text);
    bool SetPassword(std::string_view text);

    // The fields as zero-terminated texts, for the request functions.
    const char* Name() const { return reinterpret_cast<const char*>(m_Bytes.data() + kNameOffset); }
    const char* Password() const { return reinterpret_cast<const char*>(m_Bytes.data() + kPasswordOffset); }
    const std::array<std::uint8_t, kSize>& Bytes() const { return m_Bytes; }

    // Zeroes the whole record.
    void Clear();

private:
    bool SetField(std::size_t offset, std::string_view text);

    std::array<std::uint8_t, kSize> m_Bytes{};
};
