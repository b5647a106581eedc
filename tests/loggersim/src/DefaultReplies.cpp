/*
 * Plays the logger's side of the protocol: DefaultReplyTable maps message codes to handlers, which
 * read the payload, check it, work on the shared LoggerModel and return a Reply. Numbers use the
 * connection's byte order unless a field is fixed as big-endian. Long data goes out in parts, and
 * the requester sends back the offset, index or key of one answer to get the next. Uploads build
 * up in the model over several requests, so their start, data and finishing messages have to come
 * in that order. Handlers also record requests and follow faults set in the model, which lets a
 * test script the peer and inspect what it received.
 */
#include "loggersim/DefaultReplies.h"

#include "AdminReplies.h"
#include "AsciiLetters.h"
#include "CalibrationReplies.h"
#include "LoginReplies.h"
#include "ModbusReplies.h"

#include "loggersim/LoggerModel.h"

#include "loggersim/MessageCodes.h"

#include <algorithm>
#include <optional>
#include <string>

namespace loggersim {
namespace {

// Block keeps its offset word and data within this limit, and RecordsPerReply does the same for
// the key and records of a list.
constexpr std::size_t kMaxPayload = 1024;
constexpr std::size_t kListHeaderLength = 8;   // the continuation key
constexpr std::size_t kSessionNameLength = 8;
constexpr std::size_t kFileNameLength = 12;
constexpr std::size_t kIconNameLength = 22;

Reply TooShort()
{
    return Reply::Error(kErrorBadRequest, "Request too short");
}

Reply NotFound()
{
    return Reply::Error(kErrorNotFound, "Not found");
}

Reply Acknowledge(const ReceivedRequest&, ReplyContext&)
{
    return Reply::Empty();
}

Reply EchoPayload(const ReceivedRequest& request, ReplyContext&)
{
    return Reply::Data(request.payload);
}

Reply EchoU16(const ReceivedRequest& request, ReplyContext& c)
{
    return Reply::Data(c.Write().U16(c.Read(request).U16(0)).Take());
}

// Copies `data` into `image` at `offset`, growing it as needed.
void WriteAt(Bytes& image, std::size_t offset, std::span<const std::uint8_t> data)
{
    // Bytes between the old end and the offset become zero, and bytes behind the written block
    // stay. A 4-byte image given 4 bytes at offset 8 grows to 12, with bytes 4 to 7 zero.
    if (image.size() < offset + data.size())
        image.resize(offset + data.size());
    std::copy(data.begin(), data.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A block of `data` from `offset`: the next offset (0 after the last block),
// then the bytes.
Reply Block(const Bytes& data, std::uint32_t offset, std::size_t blockLength, ReplyContext& c)
{
    // An offset equal to the size is accepted and gives an empty block with next offset 0, so
    // empty data can be read without an error.
    if (offset > data.size())
        return Reply::Error(kErrorNotFound, "Offset past the end");
    // The offset word takes 4 of the 1024 bytes. With 2500 bytes of data and a block length of
    // 1024, the blocks hold 1020, 1020 and 460 bytes, and the next offsets are 1020, 2040 and 0.
    // The block length has to be above zero for the offset to advance.
    const std::size_t length = std::min({blockLength, data.size() - offset, kMaxPayload - 4});
    const std::size_t end = offset + length;
    WireWriter w = c.Write();
    w.U32(end < data.size() ? static_cast<std::uint32_t>(end) : 0);
    w.Raw(std::span(data).subspan(offset, length));
    return Reply::Data(w.Take());
}

// List replies carry an 8-byte continuation key: all zero when the list is
// complete, else 1 and the index of the next record. The programs send it
// back unchanged.
std::size_t KeyIndex(const WireReader& in)
{
    // A zero first byte asks for the start of the list, whatever the other key bytes hold.
    if (in.U8(0) == 0)
        return 0;
    return WireReader(in.From(4), true).U32(0);
}

// Writes the key that KeyIndex reads back. It is big-endian on any connection, as both sides of
// the exchange pass it on as plain bytes: next index 20 gives 01 00 00 00 00 00 00 14.
void PutKey(WireWriter& w, std::size_t next, std::size_t total)
{
    if (next >= total) {
        w.Zeros(kListHeaderLength);
        return;
    }
    WireWriter key(true);
    key.U8(1).Zeros(3).U32(static_cast<std::uint32_t>(next));
    w.Raw(key.bytes());
}

std::size_t RecordsPerReply(const LoggerModel& model, std::size_t recordLength)
{
    // The key's 8 bytes leave 1016 for records: 50 of 20 bytes, 39 of 26 or 24 of 42. A model
    // limit of 0 means as many as fit, and a higher limit is cut to that number.
    const std::size_t fit = (kMaxPayload - kListHeaderLength) / recordLength;
    return model.listRecordsPerReply ? std::min(model.listRecordsPerReply, fit) : fit;
}

// --- state, clock, run control, passwords

Reply StateGet(const ReceivedRequest&, ReplyContext& c)
{
    return Reply::Data(c.model.StateNow().Encode(c.bigEndian));
}

Reply TimeSet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4))
        return TooShort();
    // The enabled bit is the one Run sets and clears, so a stop request makes the clock settable
    // again.
    if (c.model.refuseClockWhileRunning && (c.model.state.status & LoggerStateRecord::kEnabledBit))
        return Reply::Error(kErrorClockWhileRunning, "Clock cannot be set while running");
    c.model.SetClock(in.U32(0));
    return Reply::Empty();
}

Reply Run(const ReceivedRequest& request, ReplyContext& c)
{
    const std::uint16_t run = c.Read(request).U16(0);
    c.model.runRequests.push_back(run);
    // Busy answers come before all other outcomes and use up one count each. The request is
    // already recorded, but the enabled bit stays as it was, so the requester has to ask again.
    if (c.model.runBusyReplies > 0) {
        --c.model.runBusyReplies;
        return Reply::Data(c.Write().U16(1).Take());
    }
    // Full memory refuses a start only; a stop still goes through.
    if (run != 0 && c.model.logMemoryFull)
        return Reply::Error(kErrorLogMemoryFull, "Log memory full");
    if (run != 0)
        c.model.state.status |= LoggerStateRecord::kEnabledBit;
    else
        c.model.state.status &= ~LoggerStateRecord::kEnabledBit;
    return c.model.runAnswersWord ? Reply::Data(c.Write().U16(2).Take()) : Reply::Empty();
}

// Clears the mask's latched flags of the status word.
Reply SFlagClr(const ReceivedRequest& request, ReplyContext& c)
{
    if (request.payload.size() < 4)
        return TooShort();
    // Bits set in the mask are cleared and the others kept: status 0x0F with mask 0x05 leaves
    // 0x0A.
    c.model.state.status &= ~c.Read(request).U32(0);
    return Reply::Empty();
}

constexpr std::uint16_t kRemoteIconType = 260;

// The part of `count` records from `from`, and where the next one starts
// (0 after the last).
std::pair<std::size_t, std::uint32_t> PartOf(std::size_t from, std::size_t count, std::size_t partSize)
{
    // A part size of 0 counts as 1, so that a list still advances. From 4 of 10 records with part
    // size 4, the result is end 8 and next 8; from 8 it is end 10 and next 0. Callers make sure
    // that `from` is not past the count.
    const std::size_t end = std::min(count, from + std::max<std::size_t>(partSize, 1));
    return {end, end < count ? static_cast<std::uint32_t>(end) : 0u};
}

Reply ProbeList(const ReceivedRequest& request, ReplyContext& c)
{
    if (request.payload.size() < 4)
        return TooShort();
    const std::size_t from = c.Read(request).U32(0);
    const auto& probes = c.model.probes;
    // An index equal to the count passes, so an empty probe list is answered with a header and no
    // records.
    if (from > probes.size())
        return NotFound();
    const auto [end, next] = PartOf(from, probes.size(), c.model.probePartSize);
    WireWriter w = c.Write();
    w.U32(next).U32(0);
    // Each record takes 36 bytes: id 2, name 22, units 10, and one byte each for the two types.
    for (std::size_t i = from; i < end; ++i)
        w.U16(probes[i].id).Text(probes[i].name, 22).Text(probes[i].units, 10).U8(probes[i].ioType).U8(
            probes[i].dataType);
    return Reply::Data(w.Take());
}

Reply ProbeValues(const ReceivedRequest& request, ReplyContext& c)
{
    if (request.payload.size() < 4)
        return TooShort();
    const std::size_t from = c.Read(request).U32(0);
    // The probes move only when a read starts at index 0. The later parts leave them alone, so the
    // values of one read in several parts belong to the same step.
    if (from == 0)
        c.model.MoveProbes();
    const auto& probes = c.model.probes;
    if (from > probes.size())
        return NotFound();
    const auto [end, next] = PartOf(from, probes.size(), c.model.probePartSize);
    WireWriter w = c.Write();
    // The header has the same length as ProbeList's, but its second word carries the stream id
    // instead of zero.
    w.U32(next).U32(c.model.probeStreamId);
    for (std::size_t i = from; i < end; ++i)
        w.U32(probes[i].time).U32(probes[i].value);
    return Reply::Data(w.Take());
}

// The remote icon list: the type, a zero word, where the next part starts
// (big-endian, 0 after the last), then 34-byte big-endian records.
Reply IconList(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (request.payload.size() < 8)
        return TooShort();
    if (in.U16(0) != kRemoteIconType)
        return NotFound();
    // The type above is read in the connection's byte order, while this index is big-endian on any
    // connection. That is why the same payload gets a second reader.
    const std::size_t from = WireReader(request.payload, true).U32(4);
    const auto& icons = c.model.remoteIcons;
    if (from > icons.size())
        return NotFound();
    const auto [end, next] = PartOf(from, icons.size(), c.model.remoteIconPartSize);
    WireWriter w = c.Write();
    w.U16(kRemoteIconType).U16(0);
    // The records need their own big-endian writer, because `w` follows the connection. Their
    // bytes are appended to it unchanged at the end.
    WireWriter records(true);
    records.U32(next);
    for (std::size_t i = from; i < end; ++i) {
        // The byte after the zero tells the kinds apart: 0 for a switch, 1 for a constant. Both
        // kinds fill four value bytes, which keeps the records at one length.
        records.U16(icons[i].id).U8(0).U8(icons[i].isSwitch ? 0 : 1).Zeros(4);
        // A switch's state is the value field's first byte.
        if (icons[i].isSwitch)
            records.U8(static_cast<std::uint8_t>(icons[i].value)).Zeros(3);
        else
            records.U32(icons[i].value);
        records.Text(icons[i].name, 22);
    }
    w.Raw(records.bytes());
    return Reply::Data(w.Take());
}

// Sets a remote icon: type, id, the word 1, then a constant's float or a
// switch's state byte, all big-endian; answered with type, id and a zero word.
Reply IconMessage(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (request.payload.size() < 10)
        return TooShort();
    // Recorded before the type and id are looked at, so messages answered with "Not found" are
    // kept as well.
    c.model.iconMessages.push_back(request.payload);
    const std::uint16_t type = in.U16(0);
    const std::uint16_t id = in.U16(2);
    if (type != kRemoteIconType)
        return NotFound();
    for (auto& icon : c.model.remoteIcons) {
        if (icon.id != id)
            continue;
        // This reader starts at the word 1, so its offset 2 is byte 6 of the payload. A switch
        // takes that single byte and a constant all four, kept as raw float bits without
        // conversion.
        const WireReader data(std::span(request.payload).subspan(4), true);
        icon.value = icon.isSwitch ? data.U8(2) : data.U32(2);
        return Reply::Data(c.Write().U16(type).U16(id).U16(0).Take());
    }
    return NotFound();
}

Reply Reset(const ReceivedRequest& request, ReplyContext& c)
{
    ++c.model.resetCount;
    c.model.resetRequests.push_back(request.payload);
    // Loads the count that Ping runs down: with 3 set, three pings stay unanswered and the fourth
    // is echoed. This happens before the reply is chosen, so it also holds when the connection is
    // cut.
    c.model.silentPingsLeft = c.model.resetSilentPings;
    return c.model.resetCutsConnection ? Reply::Cut() : Reply::Empty();
}

// Pings go unanswered for a while after a reset.
Reply Ping(const ReceivedRequest& request, ReplyContext& c)
{
    if (c.model.silentPingsLeft > 0) {
        --c.model.silentPingsLeft;
        return Reply::Silent();
    }
    return EchoPayload(request, c);
}

// The text of a 24-byte Base64 field of the login request, decoded; the
// field ends at its first zero byte.
std::string DecodeLoginField(const Bytes& payload, std::size_t offset)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::uint32_t bits = 0;
    int count = 0;
    // The field ends after 24 characters, at the end of a short payload or at a zero byte,
    // whichever comes first. A field that starts past the payload decodes to an empty text.
    for (std::size_t i = offset; i < offset + 24 && i < payload.size() && payload[i] != 0; ++i) {
        const std::size_t value = alphabet.find(static_cast<char>(payload[i]));
        if (value == std::string::npos)
            break;  // '=' or anything else ends the text
        // Each character adds 6 bits, and a byte is taken as soon as 8 are there. For "YWI=", 24
        // and 22 give 12 bits, whose upper 8 are "a", with 4 left over; 8 makes them 10, which
        // gives "b". The "=" ends the text and the last 2 bits are dropped. Old bits shifted out
        // at the top of the word are no longer needed.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            text.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return text;
}

// Fields: user name, password, and a new password for a change (empty for a login).
Reply PassWd(const ReceivedRequest& request, ReplyContext& c)
{
    // The request is kept and counted before the check, so refused logins show up in the model
    // too.
    c.model.lastLogin = request.payload;
    ++c.model.loginCount;
    std::uint32_t rightsA = c.model.rightsMaskA;
    std::uint32_t rightsB = c.model.rightsMaskB;
    // Without any users the login is not checked, and the model's general rights are returned.
    // With users, the rights come from the matching entry.
    if (!c.model.users.empty()) {
        const std::string name = DecodeLoginField(request.payload, 0);
        const std::string password = DecodeLoginField(request.payload, 24);
        // Name and password must both match exactly, including letter case, unlike the file and
        // session names.
        const auto user = std::find_if(c.model.users.begin(), c.model.users.end(),
                                       [&](const LoggerUser& u) { return u.name == name && u.password == password; });
        if (user == c.model.users.end())
            return Reply::Error(kErrorNotAuthenticated, "Invalid user name or password");
        // The new password is stored only after the old one matched, and directly in the model's
        // user entry, so the next login already needs it. An empty field leaves the password
        // alone.
        if (const std::string newPassword = DecodeLoginField(request.payload, 48); !newPassword.empty())
            user->password = newPassword;
        rightsA = user->rightsA;
        rightsB = user->rightsB;
    }
    return Reply::Data(c.Write().U32(rightsA).U32(rightsB).Take());
}

Reply PwStatus(const ReceivedRequest&, ReplyContext& c)
{
    if (!c.model.passwordCapability)
        return Reply::Error(kErrorNoPasswords, "Passwords not supported");
    const PasswordStatus& s = c.model.passwordStatus;
    return Reply::Data(c.Write().U32(s.wordA).U32(s.wordB).U16(s.openAccess).Take());
}

// --- configuration items

Reply CfEnum(const ReceivedRequest&, ReplyContext& c)
{
    return Reply::Data(c.model.listedItems);
}

// A fault set on the item, else nothing.
std::optional<Reply> ConfigFaultReply(const std::map<unsigned, LoggerModel::ConfigFault>& faults, unsigned item,
                                      ReplyContext& c)
{
    const auto it = faults.find(item);
    if (it == faults.end())
        return std::nullopt;
    // Short sends the item number alone. For a read, that is an answer without its value; for a
    // write, it looks like the normal acknowledgement although nothing was stored. Silent leaves
    // the switch and ends in the reply below it.
    switch (it->second) {
    case LoggerModel::ConfigFault::Refuse: return Reply::Error(kErrorNotFound, "Item refused");
    case LoggerModel::ConfigFault::Short: return Reply::Data(c.Write().U16(static_cast<std::uint16_t>(item)).Take());
    case LoggerModel::ConfigFault::Empty: return Reply::Data({});
    case LoggerModel::ConfigFault::Silent: break;
    }
    return Reply::Silent();
}

Reply CfGet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 2))
        return TooShort();
    const std::uint16_t item = in.U16(0);
    // A fault wins over a stored value, so an item can be made to fail without removing it from
    // the model.
    if (auto fault = ConfigFaultReply(c.model.configGetFaults, item, c))
        return *fault;
    WireWriter w = c.Write();
    w.U16(item);
    const auto it = c.model.configItems.find(item);
    // An item the model does not hold is not an error: the answer is its number with no value
    // behind it.
    if (it != c.model.configItems.end())
        w.Raw(LoggerModel::ConfigValueSwapped(item, it->second, c.bigEndian));
    return Reply::Data(w.Take());
}

