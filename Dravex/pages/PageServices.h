#pragma once
// What the page documents need of the program around them, given by the
// program when it makes them. A document made on its own (a test, a
// benchmark) has none of them and does without.

#include <functional>

class CFolderSettings;
class CLoggerSession;
class CProbePointList;
class CWebIcon;
class IRecentFiles;

struct PageServices {
    // Its TSControls version is written into every page.
    const CLoggerSession* session = nullptr;
    // The trending and web caches, and the folder of the last page opened.
    CFolderSettings* folders = nullptr;
    IRecentFiles* recentFiles = nullptr;
    // The net's web icon whose page is being designed; null for none.
    std::function<CWebIcon*()> webIconUnderEdit;
    // Adds the probe points of the open program net to a list's net list.
    std::function<void(CProbePointList&)> assignNetProbePoints;
};
