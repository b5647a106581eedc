#include "ProbePointList.h"

#include "AsciiCase.h"
#include "PageFile.h"
#include "Utf8Fit.h"
#include "XmlParser.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

bool IsProbePointElement(const std::string& name)
{
    for (const char* known : {"ProbePoint", "ProbePointUnits", "ProbePointName", "ProbePointDataType",
                              "ProbePointIOType"})
        if (EqualsAsciiNoCase(name, known))
            return true;
    return false;
}

// The probe point a control's settings document names; false when it names none.
bool ReadControlSettings(const std::string& settings, PageProbePoint& info)
{
    CXmlParser xml(settings);
    if (!xml.IsWellFormed() || !xml.FindElement() || !EqualsAsciiNoCase(xml.GetTagName(), "VALUES") ||
        !xml.IntoElement())
        return false;
    bool named = false;
    while (xml.FindElement()) {
        const std::string name = xml.GetTagName();
        if (!IsProbePointElement(name))
            continue;
        named = true;
        if (EqualsAsciiNoCase(name, "ProbePoint"))
            info.m_Number = static_cast<std::uint32_t>(std::strtoul(xml.GetData().c_str(), nullptr, 10));
        else if (EqualsAsciiNoCase(name, "ProbePointName"))
            info.m_Name = xml.GetData();
    }
    return named;
}

void AppendLine(std::string& text, const std::string& header, const std::string& name)
{
    if (text.empty())
        text = FitUtf8(header, CProbePointList::kHeaderChars).text;
    text += FitUtf8Chars(name, CProbePointList::kListedNameChars).text;
    text += "\r\n";
}

}  // namespace

int CProbePointList::ReadPageProbePoints(const std::string& pageText)
{
    if (pageText.empty())
        return 2;
    CXmlParser page(PageTextInUtf8(pageText));
    if (!page.IsWellFormed() || !page.FindElement() || page.GetTagName() != "WebtallyPage" || !page.IntoElement())
        return 0;
    while (page.FindElement()) {
        if (!EqualsAsciiNoCase(page.GetTagName(), "CONTROL") || !page.IntoElement())
            continue;
        while (page.FindElement()) {
            if (!EqualsAsciiNoCase(page.GetTagName(), "Settings"))
                continue;
            PageProbePoint info;
            if (ReadControlSettings(page.GetData(), info))
                m_PageList.push_back(std::move(info));
        }
        page.OutOfElement();
    }
    return 0;
}

int CProbePointList::AddNetProbePoint(std::uint32_t icon, const LoggerText& name, const LoggerText& units,
                                      std::uint8_t dataType)
{
    CProbePointInfo info;
    info.m_Number = icon;
    info.m_Name = name;
    info.m_Units = units;
    info.m_DataType = dataType;
    m_NetList.push_back(std::move(info));
    return 0;
}

int CProbePointList::ClearList(int list)
{
    if (list == kPageList)
        m_PageList.clear();
    else if (list == kNetList)
        m_NetList.clear();
    else
        return 1;
    return 0;
}

int CProbePointList::CheckAssignments(std::string& unassigned, std::string& missing) const
{
    const std::string unassignedHeader = std::move(unassigned);
    const std::string missingHeader = std::move(missing);
    unassigned.clear();
    missing.clear();
    int listed = 0;
    for (const PageProbePoint& control : m_PageList) {
        if (control.m_Name.empty())
            continue;
        if (control.m_Number == 0) {
            AppendLine(unassigned, unassignedHeader, control.m_Name);
            ++listed;
        } else if (!IsNetProbePoint(control.m_Number)) {
            AppendLine(missing, missingHeader, control.m_Name);
            ++listed;
        }
    }
    return listed;
}

bool CProbePointList::IsNetProbePoint(std::uint32_t icon) const
{
    return std::any_of(m_NetList.begin(), m_NetList.end(),
                       [icon](const CProbePointInfo& info) { return info.m_Number == icon; });
}
