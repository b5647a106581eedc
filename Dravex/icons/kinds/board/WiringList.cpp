#include "WiringList.h"

#include "GlobalIcon.h"
#include "LoggerSession.h"
#include "NetDoc.h"

#include <cstdio>
#include <span>

namespace {

// Beyond any strip: a channel that names such a position is left out.
constexpr int kMaxPosition = 1000;

struct FixedLine {
    int position;
    int terminal;
    const char* function;
    const char* polarity;
    bool blankAfter;
    bool headingsBefore;
};

constexpr FixedLine kVuBoardLines[] = {
    {1, 1, "ChGnd; Chassis Ground ", "", false, false},
    {2, 2, "GND; System Ground", "[-]", false, false},
    {4, 4, "Vdc+: Ext DC Power In", "[+]", true, false},
    {3, 3, "Vbatt; Ext Battery Pwr In", "[+]", false, false},
    {11, 11, "RS-485 B ", "[-]", true, false},
    {10, 10, "RS-485 A ", "[+]", false, false},
};
constexpr FixedLine kVeBoardLines[] = {
    {6, 13, "Gnd; Digital Out Gnd", "[-]", false, false},
    {4, 15, "Vbatt; Ext Battery Pwr In", "[+]", true, false},
    {3, 16, "GND; System Ground", "[-]", false, false},
    {2, 17, "Vdc+: Ext DC Power In", "[+]", false, false},
    {1, 18, "ChGnd; Chassis Ground", "", false, true},
};
constexpr FixedLine kTsim7Lines[] = {
    {25, 7, "EXC; 5Vdc Excitation Output", "[+]", false, false},
    {26, 8, "EXC; 5Vdc Excitation Output", "[-]", false, false},
};

template <typename... Args>
std::string WiringListFormat(const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A column of the list: the logger's text as UTF-8, padded to width
// characters (a character may take more than one byte of the file).
std::string WiringListColumn(const LoggerText& text, std::size_t width)
{
    std::string column = text.ToUtf8();
    if (text.size() < width)
        column.append(width - text.size(), ' ');
    return column;
}

std::string TitleOf(int moduleKind, int address)
{
    switch (moduleKind) {
    case CTerminalListing::kBoard: return {};
    case CTerminalListing::kTsim7:
        return WiringListFormat("TSIM-7 Analog Input Module Address %d; Left side Terminal Strips (top to bottom listing)",
                      address);
    case CTerminalListing::kTsim2: return WiringListFormat("TSIM-2 Digital I/O Module Address %d; ", address);
    default: return "ERROR: Unknown Module Type";
    }
}

}  // namespace

CTerminalListing::CTerminalListing(int moduleKind, int address)
    : m_ModuleKind(moduleKind), m_Address(address), m_Title(TitleOf(moduleKind, address))
{
}

void CTerminalListing::SetEntry(std::unique_ptr<CTerminalEntry> entry)
{
    const int position = entry->position;
    if (position < 1 || position > kMaxPosition)
        return;
    if (m_Entries.size() <= static_cast<std::size_t>(position))
        m_Entries.resize(static_cast<std::size_t>(position) + 1);
    m_Entries[static_cast<std::size_t>(position)] = std::move(entry);
}

const CTerminalEntry* CTerminalListing::GetEntry(int position) const
{
    if (position < 1 || static_cast<std::size_t>(position) >= m_Entries.size())
        return nullptr;
    return m_Entries[static_cast<std::size_t>(position)].get();
}

void CTerminalListing::AddFixedEntries(std::uint8_t loggerType)
{
    std::span<const FixedLine> lines;
    if (m_ModuleKind == kBoard)
        lines = loggerType != 0 ? std::span<const FixedLine>(kVuBoardLines) : std::span<const FixedLine>(kVeBoardLines);
    else if (m_ModuleKind == kTsim7)
        lines = kTsim7Lines;
    for (const FixedLine& line : lines) {
        auto entry = std::make_unique<CTerminalEntry>();
        entry->position = line.position;
        entry->terminal = line.terminal;
        entry->function = line.function;
        entry->polarity = line.polarity;
        entry->blankLineAfter = line.blankAfter ? 1 : 0;
        entry->moduleHeadingBefore = line.headingsBefore ? 1 : 0;
        entry->stripHeadingBefore = line.headingsBefore ? 1 : 0;
        SetEntry(std::move(entry));
    }
}

std::string CTerminalListing::GetStripHeading(int position, std::uint8_t loggerType) const
{
    if (m_ModuleKind != kBoard || loggerType != 0)
        return {};
    if (position == 1)
        return "\r\n\r\nSystem Base; Upper Right Terminal Strip (top to bottom listing):\r\n";
    if (position == 19)
        return "\r\n\r\nSystem Base; Lower Right Terminal Strip (top to bottom listing):\r\n";
    return {};
}

void CTerminalListing::Write(std::string& text, std::uint8_t loggerType) const
{
    for (int i = 1; static_cast<std::size_t>(i) < m_Entries.size(); ++i) {
        const CTerminalEntry* line = GetEntry(i);
        if (!line) {
            text += WiringListFormat("Pin %d is Not Installed\r\n\r\n", i);
            continue;
        }
        if (line->moduleHeadingBefore)
            text += WiringListFormat("\r\n%s \r\n", m_Title.c_str());
        if (line->stripHeadingBefore)
            text += WiringListFormat("\r\n%s\r\n", GetStripHeading(i, loggerType).c_str());
        if (i == 1 || (i == 19 && line->terminal == 18))
            text += WiringListFormat("%-10s%-20s%-35s%-10s\r\n\r\n", "Terminal", "Name", "Function", "Polarity");
        text += WiringListFormat("%-10d%s%-35s%-10s\r\n", line->terminal, WiringListColumn(line->name, 20).c_str(),
                                 line->function.c_str(), line->polarity.c_str());
        if (line->blankLineAfter)
            text += "\r\n";
    }
}

CWiringList::CWiringList(CNetDoc& net) : m_Net(net)
{
    const CLoggerSession* session = net.GetLoggerSession();
    m_LoggerType = session ? session->GetLoggerType() : 0;
}

CTerminalListing& CWiringList::AddModuleListing(int moduleKind, int address)
{
    m_Listings.push_back(std::make_unique<CTerminalListing>(moduleKind, address));
    return *m_Listings.back();
}

CTerminalListing* CWiringList::FindModuleListing(int moduleKind, int address)
{
    for (const auto& listing : m_Listings)
        if (listing->GetModuleKind() == moduleKind && listing->GetAddress() == address)
            return listing.get();
    return nullptr;
}

void CWiringList::CollectIcons()
{
    for (const auto& object : m_Net.GetObjects())
        if (const auto* icon = dynamic_cast<const CHardwareIcon*>(object.get()))
            if (!FindModuleListing(icon->GetModuleType(), icon->GetModuleAddress()))
                AddModuleListing(icon->GetModuleType(), icon->GetModuleAddress());
}

void CWiringList::SetHeader(const LoggerText& description)
{
    m_Header = WiringListFormat("%s     Net Program Description: %s\r\n", "Data Logger Terminal Strip Connection Listing\r\n",
                                description.ToUtf8().c_str());
}

void CWiringList::BuildModuleListings()
{
    for (const auto& object : m_Net.GetObjects()) {
        if (const auto* global = dynamic_cast<const CGlobalIcon*>(object.get())) {
            SetHeader(global->GetDescription());
            continue;
        }
        auto* icon = dynamic_cast<CHardwareIcon*>(object.get());
        CTerminalListing* listing = icon ? FindModuleListing(icon->GetModuleType(), icon->GetModuleAddress()) : nullptr;
        if (!listing)
            continue;
        const bool used = m_Net.CheckIconConnections(*icon);
        for (int n = 1; n <= icon->GetTerminalCount(); ++n) {
            auto entry = std::make_unique<CTerminalEntry>();
            if (icon->GetTerminalLine(*entry, n) != 0)
                continue;
            if (!used)
                entry->name = LoggerText::FromAscii("Unused");
            listing->SetEntry(std::move(entry));
        }
    }
    // The check's messages are the compile's business, not the list's.
    m_Net.ClearCheckErrors();
}

void CWiringList::AddFixedEntries()
{
    for (const auto& listing : m_Listings)
        listing->AddFixedEntries(m_LoggerType);
}

std::string CWiringList::GetText() const
{
    std::string text = m_Header;
    for (const auto& listing : m_Listings)
        listing->Write(text, m_LoggerType);
    return text;
}

std::string BuildWiringListText(CNetDoc& net)
{
    CWiringList list(net);
    list.CollectIcons();
    list.BuildModuleListings();
    list.AddFixedEntries();
    return list.GetText();
}
