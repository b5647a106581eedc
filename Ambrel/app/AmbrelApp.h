#pragma once
// Ambrel's application object: the working folder and its cache, the probe
// data store, the one document with its main frame, and the debug log, for
// the program's whole life.

#include "AmbrelContext.h"

#include "AboutDialog.h"

#include <memory>
#include <string>
#include <string_view>

class CAmbrelDoc;
class CMainFrame;
class CProbeDataStore;

class CAmbrelApp {
public:
    // workFolder: where "FileCache", "amdebuglog.txt" and "index.htm" live.
    explicit CAmbrelApp(std::string workFolder);
    ~CAmbrelApp();
    CAmbrelApp(const CAmbrelApp&) = delete;
    CAmbrelApp& operator=(const CAmbrelApp&) = delete;

    // "Brackwen/Ambrel" in the per-user data folder.
    static std::string DefaultWorkFolder();

    // Start-up; false ends the program.
    bool InitInstance();
    // Shut-down: the frame and document go, then the store.
    int ExitInstance();

    // What the About box shows of Ambrel.
    static AboutBoxProgram AboutBox(const std::string& workFolder);
    // Shows the About box over the main window.
    void OnAppAbout();

    // One line of the debug log: the text and CR LF in one write; dropped
    // while the log is not open.
    void DebugLog(std::string_view text) const;

    const std::string& GetWorkFolder() const { return m_Context.workFolder; }
    CProbeDataStore* GetProbeDataStore() const { return m_pProbeDataStore.get(); }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CAmbrelDoc* GetDocument() const { return m_pDocument.get(); }
    const AmbrelContext& GetContext() const { return m_Context; }

private:
    void CopyStartPage() const;
    void OpenDebugLog();

    AmbrelContext m_Context;
    std::unique_ptr<CProbeDataStore> m_pProbeDataStore;
    std::unique_ptr<CAmbrelDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    int m_DebugLog = -1;
};