// Flag byte, item byte, value. An item with a field keeps its width; any
// other value is kept with the frame's pad byte when it had one, as the
// logger cannot tell it from data.
Reply CfSet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 2))
        return TooShort();
    const unsigned item = in.U8(1);
    if (auto fault = ConfigFaultReply(c.model.configSetFaults, item, c))
        return *fault;
    const std::span<const std::uint8_t> value = in.From(2);
    Bytes stored(value.begin(), value.end());
    // A width of 0 means that the item has no fixed length. Item 43 is 12 bytes wide: 8 bytes are
    // filled up with zeros to 12, and 13 are refused before anything is stored.
    if (const std::size_t width = LoggerModel::ConfigWidth(item)) {
        if (stored.size() > width)
            return Reply::Error(kErrorBadRequest, "Value too long");
        stored.resize(width, 0);
    }
    // Values pass through the same conversion here and in CfGet, each time with the byte order of
    // the connection in use. The stored form therefore has to stay the one that CfGet expects.
    c.model.configItems[item] = LoggerModel::ConfigValueSwapped(item, std::move(stored), c.bigEndian);
    return Reply::Data(c.Write().U16(static_cast<std::uint16_t>(item)).Take());
}

// --- value stream

Reply RtStreamReq(const ReceivedRequest& request, ReplyContext& c)
{
    c.model.streaming = c.Read(request).U16(0) != 0;
    return EchoU16(request, c);
}

