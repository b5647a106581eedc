#pragma once
// "Net Download": reads the program net running on the connected logger
// back into the net document, with the custom web pages of its web icons
// and the pictures those pages show.
//
// The dialog asks the logger whether it holds a net and how large it is,
// reads the image in blocks into "dlnet.bin" in the start folder and opens
// it in the net document. Then, on a 200 ms timer and only while the link is
// up, it fetches each web icon's page ("/custom/<name>.xml") into the net
// cache folder one at a time, finds the pictures the pages name, fetches
// them the same way, copies the cache into the folder named after the net
// and points the web icons at their pages there.
//
// A file is asked of the logger under the name the web bundle lists it by,
// the logger's bytes (WebFileNames.h), and written under its local name, the
// one the icon loads. A web icon whose record names no page file was sent
// without a page (it was not designed yet): none is asked for, and it comes
// back as it was. A page that cannot be fetched, written, copied beside the
// net or read back into its icon ends the download, told.
//
// Every file is written beside its final name and renamed over it once
// complete: a transfer that fails or is closed leaves the previous file as
// it was. Names from the logger become local files only as safe base names.
// Blocks must join where the logger's offsets say; the net image may not
// grow past the size the logger announced, nor a web file past what a web
// bundle can hold. Closing the dialog stops its timer, and replies that
// come after that never reach it.

#include "NetTransferDialog.h"

#include "LoggerText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNetDoc;
class QSaveFile;

class CNetDownloadDialog final : public CNetTransferDialog {
public:
    static constexpr int IDD = 518;
    static constexpr int kAnimationResource = 519;
    static constexpr int kHelpContext = 156;
    static constexpr std::uintptr_t kPollTimer = 101;
    static constexpr std::uint32_t kPollMs = 200;

    // The steps of the sequence (m_step).
    enum Step {
        kStepQuery = 0,        // net parameters asked for
        kStepReadNet = 1,      // the image is read block by block
        kStepOpenNet = 2,      // "dlnet.bin" opened in the net document
        kStepFetchPages = 5,   // page files, one at a time on the timer
        kStepScanPages = 6,    // the pages searched for pictures
        kStepFetchImages = 7,  // the pictures
        kStepFinish = 8,       // copied to the net's folder, icons pointed at their pages
        kStepDone = 9,
        kStepError = 10,
    };

    // net: the document the downloaded net is read into (the application's
    // program net); without one the dialog cancels itself.
    explicit CNetDownloadDialog(CNetDoc* net, QWidget* parent = nullptr);
    ~CNetDownloadDialog() override;

    int GetStep() const { return m_step; }
    // The file-phase timer runs.
    bool IsPolling() const { return m_timer != 0; }
    // A web file is on its way.
    bool IsFetching() const { return m_busy; }
    // The folder that keeps the net's pages and pictures: the start folder's
    // sub-folder named after the net ("dlnet" for a net without a name),
    // with its trailing '/'.
    std::string GetPageFolder() const;

    void done(int result) override;

protected:
    void OnCommsReply(const CReplyMessage& reply) override;
    void OnCommsTimeout(std::uint16_t sequence, std::uint16_t code) override;
    void OnWindowMessage(plat::Message& m) override;

private:
    void OnInitDialog() override;
    void OnNextStep();
    void OnTimer();
    void OnNetParametersReply(const CReplyMessage& reply);
    void OnNetBlockReply(const CReplyMessage& reply);
    void OnFileBlockReply(const CReplyMessage& reply);
    void StartQuery();
    bool ProcessDownloadedNet();
    void FetchNextFile();
    void ScanPagesForImages();
    void Finish();
    void EndWithError();

    // Starts writing path beside it; false when that cannot be done.
    bool CreateFile(const std::string& path);
    // Renames the complete file over its final name; false when that fails.
    bool CommitFile();
    // Drops the file being written; the one of its name stays as it was.
    void DiscardFile();
    void StopTimer();
    // Ends the file phase with text, the name (UTF-8) filled in.
    void FileError(const char* text, const std::string& name);

    CNetDoc* m_pNet;

    std::unique_ptr<QSaveFile> m_file;
    std::uint32_t m_nextOffset = 0;
    std::uint32_t m_received = 0;
    int m_step = kStepQuery;
    std::uint32_t m_netSize = 0;
    struct PendingFile {
        LoggerText path;        // asked of the logger: "/custom/<listed name>"; empty: none can be
        std::string localName;  // written into the net cache under it; empty: none is safe
        std::string shown;      // the name in messages (UTF-8)
    };
    // Pages first, then pictures.
    std::vector<PendingFile> m_pendingFiles;
    LoggerText m_currentFile;
    std::string m_currentName;  // the local name of the file under way
    std::uintptr_t m_timer = 0;
    bool m_busy = false;
    std::uint32_t m_fileReceived = 0;
    std::vector<std::string> m_downloadedPages;
};
