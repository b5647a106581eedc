#pragma once
// The page viewer's small records: the shown page's set-up and one entry of
// the navigation history. In a namespace of their own: the page file's
// reader (common/pages) has a PageSetup of its own.

#include <string>

namespace ambrel {

struct PageSetup {
    int Height = 1000;
    int Width = 1000;
    int SecurityLevel = 0;         // kept; nothing in the viewer uses it
    std::string BackgroundImage;   // file name, relative to the page
    int BackgroundMode = 1;        // 2 stretches the background over the page
    std::string PageName;          // kept; shown nowhere
    std::string InstalledLibVersion;  // the display library's, never a file's
};

struct NavHistoryEntry {
    NavHistoryEntry() = default;
    explicit NavHistoryEntry(std::string url) : m_Url(std::move(url)) {}
    virtual ~NavHistoryEntry() = default;
    std::string m_Url;
};

}  // namespace ambrel
