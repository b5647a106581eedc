#pragma once
// Opens a file or folder, or a web address, in the desktop's viewer for its
// type: the desktop's opener, xdg-open found on the PATH, is run on the
// path's file URL or the address, given as its one argument (no shell
// runs), and not waited for; its failure, should it end with another status
// than 0, is told once it ends, and one that cannot be started is told
// naming what is missing, a folder or cannot be run: the opener, the
// interpreter its first line names (its control characters shown, "\r"),
// or that one's own, or a first line the system refuses (no name, or one
// past the bytes it reads). An opener that env ran, ending with env's 127
// or 126, is told naming the program env did not find or could not run.
// A test installs a DesktopOpenRecorder, which records the paths and
// addresses instead and answers for the desktop.

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QWidget;

namespace plat::ui {

// Starts the opener on path. failed is called with why the path was not
// opened ("the desktop has no program set up to open it."): at once where
// no opener could be started, else once the opener ends failing; never
// where it opened the path.
void OpenInDesktopViewer(const QString& path, std::function<void(const QString& why)> failed);
// The same, telling the user, in a box titled title over parent (while it
// lives), that the file or folder could not be opened, why and where it is.
void OpenInDesktopViewer(const QString& path, const QString& title, QWidget* parent);
// The same for an address (a web page opens in the browser); the path forms
// come here with the path's file URL.
void OpenUrlInDesktopViewer(const QUrl& url, std::function<void(const QString& why)> failed);

// The openers started that have not ended yet.
int DesktopOpenersUnderWay();

class DesktopOpenRecorder {
public:
    // opens false: a desktop without a viewer for any file.
    explicit DesktopOpenRecorder(bool opens = true);
    ~DesktopOpenRecorder();
    DesktopOpenRecorder(const DesktopOpenRecorder&) = delete;
    DesktopOpenRecorder& operator=(const DesktopOpenRecorder&) = delete;
    // The paths asked for, and apart from them the addresses.
    const std::vector<QString>& Paths() const { return m_Paths; }
    const std::vector<QUrl>& Urls() const { return m_Urls; }

private:
    friend void OpenInDesktopViewer(const QString&, std::function<void(const QString&)>);
    friend void OpenUrlInDesktopViewer(const QUrl&, std::function<void(const QString&)>);
    std::vector<QString> m_Paths;
    std::vector<QUrl> m_Urls;
    bool m_Opens;
    DesktopOpenRecorder* m_Previous;
};

}  // namespace plat::ui