// --- program net

Reply NetParm(const ReceivedRequest&, ReplyContext& c)
{
    constexpr std::uint16_t kNetPresent = 4;
    const Bytes& net = c.model.netImage;
    return Reply::Data(c.Write().U16(net.empty() ? 0 : kNetPresent).U32(static_cast<std::uint32_t>(net.size())).Take());
}

Reply NetGet(const ReceivedRequest& request, ReplyContext& c)
{
    return Block(c.model.netImage, c.Read(request).U32(0), c.model.netBlockLength, c);
}

// Offset, then a block; a block at offset 0 starts a new image. The answer
// is the offset the next block goes to.
Reply NetSet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4))
        return TooShort();
    const std::uint32_t offset = in.U32(0);
    const std::span<const std::uint8_t> data = in.From(4);
    // Without this, a net shorter than the one before would keep the old net's tail, since WriteAt
    // never shrinks an image.
    if (offset == 0)
        c.model.netImage.clear();
    WriteAt(c.model.netImage, offset, data);
    // Runs after every block and not just after the last one, so it also meets nets that are only
    // partly received.
    c.model.ReadProbesFromNet();
    return Reply::Data(c.Write().U32(static_cast<std::uint32_t>(offset + data.size())).Take());
}

Reply NetInit(const ReceivedRequest&, ReplyContext& c)
{
    ++c.model.netInitCount;
    return Reply::Empty();
}

