#pragma once
// What the communications view asks of the open data-listing dialog. While
// that dialog runs, its requests go out under the view's window handle, so
// their replies and time-outs reach the view, which hands each on here by
// message code.

#include <cstdint>
#include <string>

class CReplyMessage;

// The filtered-download dialog that the data-listing dialog may have open.
class IFilteredDownload {
public:
    virtual void OnFileGetReply(const CReplyMessage& reply) = 0;
    // Ends the dialog as its OK does.
    virtual void EndWithOk() = 0;

protected:
    ~IFilteredDownload() = default;
};

class IDataListingTransfer {
public:
    // Flags and values of the transfer that the view reads or sets.
    virtual bool IsCurrentDataDownload() const = 0;  // downloading the data being logged now
    virtual void SetCurrentDataDownload(bool on) = 0;
    virtual std::int64_t GetLoggerTime() const = 0;  // -1 until known
    virtual void SetLoggerTime(std::int64_t time) = 0;
    virtual void SetErasePending(bool pending) = 0;
    virtual void SetFileRequested(bool requested) = 0;
    virtual IFilteredDownload* GetFilteredDownload() = 0;  // null when none is open
    virtual int GetNextSessionIndex() const = 0;
    virtual void SetNextSessionIndex(int index) = 0;
    virtual int GetSessionListCount() const = 0;
    // The name of file entry index of the current session.
    virtual std::string GetCurrentSessionFileName(int index) const = 0;

    // Replies handed on; each answers 0 when its step is complete.
    virtual int OnListSessionsReply(const CReplyMessage& reply) = 0;
    virtual int RequestSessionFiles(int index) = 0;
    virtual int OnListFilesReply(const CReplyMessage& reply, bool specialIcons) = 0;
    virtual int OnCurrentFilesReply(const CReplyMessage& reply) = 0;
    virtual int OnLogCurrentDataReply(const CReplyMessage& reply) = 0;
    virtual int OnFileGetReply(const CReplyMessage& reply) = 0;

    // The file being downloaded. OpenOutputFile answers 0 or the errno of the failure.
    virtual int OpenOutputFile(const std::string& path) = 0;
    virtual void CloseOutputFile(const std::string& path, bool discard) = 0;
    virtual bool IsRotarySession() const = 0;
    virtual void StepRotaryFile() = 0;
    virtual void DiscardPartialFile() = 0;
    virtual void TranslateSession() = 0;

    virtual void SetDownloadActive(bool active) = 0;
    virtual void SetStatus(int pane, const std::string& text) = 0;
    virtual void EndDownload(bool failed) = 0;

protected:
    ~IDataListingTransfer() = default;
};
