#pragma once
// What the page documents need of the program around them, given by the
// program when it makes them. A document made on its own (a test, a
// benchmark) has none of them and does without.

#include <functional>
#include <string>

class CDravexIcon;
class CFolderSettings;
class CLoggerSession;
class CProbeDataStore;
class CProbePointList;
class IRecentFiles;

struct PageServices {
    // Its TSControls version is written into every page; a comms window
    // takes its retry time.
    CLoggerSession* session = nullptr;
    // The trending and web caches, and the folder of the last page opened.
    CFolderSettings* folders = nullptr;
    IRecentFiles* recentFiles = nullptr;
    // The net's web icon whose page is being designed; null for none.
    std::function<CDravexIcon*()> webIconUnderEdit;
    // A web icon of the net (or null) becomes the one under edit.
    std::function<void(CDravexIcon*)> setWebIconUnderEdit;
    // Adds the probe points of the open program net to a list's net list.
    std::function<void(CProbePointList&)> assignNetProbePoints;

    // --- what a page's comms window uses
    // The application's store of streamed values.
    std::function<CProbeDataStore*()> probeStore;
    // The communications view's flag of a web page transfer in progress:
    // downloads run only while it is set.
    std::function<bool()> webTransferBusy;
    std::function<void(bool)> setWebTransferBusy;
    // A page fetched from the logger (its logger path) goes to its web
    // icon: 1 when that queued further files, else 0.
    std::function<int(const std::string&)> attachDownloadedPage;
    // The program net changed (its pages were fetched).
    std::function<void()> markNetModified;
};
