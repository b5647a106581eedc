#include "NetDownloadData.h"

#include "AsciiCase.h"
#include "FileFunctions.h"
#include "XmlParser.h"


#include <cstring>

namespace {

template <typename T>
T ReadHost(std::span<const std::uint8_t> payload, std::size_t offset)
{
    T value = 0;
    std::memcpy(&value, payload.data() + offset, sizeof value);
    return value;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return EqualsAsciiNoCase(a, b);
}

std::string Trimmed(const std::string& text)
{
    constexpr const char* kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

struct Element {
    std::string tag;
    std::string text;
};

// The children of the current element with their texts; the position is
// back on the element afterwards.
std::vector<Element> ChildrenOf(CXmlParser& xml)
{
    std::vector<Element> children;
    if (!xml.IntoElement())
        return children;
    while (xml.FindElement())
        children.push_back({xml.GetTagName(), xml.GetData()});
    xml.OutOfElement();
    return children;
}

// The text of the first child named tag (letter case ignored), trimmed.
std::string ChildText(const std::vector<Element>& children, const char* tag)
{
    for (const Element& child : children)
        if (EqualsNoCase(child.tag, tag))
            return Trimmed(child.text);
    return {};
}

// The picture of an image control: the Filename of its VALUES document.
std::string ImageControlFile(const std::vector<Element>& control)
{
    if (!EqualsNoCase(ChildText(control, "Style"), "Image Control"))
        return {};
    CXmlParser settings(ChildText(control, "Settings"));
    if (!settings.FindElement() || !EqualsNoCase(settings.GetTagName(), "VALUES"))
        return {};
    return ChildText(ChildrenOf(settings), "Filename");
}

// Walks the elements under the page's top element: each image control's
// picture and each background picture, in page order.
template <typename Found>
void WalkPagePictures(std::string_view pageText, bool images, Found found)
{
    CXmlParser xml{std::string(pageText)};
    if (!xml.IsWellFormed() || !xml.FindElement() || !EqualsNoCase(xml.GetTagName(), "WebtallyPage"))
        return;
    xml.IntoElement();
    while (xml.FindElement()) {
        const std::string tag = xml.GetTagName();
        std::string name;
        if (images && EqualsNoCase(tag, "CONTROL"))
            name = ImageControlFile(ChildrenOf(xml));
        else if (EqualsNoCase(tag, "PAGESETUP"))
            name = ChildText(ChildrenOf(xml), "BackgroundImage");
        if (!name.empty() && !found(name))
            return;
    }
}

}  // namespace

std::optional<NetParameters> ReadNetParameters(std::span<const std::uint8_t> payload)
{
    if (payload.size() < NetParameters::kLength)
        return std::nullopt;
    return NetParameters{ReadHost<std::uint16_t>(payload, 0), ReadHost<std::uint32_t>(payload, 2)};
}

std::optional<std::span<const std::uint8_t>> JoinBlock(const TransferBlock& block, std::uint32_t received,
                                                       std::uint32_t limit)
{
    if (received > limit)
        return std::nullopt;
    const std::span<const std::uint8_t> data = block.data;
    // The length the block must have: up to its next offset, or for the
    // last at most what is left.
    std::uint64_t length = limit - received;
    if (block.nextOffset != 0) {
        if (block.nextOffset <= received || block.nextOffset > limit)
            return std::nullopt;
        length = block.nextOffset - received;
        if (data.size() == length)
            return data;
    } else if (data.size() <= length) {
        return data;
    }
    // An odd block arrives with the link's zero pad byte after it.
    if (length % 2 == 1 && data.size() == length + 1 && data.back() == 0)
        return data.first(static_cast<std::size_t>(length));
    return std::nullopt;
}

std::span<const std::uint8_t> WithoutTextPad(std::span<const std::uint8_t> lastBlock)
{
    if (!lastBlock.empty() && lastBlock.size() % 2 == 0 && lastBlock.back() == 0)
        return lastBlock.first(lastBlock.size() - 1);
    return lastBlock;
}

std::vector<std::string> FindPagePictures(std::string_view pageText)
{
    std::vector<std::string> names;
    WalkPagePictures(pageText, true, [&](const std::string& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

std::string FindPageBackground(std::string_view pageText)
{
    std::string background;
    WalkPagePictures(pageText, false, [&](const std::string& name) {
        background = name;
        return false;
    });
    return background;
}
