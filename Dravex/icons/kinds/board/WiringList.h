#pragma once
// The terminal-strip wiring list of a program net: which terminal of the
// logger board and of each module carries which signal. Every hardware
// channel icon fills its terminal lines; each module's listing adds its
// fixed lines (power, ground, communication, excitation) and prints them
// in strip order. Plain text for people, UTF-8 throughout (the names the
// logger keeps converted from its code page), with CR LF line ends; the
// view's command writes it to the file the user chose and opens it in the
// desktop's viewer.

#include "HardwareIcon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNetDoc;
class QWidget;

// The lines of one module (or the logger board), by position from 1.
class CTerminalListing {
public:
    // The board and the two module kinds of CHardwareIcon::GetModuleType.
    static constexpr int kBoard = 0;
    static constexpr int kTsim7 = 1;
    static constexpr int kTsim2 = 2;

    CTerminalListing(int moduleKind, int address);

    int GetModuleKind() const { return m_ModuleKind; }
    int GetAddress() const { return m_Address; }
    const std::string& GetTitle() const { return m_Title; }
    // The line at its position, replacing one there; a position below 1 is dropped.
    void SetEntry(std::unique_ptr<CTerminalEntry> entry);
    const CTerminalEntry* GetEntry(int position) const;
    // The board's power, ground and communication lines for a logger of
    // that type byte (0 the VE-10/20/80/90), the analog module's excitation.
    void AddFixedEntries(std::uint8_t loggerType);
    // The board's strip headings on a VE-10/20/80/90; empty otherwise.
    std::string GetStripHeading(int position, std::uint8_t loggerType) const;
    // Appends every position from 1 to the last line: the line with its
    // headings, or the not-installed line of an empty position.
    void Write(std::string& text, std::uint8_t loggerType) const;

private:
    int m_ModuleKind;
    int m_Address;
    std::string m_Title;
    std::vector<std::unique_ptr<CTerminalEntry>> m_Entries;  // index = position
};

class CWiringList {
public:
    explicit CWiringList(CNetDoc& net);

    // A listing for each module of the net's hardware icons, in net order.
    void CollectIcons();
    // The heading from the global settings icon and every icon's lines; a
    // line of an icon the net check refuses is named "Unused".
    void BuildModuleListings();
    void AddFixedEntries();
    void SetHeader(const LoggerText& description);
    CTerminalListing* FindModuleListing(int moduleKind, int address);
    const std::vector<std::unique_ptr<CTerminalListing>>& GetListings() const { return m_Listings; }
    // The whole list.
    std::string GetText() const;

    // Asks for the file ("Wiring List (*.txt)"), writes it and opens it in
    // the desktop's viewer; a file that cannot be written is told to the
    // user ("Unable to write to %s.") and left as it was.
    void SaveAndShow(QWidget* parent);

private:
    CTerminalListing& AddModuleListing(int moduleKind, int address);

    CNetDoc& m_Net;
    std::uint8_t m_LoggerType = 0;
    std::string m_Header;
    std::vector<std::unique_ptr<CTerminalListing>> m_Listings;
};

// The list of net, built in full (collected, filled, fixed lines added).
std::string BuildWiringListText(CNetDoc& net);

// The net view's "View Wiring/Connection List".
void ViewWiringList(CNetDoc& net, QWidget* parent);
void RegisterWiringListCommand();
