#pragma once
// What the card download dialog and the card worker thread say to each
// other: thread messages to the worker, window messages back. Heap payloads
// belong to whoever receives them; the message layer frees those that reach
// no one.

#include "SessionTranslation.h"

#include "plat/Message.h"

#include <cstdint>
#include <string>

constexpr std::uint32_t WM_CARD_SET_TARGET = 0x68A;     // lParam: the window that gets the worker's messages
constexpr std::uint32_t WM_CARD_DOWNLOAD = 0x68C;       // wParam: erase after success; lParam: CardDownloadRequest
constexpr std::uint32_t WM_CARD_PROGRESS = 0x68D;       // lParam: percentage, 0 to 100
constexpr std::uint32_t WM_CARD_DOWNLOAD_DONE = 0x68E;  // wParam: 1 when the session's erase follows
constexpr std::uint32_t WM_CARD_DOWNLOADING = 0x68F;    // lParam: CardSessionName
constexpr std::uint32_t WM_CARD_ABORTED = 0x690;        // wParam: a CardAbortReason; lParam: CardSessionFailure
constexpr std::uint32_t WM_CARD_DELETE = 0x691;         // wParam: expected file count; lParam: CardSessionName
constexpr std::uint32_t WM_CARD_DELETING = 0x692;       // lParam: CardSessionName
constexpr std::uint32_t WM_CARD_DELETE_DONE = 0x693;    // wParam: 0 complete, 1 something stayed on the card

enum CardAbortReason : std::uint32_t {
    kCardCancelledBeforeStart = 0,
    kCardFailed = 1,
    kCardCancelledConversion = 2,
    kCardCancelledCopy = 3,
};

// What kept a session from being written (kCardFailed).
enum class CardFailure : std::int32_t {
    kRead,     // its data on the card could not be read
    kOutput,   // its output could not be made (output says why)
    kWrite,    // writing its output failed (error: the errno)
    kLeftOut,  // files dated ahead of the clock were left out of the copy
};

// The output kinds of a card download.
enum CardOutputKind : std::int32_t {
    kCardOutputCsv = 0,
    kCardOutputText = 1,
    kCardOutputRaw = 2,
};

// A session name travelling between the threads: 15 characters at most.
struct CardSessionName {
    char text[16] = {};
};

// The session a download ended without: its name first, so that it reads
// as a CardSessionName; with kCardFailed, why.
struct CardSessionFailure {
    CardSessionName session;
    CardFailure failure = CardFailure::kRead;
    std::string path;     // the output not made, not written, or kept short
    OutputCheck output;   // kOutput: why no output could be made there
    int error = 0;        // kWrite: the errno
};

// The downloads queued together by one Download, which a cancel ends
// together: 0 is no run.
using CardRun = std::uint64_t;

// One session to download: the dialog fills the name, output path, kind and
// run; the manager the folder path and data size. Paths are kept whole: a
// path cut to a fixed field would name another file.
struct CardDownloadRequest {
    CardRun run = 0;
    std::string folderPath;
    char sessionName[9 + 1] = {};
    std::string outputPath;
    std::uint32_t dataSize = 0;
    std::int32_t outputKind = kCardOutputCsv;
};
