#include "SessionTextPull.h"

#include <cstring>

SessionTextPull::SessionTextPull()
    : m_Reader(std::make_unique<SessionReader>()), m_Piece(std::make_unique<char[]>(kPieceCapacity + 1))
{
    std::memset(m_Reader.get(), 0, sizeof(SessionReader));
}

SessionTextPull::~SessionTextPull()
{
    Close();
}

std::int16_t SessionTextPull::Open(const std::string& folder, std::uint32_t windowStart, std::uint32_t windowEnd)
{
    Close();
    const std::int16_t result =
        openSessionRange(m_Reader.get(), folder.c_str(), windowStart, 0, windowEnd, 0, '\t', nullptr);
    m_Open = result == kSessionOk;
    return result;
}

std::int16_t SessionTextPull::Pull()
{
    m_PieceLength = 0;
    if (!m_Open)
        return kSessionNoReader;
    const std::int16_t n = readSessionOutput(m_Reader.get(), m_Piece.get(), kPieceCapacity);
    if (n > 0)
        m_PieceLength = static_cast<std::size_t>(n);
    m_Piece[m_PieceLength] = '\0';
    return n;
}

std::int16_t SessionTextPull::Close()
{
    if (!m_Open)
        return kSessionOk;
    m_Open = false;
    return closeSessionReader(m_Reader.get());
}
