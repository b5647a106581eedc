// The simulated logger's user list: read by index, add, edit and delete,
// with names and passwords as Base64 text in 24-byte fields; and the
// passwords switch (configuration item 19).

#include "AdminReplies.h"

#include "loggersim/LoggerModel.h"

#include <algorithm>
#include <string>
#include <utility>

namespace loggersim {
namespace {

constexpr std::size_t kFieldLength = 24;
constexpr std::size_t kNameOffset = 4;
constexpr std::size_t kPasswordOffset = 28;
constexpr std::size_t kMaskAOffset = 52;
constexpr unsigned kPasswordItem = 19;

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decodes up to the field's end, the payload's end, a zero byte or a character outside the
// alphabet, such as the = padding. QUI= has three letters, 18 bits, which give AB; the two bits
// left over are dropped.
std::string DecodeField(const Bytes& payload, std::size_t offset)
{
    std::string text;
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t i = offset; i < offset + kFieldLength && i < payload.size() && payload[i] != 0; ++i) {
        const std::size_t value = kAlphabet.find(static_cast<char>(payload[i]));
        if (value == std::string::npos)
            break;
        // Used bits are not cleared: later shifts move them up, and the 0xFF mask keeps them out.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            text.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return text;
}

// A group of n bytes gives n + 1 letters and the rest of the four is padding: AB becomes QUI=. A
// field of 24 characters holds 18 bytes of text.
std::string EncodeText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, text.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<std::uint8_t>(text[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

void PasswordsOn(LoggerModel& m)
{
    m.passwordStatus = {0, 0, 0};
}

// The last word is 1 only with an empty user list, so callers change the list first.
void PasswordsOff(LoggerModel& m, std::uint32_t wordA, std::uint32_t wordB)
{
    m.passwordStatus = {wordA, wordB, static_cast<std::uint16_t>(m.users.empty() ? 1 : 0)};
}

// Names match exactly, case included; users.end() means none.
std::vector<LoggerUser>::iterator FindUser(LoggerModel& m, const std::string& name)
{
    return std::find_if(m.users.begin(), m.users.end(), [&](const LoggerUser& u) { return u.name == name; });
}

// The head of the request: zero word, function, index.
Reply Done(const WireReader& in, ReplyContext& c)
{
    return Reply::Data(c.Write().U16(0).U8(in.U8(2)).U8(in.U8(3)).Take());
}

}  // namespace

Reply PassMan(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4))
        return Reply::Error(kErrorBadRequest, "Request too short");
    LoggerModel& m = c.model;
    const std::uint8_t function = in.U8(2);
    const std::uint8_t index = in.U8(3);
    // Recorded before the checks below, so refused and unknown functions are in the list too.
    m.userRequests.push_back(function);
    switch (function) {
    case 0: {
        // This error marks the end of the list for a client that counts the index up from 0.
        if (index >= m.users.size())
            return Reply::Error(kErrorNoSuchUser, "No more users");
        const LoggerUser& u = m.users[index];
        WireWriter w = c.Write();
        w.U16(0).U8(0).U8(index).Text(EncodeText(u.name), kFieldLength).Text(EncodeText(u.password), kFieldLength);
        w.U32(u.rightsA).U32(u.rightsB);
        return Reply::Data(w.Take());
    }
    case 1:
    case 2: {
        // The head, two 24-byte fields and two 4-byte masks: 4 + 48 + 8 = 60 bytes.
        if (!in.Has(0, kMaskAOffset + 8))
            return Reply::Error(kErrorBadRequest, "Request too short");
        const std::string name = DecodeField(request.payload, kNameOffset);
        const auto user = FindUser(m, name);
        LoggerUser changed{name, DecodeField(request.payload, kPasswordOffset), in.U32(kMaskAOffset),
                           in.U32(kMaskAOffset + 4)};
        if (function == 1) {
            if (user != m.users.end())
                return Reply::Error(kErrorUserExists, "User already exists");
            // Asked before push_back, after which the list is no longer empty. The first user to
            // be added turns the passwords on.
            const bool first = m.users.empty();
            m.users.push_back(std::move(changed));
            if (first)
                PasswordsOn(m);
        } else {
            if (user == m.users.end())
                return Reply::Error(kErrorNoSuchUser, "No such user");
            *user = std::move(changed);
        }
        return Done(in, c);
    }
    case 3: {
        // DecodeField stops at the payload's end, so a short request yields the part of the name
        // that is there. Deleting leaves passwordStatus as it is; function 4 is the one that turns
        // passwords off.
        const auto user = FindUser(m, DecodeField(request.payload, kNameOffset));
        if (user == m.users.end())
            return Reply::Error(kErrorNoSuchUser, "No such user");
        m.users.erase(user);
        return Done(in, c);
    }
    case 4:
        if (m.users.size() > 1)
            return Reply::Error(kErrorBadRequest, "Other users remain");
        // Cleared first, because PasswordsOff sets its last word from the empty list.
        m.users.clear();
        PasswordsOff(m, 0x7FFFFFFFu, 0xFFFFFFFFu);
        return Done(in, c);
    default:
        return Reply::Error(kErrorBadRequest, "Unknown function");
    }
}

// configSet runs first and must not be empty; the switch follows only a Data reply to item 19.
ReplyHandler WithPasswordSwitch(ReplyHandler configSet)
{
    return [configSet = std::move(configSet)](const ReceivedRequest& request, ReplyContext& c) {
        Reply reply = configSet(request, c);
        const WireReader in = c.Read(request);
        if (reply.kind != Reply::Kind::Data || !in.Has(0, 2) || in.U8(1) != kPasswordItem)
            return reply;
        // Two words after the item number turn passwords off and are stored; without them
        // passwords go on.
        if (in.Has(2, 8))
            PasswordsOff(c.model, in.U32(2), in.U32(6));
        else
            PasswordsOn(c.model);
        return reply;
    };
}

}  // namespace loggersim
