#pragma once
// One HTTP GET into a local file, on the road of every byte Ambrel takes
// from a web server (HttpGet.h: libcurl, a connection of its own, the
// request sent exactly once, bounded by size, time and silence). Only a 200's body is read. It is written as it arrives
// under a temporary name in the file's folder and renamed to the file's
// name when it is complete, so a refused, failed or cut transfer leaves
// nothing under that name. No redirect is followed. A transfer past a
// limit fails, its temporary file gone, so that a broken or hostile server
// can neither fill the disk nor hold a download for ever by trickling; its
// result names the limit passed.

#include "HttpGet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CServerLogins;
class QTemporaryFile;

// Results of a download.
constexpr int kDownloadWritten = 0;
// Not an HTTP URL whose path and query are written in ASCII, 401, or any
// status but 200 and 404 (redirects included).
constexpr int kDownloadRefused = 4;
constexpr int kDownloadNotFound = 6;
// The transfer failed: no connection, cut, a reply that is not HTTP/1.x or
// whose body cannot be read, or the file could not be written.
constexpr int kDownloadBroken = -1;
// The environment's proxy failed (HttpGet.h): the logger was not asked.
constexpr int kDownloadProxyFailed = -5;
// The body passed CHttpDownload::kSizeLimitBytes (or was announced past
// it); the transfer was still under way after CHttpDownload::kTimeLimitMs;
// nothing came for CHttpDownload::kSilenceLimitMs.
constexpr int kDownloadPastSizeLimit = -2;
constexpr int kDownloadPastTimeLimit = -3;
constexpr int kDownloadSilent = -4;

// The limit a result past one names, a sentence for the user ("It is
// larger than 16 MB, the most a download may take."); empty for any other.
std::string DownloadLimitPassed(int result);

class CHttpDownload {
public:
    // The limits of every transfer (HttpGet.h).
    static constexpr std::uint32_t kSilenceLimitMs = CHttpGet::kSilenceLimitMs;
    static constexpr std::int64_t kSizeLimitBytes = CHttpGet::kSizeLimitBytes;
    static constexpr std::uint32_t kTimeLimitMs = CHttpGet::kTimeLimitMs;

    using Done = std::function<void(int result)>;

    // Starts the GET; done gets the result once, later, on this thread (not
    // from inside the constructor). Destroying the object first abandons the
    // transfer without calling done. logins: the session's, whose login for
    // the server the request carries (HttpGet.h); null: none. loginGiven:
    // url's own login was given with the address asked for, kept for its
    // server once the server answers it with anything but a refusal (on
    // trial where it replaces another: ServerLogins.h).
    CHttpDownload(const std::string& url, const std::string& localPath, Done done,
                  std::shared_ptr<CServerLogins> logins = nullptr, bool loginGiven = false);
    ~CHttpDownload();
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    // Body bytes written so far.
    std::int64_t GetWritten() const { return m_Written; }
    // Why the download failed, whatever the result but Written, a sentence
    // for the user from its capital ("The server answered with status 403.",
    // 404 too; for a 401 to the login remembered for the server, that it was
    // refused and let go; to one given with the address, or kept on trial,
    // that it was refused; the limit passed; curl's words for a transfer
    // that broke).
    const std::string& GetError() const { return m_Error; }
    // The reply's status (401: the server asks for a login, or refused the
    // one sent); 0 where no reply was read.
    int GetStatus() const { return m_Get.GetStatus(); }

private:
    // False when the bytes could not be written.
    bool WriteBody(std::string_view bytes);
    bool OpenFile();
    // The temporary file under the file's name; false when it cannot be.
    bool CommitFile();
    void OnEnd(CHttpGet::End end);

    std::string m_LocalPath;
    Done m_Done;
    std::unique_ptr<QTemporaryFile> m_File;
    std::int64_t m_Written = 0;
    std::string m_Error;
    // Expires with the object: a result still on its way is then dropped.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
    CHttpGet m_Get;
};
