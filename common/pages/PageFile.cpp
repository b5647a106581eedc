/*
 * Writes a page's controls and set-up as XML text and reads such text back. On the way out, values
 * pass through AddTextElement, which converts and escapes them; the caller adds the checksum last.
 * On the way in the trailer must come off first, because the sum covers the raw bytes and
 * ReadPageText converts them to UTF-8 before parsing. ReadPageText, ReadControl and ReadSetup move
 * one shared parser.
 */
#include "PageFile.h"

#include "AsciiCase.h"
#include "Cp1252.h"
#include "XmlParser.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr std::string_view kChecksumTag = "<Checksum>";
constexpr std::size_t kReadPiece = 100;

unsigned SumOfBytes(std::string_view text)
{
    unsigned sum = 0;
    // Unsigned, so that a byte above 127 adds its full value: 0xE9 adds 233, not -23.
    for (unsigned char c : text)
        sum += c;
    return sum % 256;
}

// atoi's reading without its overflow: the value is held to int's range.
int IntegerOf(const std::string& text)
{
    // Text that opens with no number gives 0, so an empty ControlType or Width counts as 0, not as
    // missing.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void AddTextElement(std::string& out, std::string_view name, std::string_view data)
{
    out += '<';
    out += name;
    if (data.empty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    out += EscapePageText(PageTextInUtf8(data));
    out += "</";
    out += name;
    out += ">\r\n";
}

void AddNumberElement(std::string& out, std::string_view name, int value)
{
    AddTextElement(out, name, std::to_string(value));
}

// The parser must stand on the control's element. The children are walked one level down and the
// parser is brought back out, so that the caller's next FindElement goes on with the following
// sibling.
PageControlRead ReadControl(CXmlParser& xml)
{
    PageControlRead control;
    control.element = "<Control>\r\n";
    if (xml.IntoElement()) {
        while (xml.FindElement()) {
            const std::string name = xml.GetTagName();
            const std::string data = xml.GetData();
            AddTextElement(control.element, name, data);
            // A later ControlType still lands in the element text but cannot change the type.
            if (!control.type && name == "ControlType")
                control.type = IntegerOf(data);
        }
        xml.OutOfElement();
    }
    control.element += "</Control>\r\n";
    return control;
}

// A child given twice keeps its last value, unlike ControlType in ReadControl. Nothing is cleared
// here, so a field this element does not name keeps what an earlier PageSetup gave it.
void ReadSetup(CXmlParser& xml, PageSetupRead& setup)
{
    if (!xml.IntoElement())
        return;
    while (xml.FindElement()) {
        const std::string name = xml.GetTagName();
        const std::string data = xml.GetData();
        if (EqualsAsciiNoCase(name, "Width"))
            setup.width = IntegerOf(data);
        else if (EqualsAsciiNoCase(name, "Height"))
            setup.height = IntegerOf(data);
        else if (EqualsAsciiNoCase(name, "BackgroundMode"))
            setup.backgroundMode = IntegerOf(data);
        else if (EqualsAsciiNoCase(name, "SecurityLevel"))
            setup.securityLevel = IntegerOf(data);
        else if (EqualsAsciiNoCase(name, "BackgroundImage"))
            setup.backgroundImage = data;
        else if (EqualsAsciiNoCase(name, "ControlLibVersion"))
            setup.controlLibVersion = data;
        else if (EqualsAsciiNoCase(name, "PageName"))
            setup.pageName = data;
    }
    xml.OutOfElement();
}

}  // namespace

int AppendChecksum(std::string& text)
{
    char trailer[kPageChecksumLength + 1];
    // The sum is taken before the trailer is added, so it does not cover itself. Below 256 it
    // fills exactly three digits: 10 + 3 + 11 + 2 makes the 26 characters VerifyChecksum counts
    // back.
    std::snprintf(trailer, sizeof trailer, "<Checksum>%03u</Checksum>\r\n", SumOfBytes(text));
    text += trailer;
    return 0;
}

int VerifyChecksum(std::string& text)
{
    if (text.size() < kPageChecksumLength)
        return kPageChecksumMissing;
    // In a text of 100 characters the trailer starts at 74 and its digits at 84.
    const std::size_t start = text.size() - kPageChecksumLength;
    if (!EqualsAsciiNoCase(std::string_view(text).substr(start, kChecksumTag.size()), kChecksumTag))
        return kPageChecksumMissing;
    const unsigned stored = static_cast<unsigned>(IntegerOf(text.substr(start + kChecksumTag.size(), 3))) % 256;
    // Cut off before summing, since the stored sum covers only what precedes it; after a mismatch
    // the trailer is gone too.
    text.erase(start);
    return SumOfBytes(text) == stored ? kPageChecksumGood : kPageChecksumMismatch;
}

std::string PageTextFromBytes(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    // A NUL drops only the rest of its own piece: of 250 bytes with a NUL at 30, bytes 0 to 29 and
    // 100 to 249 are kept, 180 in all.
    for (std::size_t at = 0; at < bytes.size(); at += kReadPiece) {
        const std::string_view piece = bytes.substr(at, kReadPiece);
        text += piece.substr(0, piece.find('\0'));
    }
    return text;
}

std::string PageTextInUtf8(std::string_view text)
{
    return Utf8OrCp1252Lines(text);
}

std::string EscapePageText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The input is walked, not the output, so an ampersand written for an entity is not escaped
    // again.
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '&': out += "&amp;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string WritePageText(const std::vector<PageControl>& controls, const PageSetup& setup)
{
    std::string out(kDeclaration);
    out += "<WebtallyPage>\r\n";
    for (const PageControl& control : controls) {
        out += "<Control>\r\n";
        AddTextElement(out, "Style", control.style);
        AddNumberElement(out, "ControlType", control.type);
        AddNumberElement(out, "X", control.x);
        AddNumberElement(out, "Y", control.y);
        AddNumberElement(out, "Width", control.width);
        AddNumberElement(out, "Height", control.height);
        if (!control.settings.empty())
            AddTextElement(out, "Settings", control.settings);
        out += "</Control>\r\n";
    }
    out += "<PageSetup>\r\n";
    AddNumberElement(out, "Width", setup.width);
    AddNumberElement(out, "Height", setup.height);
    AddTextElement(out, "BackgroundImage", setup.backgroundImage);
    AddTextElement(out, "PageName", setup.pageName);
    AddNumberElement(out, "BackgroundMode", setup.backgroundMode);
    AddTextElement(out, "ControlLibVersion", setup.controlLibVersion);
    AddNumberElement(out, "SecurityLevel", setup.securityLevel);
    out += "</PageSetup>\r\n";
    out += "</WebtallyPage>\r\n";
    return out;
}

// Works on its own copy, because VerifyChecksum cuts the trailer off and leaves the bare page for
// ReadPageText.
PageTextFault CheckWholePageText(std::string text)
{
    if (VerifyChecksum(text) != kPageChecksumGood)
        return PageTextFault::kChecksum;
    PageContent content;
    ReadPageText(text, content);
    return content.fault;
}

std::string TooManyControlsText()
{
    return "This page holds more than " + std::to_string(kMaxPageControls) +
           " controls, the most a page may hold. It is not opened.";
}

bool ReadPageText(const std::string& text, PageContent& content, std::string* why)
{
    content = PageContent();
    CXmlParser xml(PageTextInUtf8(text));
    if (!xml.IsWellFormed()) {
        content.fault = PageTextFault::kNotAPage;
        if (why)
            *why = xml.GetError() + " (at byte " + std::to_string(xml.GetErrorOffset()) + ")";
        return false;
    }
    // The order matters: the name is asked for only once an element is found, and the loop below
    // needs the parser inside the root.
    if (!xml.FindElement() || xml.GetTagName() != "WebtallyPage" || !xml.IntoElement()) {
        content.fault = PageTextFault::kNotAPage;
        if (why)
            *why = "its top element is not WebtallyPage";
        return false;
    }
    while (xml.FindElement()) {
        const std::string name = xml.GetTagName();
        if (EqualsAsciiNoCase(name, "CONTROL")) {
            // Tested before the control is read, so 1,000 controls pass and the next one refuses
            // the page. Here why is left alone; the fault alone tells the caller.
            if (content.controls.size() == kMaxPageControls) {
                content = PageContent();
                content.fault = PageTextFault::kTooManyControls;
                return false;
            }
            content.controls.push_back(ReadControl(xml));
        } else if (EqualsAsciiNoCase(name, "PAGESETUP")) {
            ReadSetup(xml, content.setup);
        }
    }
    return true;
}