// --- sessions and files

Reply ListSessions(const ReceivedRequest& request, ReplyContext& c)
{
    const std::vector<LoggedSession>& sessions = c.model.sessions;
    const std::size_t recordLength = c.model.SessionRecordLength();
    // An index past the end, for example after sessions were erased between two requests, is cut
    // to the count. The answer is then an empty last part and not an error.
    const std::size_t first = std::min(KeyIndex(c.Read(request)), sessions.size());
    const std::size_t end = std::min(sessions.size(), first + RecordsPerReply(c.model, recordLength));

    WireWriter w = c.Write();
    PutKey(w, end, sessions.size());
    for (std::size_t i = first; i < end; ++i) {
        const LoggedSession& s = sessions[i];
        w.Text(s.name, kSessionNameLength).U32(s.startTime).U32(s.stopTime);
        // The two sizes are present only in the 26-byte form; without them a record has 18 bytes.
        // The fields written here must add up to the record length, because the number of records
        // per reply is computed from it.
        if (recordLength == 26)
            w.U32(s.Size()).U32(s.specialSize);
        w.U16(s.flags);
    }
    return Reply::Data(w.Take());
}

// Key, session name: 20-byte file records (42 with the icon name).
Reply ListSessionFiles(const ReceivedRequest& request, ReplyContext& c, bool special)
{
    const WireReader in = c.Read(request);
    // The session name is needed in every request, also when a key continues the list, because the
    // key holds an index and no session.
    if (!in.Has(0, kListHeaderLength + kSessionNameLength))
        return TooShort();
    const LoggedSession* session = c.model.FindSession(in.Text(kListHeaderLength, kSessionNameLength));
    if (!session)
        return NotFound();
    const std::vector<LoggedFile>& files = special ? session->specialFiles : session->files;
    // Name 12, time 4 and size 4 make 20 bytes; the icon name adds 22. A change to the fields
    // below needs a change here.
    const std::size_t recordLength = special ? 42 : 20;
    const std::size_t first = std::min(KeyIndex(in), files.size());
    const std::size_t end = std::min(files.size(), first + RecordsPerReply(c.model, recordLength));

    WireWriter w = c.Write();
    PutKey(w, end, files.size());
    for (std::size_t i = first; i < end; ++i) {
        const LoggedFile& f = files[i];
        w.Text(f.name, kFileNameLength).U32(f.time).U32(static_cast<std::uint32_t>(f.data.size()));
        if (special)
            w.Text(f.iconName, kIconNameLength);
    }
    return Reply::Data(w.Take());
}

