#pragma once
// The logic gates: AND, OR, exclusive OR and NOT compute an on/off output
// from on/off inputs. All four are one record kind (type 256) told apart by
// the variant in bits 0-2 of record byte 70; each may show a second,
// inverted output (bit 7), be drawn with its De Morgan picture (bit 6) and
// latch its output once its condition is met (byte 71). AND and OR grow
// one empty input whenever every input is wired, up to 24.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class IconKindRegistry;

class CLogicIcon : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 256;
    static constexpr int kHeaderLength = 72;
    // Variants, bits 0-2 of byte 70.
    static constexpr int kAnd = 0;
    static constexpr int kOr = 1;
    static constexpr int kXor = 2;
    static constexpr int kNot = 3;
    // Bits of byte 70 beside the variant.
    static constexpr std::uint8_t kVariantMask = 0x07;
    static constexpr std::uint8_t kDeMorgan = 0x40;
    static constexpr std::uint8_t kInvertedOutput = 0x80;
    // The hit code of the inverted output while a wire is dragged.
    static constexpr int kHitInvertedOutput = 17;

    // A gate of the stored variant made by its default constructor; null
    // for a variant that names no gate (4 to 7).
    static std::unique_ptr<CLogicIcon> CreateForVariant(int variant);

    int HitTestWireTarget(CPoint point, const IObjectView* view, const CConnector* dragged,
                          const CDravexIcon* from) override;
    void SetVariantFlags(std::uint16_t flags) override;
    void CreateConnectors() override;
    void InitRecord() override;
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    int ExchangeTail(RecordIo& io) override;
    bool IsLogicGate() const override { return true; }

    int GetVariant() const { return m_Flags & kVariantMask; }
    std::uint8_t GetFlags() const { return m_Flags; }
    bool HasInvertedOutput() const { return (m_Flags & kInvertedOutput) != 0; }
    bool IsLatched() const { return m_Latch != 0; }
    // The picture the gate is drawn with: its variant with the De Morgan and
    // inverted-output bits.
    int GetDisplayTypeId() const override { return m_DisplayTypeId; }
    int GetMinDataInputs() const { return m_MinDataInputs; }
    int GetMaxDataInputs() const { return m_MaxDataInputs; }

    // Shows or hides the inverted output; hiding it removes its wires.
    void SetInvertedOutput(bool shown);
    void SetDeMorgan(bool on);
    void SetLatched(bool on) { m_Latch = on ? 1 : 0; }
    // The property dialog picks the picture itself (12031 has no table column).
    void SetDisplayTypeId(int id) { m_DisplayTypeId = id; }

protected:
    // The defaults of a gate of the variant, as the record loader makes it.
    explicit CLogicIcon(int variant);
    // The placing steps every gate shares: a new gate at (x, y) with its
    // minimum of inputs and one output.
    void Place(int x, int y);

private:
    std::uint8_t m_Flags = 0;  // byte 70
    std::uint8_t m_Latch = 0;  // byte 71
    int m_DisplayTypeId = 0;
};

class CAndIcon : public CLogicIcon {
public:
    static constexpr int kPaletteTypeId = 10018;
    CAndIcon();
    CAndIcon(int x, int y);
};

class COrIcon : public CLogicIcon {
public:
    static constexpr int kPaletteTypeId = 10019;
    COrIcon();
    COrIcon(int x, int y);
};

class CXorIcon : public CLogicIcon {
public:
    static constexpr int kPaletteTypeId = 10020;
    CXorIcon();
    CXorIcon(int x, int y);
};

class CNotIcon : public CLogicIcon {
public:
    static constexpr int kPaletteTypeId = 10017;
    CNotIcon();
    CNotIcon(int x, int y);
};

// The exclusive OR with its inverted output: drawn as the plain one.
constexpr int kXorInvertedPicture = 12031;
// The variant a gate picture stands for; -1 for no gate's picture.
int LogicVariantOfPicture(int displayTypeId);
// The same gate's picture with the De Morgan (kDeMorgan) or inverted-output
// (kInvertedOutput) bit set or cleared; the exclusive OR has no De Morgan
// picture. Any other id comes back as it was.
int LogicPictureWith(int displayTypeId, std::uint8_t bit, bool on);

// A gate from its stored record, as the subclass of its variant; null for a
// malformed record or a variant that names no gate.
std::unique_ptr<CDravexIcon> ReadLogicIcon(std::span<const std::uint8_t> record);

// The four palette entries, and the record kind that reads every gate.
void RegisterLogicGateIcons(IconKindRegistry& registry);
