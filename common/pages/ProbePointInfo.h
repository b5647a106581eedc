#pragma once
// One probe point or real-time channel, as the display controls list them.

#include <cstdint>
#include <string>

struct CProbePointInfo {
    std::uint32_t m_Number = 0;
    std::string m_Name;
    std::string m_Units;
    std::uint8_t m_DataType = 0;
    std::string m_Text;
    std::uint32_t m_Flag = 1;
};
