#pragma once
// The text note annotates a net: a small picture with the note's text
// drawn below it (instead of a name). It has no connectors and does nothing
// on the logger, but its record travels with the net. The note, at most
// 250 characters of the logger's text (a line break is CR LF, two of them),
// is the record's tail: the text, its terminator and a pad byte to an even
// length.

#include "EntryIcon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class IconKindRegistry;

class CTnoteIcon final : public CEntryIcon {
public:
    static constexpr std::uint16_t kRecordType = 270;
    static constexpr int kPaletteTypeId = 10039;
    static constexpr int kDisplayTypeId = 12007;
    static constexpr int kHeaderLength = 72;
    static constexpr int kMaxNoteChars = 250;
    static constexpr int kWidth = 9;
    static constexpr int kHeight = 13;

    // The record loader's icon, with an empty note.
    CTnoteIcon();
    // A new note at (x, y).
    CTnoteIcon(int x, int y);

    void InitRecord() override;
    // Nothing is ever missing.
    int CheckConnections(bool& whollyUnconnected) override;
    int ConvertRecordHeader(RecordIo& io) override;
    // A stored note longer than 250 characters makes the record malformed.
    int ExchangeTail(RecordIo& io) override;
    LoggerText CopyText() const override { return m_Note; }
    int GetDisplayTypeId() const override { return kDisplayTypeId; }
    // 9 by 13 at the icon's corner.
    CRect BodyRect() const override;
    // The common frame, and a small one around the picture.
    void DrawTracker(QPainter& painter, int state) override;

    const LoggerText& GetNote() const { return m_Note; }
    // At most 250 characters are kept.
    void SetNote(const LoggerText& note);

private:
    LoggerText m_Note;
};

std::unique_ptr<CDravexIcon> ReadTnoteIcon(std::span<const std::uint8_t> record);

void RegisterTnoteIcon(IconKindRegistry& registry);
