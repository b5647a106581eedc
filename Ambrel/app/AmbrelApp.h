#pragma once
// Ambrel's application object: the working folder and its cache, the probe
// data store, the single-document template with the one document and its
// main frame, and the debug log, for the program's whole life. The last
// target of the frame's commands: About, New and Print Setup.

#include "AmbrelCommandLine.h"
#include "AmbrelContext.h"
#include "AmbrelDebugLog.h"

#include "AboutDialog.h"

#include "plat/ui/CommandTarget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CAmbrelDoc;
class CMainFrame;
class CProbeDataStore;
namespace plat::ui {
class SdiDocTemplate;
}

class CAmbrelApp final : public plat::ui::CommandTarget {
public:
    // workFolder: where "FileCache", "amdebuglog.txt" and "index.htm" live.
    // defaultTcpPort: the logger's port where no settings name one
    // (AmbrelContext.h).
    explicit CAmbrelApp(std::string workFolder, std::uint16_t defaultTcpPort = kDefaultLoggerTcpPort);
    ~CAmbrelApp();
    CAmbrelApp(const CAmbrelApp&) = delete;
    CAmbrelApp& operator=(const CAmbrelApp&) = delete;

    // "Brackwen/Ambrel" in the per-user data folder.
    static std::string DefaultWorkFolder();

    // Start-up; false ends the program. A page file on the command line is
    // opened in the page view instead of the start page; one that cannot be
    // read, or is corrupted, ends the program after its message.
    bool InitInstance(const AmbrelCommandLine& commandLine = {});
    // Shut-down: the frame and document go, then the store.
    int ExitInstance();

    // What the About box shows of Ambrel.
    static AboutBoxProgram AboutBox(const std::string& workFolder);
    // Shows the About box over the main window.
    void OnAppAbout();
    // File New: the document emptied as a new one, its views updated.
    void OnFileNew();
    // File Open where the view on show has none of its own (the page view):
    // the file chosen is read into the one document.
    void OnFileOpen();
    // File Open's road, the command line's too: the page file read through
    // the template into the one document and shown in the page view, its
    // address the file. False when it cannot be read or is corrupted (the
    // document has told the user).
    bool OpenPageFile(const QString& path);
    // The printer set-up, of the printer every print starts from.
    void OnFilePrintSetup();

    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;

    // One line of the debug log (AmbrelDebugLog.h); dropped while the log
    // is not open.
    void DebugLog(std::string_view text);

    const std::string& GetWorkFolder() const { return m_Context.workFolder; }
    CProbeDataStore* GetProbeDataStore() const { return m_pProbeDataStore.get(); }
    CMainFrame* GetMainFrame() const;
    CAmbrelDoc* GetDocument() const;
    const AmbrelContext& GetContext() const { return m_Context; }

private:
    void CopyStartPage() const;

    AmbrelContext m_Context;
    std::unique_ptr<CProbeDataStore> m_pProbeDataStore;
    std::unique_ptr<plat::ui::SdiDocTemplate> m_pDocTemplate;
    CAmbrelDebugLog m_DebugLog;
    // Whether the frame goes to the start page once made: not when a page
    // file was named at start.
    bool m_bGoHome = true;
};
