#pragma once
// An LCD message as its entry dialog edits it, and the rules that keep it
// on the logger's display: a fixed number of lines (2 or 3) of 20
// characters, at most one input's value on a line. The message is a
// template whose lines end with carriage return and line feed; "^" and a
// one-digit input number mark where that input's value goes. Input numbers
// count the icon's select input first, then its data inputs.
//
// Plain functions of text, so that the dialog only moves text in and out.
// The texts are the logger's bytes (Windows-1252, a byte a character, as
// the display counts them); the dialog converts them with the one pair of
// functions (LoggerString.h).

#include "LoggerText.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The two words an on/off input prints for its states; for a number input
// only their lengths count: the integer width and the decimals.
struct LcdInputTexts {
    std::string low;
    std::string high;

    bool operator==(const LcdInputTexts&) const = default;
};

// What the message knows of one data input of its icon.
struct LcdInputSlot {
    bool present = false;  // wired to an icon of the net
    bool onOff = false;    // takes an on/off state; else a number
    LoggerText name;       // the source icon's name
    LoggerText units;      // the units of the source's output
};

struct LcdMessageArea {
    static constexpr int kLineLength = 20;
    static constexpr int kMaxLines = 4;
    static constexpr std::size_t kMaxText = 3227;
    static constexpr std::size_t kMaxInputs = 24;
    static constexpr std::size_t kMaxInputChars = 11;

    int lineCount = 2;
    int selectCount = 0;
    std::vector<LcdInputSlot> dataInputs;          // the icon's data inputs
    std::string text;                              // the template
    std::string rendering;                         // the preview as last rendered
    std::array<LcdInputTexts, kMaxInputs> inputs;  // by input number
    std::array<int, kMaxLines> lineMap{-1, -1, -1, -1};

    // The data input that input number input stands for; null for none.
    const LcdInputSlot* SlotOf(int input) const;
    bool IsPresent(int input) const;
};

// Per input number, the columns its value takes on the display.
using LcdFieldWidths = std::array<int, LcdMessageArea::kMaxInputs>;

// An on/off input prints the longer of its two words; a number its integer
// digits, then a point and the decimals when it has any.
int LcdFieldWidth(bool onOff, int lowLength, int highLength);
LcdFieldWidths FieldWidthsOf(const LcdMessageArea& area);

// The input number of a marker at text[at] (a "^" and a digit naming one of
// the message's inputs); -1 when there is none.
int LcdMarkerAt(std::string_view text, std::size_t at, int lineCount, int selectCount);

struct LcdLayoutResult {
    bool fits = false;
    std::string text;    // the text as wrapped and reflowed
    int selection = -1;  // the caret, moved with the text; -1 none
};

// Walks text as the display shows it. A "^" that is no marker is dropped
// (its next character stays). A character past the line's end, or a marker
// whose value does not fit the rest of the line or that joins another one,
// moves to the next line: a line break goes in before it and every later
// line break comes out, so that the rest flows after it. Fails when the
// message needs more lines than lineCount.
LcdLayoutResult CheckLcdLayout(std::string text, int lineCount, int selectCount, const LcdFieldWidths& widths,
                               int selection);

struct LcdRendering {
    std::string text;
    std::array<int, LcdMessageArea::kMaxLines> lineMap{-1, -1, -1, -1};
};

// The preview of the area's template: each marker of a present input as
// its value would print ("#" for digits, the longer word of an on/off
// input), or with names set as the name of the icon feeding it; the line
// map says which input each line shows.
LcdRendering RenderLcdMessage(const LcdMessageArea& area, bool names);

struct LcdNumberWidths {
    int low = 0;
    int high = 0;
};

// The integer width and decimals of a number input from the lengths the
// user typed, kept within the 11 characters of a field; the edit changed
// last keeps what it asked for where it can.
LcdNumberWidths LimitNumberWidths(int lowLength, int highLength, bool lowChangedLast);

// Blanks and line breaks at the end go; a line ending in several blanks
// keeps one.
std::string TidyLcdMessage(std::string text);

// Exactly lineCount lines, each ended by carriage return and line feed. A
// line takes what fits in its 20 columns (a marker counting its value's
// width); the rest goes on in the next line.
std::string RebuildLcdTemplate(std::string_view text, int lineCount, int selectCount, const LcdFieldWidths& widths);
