#pragma once
// A page laid out where the window does not wait: the HTML view gives a page
// to Qt's layout only once it is known to be laid out in good time. No
// reckoning from a page's text foresees what every style a page can set
// costs Qt (floats, distinct fonts, sizes...), so the page is laid out first
// by a child process, the program "ambrel-layout" beside Ambrel, its
// document set up by the one function the view's is set up by
// (SetUpBrowserDocument). The child is started ahead and waits for its page
// (its start is no part of a page's road), and is judged by its own work:
// it ends itself, with kPastDeadlineStatus, once the page has cost it
// kLayoutDeadlineMs of its own CPU time, so that the machine's load never
// decides whether a page is shown. A page the user chose to lay out past
// the deadline is given up to kLayoutFarBoundMs instead, once. The view gives
// up on a child that got no time at all only at kLayoutGuardMs (on the
// program's clock), and kills one whose layout is given up (another
// address, Stop): a thread cannot be stopped, a process can. Nothing it
// started runs on after the end is told. The view and the child exchange
// every text with its length ahead of it, whatever its length: an address
// of 60 KB passes as one of 60 bytes.

#include "BrowserPictures.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QTextDocument;

namespace plat::ui {
class ClockTimer;
}

// The sanitizers' builds (the tests' second run) lay a page out in up to
// about seven times the CPU time (a table of 2,000 readings: 0.6 s, 4.1 s):
// their deadline is ten times longer, so that a page gets the same answer
// there as in the program. The pages told at the deadline cost minutes.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint32_t kSanitizerSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::uint32_t kSanitizerSlowdown = 10;
#else
inline constexpr std::uint32_t kSanitizerSlowdown = 1;
#endif
#else
inline constexpr std::uint32_t kSanitizerSlowdown = 1;
#endif

// The most a page may cost its layout, the child's own CPU time from the
// page's arrival; and the most a page the user chose to lay out past it may
// (a minute: told past it, the page is told as at the deadline).
inline constexpr std::uint32_t kBrowserLayoutDeadlineMs = 2000 * kSanitizerSlowdown;
inline constexpr std::uint32_t kBrowserLayoutFarBoundMs = 60'000 * kSanitizerSlowdown;

// What the child lays out, and how the view would.
struct BrowserLayoutPage {
    bool html = true;  // else plain text
    QString text;
    QUrl base;         // the page's address: its pictures' and style sheets'
    QFont font;        // the view's document's default font
    qreal width = -1;  // the view's text width; negative: none
    // The child's CPU time for each layout of the page, 1 to
    // kBrowserLayoutFarBoundMs.
    std::uint32_t deadlineMs = kBrowserLayoutDeadlineMs;
};

// The one set-up of a page's document, the view's and its layout child's
// alike, so that the child lays out what the view will: the page's font and
// width, words wrapped as the view wraps them, its margin and base address,
// no style sheet of its own; then the page's text; then its pictures drawn
// by CBrowserPictures from pictures (those not there, on their way among
// them, as BrowserBlankPicture; SetBrowserPictures). A document without a
// layout yet (the child's) reads the page without laying it out, so that
// the child can name its pictures before its layout.
void SetUpBrowserDocument(QTextDocument& document, const BrowserLayoutPage& page,
                          const CBrowserPictures::Lookup& pictures);
// Pictures drawn by CBrowserPictures from pictures in document's layout
// (which it makes when there is none): the view's from its start.
void SetBrowserPictures(QTextDocument& document, const CBrowserPictures::Lookup& pictures);

// The exchange between the view and the child. Words and numbers go in
// lines of at most kBrowserLayoutLineBytes, numbers as the C locale writes
// them whatever the user's; every text a page or an address holds (the
// page's, its address, a picture's name, the font's description) goes as a
// line "name length" and then that many bytes of UTF-8 and a line end, so
// that no text has a length of its own to pass. A text holds at most
// kBrowserLayoutTextBytes (1 GiB), far past a page's download in UTF-8,
// its long lists cut into pieces (HtmlLists.h); the view tells a page
// whose text would pass it as too large to lay out.
constexpr qsizetype kBrowserLayoutLineBytes = 128;
constexpr qsizetype kBrowserLayoutTextBytes = qsizetype{1} << 30;
// How the bytes at the start of a buffer read as a message: Whole (used:
// its bytes), More (not whole yet; bytes that follow may make it), or Bad
// (none, whatever follows).
enum class BrowserLayoutRead { Whole, More, Bad };

