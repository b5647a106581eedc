#pragma once
// The icon kinds of the program net: each kind registers the record types
// it reads (12-bit type ids of the type word), its palette type id, its
// name, and how an icon of the kind is made new or read from a stored
// record. The net file, the clipboard and the palette find kinds here,
// never through a list of classes of their own.
//
// A registry is a value: the program fills one with its kinds
// (RegisterIconKinds, Dravex/icons/kinds/IconKinds.h) and hands it to each
// net it makes (NetServices::kinds); a test fills one with the kinds it
// needs. The net itself names no kind.
//
// A registration that would take a record type, a palette type id or a
// hardware channel another kind holds throws IconKindClash naming both
// kinds, in every build: a program whose kinds clash would read some nets'
// icons as the wrong kind, so it must not start.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class CDravexIcon;
struct ModulePollResult;
struct CRect;

struct IconKind {
    std::string name;
    int paletteTypeId = 0;
    std::vector<std::uint16_t> recordTypes;
    // A new icon of the kind with its top-left corner at (x, y).
    std::function<std::unique_ptr<CDravexIcon>(int x, int y)> place;
    // An icon read from its stored record (type word, counts and all); null
    // when the record is malformed.
    std::function<std::unique_ptr<CDravexIcon>(std::span<const std::uint8_t> record)> read;
};

// A channel of the logger's hardware that the module poll found: the net
// view gives each one an icon, and keeps an icon that already stands for it.
struct HardwarePlacement {
    // kBoardModule or kVuBoardModule for the logger board, else the module address.
    int module = -1;
    int channel = 0;
    // The connected logger's type byte (0 the VE family).
    std::uint8_t loggerType = 0;
    // The poll's results; null when none ran.
    const ModulePollResult* bus = nullptr;
};

// Where a hardware kind's channels are: the logger's own board or a module
// on its bus. One kind number may stand for a channel of either (403, the
// cold junction), each with its own icon.
enum class HardwareScope { Board, Module };

struct HardwareKind {
    // Named in a clash.
    std::string name;
    int kind = 0;
    HardwareScope scope = HardwareScope::Board;
    // Output icons go along the top row; the rest down the left column.
    bool inTopRow = false;
    // A new icon at rect for the channel, its deletable flag cleared.
    std::function<std::unique_ptr<CDravexIcon>(const CRect& rect, const HardwarePlacement& where)> place;
    // True when icon already stands for the channel.
    std::function<bool(const CDravexIcon& icon, const HardwarePlacement& where)> standsFor;
};

class IconKindClash : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IconKindRegistry {
public:
    // Throws IconKindClash, and registers nothing, when a record type or the
    // palette type id is taken or a record type does not fit the type word.
    void Register(IconKind kind);
    const IconKind* FindByRecordType(std::uint16_t recordType) const;
    const IconKind* FindByPaletteType(int paletteTypeId) const;
    const std::vector<IconKind>& Kinds() const { return m_Kinds; }

    // Throws IconKindClash, and registers nothing, when the hardware kind is
    // taken in its scope or cannot place or recognise its icon.
    void RegisterHardware(HardwareKind kind);
    // The kind for a channel of module (kBoardModule or kVuBoardModule for
    // the logger board, else a module's address); null for a kind this
    // program has no icon for there.
    const HardwareKind* FindHardwareKind(int kind, int module) const;
    const std::vector<HardwareKind>& HardwareKinds() const { return m_HardwareKinds; }

    // An icon read from a stored record by its record type; null for an
    // unknown type or a malformed record.
    std::unique_ptr<CDravexIcon> ReadIcon(std::span<const std::uint8_t> record) const;

private:
    std::vector<IconKind> m_Kinds;
    std::vector<HardwareKind> m_HardwareKinds;
};