Reply ListSequential(const ReceivedRequest& request, ReplyContext& c)
{
    return ListSessionFiles(request, c, false);
}

Reply ListSpecialIcon(const ReceivedRequest& request, ReplyContext& c)
{
    return ListSessionFiles(request, c, true);
}

Reply LogCurrentData(const ReceivedRequest&, ReplyContext& c)
{
    return Reply::Data(FixedName(c.model.currentDataFile, kFileNameLength));
}

const LoggedFile* FindLoggedFile(const LoggedSession& session, const std::string& name)
{
    // The ordinary files are searched first, so a name found in both lists gives the ordinary
    // file. EraseFile looks in the same order and thus removes the file that would be read.
    for (const auto* list : {&session.files, &session.specialFiles}) {
        for (const LoggedFile& f : *list) {
            if (SameIgnoringAsciiCase(f.name, name))
                return &f;
        }
    }
    return nullptr;
}

// Offset, 8-byte session name, 12-byte file name.
Reply FileGet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4 + kSessionNameLength + kFileNameLength))
        return TooShort();
    const LoggedSession* session = c.model.FindSession(in.Text(4, kSessionNameLength));
    // An unknown session and an unknown file get the same answer, as both leave a null pointer
    // here.
    const LoggedFile* file = session ? FindLoggedFile(*session, in.Text(12, kFileNameLength)) : nullptr;
    if (!file)
        return NotFound();
    return Block(file->data, in.U32(0), c.model.fileBlockLength, c);
}

Reply EraseAll(const ReceivedRequest&, ReplyContext& c)
{
    c.model.sessions.clear();
    return Reply::Empty();
}

Reply EraseSession(const ReceivedRequest& request, ReplyContext& c)
{
    const std::string name = c.Read(request).Text(0, kSessionNameLength);
    auto& sessions = c.model.sessions;
    const auto it = std::find_if(sessions.begin(), sessions.end(),
                                 [&](const LoggedSession& s) { return SameIgnoringAsciiCase(s.name, name); });
    if (it == sessions.end())
        return NotFound();
    sessions.erase(it);
    return Reply::Empty();
}

Reply EraseFile(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    LoggedSession* session = c.model.FindSession(in.Text(0, kSessionNameLength));
    if (!session)
        return NotFound();
    const std::string name = in.Text(kSessionNameLength, kFileNameLength);
    // At most one file goes per request, and the session stays even when its last file is erased.
    // The return directly after the erase matters, since the iterator is no longer valid then.
    for (auto* list : {&session->files, &session->specialFiles}) {
        const auto it = std::find_if(list->begin(), list->end(),
                                     [&](const LoggedFile& f) { return SameIgnoringAsciiCase(f.name, name); });
        if (it != list->end()) {
            list->erase(it);
            return Reply::Empty();
        }
    }
    return NotFound();
}

// Offset, then the path with its terminator.
Reply FullPathFileGet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4))
        return TooShort();
    const Bytes* data = c.model.FindFile(in.Text(4, in.size()));
    if (!data)
        return NotFound();
    // The offset works as in FileGet: the requester repeats the path with the returned next offset
    // until that is 0.
    return Block(*data, in.U32(0), c.model.fileBlockLength, c);
}

// The path without a terminator (a pad byte reads as one).
Reply FileSizeGet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    const Bytes* data = c.model.FindFile(in.Text(0, in.size()));
    if (!data)
        return NotFound();
    return Reply::Data(c.Write().U32(static_cast<std::uint32_t>(data->size())).Take());
}

// --- firmware. These replies carry a status word: the reflash sequence
// passes over replies without payload.

Reply FlashStatus(ReplyContext& c)
{
    return Reply::Data(c.Write().U16(0).Take());
}

Reply FlashInit(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    c.model.flashInitWords = {in.U32(0), in.U32(4)};
    // The old image goes at the start of a sequence, because blocks are placed by address and a
    // shorter firmware would otherwise keep bytes of the longer one.
    c.model.flashImage.clear();
    ++c.model.flashInitCount;
    return FlashStatus(c);
}

