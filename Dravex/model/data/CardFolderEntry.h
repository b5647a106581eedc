#pragma once
// One session folder of a Compact Flash card as the card manager lists it
// and the card download dialog shows it; copied whole between the two.

#include <cstdint>

class CCardFolderEntry {
public:
    static constexpr int kNameCapacity = 10;   // 9 characters and the NUL

    CCardFolderEntry() = default;
    virtual ~CCardFolderEntry() = default;
    CCardFolderEntry(const CCardFolderEntry&) = default;
    CCardFolderEntry& operator=(const CCardFolderEntry&) = default;

    // getSessionID's answer for the folder; the low four bits are the kind
    // (0 log to full, 1 rotary, 2 histogram).
    std::uint32_t m_SessionId = 0;
    std::uint32_t m_StartTime = 0;   // from the folder's name
    std::uint32_t m_StopTime = 0;    // from the first event file's name; 0 without one
    std::uint32_t m_DataSize = 0;    // bytes of the .TSD files
    char m_Name[kNameCapacity] = {};
};
