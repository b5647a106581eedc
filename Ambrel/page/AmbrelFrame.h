#pragma once
// What the page document and view ask of the main frame, and the messages
// they post to it by number. The main frame implements the interface; a
// test frame does in the tests.

#include "plat/Message.h"
#include "plat/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class CAmbrelDoc;
class CAmbrelView;
class QWidget;
namespace plat::ui {
class View;
}

// Page view -> main frame (posted).
constexpr std::uint32_t WM_RELOAD_ADDRESS = 0x8138;
// Views -> main frame (posted).
constexpr std::uint32_t WM_REBUILD_FAVORITES = 0x80CF;
// Page view, browser view -> main frame (posted); wParam 1, or
// kNavigateRedirected for the address a redirect led to, whose login (one
// the redirect names) goes with its requests and is never kept; lParam: the
// address, whole, as a std::string the receiver takes (PostNavigateAddress).
constexpr std::uint32_t WM_NAVIGATE_CUSTOM_PAGE = 0x80D0;
constexpr plat::WPARAM kNavigateRedirected = 2;
// WM_COMMS_STOP_STREAM (CommsMessages.h) goes to the main frame too, which
// passes it on to the comms window.

// Posts WM_NAVIGATE_CUSTOM_PAGE with the address, its login given by the
// user or else named by a redirect; false when the post failed (the address
// is freed then).
inline bool PostNavigateAddress(plat::WindowHandle main, std::string address, bool loginGiven = true)
{
    auto record = std::make_unique<std::string>(std::move(address));
    return plat::postMessage(main, WM_NAVIGATE_CUSTOM_PAGE, loginGiven ? 1 : kNavigateRedirected,
                             reinterpret_cast<plat::LPARAM>(record.release()), &plat::deleteObject<std::string>);
}

class IAmbrelFrame {
public:
    // The text of the address bar; the globe stops on its first frame.
    virtual void SetAddressText(const std::string& text) = 0;
    // The globe turns while a page loads (nothing when it turns already).
    virtual void StartGlobe() = 0;
    // Adds text to the address bar's list unless it is the last entry there.
    virtual void AddToAddressHistory(const std::string& text) = 0;
    // The document and page view the frame works with.
    virtual void SetCurrentDocument(CAmbrelDoc* document) = 0;
    virtual void SetPageView(CAmbrelView* view) = 0;
    // The address shown now, without a name and password written in it.
    virtual std::string GetCurrentUrl() = 0;
    // Opens an address: record adds it to the history, queue fetches a
    // custom page afresh.
    virtual void Navigate(const std::string& url, bool record, bool queue) = 0;
    // Shows the view of the current mode before a page is read.
    virtual void ActivateCurrentView() = 0;
    // The view shown in the frame's one place, and its replacement.
    virtual plat::ui::View* GetActiveView() = 0;
    virtual void SetActiveView(plat::ui::View* view) = 0;
    // The frame's window: owner of message boxes, receiver of the posts.
    virtual QWidget* GetWindow() = 0;
    virtual plat::WindowHandle GetMainWindow() = 0;
    // The hidden comms window (Ambrel/link), which fetches files.
    virtual plat::WindowHandle GetCommsWindow() = 0;
    // A file of the page is queued with the comms window or being fetched.
    virtual bool IsDownloading() = 0;
    // A view's Stop has given up the page asked for, which gives way to the
    // one on show before it: the page view's dropped its downloads, and the
    // browser view keeps the page it shows, with its address back.
    virtual void OnPageStopped() = 0;

protected:
    ~IAmbrelFrame() = default;
};
