#pragma once
// The e-mail icon's message. The user writes a template in which a marker,
// "^" and a data input number (0 to 23), stands for that input's value; the
// record keeps it as printf-style pieces, each ending in the value field of
// one input ("%s", "%4ld", "%5.2f"), which the logger fills in. For an
// on/off input the two texts are the words printed for its states; for a
// number input only their lengths count: integer width and decimals.
//
// Plain functions: cutting a template at the markers of the input map,
// reading a stored piece back, the test rendering the Message page shows,
// and the width rules of a number input's format. The texts are the
// logger's (Windows-1252): the functions work on its bytes, a byte a
// character, which is what the record stores and the logger counts.

#include "LoggerText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace email {

inline constexpr int kDataInputs = 24;
inline constexpr std::size_t kMaxTemplateChars = 3227;
inline constexpr std::size_t kMaxInputTextChars = 11;
inline constexpr std::size_t kMaxHeaderChars = 256;
inline constexpr std::size_t kMaxSourceNameChars = 22;

struct InputText {
    LoggerText low;
    LoggerText high;

    friend bool operator==(const InputText&, const InputText&) = default;
};
using InputTexts = std::array<InputText, kDataInputs>;

// A template cut at its markers: the text before each marker found, with
// the marker's input, and what follows the last one.
struct MessageCut {
    struct Piece {
        std::string text;
        int input = 0;
    };
    std::vector<Piece> pieces;
    std::string rest;
};

// Each entry of map (input numbers, in the order their markers stand in the
// text) is searched from where the previous piece ended; an entry whose
// input is not wired or whose marker is not there is passed over, its
// characters staying in the text.
MessageCut CutAtMarkers(std::string_view text, std::span<const int> map, const std::function<bool(int)>& wired);

// One stored piece read back for its input: the text up to the value field
// ("%%" read as "%") and the marker in the field's place, anything after
// the field copied. A number field gives the lengths of the input's two
// texts (width, decimals); a bare "%" at the piece's end is a number field
// whose width was left blank.
struct StoredPiece {
    std::string text;
    bool field = false;
    bool onOff = false;
    int low = 0;
    int high = 0;
};
StoredPiece ReadStoredPiece(std::string_view piece, int input);

// The "^<n>" marker of a template at position at (a "^"): the input number
// and the marker's length; length 0 when there is no marker there.
struct Marker {
    int input = 0;
    int length = 0;
};
Marker MarkerAt(std::string_view text, std::size_t at);

// What the rendering knows of each data input slot.
struct RenderInput {
    bool present = false;  // wired to a source icon of the net
    bool onOff = false;
    LoggerText sourceName;
};

struct Rendering {
    std::string text;         // lines joined by CR LF
    int count = 0;            // characters rendered (line ends not counted)
    int line = 0;             // the current line
    std::vector<int> map;     // the inputs whose markers were taken, in order
};

// The test rendering of a template: markers of present inputs become their
// formats ("###.##", the longer on/off text) or, in names mode, their source
// names; at most lines of lineLength characters.
Rendering RenderMessage(std::string_view text, std::span<const RenderInput> inputs, const InputTexts& texts,
                        bool namesMode, int lines, int lineLength);

// The format texts of a number input after one of its two edits changed:
// the integer width and the decimals together fit 11 characters with the
// point. rewritten: the edits show the lengths as "x" characters.
struct FormatEdit {
    std::string low;
    std::string high;
    bool rewritten = false;
};
FormatEdit ApplyWidthRules(std::string_view low, std::string_view high, bool numeric, bool lowChanged);

// The addresses of a To text, cut at every ","; empty ones left out.
std::vector<std::string> SplitAddresses(std::string_view text);
// The addresses joined with ",", ending after the last whole address that
// fits maxChars.
std::string JoinAddresses(std::span<const std::string> addresses, std::size_t maxChars);

}  // namespace email
