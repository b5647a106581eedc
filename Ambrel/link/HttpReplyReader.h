#pragma once
// Reads one HTTP/1.1 reply from the bytes of its connection as they come.
// The same bytes give the same reply (status, header fields, body, end or
// error) however they are split: every decision, the limits included, rests
// on the bytes before it, never on how many have arrived. Plain C++: the
// downloader feeds it from its socket, the tests and the fuzzer from tables.
//
// A reply is read as a client may read it, or not at all: a status line
// "HTTP/1.x nnn reason"; lines that end in CR LF; no folded field lines;
// one Content-Length, repeated only with the same value; transfer codings a
// list of chunked alone, since no other coding can be undone here, which
// overrides a Content-Length; a chunked body's extensions and trailer
// fields checked and dropped; with neither, a body up to the close.
// Interim (1xx) replies are passed over, save 101 Switching Protocols: no
// upgrade is ever asked for and what follows one is not HTTP, so its head
// ends the reply, refused. Bytes after a whole reply are not its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HttpField {
    std::string name;   // as sent
    std::string value;  // without the blanks around it
};

class CHttpReplyReader {
public:
    enum class State {
        Head,    // the status line and header fields are coming
        Body,    // the head is read; the body (or its trailer) is coming
        Done,    // the reply is whole
        Failed,  // the reply cannot be read; GetError says why
    };

    // A reply's status line and header fields may take no more, the CR LF
    // of the empty line that ends them included; its trailer fields alike.
    static constexpr std::size_t kHeadLimitBytes = 64 * 1024;
    // A chunk's size line, its extensions and CR LF included.
    static constexpr std::size_t kChunkLineLimitBytes = 1024;
    // The one 1xx status that is a reply's last head.
    static constexpr int kSwitchingProtocols = 101;

    // Takes the next bytes of the connection.
    void Feed(std::string_view bytes);
    // The connection has closed: a body that ends with it is whole, any
    // other reply not yet whole has failed.
    void Close();

    // The body bytes decoded since the last call.
    std::string TakeBody();

    State GetState() const;
    // True once the final reply's head has been read: its status and fields
    // stand even when its body cannot be delimited or it is refused (state
    // Failed). Its status is 200 to 599, or 101.
    bool HasHead() const { return m_HasHead; }
    // The final reply's status; 0 before its head.
    int GetStatus() const { return m_HasHead ? m_Status : 0; }
    // The final reply's header fields, in the order sent; none before its
    // head.
    const std::vector<HttpField>& GetFields() const { return m_Fields; }
    // Why the reply cannot be read; empty unless Failed.
    const std::string& GetError() const { return m_Error; }
    // The final reply's body length as its Content-Length gives it, known
    // once the head is read; none for a body chunked or up to the close.
    std::optional<std::uint64_t> GetContentLength() const { return m_ContentLength; }

private:
    enum class Step {
        StatusLine,
        FieldLine,
        LengthBody,
        CloseBody,
        ChunkSizeLine,
        ChunkData,
        ChunkDataCr,
        ChunkDataLf,
        TrailerLine,
        Done,
        Failed,
    };

    // Takes bytes of the line under way up to its LF; each line whole goes to
    // TakeLine.
    void ReadLine(std::string_view& bytes);
    void TakeLine(const std::string& line);
    void TakeStatusLine(const std::string& line);
    // A header or trailer field line; false (and failed) when it is not one.
    bool CheckFieldLine(const std::string& line, HttpField* field);
    void TakeChunkSizeLine(const std::string& line);
    void EndHead();
    // How the final reply's body is delimited, from its fields.
    void FrameBody();
    void TakeBodyBytes(std::string_view& bytes);
    void Fail(const char* why);

    Step m_Step = Step::StatusLine;
    std::string m_Line;               // the line under way, its LF not yet come
    std::size_t m_SectionBytes = 0;   // the lines of this head or trailer so far
    bool m_Interim = false;           // the head under way is a 1xx reply's
    bool m_HasHead = false;
    bool m_AnyBytes = false;
    int m_Status = 0;
    int m_MinorVersion = 0;
    std::vector<HttpField> m_HeadFields;  // the final reply's, while its head comes
    std::vector<HttpField> m_Fields;
    std::uint64_t m_Left = 0;         // bytes still to come of the body or chunk
    std::optional<std::uint64_t> m_ContentLength;
    std::string m_Body;
    std::string m_Error;
};
