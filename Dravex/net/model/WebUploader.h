#pragma once
// The web bundle: the pages of a net's web icons and their pictures, packed
// with a page list into one image ("web.bin") that is written into the
// logger's file system, from where the logger serves them under "/custom".
//
// The net's compile fills it (Open, AddFile..., Finish, or Reset on any
// error); the net upload dialog sends it one request per acknowledgement
// (SendStep(0), then SendStep(1) after each reply). GUI thread only.
//
// web.bin, all integers big-endian; N files listed (the page list, always
// last, included), D = 18 * (N + 2), T bytes of file data:
//   0            u32 4: the directory starts here, every offset counts from it
//   4            N file entries of 18 bytes, in the order of addition:
//                  u32 name offset (D + T + position in the names area)
//                  u16 type 0, u32 data offset (D + position in the data),
//                  u32 length, u32 0
//   4 + 18N      folder entry: name offset, type 2, three u32 zeros
//   22 + 18N     end entry: 18 zero bytes
//   4 + D        the file data, back to back
//   4 + D + T    the names area: each listed name and then the folder name,
//                each with its terminating zero
// A listed name is '/', the file name (its first 44 characters) and ".xml"
// when the name has no '.' (LoggerListedName). Names are the logger's text:
// the bundle and the page list hold the very bytes the logger keeps the
// files under and serves them by.

#include "LoggerText.h"

#include "plat/Message.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class CWebUploader {
public:
    static constexpr int kMaxFiles = 1000;
    // While the bundle travels the link waits this much longer per try than
    // the session's retry time, counted from the default time where the
    // session's is shorter.
    static constexpr std::uint32_t kUploadRetryExtra = 30000;
    static constexpr std::uint32_t kBlockSize = 1000;
    static constexpr std::size_t kEntrySize = 18;    // of a directory entry
    static constexpr std::uint16_t kSelector = 1;    // first value of every file-system request
    static constexpr std::size_t kAccessLength = 8;  // of the file-system access value

    // Upload states.
    static constexpr std::uint32_t kStateOpenNext = 0;
    static constexpr std::uint32_t kStateSendingData = 1;
    static constexpr std::uint32_t kStateVerifySent = 4;

    // retryTime: the logger session's retry time, milliseconds, which the
    // upload raises and then puts back.
    explicit CWebUploader(std::uint32_t retryTime);
    ~CWebUploader();
    CWebUploader(const CWebUploader&) = delete;
    CWebUploader& operator=(const CWebUploader&) = delete;

    // Creates "temp.bin" and "web.bin" anew in the start folder and empties
    // the bundle. A file that cannot be made is told to the user; the steps
    // that need it then do nothing. 1, or 0 only on an unexpected failure.
    int Open();
    // pageFlag non-zero: a page, refused when a file of its name is listed
    // already (ListsFile): the logger would keep one of them. Pictures are
    // always added. 1 added, 0 refused (no data, no staging file, a page of
    // that name, 1000 files already, or the staging file could not be
    // written: the bundle is then reset). The file limit and a write error
    // are told to the user here; the other refusals are the caller's to tell.
    int AddFile(const void* data, std::uint32_t length, const LoggerText& name, int pageFlag);
    // Whether the bundle lists a file the logger would keep as name: one
    // listed name, whatever its letter case (SameLoggerFile).
    bool ListsFile(const LoggerText& name) const;
    // Adds the page list and writes the image; it stays open for sending. A
    // write error closes it, so that the upload fails.
    void Finish();
    // continueFlag 0 starts the upload (raises the retry time and sends the
    // open request), 1 sends the next data block or, after the last one, the
    // verify request. Replies go to window. 1 sent, 0 failed (then Reset).
    int SendStep(int continueFlag, plat::WindowHandle window);
    // Closes both files and empties the bundle.
    void Reset();

    // The length of web.bin, 0 when it is not open.
    std::uint32_t GetImageLength() const;
    // The caller's running total of the bytes it packed (it refuses a build
    // that grows too large).
    std::uint32_t GetAddedSize() const { return m_addedSize; }
    void SetAddedSize(std::uint32_t size) { m_addedSize = size; }
    void AddToAddedSize(std::uint32_t size) { m_addedSize += size; }
    int GetFileCount() const { return static_cast<int>(m_fileCount); }
    std::uint32_t GetUploadState() const { return m_uploadState; }

    // The page list text of the given listed names (page flag, listed name),
    // with its checksum trailer. It declares UTF-8 while every name is
    // ASCII, and otherwise the code page its names are in, windows-1252.
    static std::string BuildPageList(const std::vector<std::pair<bool, LoggerText>>& listed);

private:
    struct FileEntry {
        LoggerText listedName;
        std::uint32_t length = 0;
        std::uint32_t dataOffset = 0;  // in the data area
        std::uint32_t nameOffset = 0;  // in the names area
        int pageFlag = 0;
    };

    void AddPageList();
    bool WriteDirectory();
    bool WriteDataAndNames();
    bool Rewind();
    int SendVerify(plat::WindowHandle window);
    void CloseFiles();
    void EmptyTable();

    std::uint32_t m_fileCount = 0;
    std::FILE* m_image = nullptr;
    std::uint32_t m_addedSize = 0;
    std::uint32_t m_uploadState = kStateOpenNext;
    std::uint32_t m_dataSize = 0;  // building: file data so far; sending: offset of the next block
    std::uint32_t m_namesSize = 0;
    std::FILE* m_staging = nullptr;
    std::vector<FileEntry> m_files;
    std::string m_folderName;
    std::uint32_t m_folderNameOffset = 0;
    std::uint32_t m_retryTime;
};
