#pragma once
// A page laid out where the window does not wait: the HTML view gives a page
// to Qt's layout only once it is known to be laid out in good time. No
// reckoning from a page's text foresees what every style a page can set
// costs Qt (floats, distinct fonts, sizes...), so the page is laid out first
// by a child process, the program "ambrel-layout" beside Ambrel: a
// QTextDocument at the view's width and in its font, on the offscreen
// platform, its pictures sized as the view sizes those not yet arrived, its
// style sheets as the view gives them. The child answers "done" once the
// page is laid out whole; one still at work at the deadline
// (kLayoutDeadlineMs, on the program's clock) is killed, and so is one whose
// layout is given up (another address, Stop): a thread cannot be stopped, a
// process can. Nothing it started runs on after the end is told.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace plat::ui {
class ClockTimer;
}

// What the child lays out, and how the view would.
struct BrowserLayoutPage {
    bool html = true;  // else plain text
    QString text;
    QUrl base;         // the page's address: its pictures' and style sheets'
    QFont font;        // the view's document's default font
    qreal width = -1;  // the view's text width; negative: none
};

// The request as the child reads it on its standard input: a header of
// lines "name value", a blank line, then the page's text in UTF-8. Numbers
// are the C locale's, whatever the user's.
QByteArray WriteBrowserLayoutRequest(const BrowserLayoutPage& page);
// False for bytes that are no request.
bool ReadBrowserLayoutRequest(const QByteArray& bytes, BrowserLayoutPage& page);

// What the view draws for a picture it does not have (on its way, refused,
// past the pictures' memory): nothing, taking no room.
QImage BrowserBlankPicture();

// The style sheet the view gives a page for name: a page of this computer
// its own file, a regular file within a download's size limit; a page from
// the network none.
QByteArray BrowserStyleSheet(const QUrl& base, const QUrl& name);

// The child's side: reads a request on standard input, lays the page out
// and answers "done" on standard output (status 0), or why it could not on
// standard error (status 2). Needs a QGuiApplication.
int RunBrowserLayout();

class CBrowserLayout final : public QObject {
    Q_OBJECT
public:
    // The longest a page may take to lay out, start of the child included.
    static constexpr std::uint32_t kLayoutDeadlineMs = 2000;
    // The child's answer once the page is laid out.
    static constexpr char kDoneAnswer[] = "done\n";

    enum class End { Done, PastDeadline, Failed };
    // end, and for Failed why.
    using Ended = std::function<void(End end, const QString& why)>;

    // Starts the child for page; ended comes once, from the event loop,
    // unless the layout is destroyed first (which kills the child).
    CBrowserLayout(const BrowserLayoutPage& page, Ended ended, QObject* parent = nullptr);
    ~CBrowserLayout() override;

    // The child's process id while it runs; 0 else.
    qint64 ProcessId() const;

    // The program laid out with: "ambrel-layout" beside the running program
    // unless one is set (a host that is not installed beside it).
    static QString Program();
    static void SetProgram(const QString& path);
    // Layouts started and not yet told, in the whole program.
    static int UnderWay();

private:
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void Finish(End end, const QString& why);
    void Kill();

    QProcess m_Process;
    plat::ui::ClockTimer* m_Deadline = nullptr;
    Ended m_Ended;
    // Started and not yet told.
    bool m_bUnderWay = false;
};
