#pragma once
// The view for addresses that are not a logger's custom page. It shows the
// address it was sent and that web pages are not shown yet.

#include "plat/ui/View.h"

#include <cstddef>
#include <cstdint>
#include <string>

class QLabel;

// Main frame -> browser view (posted); lParam: a 261-byte block, the flag
// byte then the address (at most 259 characters and a zero).
constexpr std::uint32_t WM_BROWSER_NAVIGATE = 0x80D1;
constexpr std::size_t kBrowserNavigateBytes = 261;
// A command posted to a window (wParam: its number), as a menu sends it.
constexpr std::uint32_t WM_VIEW_COMMAND = 0x0111;

class CBrowserView : public plat::ui::View {
    Q_OBJECT
public:
    explicit CBrowserView(QWidget* parent = nullptr);

    // Opens an address: here, says that it cannot be shown yet.
    void Navigate(const std::string& url);
    const std::string& GetLocationUrl() const { return m_Url; }

    void windowProc(plat::Message& m) override;

private:
    QLabel* m_Label = nullptr;
    std::string m_Url;
};
