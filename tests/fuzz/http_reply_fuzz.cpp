#include "HttpReplyReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The most pieces an input is fed in: byte by byte up to this size, and in
// strides no finer than its share beyond it. A reply at the reader's limits
// (64 KB and more) fed byte by byte cost a hundred times the run of a small
// one and taught nothing the whole, the cut in two and the strides do not.
constexpr std::size_t kMostPieces = 4096;

struct FuzzedReply {
    CHttpReplyReader::State state = CHttpReplyReader::State::Head;
    bool hasHead = false;
    int status = 0;
    std::string fields;
    std::string body;
    std::string error;

    bool operator==(const FuzzedReply&) const = default;
};

// The reply read from wire fed in pieces of at most piece bytes (0: whole),
// or in two pieces cut at cut when piece is 0 and cut is inside it; then
// the close when closed.
FuzzedReply ReadFuzzedReply(std::string_view wire, std::size_t piece, std::size_t cut, bool closed)
{
    CHttpReplyReader reader;
    FuzzedReply reply;
    std::vector<std::string_view> pieces;
    if (piece != 0) {
        for (std::size_t at = 0; at < wire.size(); at += piece)
            pieces.push_back(wire.substr(at, piece));
    } else {
        pieces.push_back(wire.substr(0, cut));
        pieces.push_back(wire.substr(cut));
    }
    for (const std::string_view bytes : pieces) {
        reader.Feed(bytes);
        reply.body += reader.TakeBody();
    }
    if (closed) {
        reader.Close();
        reply.body += reader.TakeBody();
    }
    reply.state = reader.GetState();
    reply.hasHead = reader.HasHead();
    reply.status = reader.GetStatus();
    for (const HttpField& field : reader.GetFields())
        reply.fields += field.name + ':' + field.value + '\n';
    reply.error = reader.GetError();
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool closed = (data[0] & 1) != 0;
    const std::string_view wire(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t cut = (data[1] | (data[2] << 8)) % (wire.size() + 1);
    const std::size_t finest = std::max<std::size_t>(1, (wire.size() + kMostPieces - 1) / kMostPieces);
    const std::size_t stride = data[1] % 16 + finest;

    const FuzzedReply whole = ReadFuzzedReply(wire, 0, wire.size(), closed);
    if (!(ReadFuzzedReply(wire, 0, cut, closed) == whole) || !(ReadFuzzedReply(wire, stride, 0, closed) == whole) ||
        (finest <= 1 && !(ReadFuzzedReply(wire, 1, 0, closed) == whole)))
        std::abort();

    using State = CHttpReplyReader::State;
    if ((whole.state == State::Failed) != !whole.error.empty())
        std::abort();
    if (whole.hasHead != (whole.status != 0) ||
        (whole.hasHead && (whole.status < 200 || whole.status > 599) &&
         whole.status != CHttpReplyReader::kSwitchingProtocols))
        std::abort();
    // No upgrade is asked for: a 101 ends the reply, refused.
    if (whole.status == CHttpReplyReader::kSwitchingProtocols && whole.state != CHttpReplyReader::State::Failed)
        std::abort();
    if (!whole.hasHead && (whole.state == State::Body || whole.state == State::Done || !whole.fields.empty() ||
                           !whole.body.empty()))
        std::abort();
    if (whole.hasHead && whole.state == State::Head)
        std::abort();
    if (whole.body.size() > wire.size())
        std::abort();
    if (closed && (whole.state == State::Head || whole.state == State::Body))
        std::abort();
    // A whole reply, or one refused, takes nothing more.
    if (!closed && (whole.state == State::Done || whole.state == State::Failed) &&
        !(ReadFuzzedReply(std::string(wire) + "HTTP/1.1 200 OK\r\n\r\nmore", 0, 0, true) == whole))
        std::abort();
    return 0;
}
