// Arbitrary page texts through the probe-point check: the page list read
// from the text, a net list of a few ids, and the two warning texts, whose
// lines must match the count.

#include "ProbePointList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CProbePointList list;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int read = list.ReadPageProbePoints(text);
    if (read != (text.empty() ? 2 : 0))
        std::abort();
    for (std::uint32_t id : {1u, 12u, 65535u})
        list.AddNetProbePoint(id, LoggerText::FromLoggersOwnBytes("probe"), LoggerText::FromLoggersOwnBytes("degC"), 1);
    std::string unassigned = "unassigned:\n";
    std::string missing = "missing:\n";
    const int listed = list.CheckAssignments(unassigned, missing);
    std::size_t lines = 0;
    for (const std::string* t : {&unassigned, &missing})
        for (std::size_t at = t->find("\r\n"); at != std::string::npos; at = t->find("\r\n", at + 2))
            ++lines;
    // A name may hold "\r\n" itself: never fewer lines than controls listed.
    if (listed < 0 || lines < static_cast<std::size_t>(listed) || listed > static_cast<int>(list.GetPageList().size()))
        std::abort();
    if (list.ClearList(0) != 0 || list.ClearList(1) != 0 || list.ClearList(2) != 1 || !list.GetPageList().empty())
        std::abort();
    return 0;
}
