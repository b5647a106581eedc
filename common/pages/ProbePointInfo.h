#pragma once
// One probe point or real-time channel of the logger, as the display
// controls list them: its name and units as the logger keeps them.

#include "LoggerText.h"

#include <cstdint>
#include <string>

struct CProbePointInfo {
    std::uint32_t m_Number = 0;
    LoggerText m_Name;
    LoggerText m_Units;
    std::uint8_t m_DataType = 0;
    std::string m_Text;
    std::uint32_t m_Flag = 1;
};
