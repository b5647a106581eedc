#pragma once
// The base of every icon that stands for a hardware channel of the logger
// (its own board's or a bus module's): the channel's module and the lines
// it takes on a terminal strip, which the wiring list prints.

#include "EntryIcon.h"
#include "LoggerText.h"

#include <cstdint>
#include <string>

// One line of the wiring list.
struct CTerminalEntry {
    int position = 0;  // the line's place in its module listing, from 1
    int terminal = 0;
    LoggerText name;  // the channel icon's name
    std::string function;
    std::string polarity;
    std::uint8_t blankLineAfter = 0;
    std::uint8_t moduleHeadingBefore = 0;
    std::uint8_t stripHeadingBefore = 0;
};

class CHardwareIcon : public CEntryIcon {
public:
    // The module type of the logger's own board, and its module address.
    static constexpr int kBoardModuleType = 0;
    static constexpr int kBoardModuleAddress = -17;

    CHardwareIcon() = default;
    explicit CHardwareIcon(const CRect& rect) : CEntryIcon(rect) {}

    // The terminal-strip lines of the channel (numbered from 1); -1 for none.
    virtual int GetTerminalCount() const { return -1; }
    // Fills entry for line n and answers 0; -1 when the channel has no line n.
    virtual int GetTerminalLine(CTerminalEntry& entry, int line) const
    {
        (void)entry;
        (void)line;
        return -1;
    }
    // 0 the logger board, 1 an isolated analog input module, 2 a digital
    // I/O module; -1 unknown.
    virtual int GetModuleType() const { return -1; }
    virtual int GetModuleAddress() const { return -1; }

    // The type byte of the logger the icon's net is connected to: 0 (the
    // VE-10/20/80 board) without a net or a logger.
    std::uint8_t GetLoggerType() const;
    // The units text of the first output (at most 8 characters).
    LoggerText GetOutputUnits();
    void SetOutputUnits(const LoggerText& units);
};