// Address, then the block (with the frame's pad byte when it had one).
Reply FlashData(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 4))
        return TooShort();
    // A pad byte stored behind an odd block is overwritten when the next block follows on: 5 bytes
    // at address 0 are stored as 6, and the block at address 5 replaces the sixth.
    WriteAt(c.model.flashImage, in.U32(0), in.From(4));
    return FlashStatus(c);
}

Reply FlashExec(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    c.model.flashExecWords = {in.U32(0), in.U32(4)};
    ++c.model.flashExecCount;
    // The logger restarts on its new firmware as after a reset.
    c.model.silentPingsLeft = c.model.resetSilentPings;
    return c.model.resetCutsConnection ? Reply::Cut() : FlashStatus(c);
}

Reply FlashVerify(const ReceivedRequest&, ReplyContext& c)
{
    return Reply::Data(c.Write().U16(c.model.flashVerifyResult).Take());
}

// --- web file system

Reply VfsInit(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    c.model.vfsSelector = in.U16(0);
    const std::span<const std::uint8_t> access = in.From(2);
    c.model.vfsAccess.assign(access.begin(), access.end());
    c.model.vfsImage.clear();
    // An empty result means that the new upload has not been verified yet, so the verdict on an
    // earlier image cannot be taken for this one's.
    c.model.vfsVerified.reset();
    return Reply::Empty();
}

Reply VfsData(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 6))
        return TooShort();
    // The data starts at byte 6, behind a 2-byte word that is not used here and the 4-byte offset.
    WriteAt(c.model.vfsImage, in.U32(2), in.From(6));
    return Reply::Empty();
}

// Selector, length, CRC-32 of the whole image. A pad byte behind an odd last
// block is dropped here, where the real length becomes known.
Reply VfsVerify(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 10))
        return TooShort();
    const std::uint32_t length = in.U32(2);
    Bytes& image = c.model.vfsImage;
    // With length 5, a 6-byte image ending in zero loses its last byte. A repeated request then
    // finds the right size and changes nothing. The length is widened before 1 is added, so that
    // 0xFFFFFFFF does not wrap to 0 where std::size_t has 64 bits.
    if (image.size() == std::size_t{length} + 1 && image.back() == 0)
        image.pop_back();
    // The size is compared first, so the checksum is computed only for an image of the stated
    // length. An image that fails stays in the model but is not served.
    const bool good = image.size() == length && Crc32(image) == in.U32(6);
    c.model.vfsVerified = good;
    if (good)
        c.model.ServeWebBundle(image);
    return good ? Reply::Empty() : Reply::Error(kErrorVerifyFailed, "Verify failed");
}

// --- module bus

constexpr std::uint16_t kErrorNoModule = 0x0101;

// The operations a module answers itself; false for the others.
bool AnswerModuleOperation(LoggerModel& model, std::uint8_t module, std::uint8_t operation,
                           std::span<const std::uint8_t> data, WireWriter& w, Reply& answer)
{
    // False leaves the writer and the answer untouched, so TbTran can go on to append the status
    // word. An operation added to the switch below has to be added here as well, or it never gets
    // there.
    if (operation != 0 && operation != 6 && operation != 7 && operation != 28)
        return false;
    ModuleRecord* record = model.FindModule(module);
    // Looked up only for the operations above; any other operation on an absent module still gets
    // a status word.
    if (!record) {
        answer = Reply::Error(kErrorNoModule, "No module at that address");
        return true;
    }
    switch (operation) {
    case 0:
        // The writer already holds module and operation, so the record's first two bytes are left
        // out.
        w.Raw(std::span<const std::uint8_t>(*record).subspan(2));
        break;
    case 6:
        if (data.size() < 4) {
            answer = TooShort();
            return true;
        }
        std::copy_n(data.begin(), 4, record->begin() + 6);
        break;
    case 7:
        // Clearing first removes the rest of a longer earlier value. Data beyond 32 bytes is
        // ignored, and the record has to be at least 42 bytes long for the copy to fit.
        std::fill(record->begin() + 10, record->end(), std::uint8_t{0});
        std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 32), record->begin() + 10);
        break;
    // The low four bits of the address choose the calibration entry, so module 18 would use entry
    // 2.
    case 28:
        // 34 bytes: the record, then two bytes the programs do not read.
        w.Raw(model.moduleCalibration[module & 15]).U16(0);
        break;
    }
    answer = Reply::Data(w.Take());
    return true;
}

Reply BaseCfg(const ReceivedRequest&, ReplyContext& c)
{
    return Reply::Data(c.Write().U16(c.model.baseConfigWord).Take());
}

Reply TBEnum(const ReceivedRequest&, ReplyContext& c)
{
    WireWriter w = c.Write();
    for (const auto& record : c.model.modules)
        w.Raw(record);
    return Reply::Data(w.Take());
}

// A wireless module's mesh operations: the node enumeration (18) and the
// node ping (21).
constexpr std::uint8_t kWirelessModuleType = 2;
constexpr std::uint8_t kMeshEnumerate = 18;
constexpr std::uint8_t kMeshPing = 21;

