#pragma once
// The page file: a display page (its controls and set-up) as an 8-bit XML
// text with a checksum trailer. Dravex writes and reads it, Ambrel reads it,
// and the web icon carries the same text inside the program net.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <WebtallyPage>
//   <Control> Style ControlType X Y Width Height [Settings] </Control> ...
//   <PageSetup> Width Height BackgroundImage PageName BackgroundMode
//               ControlLibVersion SecurityLevel </PageSetup>
//   </WebtallyPage>
//   <Checksum>nnn</Checksum>
//
// Lines end in CR LF, without indentation or attributes. The text is the
// UTF-8 its declaration names; the checksum sums its bytes. A file written
// by an older program may hold lines in the Windows code page (the logger's
// names and units as the logger keeps them): such a line is read as
// Windows-1252.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "<Checksum>nnn</Checksum>\r\n"
constexpr std::size_t kPageChecksumLength = 26;

// Answers of VerifyChecksum.
constexpr int kPageChecksumGood = 0;
constexpr int kPageChecksumMismatch = 4;
constexpr int kPageChecksumMissing = 6;

// Appends the trailer: the sum of every byte of text modulo 256 in three
// digits. Answers 0.
int AppendChecksum(std::string& text);

// Takes the trailer off text (when there is one) and checks it: 0 the sum
// matches, 4 it does not, 6 no trailer (fewer than 26 characters, or the
// last 26 do not open with "<Checksum>" in any case; text is then
// unchanged). The three digits are read as a number taken modulo 256; the
// rest of the trailer is not examined.
int VerifyChecksum(std::string& text);

// The text of a page file's bytes as read in 100-byte pieces: a NUL ends
// the text of the piece it stands in.
std::string PageTextFromBytes(std::string_view bytes);

// A page text in the UTF-8 it names: each line that is not well-formed
// UTF-8 is read as Windows-1252, so that an old file's names read as they
// were meant, beside lines written in UTF-8.
std::string PageTextInUtf8(std::string_view text);

// Page set-up with its defaults.
struct PageSetup {
    int width = 1000;
    int height = 1000;
    std::string backgroundImage;  // file name and extension only
    std::string pageName;
    int backgroundMode = 1;  // 2 stretches the picture to the page
    std::string controlLibVersion;
    int securityLevel = 0;  // 0 none, 1 low, 2 medium, 3 high
};

// One control as it is written.
struct PageControl {
    std::string style;  // the control's display name
    int type = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string settings;  // left out of the file when empty
};

// The page text without its trailer, in UTF-8 (a text given in another
// encoding is taken as PageTextInUtf8 reads it). Picture names are written
// as the files are named: file systems here tell letter case apart.
std::string WritePageText(const std::vector<PageControl>& controls, const PageSetup& setup);

// What a page text names, in file order. Set-up children missing from the
// file stay empty, so the reader's own values remain.
struct PageSetupRead {
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> backgroundMode;
    std::optional<int> securityLevel;
    std::optional<std::string> backgroundImage;
    std::optional<std::string> controlLibVersion;
    std::optional<std::string> pageName;
};

struct PageControlRead {
    // The element rewritten as a <Control> with its children (names as
    // found, texts decoded and escaped again): what the display library
    // takes.
    std::string element;
    // The first child named exactly "ControlType"; none creates no control.
    std::optional<int> type;
};

// The most controls a page may hold. A page is outside input (a logger
// serves it, a net carries it), and each of its controls is a window of its
// own that the page draws and the value stream updates: past this the page
// is refused whole. A page is a screen of gauges, LEDs and readouts laid out
// by hand in the page designer: the largest preset screen (1280 x 1024)
// holds some 130 gauges at the size they are made, or about 1,400 of the
// smallest control (a 30 x 30 LED) edge to edge. At 1,000, a page whose
// controls are all on show draws them again for a batch of values in a few
// tenths of a second (bench/ambrel_page_limits_bench).
constexpr std::size_t kMaxPageControls = 1000;

// Why a page text was not taken.
enum class PageTextFault {
    kNone,
    kChecksum,         // no trailer, or its sum does not match
    kNotAPage,         // not well formed, or its root is not "WebtallyPage"
    kTooManyControls,  // more than kMaxPageControls controls
};

struct PageContent {
    std::vector<PageControlRead> controls;
    PageSetupRead setup;
    PageTextFault fault = PageTextFault::kNone;
};

// Reads a page text without its trailer, as PageTextInUtf8 gives it: what
// content holds is UTF-8. False, with content empty but for its fault, when
// the text is not well formed or its root is not named exactly
// "WebtallyPage", or when it holds more than kMaxPageControls controls.
// Elements "CONTROL" and "PAGESETUP" are found in any case; the set-up's
// children are matched in any case; other elements are ignored. A later
// PageSetup overrides what an earlier one set. When it answers false for a
// text that is no page, why (when given) says what was wrong, for the user.
bool ReadPageText(const std::string& text, PageContent& content, std::string* why = nullptr);

// The check made before a page file is taken, on its whole text (trailer
// and all): kNone when its checksum holds and it reads as a page.
PageTextFault CheckWholePageText(std::string text);
inline bool IsWholePageText(std::string text)
{
    return CheckWholePageText(std::move(text)) == PageTextFault::kNone;
}

// What refuses a page of more than kMaxPageControls controls, naming the
// limit: the text and the title of its box.
std::string TooManyControlsText();
inline constexpr char kTooManyControlsTitle[] = "Page Too Large";

// The largest page file either program reads (BoundedFile.h), whoever made
// it: a page is outside input. A page of kMaxPageControls controls takes a
// few megabytes at most with all their settings; this is also the most
// Ambrel's download of a page from a logger may take.
constexpr std::size_t kMaxPageFileBytes = 16 * 1024 * 1024;
// What refuses a page file past kMaxPageFileBytes, in the box titled
// kTooManyControlsTitle.
std::string PageFileTooLargeText();

// "<", "&" and ">" as entities: element text in a page file.
std::string EscapePageText(std::string_view text);
