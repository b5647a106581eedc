/*
 * Moves each text or struct into a heap record and posts its address in lParam through one
 * template, so that the posts differ only in window, message number, wParam and record type.
 */
#include "CommsMessages.h"

#include "plat/Window.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace {

// Record is T without its reference and const, so the receiver must take exactly that type: a
// std::string for a path, for instance.
template <class T>
bool PostRecord(plat::WindowHandle to, std::uint32_t message, plat::WPARAM wParam, T&& value)
{
    using Record = std::decay_t<T>;
    auto record = std::make_unique<Record>(std::forward<T>(value));
    // release() gives the record up before the post's outcome is known, so a failed post must not
    // be followed by a delete here.
    return plat::postMessage(to, message, wParam, reinterpret_cast<plat::LPARAM>(record.release()),
                             &plat::deleteObject<Record>);
}

}  // namespace

bool PostCommsSetServer(plat::WindowHandle comms, int webPort, std::string host, std::string login,
                        bool loginGiven)
{
    // Filled by position: host and login are both strings, so swapping them would still compile.
    return PostRecord(comms, WM_COMMS_SET_SERVER, static_cast<plat::WPARAM>(webPort),
                      CommsServer{std::move(host), std::move(login), loginGiven});
}

bool PostCommsQueueFile(plat::WindowHandle comms, std::string path)
{
    return PostRecord(comms, WM_COMMS_QUEUE_FILE, 0, std::move(path));
}

bool PostDownloadDone(plat::WindowHandle main, plat::WPARAM request, std::string path)
{
    return PostRecord(main, WM_DOWNLOAD_DONE, request, std::move(path));
}

bool PostDownloadFailed(plat::WindowHandle main, plat::WPARAM request, DownloadFailure failure)
{
    // Without the move T would be DownloadFailure&, and the record, of the same type, a copy.
    return PostRecord(main, WM_DOWNLOAD_FAILED, request, std::move(failure));
}