// The request (view to child): "ambrel-layout request", "html 1" (0 for
// plain text), "width" and "deadline" (ms), then the texts "font", "base" and
// "text".
QByteArray WriteBrowserLayoutRequest(const BrowserLayoutPage& page);
BrowserLayoutRead ReadBrowserLayoutRequest(QByteArrayView bytes, BrowserLayoutPage& page, qsizetype& used);

// Once the page is read, before its layout, the child names each picture
// the view may draw (of the web, or of this computer for a page of it), as
// the page writes it, by its number in the page from 0 on: "picture" and the
// number, then its name as a text. The view fetches them while the child
// lays the page out.
QByteArray WriteBrowserLayoutPicture(int number, const QString& name);
BrowserLayoutRead ReadBrowserLayoutPicture(QByteArrayView bytes, int& number, QString& name, qsizetype& used);

// The child's answer once the page is laid out: "done", the size of the
// page's document, and the CPU time the layout took it (ms). A line without
// its end is none.
QByteArray WriteBrowserLayoutAnswer(QSizeF size, std::int64_t cpuMs);
bool ReadBrowserLayoutAnswer(QByteArrayView line, QSizeF& size, std::int64_t& cpuMs);

// After its answer, the child lays the page out again as the view is given
// its pictures: a line for each picture's size by its number ("size", the
// number, width and height), then "layout"; each layout within the page's
// deadline of its own, answered as the first. The end of its standard input
// ends it. A picture's size is at most kBrowserPictureSideMax by
// kBrowserPictureSideMax (BrowserPictures.h): the size written is the one
// the picture of that size takes in the layout (BrowserPictureLaidOutSize),
// whatever its own.
QByteArray WriteBrowserLayoutSize(int number, QSize size);
bool ReadBrowserLayoutSize(QByteArrayView line, int& number, QSize& size);
QByteArray WriteBrowserLayoutAgain();
bool IsBrowserLayoutAgain(QByteArrayView line);

// The address a page at base keeps a picture it names under: the view's
// pictures and the sizes the child is given alike.
QString BrowserPictureAddress(const QUrl& base, const QString& name);

// What the view draws for a picture it does not have (on its way, refused,
// past the pictures' memory): nothing, taking no room.
QImage BrowserBlankPicture();

// The style sheet the view gives a page for name: a page of this computer
// its own file, a regular file within a download's size limit; a page from
// the network none.
QByteArray BrowserStyleSheet(const QUrl& base, const QUrl& name);

// The child's side: made ready (Qt's fonts read) before its page comes, it
// reads a request on standard input, names the page's pictures, lays the
// page out within the request's CPU time and answers on standard output,
// then again for each set of pictures' sizes, until its input ends (status
// 0); past the CPU time it ends with kPastDeadlineStatus; input it cannot
// read, or output it cannot write, it tells on standard error (status 2).
// Needs a QGuiApplication.
int RunBrowserLayout();

class CBrowserLayout final : public QObject {
    Q_OBJECT
public:
    // The most a page may cost its layout: the child's own CPU time from the
    // page's arrival; and the most a page the user chose to lay out past it
    // may.
    static constexpr std::uint32_t kLayoutDeadlineMs = kBrowserLayoutDeadlineMs;
    static constexpr std::uint32_t kLayoutFarBoundMs = kBrowserLayoutFarBoundMs;
    // The child's status once past its page's.
    static constexpr int kPastDeadlineStatus = 3;
    // A child still at work this long after its page came, on the program's
    // clock, is one the computer gave no time at all: far beyond what the
    // deadline takes on any machine that runs. A page laid out past the
    // deadline is given ten times its own CPU time when that is longer.
    static constexpr std::uint32_t kLayoutGuardMs = 5 * 60 * 1000;
    // The most of the child's standard error kept for its reason.
    static constexpr qsizetype kReasonBytes = 4096;

