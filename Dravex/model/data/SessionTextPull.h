#pragma once
// A session folder's conversion to TAB text over every channel, pulled a
// piece at a time: what checking an unpacked session and plotting it read.

#include "SessionReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SessionTextPull {
public:
    static constexpr int kPieceCapacity = 32766;

    SessionTextPull();
    ~SessionTextPull();
    SessionTextPull(const SessionTextPull&) = delete;
    SessionTextPull& operator=(const SessionTextPull&) = delete;

    // Opens the window (whole seconds) of folder; the converter's answer,
    // 0 when the reader is open.
    std::int16_t Open(const std::string& folder, std::uint32_t windowStart, std::uint32_t windowEnd);
    // The next piece of text into Piece(): its length, 0 at the end, or the
    // converter's negative answer.
    std::int16_t Pull();
    std::string_view Piece() const { return {m_Piece.get(), m_PieceLength}; }
    // The converter's answer to closing it: 0, -100 when a check record
    // failed during the conversion; 0 when it was not open.
    std::int16_t Close();
    bool IsOpen() const { return m_Open; }
    // Bytes of the session's files read so far.
    std::uint32_t BytesRead() const { return m_Reader->bytesRead; }

private:
    std::unique_ptr<SessionReader> m_Reader;
    std::unique_ptr<char[]> m_Piece;
    std::size_t m_PieceLength = 0;
    bool m_Open = false;
};
