#pragma once
// One HTTP GET into a local file, on Qt Network while the GUI thread goes
// on. The body is written as it arrives under a temporary name in the
// file's folder and renamed to the file's name when it is complete, so a
// refused, failed or cut transfer leaves nothing under that name. No
// redirect is followed. A transfer that receives nothing for 30 seconds on
// the platform clock ends as a transport failure.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace plat::ui {
class ClockTimer;
}

// Results of a download.
constexpr int kDownloadWritten = 0;
// Not an HTTP URL, 401, or any status but 200 and 404 (redirects included).
constexpr int kDownloadRefused = 4;
constexpr int kDownloadNotFound = 6;
// The transfer failed: no connection, cut, silent too long, or the file
// could not be written.
constexpr int kDownloadBroken = -1;

class CHttpDownload {
public:
    static constexpr std::uint32_t kSilenceLimitMs = 30000;
    // Body bytes Qt may hold before they are written out: the memory a
    // transfer takes, whatever the size of the file.
    static constexpr std::int64_t kReadBufferBytes = 256 * 1024;

    using Done = std::function<void(int result)>;

    // Starts the GET; done gets the result once, later, on this thread (not
    // from inside the constructor). Destroying the object first abandons the
    // transfer without calling done.
    CHttpDownload(QNetworkAccessManager& network, const std::string& url, const std::string& localPath, Done done);
    ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    // Body bytes written so far.
    std::int64_t GetWritten() const { return m_Written; }

private:
    void OnReadyRead();
    void OnFinished();
    void OnSilence();
    // Writes what has arrived of a 200's body; false when it cannot.
    bool WriteArrived();
    bool OpenFile();
    // The temporary file under the file's name; false when it cannot be.
    bool CommitFile();
    int FinishResult();
    void Finish(int result);

    std::string m_LocalPath;
    Done m_Done;
    QNetworkReply* m_Reply = nullptr;
    std::unique_ptr<QTemporaryFile> m_File;
    std::unique_ptr<plat::ui::ClockTimer> m_Silence;
    std::int64_t m_Written = 0;
    bool m_WriteFailed = false;
    bool m_Finished = false;
    // Expires with the object: a result still on its way is then dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
