// The desktop's opener run on a file or folder: a fake xdg-open first on the
// PATH exits as each row says, and a failure is told in a box once it ends,
// the window answering meanwhile.

#include "plat/ui/DesktopViewer.h"

#include "plat/ui/HelpFile.h"
#include "plat/ui/MessageBox.h"

#include "FakeDesktopOpener.h"
#include "QtTestApp.h"
#include "RunEvents.h"
#include "ScopedEnvironment.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder held open by a descriptor that the programs the test starts
// inherit, closed as the test ends.
struct HeldFolder {
    explicit HeldFolder(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY))
    {
    }
    ~HeldFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    const int fd;
};

class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        ASSERT_TRUE(m_Root.isValid());
        ASSERT_TRUE(QDir(m_Root.path()).mkpath(QStringLiteral("empty")));
    }
    // A help file source a test set goes however the test ends: later tests
    // of the program would ask it.
    void TearDown() override { plat::ui::SetHelpFileSource({}); }
    QString Bin() const { return m_Opener.Folder(); }
    QString Opener() const { return m_Opener.Opener(); }
    void FakeOpener(const QString& body, const QString& interpreter = QStringLiteral("/bin/sh")) const
    {
        ASSERT_TRUE(m_Opener.Write(body, interpreter));
    }
    QStringList Arguments() const { return m_Opener.Arguments(); }
    static bool OpenersEnded()
    {
        return RunEventsUntil([] { return plat::ui::DesktopOpenersUnderWay() == 0; });
    }

    QTemporaryDir m_Root;
    const FakeDesktopOpener m_Opener{m_Root.filePath(QStringLiteral("bin"))};
    plat::ui::MessageBoxRecorder m_Boxes;
};

