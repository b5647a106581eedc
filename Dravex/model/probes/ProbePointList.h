#pragma once
// The probe points a page's controls show, set beside the probe icons of
// the program net: which named controls show no probe point, and which show
// one the net no longer has. The page views and the web icon dialog warn
// with the two lists.

#include "ProbePointInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class CProbePointList {
public:
    static constexpr int kPageList = 0;
    static constexpr int kNetList = 1;
    // A control's name is listed with at most this many bytes, in whole
    // characters.
    static constexpr std::size_t kListedNameChars = 32;
    // A header longer than this many bytes is cut in whole characters; the
    // lists after it grow as needed.
    static constexpr std::size_t kHeaderChars = 1023;

    CProbePointList() = default;
    virtual ~CProbePointList() = default;

    // Appends a page-list record for each control of the page text whose
    // settings name a probe point, in page order. 0; 2 for an empty text.
    // A text that is no page adds nothing.
    int ReadPageProbePoints(const std::string& pageText);
    // Appends a net-list record. Answers 0.
    int AddNetProbePoint(std::uint32_t icon, const std::string& name, const std::string& units,
                         std::uint8_t dataType);
    // 0, or 1 for a list number other than kPageList and kNetList.
    int ClearList(int list);
    // Fills the two texts: each named control with no probe point goes to
    // unassigned, each whose probe point is not in the net list to missing,
    // one name (cut to kListedNameChars) and "\r\n" per line after the
    // header that came in. A text with no line comes back empty. Answers
    // how many controls were listed.
    int CheckAssignments(std::string& unassigned, std::string& missing) const;
    bool IsNetProbePoint(std::uint32_t icon) const;

    const std::vector<CProbePointInfo>& GetPageList() const { return m_PageList; }
    const std::vector<CProbePointInfo>& GetNetList() const { return m_NetList; }

private:
    std::vector<CProbePointInfo> m_PageList;
    std::vector<CProbePointInfo> m_NetList;
};
