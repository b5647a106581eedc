#pragma once
// Opens a file or folder in the desktop's viewer for its type (no shell
// runs). A test installs a DesktopOpenRecorder, which records the paths
// instead and answers for the desktop.

#include <QString>

#include <vector>

class QWidget;

namespace plat::ui {

// False when no viewer took the path.
bool OpenInDesktopViewer(const QString& path);
// The same, telling the user, in a box titled title, when no viewer took the
// file or folder: that it could not be opened and where it is.
bool OpenInDesktopViewer(const QString& path, const QString& title, QWidget* parent);

class DesktopOpenRecorder {
public:
    // opens false: a desktop without a viewer for any file.
    explicit DesktopOpenRecorder(bool opens = true);
    ~DesktopOpenRecorder();
    DesktopOpenRecorder(const DesktopOpenRecorder&) = delete;
    DesktopOpenRecorder& operator=(const DesktopOpenRecorder&) = delete;
    const std::vector<QString>& Paths() const { return m_Paths; }

private:
    friend bool OpenInDesktopViewer(const QString&);
    std::vector<QString> m_Paths;
    bool m_Opens;
    DesktopOpenRecorder* m_Previous;
};

}  // namespace plat::ui