    enum class End { Done, PastDeadline, Failed };
    // end, and for Failed why.
    using Ended = std::function<void(End end, const QString& why)>;
    // A picture the page names, as the child reads the page.
    using Named = std::function<void(const QString& name)>;

    // Starts a child ahead, waiting for its page.
    explicit CBrowserLayout(QObject* parent = nullptr);
    ~CBrowserLayout() override;

    // Started, waiting for a page, and the program laid out with now.
    bool Waiting() const;
    // Gives the child page, to lay out within page.deadlineMs; named comes
    // for each picture the child names, before ended; ended comes once,
    // from the event loop, unless the layout is destroyed first (which
    // kills the child). Neither comes after the other or from within this
    // call. A page whose text passes kBrowserLayoutTextBytes is told as
    // too large (Failed), its child let go.
    void LayOut(const BrowserLayoutPage& page, Named named, Ended ended);

    // Once the page is laid out (ended with Done): lays it out again with
    // these pictures' sizes (by their addresses: the child is given them by
    // the numbers it named them by) besides those given before, within the
    // page's deadline of its own; ended as for the page.
    void LayOutAgain(const std::vector<std::pair<QString, QSize>>& sizes, Ended ended);

    // Goes once its child has ended, or with its parent: a child that
    // answered is let go (its input ended) and ends by itself, and the
    // page's road never waits for that (a process's end takes the computer
    // a while, the longer the busier); one at work is ended at once.
    void DeleteOnceEnded();

    // The child's process id while it runs; 0 else.
    qint64 ProcessId() const;
    // The size the child laid the page's document out at, once done, and
    // the CPU time that layout took it.
    QSizeF LaidOutSize() const { return m_Size; }
    std::int64_t LaidOutCpuMs() const { return m_CpuMs; }

    // The program laid out with: "ambrel-layout" beside the running program
    // unless one is set (a host that is not installed beside it).
    static QString Program();
    static void SetProgram(const QString& path);
    // The deadline and the far bound pages are given; a test sets shorter
    // ones (0: the program's own).
    static std::uint32_t DeadlineMs();
    static std::uint32_t FarBoundMs();
    static void SetBounds(std::uint32_t deadlineMs, std::uint32_t farBoundMs);
    // Layouts given a page and not yet told, in the whole program.
    static int UnderWay();

private:
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void TakeAnswer();
    // The next message of m_Answer taken; false when it is not whole yet
    // (or the layout was told ended).
    bool TakeMessage(qsizetype& start);
    void TakeReason();
    // The child's own last word on its standard error, or nothing.
    QString Reason() const;
    // Told ended; false when the child is not there to take the layout
    // (ended is then told why).
    bool Begin(Ended ended);
    // The guard of a layout of the page's deadline.
    std::uint32_t GuardMs() const;
    void Finish(End end, const QString& why);
    void Kill();

    QProcess m_Process;
    const QString m_Program;
    plat::ui::ClockTimer* m_Guard = nullptr;
    Ended m_Ended;
    Named m_Named;
    // The child's standard output not yet read as a whole message.
    QByteArray m_Answer;
    QByteArray m_Reason;
    QSizeF m_Size;
    std::int64_t m_CpuMs = 0;
    // The page's address, its layouts' CPU time, and the numbers of the
    // pictures the child named, by their addresses (a page may name one
    // address more than once), and how many it named.
    QUrl m_Base;
    std::uint32_t m_DeadlineMs = kLayoutDeadlineMs;
    QMultiHash<QString, int> m_Numbered;
    int m_NamedCount = 0;
    // Given a page and not yet told.
    bool m_bUnderWay = false;
    // Given its page.
    bool m_bGiven = false;
};
