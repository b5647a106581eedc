#pragma once
// The stored form of an LCD message icon's message (the tail of its
// record): three line texts, each zero-terminated, in which a line's
// marker has become its input's printf value field ("%s", "%3ld",
// "%4.1f") for the logger to fill; then, for each editable line, the low
// and high texts of its input (two zero bytes for a line without one); a
// pad byte to an even length.
//
// In a line that shows an input every "%" outside the value field is
// stored doubled, so that reading finds only the field; a line without an
// input is stored and read as typed.

#include "LcdMessageLayout.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

class CDravexIcon;
class RecordIo;

// The message as the icon keeps it: the template, the preview last
// rendered, and per display line the input it shows (255 none) with that
// input's two texts.
struct LcdMessage {
    static constexpr std::uint8_t kNoInput = 255;

    std::string text;
    std::string preview;
    std::array<LcdInputTexts, LcdMessageArea::kMaxLines> lines;
    std::array<std::uint8_t, LcdMessageArea::kMaxLines> lineMap{kNoInput, kNoInput, kNoInput, kNoInput};
};

// The input a stored line shows: its input number (-1 none) and whether it
// prints an on/off state rather than a number.
struct LcdLineInput {
    int input = -1;
    bool onOff = false;
};

struct LcdStoredTail {
    static constexpr int kLines = 3;
    // The fixed third line of a latched message, which the logger clears it by.
    static constexpr const char* kClearLine = "SELECT = Clear Msg  ";
    // The template characters of a line that are stored.
    static constexpr std::size_t kMaxLineChars = 25;

    std::array<std::string, kLines> lines;
    std::array<LcdInputTexts, kLines> texts;  // the editable lines'
};

// The tail of message with editableLines lines (2 latched, 3 conditional);
// icon names the input when a number's width was left blank.
LcdStoredTail EncodeLcdTail(const CDravexIcon& icon, const LcdMessage& message, int editableLines,
                            std::span<const LcdLineInput, LcdStoredTail::kLines> inputs);

// The template, line texts and preview of a stored tail (the line map is
// the record header's). A number's field gives its widths: the line keeps
// the texts stored with it when they have those lengths, else "#" texts.
void DecodeLcdTail(const LcdStoredTail& stored, int editableLines,
                   std::span<const LcdLineInput, LcdStoredTail::kLines> inputs, LcdMessage& message);

// Reads or writes the tail's bytes; answers their count, pad included, or 0
// when the record ends inside it or a text is longer than it may be.
int ExchangeLcdTail(RecordIo& io, LcdStoredTail& tail, int editableLines);
