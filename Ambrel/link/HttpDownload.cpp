#include "HttpDownload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>

#include <cstdio>

std::string DownloadLimitPassed(int result)
{
    switch (result) {
    case kDownloadPastSizeLimit:
        return "It is larger than " + std::to_string(CHttpDownload::kSizeLimitBytes / (1024 * 1024)) +
               " MB, the most a download may take.";
    case kDownloadPastTimeLimit:
        return "It took longer than " + std::to_string(CHttpDownload::kTimeLimitMs / 60000) +
               " minutes, the longest a download may run.";
    case kDownloadSilent:
        return "The server sent nothing for " + std::to_string(CHttpDownload::kSilenceLimitMs / 1000) + " seconds.";
    default: return {};
    }
}

CHttpDownload::CHttpDownload(const std::string& url, const std::string& localPath, Done done,
                             std::shared_ptr<CServerLogins> logins, bool loginGiven)
    : m_LocalPath(localPath),
      m_Done(std::move(done)),
      m_Get(
          // A logger counts its downloads: each goes on a connection of its
          // own, so that it is never sent twice.
          url, {.accept = "text/*",
               .agent = "Ambrel File Downloader",
               .own = true,
               .logins = std::move(logins),
               .loginGiven = loginGiven},
          // The body of a refusal is not read: its status is the answer.
          [](const CHttpGet& get) { return get.GetStatus() == 200; },
          [this](std::string_view bytes) { return WriteBody(bytes); }, [this](CHttpGet::End end) { OnEnd(end); })
{
}

// A temporary file not renamed goes with its object.
CHttpDownload::~CHttpDownload() = default;

bool CHttpDownload::WriteBody(std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    if ((!m_File && !OpenFile()) || m_File->write(bytes.data(), size) != size)
        return false;
    m_Written += size;
    return true;
}

bool CHttpDownload::OpenFile()
{
    // Beside the file, so that the rename stays on one file system; under a
    // short name of its own, so that a file whose name is as long as a name
    // may be has room for its temporary one too.
    const QString folder = QFileInfo(QString::fromStdString(m_LocalPath)).path();
    m_File = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.download-XXXXXX"));
    return m_File->open();
}

bool CHttpDownload::CommitFile()
{
    if ((!m_File && !OpenFile()) || !m_File->flush())
        return false;
    const QByteArray temporary = QFile::encodeName(m_File->fileName());
    m_File->close();
    // A cached copy needs no sync to disk; the rename replaces an older copy
    // at once.
    if (std::rename(temporary.constData(), m_LocalPath.c_str()) != 0)
        return false;
    m_File->setAutoRemove(false);
    return true;
}

void CHttpDownload::OnEnd(CHttpGet::End end)
{
    int result = kDownloadBroken;
    switch (end) {
    case CHttpGet::End::Whole:
        if (const int status = m_Get.GetStatus(); status == 401) {
            // A login remembered and refused is let go, one given is not kept,
            // and one kept on trial gives back the one before it
            // (ServerLogins.h), which the next request carries: only where
            // none comes back does the user give one anew.
            result = kDownloadRefused;
            if (m_Get.GaveLoginBack())
                m_Error = "The server refused the user name and password given with the address; those it took "
                          "before are sent again: ask for the page again as it is.";
            else if (m_Get.SentGivenLogin())
                m_Error = "The server refused the user name and password given with the address: give the right "
                          "ones in the address.";
            else if (m_Get.SentLogin())
                m_Error = "The server refused the user name and password remembered for it, which are no longer "
                          "sent: give them again in the address.";
            else
                m_Error = "The server asks for a user name and password: give them in the address.";
        } else if (status != 200) {
            result = status == 404 ? kDownloadNotFound : kDownloadRefused;
            m_Error = "The server answered with status " + std::to_string(status) + ".";
        } else if (CommitFile()) {  // an empty body still makes its file
            result = kDownloadWritten;
        } else {
            m_Error = "The file could not be written.";
        }
        break;
    case CHttpGet::End::BadAddress:
        result = kDownloadRefused;
        m_Error = "It is not an http address that can be asked for.";
        break;
    case CHttpGet::End::PastSizeLimit: result = kDownloadPastSizeLimit; break;
    case CHttpGet::End::PastTimeLimit: result = kDownloadPastTimeLimit; break;
    case CHttpGet::End::Silent: result = kDownloadSilent; break;
    case CHttpGet::End::Broken:
        result = m_Get.IsProxyFailure() ? kDownloadProxyFailed : kDownloadBroken;
        m_Error = m_Get.GetError();
        break;
    case CHttpGet::End::NotTaken: m_Error = "The file could not be written."; break;
    }
    if (const std::string limit = DownloadLimitPassed(result); !limit.empty())
        m_Error = limit;
    m_File.reset();
    // Told through the event loop once the file is in place, so that what
    // came meanwhile (a Stop) is handled first; not once this object is
    // destroyed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr<int>(m_Alive), done = m_Done, result] {
            if (alive.lock())
                done(result);
        },
        Qt::QueuedConnection);
}