// Each way the opener ends, on a folder whose name a shell or a URL would
// take apart and given with a "/" at its end, and on a file: the path is
// handed over whole as one file URL, and every failure is told in one box
// naming the folder or file, why, and where it is.
TEST_F(DesktopOpener, EveryFailureOfTheOpenerIsToldOnceItEnds)
{
    const QString folder = m_Root.filePath(QStringLiteral("R&D 'plans' #1 %41 $HOME"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Tom & Jerry.txt");
    {
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    }
    const QString opener = Opener();
    // The test's folder as the opener sees it through a descriptor it
    // inherits: an interpreter named there holds no blank and stays short,
    // where the system ends a first line's name at its first blank and reads
    // no further than its first 256 bytes, however the temporary folder is
    // named.
    const HeldFolder root(m_Root.path());
    ASSERT_GE(root.fd, 0);
    const QString near = QStringLiteral("/proc/self/fd/%1").arg(root.fd);
    // Interpreters the opener's first line may name: none there, a file no
    // program, a script whose own interpreter is none, and one whose first
    // line the system refuses.
    const QString noShell = near + QStringLiteral("/no-such-shell");
    const QString plainFile = near + QStringLiteral("/plain-file");
    const QString shellOfNoShell = near + QStringLiteral("/shell-of-no-shell");
    const QString shellPastRead = near + QStringLiteral("/shell-past-read");
    // Names that end on the last byte the system reads of the opener
    // ("#!", the name, the line's end), and one byte past it.
    const QString lastRead = near + QLatin1Char('/') + QString(253 - near.size() - 1, u'n');
    const QString pastRead = lastRead + QLatin1Char('n');
    // Programs env may be named to start, in the opener's folder on the PATH.
    const QString notProgram = Bin() + QStringLiteral("/not-a-program");
    const QString shellLess = Bin() + QStringLiteral("/shell-less");
    const auto write = [](const QString& name, const QByteArray& text, QFileDevice::Permissions permissions) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
               file.setPermissions(permissions);
    };
    const QFileDevice::Permissions runnable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(write(m_Root.filePath(QStringLiteral("plain-file")), {}, QFileDevice::ReadOwner));
    ASSERT_TRUE(write(m_Root.filePath(QStringLiteral("shell-of-no-shell")),
                      QStringLiteral("#!%1\n").arg(noShell).toLocal8Bit(), runnable));
    ASSERT_TRUE(write(m_Root.filePath(QStringLiteral("shell-past-read")),
                      QStringLiteral("#!%1\n").arg(pastRead).toLocal8Bit(), runnable));
    ASSERT_TRUE(write(notProgram, "exit 0\n", QFileDevice::ReadOwner));
    ASSERT_TRUE(write(shellLess, QStringLiteral("#!%1\n").arg(noShell).toLocal8Bit(), runnable));
    ASSERT_TRUE(write(Bin() + QStringLiteral("/ends-127"), "#!/bin/sh\nexit 127\n", runnable));
    // The C library's reason is told in UTF-8 under a character set that is not.
    const ScopedLatin1Messages latin1;
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    const QString noProgram = QStringLiteral("the desktop has no program set up to open it");
    const QString notStarted = QStringLiteral("the desktop's opener %1 could not be started: ").arg(opener);
    const QString refused = QString::fromStdString(GermanErrorText(ENOEXEC));
    const QString pastWhatIsRead =
        QStringLiteral("cannot be run: its first line names an interpreter whose name does not end within the "
                       "first 256 bytes, all the system reads of it: ") +
        refused + QLatin1Char('.');
    const QString env = QStringLiteral("/usr/bin/env");
    const struct {
        const char* how;
        std::optional<QString> script;  // none: no opener on the PATH
        QString interpreter;
        QString why;  // empty: opened, nothing told
    } rows[] = {
        {"opens it", QStringLiteral("exit 0"), QStringLiteral("/bin/sh"), {}},
        {"status 1", QStringLiteral("exit 1"), QStringLiteral("/bin/sh"),
         QStringLiteral("the desktop's opener %1 ended with status 1.").arg(opener)},
        {"status 2", QStringLiteral("exit 2"), QStringLiteral("/bin/sh"),
         QStringLiteral("the desktop's opener %1 found nothing there (status 2).").arg(opener)},
        {"status 3", QStringLiteral("exit 3"), QStringLiteral("/bin/sh"),
         noProgram + QStringLiteral(", or that program failed (%1 ended with status 3).").arg(opener)},
        {"status 4", QStringLiteral("exit 4"), QStringLiteral("/bin/sh"),
         noProgram + QStringLiteral(", or that program failed (%1 ended with status 4).").arg(opener)},
        {"status 127", QStringLiteral("exit 127"), QStringLiteral("/bin/sh"),
         QStringLiteral("the desktop's opener %1 ended with status 127.").arg(opener)},
        {"status 255", QStringLiteral("exit 255"), QStringLiteral("/bin/sh"),
         QStringLiteral("the desktop's opener %1 ended with status 255.").arg(opener)},
        {"killed", QStringLiteral("kill -KILL $$"), QStringLiteral("/bin/sh"),
         QStringLiteral("the desktop's opener %1 was ended before it finished.").arg(opener)},
        {"its interpreter missing", QStringLiteral("exit 0"), noShell,
         notStarted + QStringLiteral("the interpreter %1 that it names is missing.").arg(noShell)},
        {"its interpreter no program", QStringLiteral("exit 0"), plainFile,
         notStarted + QStringLiteral("the interpreter %1 that it names cannot be run: %2.")
                          .arg(plainFile, QString::fromStdString(GermanErrorText(EACCES)))},
        {"its interpreter's interpreter missing", QStringLiteral("exit 0"), shellOfNoShell,
         notStarted + QStringLiteral("the interpreter %1 that %2 names is missing.").arg(noShell, shellOfNoShell)},
        {"its interpreter a folder", QStringLiteral("exit 0"), near + QStringLiteral("/empty"),
         notStarted + QStringLiteral("the interpreter %1/empty that it names is a folder.").arg(near)},
        {"its line ending in a carriage return", QStringLiteral("exit 0"), QStringLiteral("/bin/sh\r"),
         notStarted + QStringLiteral("the interpreter /bin/sh\\r that it names is missing: the line naming it ends "
                                     "in a carriage return, which the system reads as part of the name.")},
        {"a missing interpreter's line ending in a carriage return", QStringLiteral("exit 0"),
         noShell + QStringLiteral("\r"),
         notStarted + QStringLiteral("the interpreter %1\\r that it names is missing.").arg(noShell)},
        {"its interpreter's name holding an escape", QStringLiteral("exit 0"), noShell + QStringLiteral("\x1b[0m"),
         notStarted + QStringLiteral("the interpreter %1\\x1b[0m that it names is missing.").arg(noShell)},
        {"no interpreter named", QStringLiteral("exit 0"), QString(),
         notStarted + QStringLiteral("it cannot be run: its first line names no interpreter.")},
        {"its interpreter's name ending on the last byte read", QStringLiteral("exit 0"), lastRead,
         notStarted + QStringLiteral("the interpreter %1 that it names is missing.").arg(lastRead)},
        {"its interpreter's name past what the system reads", QStringLiteral("exit 0"), pastRead,
         notStarted + QStringLiteral("it ") + pastWhatIsRead},
        {"its interpreter's own name past what the system reads", QStringLiteral("exit 0"), shellPastRead,
         notStarted + QStringLiteral("the interpreter %1 that it names ").arg(shellPastRead) + pastWhatIsRead},
        {"env not finding its program", QStringLiteral("exit 0"), env + QStringLiteral(" no-such-program"),
         QStringLiteral("the desktop's opener %1 ended with status 127: the program no-such-program that it starts "
                        "through %2 was not found.")
             .arg(opener, env)},
        {"env's split words not finding their program", QStringLiteral("exit 0"),
         env + QStringLiteral(" -S LANG=C no-such-program -x"),
         QStringLiteral("the desktop's opener %1 ended with status 127: the program no-such-program that it starts "
                        "through %2 was not found.")
             .arg(opener, env)},
        {"env's program no program", QStringLiteral("exit 0"), env + QStringLiteral(" not-a-program"),
         QStringLiteral("the desktop's opener %1 ended with status 126: the program not-a-program that it starts "
                        "through %2 cannot be run: %3.")
             .arg(opener, env, QString::fromStdString(GermanErrorText(EACCES)))},
        {"env's program's interpreter missing", QStringLiteral("exit 0"), env + QStringLiteral(" shell-less"),
         QStringLiteral("the desktop's opener %1 ended with status 127: the interpreter %2 that %3 names is missing.")
             .arg(opener, noShell, shellLess)},
        {"env's program ending with 127 itself", QStringLiteral("exit 0"), env + QStringLiteral(" ends-127"),
         QStringLiteral("the desktop's opener %1 ended with status 127.").arg(opener)},
        {"none on the PATH", std::nullopt, {}, noProgram + QStringLiteral(": no xdg-open was found on the PATH.")},
    };
    const struct {
        QString given;
        QString name;
        QString where;
    } paths[] = {
        {folder + QStringLiteral("/"), QStringLiteral("R&D 'plans' #1 %41 $HOME"),
         QStringLiteral("The folder is at ") + folder},
        {file, QStringLiteral("Tom & Jerry.txt"), QStringLiteral("The file is at ") + file},
    };
    for (const auto& row : rows) {
        for (const auto& path : paths) {
            SCOPED_TRACE(std::string(row.how) + ": " + path.given.toStdString());
            m_Opener.Remove();
            if (row.script)
                FakeOpener(*row.script, row.interpreter);
            const ScopedEnvironment onPath(
                "PATH", (row.script ? Bin() : m_Root.filePath(QStringLiteral("empty"))).toStdString());
            m_Boxes.clear();
            plat::ui::OpenInDesktopViewer(path.given, QStringLiteral("Organize"), nullptr);
            ASSERT_TRUE(OpenersEnded());
            if (row.script && row.interpreter == QLatin1String("/bin/sh")) {
                const QStringList args = Arguments();
                ASSERT_EQ(args.size(), 2);
                EXPECT_EQ(args[0], QStringLiteral("1"));
                const QUrl url(args[1]);
                EXPECT_TRUE(url.isLocalFile()) << args[1].toStdString();
                EXPECT_EQ(QDir::cleanPath(url.toLocalFile()), QDir::cleanPath(path.given));
            }
            if (row.why.isEmpty()) {
                EXPECT_TRUE(m_Boxes.boxes().empty());
                continue;
            }
            ASSERT_EQ(m_Boxes.boxes().size(), 1u);
            const plat::ui::MessageBoxRecorder::Box box = m_Boxes.boxes()[0];
            EXPECT_EQ(box.title, QStringLiteral("Organize"));
            EXPECT_EQ(box.icon, plat::ui::Icon::Warning);
            EXPECT_EQ(box.text.toStdString(),
                      (path.name + QStringLiteral(" could not be opened: ") + row.why + QStringLiteral("\n\n") +
                       path.where)
                          .toStdString());
        }
    }
}

// An opener the system refuses for no fault of its file (an argument past
// what the system takes for one: 32 of its pages, whatever their size) is
// told with the system's reason in the language of the user's messages,
// without the name of the call. The reason is Qt's text: its German words
// here are ASCII, so the row cannot show how Qt decoded them.
TEST_F(DesktopOpener, AnOpenerTheSystemRefusesIsToldWithItsReason)
{
    FakeOpener(QStringLiteral("exit 0"));
    const ScopedEnvironment onPath("PATH", Bin().toStdString());
    const ScopedLatin1Messages latin1;
    ASSERT_TRUE(latin1.IsSet()) << kMissingLatin1Locale;
    const long page = ::sysconf(_SC_PAGESIZE);
    ASSERT_GT(page, 0);
    const QString name(static_cast<qsizetype>(32 * page + 1), u'a');
    const QString file = m_Root.filePath(name);
    plat::ui::OpenInDesktopViewer(file, QStringLiteral("Organize"), nullptr);
    ASSERT_TRUE(OpenersEnded());
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    // The name and the place, too long to show, around why.
    const QString text = m_Boxes.boxes()[0].text;
    const QString head = name + QStringLiteral(" could not be opened: ");
    const QString tail = QStringLiteral("\n\nThe file is at ") + file;
    ASSERT_TRUE(text.startsWith(head) && text.endsWith(tail)) << "a box naming another file";
    EXPECT_EQ(text.mid(head.size(), text.size() - head.size() - tail.size()).toStdString(),
              QStringLiteral("the desktop's opener %1 could not be started: %2.")
                  .arg(Opener(), QString::fromStdString(GermanErrorText(E2BIG)))
                  .toStdString());
}

// The opener is not waited for: the window answers while it runs (as long
// as the viewer it started, for some desktops), and its failure is told
// when it ends.
TEST_F(DesktopOpener, TheOpenerRunsOnWhileTheWindowAnswers)
{
    const QString fifo = m_Root.filePath(QStringLiteral("go"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    FakeOpener(QStringLiteral("read line < '%1'\nexit 4").arg(fifo));
    const ScopedEnvironment onPath("PATH", Bin().toStdString());
    // Held open both ways, so that neither side's open waits for the other.
    const int go = ::open(fifo.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(go, 0);
    const QString folder = m_Root.filePath(QStringLiteral("empty"));
    plat::ui::OpenInDesktopViewer(folder, QStringLiteral("Organize"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(plat::ui::DesktopOpenersUnderWay(), 1);
    EXPECT_TRUE(m_Boxes.boxes().empty());
    EXPECT_EQ(::write(go, "\n", 1), 1);
    const bool ended = OpenersEnded();
    ::close(go);
    ASSERT_TRUE(ended);
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_TRUE(m_Boxes.boxes()[0].text.startsWith(QStringLiteral("empty could not be opened: ")));
}

// The help file is opened the same way, and its opener's failure told in
// the help's own words.
TEST_F(DesktopOpener, AHelpFileTheOpenerFailsOnIsTold)
{
    const QString help = m_Root.filePath(QStringLiteral("Help & Notes.chm"));
    {
        QFile file(help);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    plat::ui::SetHelpFileSource({QStringLiteral("Tester"), [help] { return help; }, {}, {}});
    FakeOpener(QStringLiteral("exit 4"));
    const ScopedEnvironment onPath("PATH", Bin().toStdString());
    plat::ui::OpenHelpFile(nullptr, 7, QStringLiteral("Help"));
    ASSERT_TRUE(OpenersEnded());
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text,
              QStringLiteral("Unable to open the help file %1: the desktop has no program set up to open it, or "
                             "that program failed (%2 ended with status 4).")
                  .arg(help, Opener()));
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Help"));
}

}  // namespace
