#include "LoggerRights.h"

#include <initializer_list>

namespace {

constexpr std::uint32_t bits(std::initializer_list<int> numbers)
{
    std::uint32_t m = 0;
    for (int n : numbers)
        m |= 1u << n;
    return m;
}

}  // namespace

RequiredRights RequiredRightsFor(std::uint16_t code)
{
    switch (code) {
    case 0: return {bits({13, 15, 16, 20, 22, 23}), 0};  // TSM_STATEGET
    case 2: return {bits({26}), 0};                      // TSM_TIMESET
    case 3:                                              // TSM_SFLAGCLR
    case 15: return {bits({18}), 0};
    case 5: return {kRightPasswordManagement, 0};        // TSM_PASSMAN
    case 8: return {bits({20}), 0};                      // TSM_RUN
    case 10: return {bits({16}), 0};                     // TSM_TBENUM
    case 11: return {bits({16, 28}), 0};                 // TSM_CFGET
    case 12:                                             // TSM_CFSET
    case 27: return {bits({27}), 0};                     // TSM_RESET
    case 13: return {bits({27, 28}), 0};                 // TSM_CFENUM
    case 14: return {bits({19}), 0};
    case 32:                                             // TSM_NETGET
    case 34: return {bits({25}), 0};                     // TSM_NETPARM
    case 33: return {bits({24}), 0};                     // TSM_NETSET
    case 35: return {bits({20, 24}), 0};                 // TSM_NETINIT
    case 68: return {bits({15, 23}), 0};                 // TSM_RTTID
    case 69: return {bits({23}), 0};                     // TSM_RTGET
    case 70: return {bits({0, 1, 2, 15, 16}), 0};        // TSM_RTSTREAMREQ
    case 71: return {bits({0, 1, 2, 15}), 0};            // TSM_RTSTREAMDATA
    case 96: case 97: case 98: case 99: case 100: case 101:
    case 105: return {bits({22}), 0};                    // session and file lists, file reads
    case 102: case 103:
    case 104: return {bits({21}), 0};                    // TSM_ERASEALL, TSM_ERASESESSION, TSM_ERASEFILE
    case 128:                                            // TSM_ICPMSG
    case 129: return {bits({17}), 0};                    // TSM_ICONMSG
    case 4069: case 4070: case 4071:
    case 4072: return {bits({29}), 0};                   // TSM_FLASHINIT..TSM_FLASHVERIFY
    case 4075: case 4076:
    case 4077: return {bits({24}), 0};                   // TSM_VFSINIT, TSM_VFSDATA, TSM_VFSVERIFY
    case 4086: return {kRightPasswordManagement, bits({30})};
    default: return {};
    }
}
