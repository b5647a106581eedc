#pragma once
// The probe points a page's controls show, set beside the probe icons of
// the program net: which named controls show no probe point, and which show
// one the net no longer has. The page views and the web icon dialog warn
// with the two lists.

#include "LoggerText.h"
#include "ProbePointInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// A control of a page that names a probe point: the number and the name its
// settings give (UTF-8, as the page file holds it).
struct PageProbePoint {
    std::uint32_t m_Number = 0;
    std::string m_Name;
};

class CProbePointList {
public:
    static constexpr int kPageList = 0;
    static constexpr int kNetList = 1;
    // A control's name is listed with at most this many characters.
    static constexpr std::size_t kListedNameChars = 32;
    // A header longer than this many bytes is cut in whole characters; the
    // lists after it grow as needed.
    static constexpr std::size_t kHeaderChars = 1023;

    CProbePointList() = default;
    virtual ~CProbePointList() = default;

    // Appends a page-list record for each control of the page text whose
    // settings name a probe point, in page order. 0; 2 for an empty text.
    // A text that is no page adds nothing. The text is read as a page file
    // is (PageTextInUtf8): an old page's names in the Windows code page are
    // listed as they were meant.
    int ReadPageProbePoints(const std::string& pageText);
    // Appends a net-list record: a probe icon's name and its units as the
    // net keeps them. Answers 0.
    int AddNetProbePoint(std::uint32_t icon, const LoggerText& name, const LoggerText& units,
                         std::uint8_t dataType);
    // 0, or 1 for a list number other than kPageList and kNetList.
    int ClearList(int list);
    // Fills the two texts (UTF-8): each named control with no probe point
    // goes to unassigned, each whose probe point is not in the net list to
    // missing, one name (cut to kListedNameChars) and "\r\n" per line after
    // the header that came in. A text with no line comes back empty. Answers
    // how many controls were listed.
    int CheckAssignments(std::string& unassigned, std::string& missing) const;
    bool IsNetProbePoint(std::uint32_t icon) const;

    const std::vector<PageProbePoint>& GetPageList() const { return m_PageList; }
    const std::vector<CProbePointInfo>& GetNetList() const { return m_NetList; }

private:
    std::vector<PageProbePoint> m_PageList;
    std::vector<CProbePointInfo> m_NetList;
};
