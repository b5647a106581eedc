#include "UserRecordField.h"

#include "Base64.h"

#include <cstring>

static_assert(LoginScratchRecord::kNameOffset + kUserRecordFieldSize == LoginScratchRecord::kPasswordOffset);
static_assert(LoginScratchRecord::kPasswordOffset + kUserRecordFieldSize <= LoginScratchRecord::kSize);

namespace {

bool EncodeInto(std::string_view text, char* field)
{
    WipeBytes(field, kUserRecordFieldSize);
    // A longer text would leave a cut-off Base64 text, which names another
    // user or password.
    if (text.size() > kUserTextMaxLength)
        return false;
    CBase64 base64;
    if (base64.Encode(text.data(), static_cast<int>(text.size()), field, static_cast<int>(kUserRecordFieldSize)) < 0) {
        WipeBytes(field, kUserRecordFieldSize);
        return false;
    }
    return true;
}

}  // namespace

bool EncodeUserRecordField(std::string_view text, UserRecordField& field)
{
    return EncodeInto(text, field.data());
}

LoginScratchRecord::~LoginScratchRecord()
{
    Clear();
}

bool LoginScratchRecord::SetName(std::string_view text)
{
    return SetField(kNameOffset, text);
}

bool LoginScratchRecord::SetPassword(std::string_view text)
{
    return SetField(kPasswordOffset, text);
}

bool LoginScratchRecord::SetField(std::size_t offset, std::string_view text)
{
    return EncodeInto(text, reinterpret_cast<char*>(m_Bytes.data() + offset));
}

void LoginScratchRecord::Clear()
{
    WipeBytes(m_Bytes.data(), m_Bytes.size());
}