// A record holds the module's address in byte 1 and its type in byte 2; both must match in the
// same record.
bool IsWirelessModule(const LoggerModel& model, std::uint8_t module)
{
    return std::any_of(model.modules.begin(), model.modules.end(), [&](const ModuleRecord& record) {
        return record[1] == module && record[2] == kWirelessModuleType;
    });
}

// No value means that the operation is not a mesh one and TbTran should carry on. A silent reply
// is different: it is the final answer, and the requester gets nothing.
std::optional<Reply> MeshTran(const WireReader& in, ReplyContext& c)
{
    const std::uint8_t module = in.U8(0);
    const std::uint8_t operation = in.U8(1);
    const Bytes echo{module, operation};
    if (operation == kMeshPing)
        return Reply::Data(echo);
    if (operation != kMeshEnumerate)
        return std::nullopt;
    if (!in.Has(2, 2))
        return Reply::Silent();
    const std::uint8_t node = in.U8(2);
    const std::uint8_t second = in.U8(3);
    // Node 0 with second byte 3 is only acknowledged. Every other enumeration needs a second byte
    // of 0 and a node listed for this module, else it stays unanswered.
    if (node == 0 && second == 3)
        return Reply::Data(echo);
    if (second != 0)
        return Reply::Silent();
    const auto nodes = c.model.meshNodes.find(module);
    if (nodes == c.model.meshNodes.end() || !nodes->second.contains(node))
        return Reply::Silent();
    return Reply::Data(c.Write().Raw(echo).Raw(nodes->second.at(node)).Take());
}

// Module, operation, data: a fault set for the operation, else a wireless
// module's answer to a mesh operation, else module and operation, then what
// the operation asks of the module (LoggerModel), else the slot's status
// word, most significant byte first.
Reply TbTran(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    const std::uint8_t module = in.U8(0);
    c.model.moduleTransactions.push_back(request.payload);
    const std::uint8_t operation = in.U8(1);
    // Faults are set by operation alone, so one applies to all modules, and it stays in force for
    // later requests. The transaction is recorded before this, including those that fail.
    if (const auto fault = c.model.moduleFaults.find(operation); fault != c.model.moduleFaults.end())
        return fault->second.silent ? Reply::Silent() : Reply::Error(fault->second.errorCode, fault->second.text);
    if (IsWirelessModule(c.model, module))
        if (std::optional<Reply> mesh = MeshTran(in, c))
            return *mesh;
    WireWriter w = c.Write();
    w.U8(module).U8(operation);
    // The module and operation bytes are written before the call, because both the module's own
    // answer and the status word follow them.
    if (Reply answer; AnswerModuleOperation(c.model, module, operation, in.From(2), w, answer))
        return answer;
    // An address past the end of the table reads as status 0. A status of 0x1234 goes out as 12 34
    // on any connection.
    const std::uint16_t status = module < c.model.moduleStatus.size() ? c.model.moduleStatus[module] : 0;
    w.Raw(WireWriter(true).U16(status).bytes());
    return Reply::Data(w.Take());
}

// A module that has gone quiet after its Nth block: whatever comes is left
// unanswered, and each request is noted once, not again for its retries.
bool ModuleGoneSilent(ModuleFlash& flash, const ReceivedRequest& request, std::uint8_t operation)
{
    // With a limit of 2, two blocks are stored and everything after them is ignored; with 0, the
    // module is silent from the start. A new start request is ignored as well, so the block count
    // is not reset and the silence lasts until the model is changed.
    if (!flash.silentAfterBlock || flash.blockSizes.size() < *flash.silentAfterBlock)
        return false;
    if (request.attempt == 1)
        flash.operations.push_back(operation);
    return true;
}

// Module, operation, data (ModuleFlash.h). Normal answers echo module and
// operation.
Reply TbFlash(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    if (!in.Has(0, 2))
        return TooShort();
    const std::uint8_t module = in.U8(0);
    const std::uint8_t operation = in.U8(1);
    ModuleFlash& flash = c.model.moduleFlash[module];
    // A silenced request stays silent when it is sent again.
    if (flash.silenced && *flash.silenced == request.sequence && request.attempt > 1)
        return Reply::Silent();
    if (ModuleGoneSilent(flash, request, operation))
        return Reply::Silent();
    flash.operations.push_back(operation);
    const auto fault = flash.faults.find(operation);
    if (fault != flash.faults.end()) {
        // The skip count lets that many requests of the operation through first. With 2, the first
        // and second are handled normally, the third fails, and the fourth is normal again because
        // the fault is used up.
        if (fault->second.skip > 0) {
            --fault->second.skip;
        } else {
            // The copy is needed because erasing the entry destroys the fault that the iterator
            // points to.
            const ModuleFlashFault f = fault->second;
            flash.faults.erase(fault);
            if (f.silent) {
                // The fault is already gone, so without this note a retry of the same request
                // would be answered. The check at the top compares the sequence and lets only
                // later attempts fall under it.
                flash.silenced = request.sequence;
                return Reply::Silent();
            }
            return Reply::Error(f.errorCode, f.errorText);
        }
    }
    switch (operation) {
    case 4:
        flash.image.clear();
        flash.blockSizes.clear();
        flash.started = true;
        flash.statusQueries = 0;
        break;
    case 1: {
        const std::span<const std::uint8_t> block = in.From(2);
        // A block outside a started sequence is still acknowledged, but its bytes are not stored
        // and it does not count towards the silence limit.
        if (flash.started) {
            flash.image.insert(flash.image.end(), block.begin(), block.end());
            flash.blockSizes.push_back(block.size());
        }
        break;
    }
    case 2:
        // The programmed image changes only here, so a transfer broken off midway leaves the
        // previous one in place. Further blocks are then ignored until operation 4 starts again.
        flash.programmed = flash.image;
        flash.started = false;
        break;
    case 3: {
        // The count from before the increment is compared: with 2 busy polls, the first two
        // queries get "Busy" and the third the final status. Operation 4 starts the count again.
        const int query = flash.statusQueries++;
        if (query < flash.busyPolls)
            return Reply::Error(9, "Busy");
        // The outcome travels as an error reply whatever its code is, so this operation never gets
        // the normal echo.
        return Reply::Error(flash.finalStatus, flash.finalText);
    }
    default: break;
    }
    return Reply::Data(c.Write().U8(module).U8(operation).Take());
}

}  // namespace

