#pragma once
// A name with a date-and-time value, such as a file found on a Compact Flash
// card with its last-write time.

#include <cstdint>
#include <string>

struct CNamedValue {
    std::string m_Name;
    // The time as days since 30 December 1899 (fraction: time of day), with
    // its status word (0: valid); both zero at construction.
    double m_Date = 0.0;
    std::int32_t m_Status = 0;
};