// --- factory tools

Reply DbmSet(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader in = c.Read(request);
    c.model.debugMask = in.U32(0);
    return Reply::Data(c.Write().U32(*c.model.debugMask).Take());
}

// The command echoed, then the trace lines scripted for it; or the fault
// set for it.
Reply HTest(const ReceivedRequest& request, ReplyContext& c)
{
    const std::uint16_t command = c.Read(request).U16(0);
    c.model.hardwareTests.push_back(command);
    // The command is recorded before either fault is checked. If it is in both sets, it is refused
    // and not left unanswered.
    if (c.model.refusedTests.count(command))
        return Reply::Error(kErrorTestRefused, "Test refused");
    if (c.model.silentTests.count(command))
        return Reply::Silent();
    Reply reply = Reply::Data(c.Write().U16(command).Take());
    const auto traces = c.model.hardwareTestTraces.find(command);
    // The trace lines follow the echo as separate messages, in the order of the script and without
    // a terminating zero. A command with no script gets the echo alone.
    if (traces != c.model.hardwareTestTraces.end())
        for (const std::string& line : traces->second)
            reply = reply.ThenSend(TSM_TRACETEXT, Bytes(line.begin(), line.end()));
    return reply;
}

// Each call builds a new table, so a caller can replace handlers in its own copy without changing
// anyone else's. Configuration writes go through the password switch around CfSet, and a direct
// entry for CfSet would lose that effect. Handlers keep their state in the model they are given,
// not in the table.
std::map<std::uint16_t, ReplyHandler> DefaultReplyTable()
{
    return {
        {TSM_STATEGET, StateGet},
        {TSM_TIMESET, TimeSet},
        {TSM_SFLAGCLR, SFlagClr},
        {TSM_PASSWD, PassWd},
        {TSM_PASSMAN, PassMan},
        {TSM_RUN, Run},
        {TSM_BASECFG, BaseCfg},
        {TSM_TBENUM, TBEnum},
        {TSM_CFGET, CfGet},
        {TSM_CFSET, WithPasswordSwitch(CfSet)},
        {TSM_CFENUM, CfEnum},
        {TSM_PWSTATUS, PwStatus},
        {TSM_HTTPASS, StreamLoginReply},
        {TSM_RESET, Reset},
        {TSM_OOBS, EchoU16},
        {TSM_BRATE, EchoU16},
        {TSM_DISCO, Acknowledge},
        {TSM_PING, Ping},
        {TSM_READCAL, ReadCal},
        {TSM_RTTID, ProbeList},
        {TSM_RTGET, ProbeValues},
        {TSM_ICPMSG, IconList},
        {TSM_ICONMSG, IconMessage},
        {TSM_NETGET, NetGet},
        {TSM_NETSET, NetSet},
        {TSM_NETPARM, NetParm},
        {TSM_NETINIT, NetInit},
        {TSM_RTSTREAMREQ, RtStreamReq},
        {TSM_LISTSESSIONS, ListSessions},
        {TSM_LISTFILES, ListSequential},
        {TSM_LISTSEQUENTIAL, ListSequential},
        {TSM_LISTSPECIALICON, ListSpecialIcon},
        {TSM_LOGCURRENTDATA, LogCurrentData},
        {TSM_FILEGET, FileGet},
        {TSM_ERASEALL, EraseAll},
        {TSM_ERASESESSION, EraseSession},
        {TSM_ERASEFILE, EraseFile},
        {TSM_FULLPATHFILEGET, FullPathFileGet},
        {TSM_FILESIZEGET, FileSizeGet},
        {TSM_FLASHINIT, FlashInit},
        {TSM_FLASHDATA, FlashData},
        {TSM_FLASHEXEC, FlashExec},
        {TSM_FLASHVERIFY, FlashVerify},
        {TSM_VFSINIT, VfsInit},
        {TSM_VFSDATA, VfsData},
        {TSM_VFSVERIFY, VfsVerify},
        {TSM_TBTRAN, TbTran},
        {TSM_TBFLASH, TbFlash},
        {TSM_DBFCTL, DbFCtl},
        {TSM_DBFGET, DbFGet},
        {TSM_MBTRAN, MbTran},
        {TSM_DBMSET, DbmSet},
        {TSM_HTEST, HTest},
    };
}

}  // namespace loggersim
