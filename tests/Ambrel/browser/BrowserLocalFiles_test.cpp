// The browser view and the files of this computer: it reads a regular file
// only, within the download's size limit, never a device, a pipe or a
// folder however it is named or linked to; and a page from the network never
// opens one (by a link, a redirect, a picture or a style sheet), while a
// page of this computer, the start page among them, may; and a picture or a
// style sheet the view did not read is never read by Qt's document itself,
// however the page names it.

#include "BrowserFixture.h"

#include "Screenshot.h"

#include <QDir>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCharFormat>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace browsertest;

namespace {

class BrowserLocalFiles : public BrowserView {
protected:
    QString Shown() const { return m_View->GetHtmlView()->toPlainText(); }
    // What the page's document finds for a picture's name, as it looks for it when it draws.
    QVariant DocumentPicture(const QString& name) const
    {
        return m_View->GetHtmlView()->document()->resource(QTextDocument::ImageResource, QUrl(name));
    }
    // The colour the page's text of that name is drawn in.
    QColor TextColour(const QString& text) const
    {
        for (QTextBlock block = m_View->GetHtmlView()->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text() == text)
                    return it.fragment().charFormat().foreground().color();
        return {};
    }
    // True when no one holds the pipe open for reading.
    static bool Unread(const std::filesystem::path& fifo)
    {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0 && errno == ENXIO;
    }
};

// A pipe that counts those who open it to read, without leaving one
// waiting: a writer waits to open it, and closes it at once, again and again,
// so that each reader reads its end. Finished, the pipe is opened here to
// let the writer go.
class WatchedPipe {
public:
    explicit WatchedPipe(std::filesystem::path path) : m_Path(std::move(path))
    {
        EXPECT_EQ(mkfifo(m_Path.c_str(), 0600), 0);
        m_Writer = std::thread([this] {
            for (;;) {
                const int fd = ::open(m_Path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                if (fd < 0 || m_Finished)
                    return;
                ++m_Opened;
            }
        });
    }
    ~WatchedPipe() { Finish(); }
    const std::filesystem::path& Path() const { return m_Path; }
    // How many opened it to read.
    int Finish()
    {
        if (m_Writer.joinable()) {
            m_Finished = true;
            const int fd = ::open(m_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_Writer.join();
            if (fd >= 0)
                ::close(fd);
        }
        return m_Opened;
    }

private:
    std::filesystem::path m_Path;
    std::atomic<bool> m_Finished{false};
    std::atomic<int> m_Opened{0};
    std::thread m_Writer;
};

// The ways a page names a file: its path, from the working folder, as a
// "file:" address in its forms, escaped.
std::vector<std::string> NamesOf(const std::filesystem::path& file)
{
    const std::string path = file.string();
    std::string escaped = path;
    const std::size_t last = escaped.rfind('/') + 1;
    escaped.replace(last, 1, "%" + QByteArray(1, escaped[last]).toHex().toUpper().toStdString());
    return {path,
            QDir::current().relativeFilePath(QString::fromStdString(path)).toStdString(),
            "file://" + path,
            "file:" + path,
            "file://localhost" + path,
            "FILE://" + path,
            escaped};
}

// The ways a page shows a name as a picture, its document asked for a style
// sheet of the same name first (which it keeps under the name alone).
std::vector<std::string> PagesNaming(const std::string& name)
{
    return {"<html><head><style>@import url(" + name + ");</style></head><body><p>page</p><img src=\"" + name +
                "\"></body></html>",
            "<html><head><style>@import \"" + name + "\";</style></head><body><p>page</p><img src=\"" + name +
                "\"></body></html>",
            "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + name +
                "\"></head><body><p>page</p><img src=\"" + name + "\"></body></html>",
            "<html><head><style>@import url(" + name + ");</style></head><body background=\"" + name +
                "\"><p>page</p><table background=\"" + name + "\"><tr><td background=\"" + name +
                "\">cell</td></tr></table><p style=\"background-image: url(" + name +
                ")\">styled</p><img src=\"" + name + "\" width=\"16\"></body></html>"};
}

// A page from the network shows no file of this computer, however it names
// it, as a picture, a background or a style sheet: the server answers 404
// for the name, and the file on disk is not shown in its place.
TEST_F(BrowserLocalFiles, APageFromTheNetworkShowsNoFileOfThisComputerHoweverItNamesIt)
{
    QImage blue(16, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const std::filesystem::path file = m_Folder / "logo.png";
    ASSERT_TRUE(blue.save(QString::fromStdString(file.string())));
    std::size_t shown = 0;
    for (const std::string& name : NamesOf(file))
        for (const std::string& page : PagesNaming(name)) {
            SCOPED_TRACE(page);
            const std::string path = "/page" + std::to_string(shown) + ".htm";
            Serve(path, page);
            m_View->Navigate(Url(path));
            ASSERT_TRUE(LoadedAndShown(++shown));
            ASSERT_TRUE(Shown().startsWith(QStringLiteral("page"))) << Shown().toStdString();
            EXPECT_FALSE(ShowsColour(Qt::blue));
        }
}

// Nor does it hold the window on a pipe so named: no one opens it, neither
// to show the page nor to print it.
TEST_F(BrowserLocalFiles, APageFromTheNetworkOpensNoPipeHoweverItNamesIt)
{
    std::size_t shown = 0;
    for (const std::string& name : NamesOf(m_Folder / "logo.png"))
        for (const std::string& page : PagesNaming(name)) {
            SCOPED_TRACE(page);
            WatchedPipe pipe(m_Folder / "logo.png");
            const std::string path = "/page" + std::to_string(shown) + ".htm";
            Serve(path, page);
            m_View->Navigate(Url(path));
            ASSERT_TRUE(LoadedAndShown(++shown));
            ASSERT_TRUE(Shown().startsWith(QStringLiteral("page"))) << Shown().toStdString();
            m_View->grab();
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString((m_Folder / "page.pdf").string()));
            m_View->GetHtmlView()->document()->print(&printer);
            EXPECT_EQ(pipe.Finish(), 0);
            std::filesystem::remove(pipe.Path());
        }
}

TEST_F(BrowserLocalFiles, OnlyARegularFileWithinTheLimitIsRead)
{
    const std::filesystem::path fifo = m_Folder / "pipe.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path link = m_Folder / "zero.htm";
    std::filesystem::create_symlink("/dev/zero", link);
    const std::filesystem::path big = m_Folder / "big.txt";
    {
        std::ofstream out(big, std::ios::binary);
    }
    std::filesystem::resize_file(big, static_cast<std::uintmax_t>(CHttpDownload::kSizeLimitBytes) + 1);
    const QString notAFile = QStringLiteral("It is not a file that can be shown (a folder, a device or a pipe).");
    const struct {
        std::string address;
        QString told;  // empty: shown
    } rows[] = {
        {"/dev/zero", notAFile},
        {"file:///dev/zero", notAFile},
        {link.string(), notAFile},
        {fifo.string(), notAFile},
        {m_Folder.string(), notAFile},
        {big.string(), QStringLiteral("It is larger than 16 MB, the most a download may take.")},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        m_View->Navigate(row.address);
        ASSERT_TRUE(LoadedAndShown(++shown));
        EXPECT_TRUE(Shown().contains(QStringLiteral("The page cannot be shown"))) << Shown().toStdString();
        EXPECT_TRUE(Shown().contains(row.told)) << Shown().toStdString();
    }
    // A regular file within the limit is shown, as before.
    WriteFile(m_Folder / "small.htm", "<html><head><title>Small</title></head><body>on disk</body></html>");
    m_View->Navigate((m_Folder / "small.htm").string());
    ASSERT_TRUE(LoadedAndShown(++shown));
    EXPECT_EQ(Shown(), QStringLiteral("on disk"));
}

// A page from the network is never shown a file of this computer: its
// link to one is told and not followed, its server's redirect to one gives
// the short page, and its picture that is one (or redirects to one) shows
// nothing. A page of this computer follows the same link.
TEST_F(BrowserLocalFiles, APageFromTheNetworkNeverOpensAFileOfThisComputer)
{
    WriteFile(m_Folder / "secret.txt", "TOP SECRET");
    QImage blue(16, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString((m_Folder / "blue.png").string())));
    const QString secret = QUrl::fromLocalFile(QString::fromStdString((m_Folder / "secret.txt").string())).toString();
    const QString picture = QUrl::fromLocalFile(QString::fromStdString((m_Folder / "blue.png").string())).toString();
    const std::string page = "<html><body><p>remote</p><img src=\"" + picture.toStdString() +
                             "\"><img src=\"moved.png\"></body></html>";
    Serve("/remote.htm", page);
    m_Web.SetAnswer("/moved.png", loggersim::WebAnswer::Redirect(302, picture.toStdString()));
    m_Web.SetAnswer("/go.htm", loggersim::WebAnswer::Redirect(302, secret.toStdString()));

    // The server sends its page on to the file.
    m_View->Navigate(Url("/go.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_FALSE(Shown().contains(QStringLiteral("TOP SECRET")));
    EXPECT_TRUE(Shown().contains(QStringLiteral("The server sent this page on to %1, a file of this computer, which "
                                                "a page from the network cannot open.")
                                     .arg(secret)))
        << Shown().toStdString();
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/go.htm"));
    m_Frame.m_Window.resize(560, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_redirect_refused")).isEmpty());

    // The page's pictures of this computer, named or by a redirect, show nothing.
    m_View->Navigate(Url("/remote.htm"));
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_FALSE(ShowsColour(Qt::blue));

    // Its link to the file is told, and the page stays.
    m_Boxes.clear();
    emit m_View->GetHtmlView()->anchorClicked(QUrl(secret));
    Settle();
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, QStringLiteral("Link Not Followed"));
    EXPECT_EQ(m_Boxes.boxes()[0].text, QStringLiteral("A page from the network cannot open a file of this "
                                                      "computer:\n\n%1")
                                           .arg(QString::fromStdString((m_Folder / "secret.txt").string())));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/remote.htm"));
    EXPECT_TRUE(Shown().startsWith(QStringLiteral("remote"))) << Shown().toStdString();

    // A page of this computer may.
    WriteFile(m_Folder / "start.htm", "<html><body>start</body></html>");
    m_View->Navigate((m_Folder / "start.htm").string());
    ASSERT_TRUE(LoadedAndShown(3));
    emit m_View->GetHtmlView()->anchorClicked(QUrl(secret));
    ASSERT_TRUE(LoadedAndShown(4));
    EXPECT_EQ(Shown(), QStringLiteral("TOP SECRET"));
    EXPECT_EQ(m_Boxes.boxes().size(), 1u);
}

// A page of this computer shows only the pictures the view read and kept:
// one past the download's size limit or past the pictures' memory shows
// nothing, and the document does not read it for itself instead.
TEST_F(BrowserLocalFiles, APictureTheViewDidNotKeepIsNotReadByTheDocument)
{
    // A picture past the size limit (a PNG ends at its end chunk, whatever follows).
    std::string large = PictureBytes(Qt::blue, 16, 8);
    large.resize(static_cast<std::size_t>(CHttpDownload::kSizeLimitBytes) + 1, '\0');
    WriteFile(m_Folder / "large.png", large);
    // One that decodes to more than the pictures' memory.
    WriteFile(m_Folder / "wide.png", PictureBytes(Qt::red, 4200, 4200));
    WriteFile(m_Folder / "pictures.htm", "<html><body><p>pictures</p><img src=\"large.png\"><img src=\"wide.png\">"
                                         "</body></html>");
    m_View->Navigate((m_Folder / "pictures.htm").string());
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_FALSE(ShowsColour(Qt::blue));
    EXPECT_FALSE(ShowsColour(Qt::red));
    // What the document draws for them is the view's empty stand-in.
    for (const char* name : {"large.png", "wide.png"}) {
        const QVariant drawn = DocumentPicture(QString::fromLatin1(name));
        EXPECT_EQ(drawn.typeId(), QMetaType::QImage) << name << " " << drawn.typeName();
        EXPECT_EQ(drawn.value<QImage>().size(), QSize(1, 1)) << name;
    }
    EXPECT_EQ(m_View->GetPictureBytes(), 0);
}

// A device or a pipe named as a picture, a background or a style sheet is
// never opened to be read: the page comes at once and the window answers.
TEST_F(BrowserLocalFiles, DevicesAndPipesNamedByAPageAreNeverRead)
{
    const std::filesystem::path pictures = m_Folder / "pictures.fifo";
    const std::filesystem::path background = m_Folder / "background.fifo";
    const std::filesystem::path sheet = m_Folder / "sheet.fifo";
    for (const auto& fifo : {pictures, background, sheet})
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(m_Folder / "devices.htm",
              "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"sheet.fifo\"></head>"
              "<body background=\"background.fifo\"><p>devices</p><img src=\"/dev/zero\">"
              "<img src=\"file:///dev/zero\"><img src=\"pictures.fifo\"></body></html>");
    m_View->Navigate((m_Folder / "devices.htm").string());
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_TRUE(Shown().startsWith(QStringLiteral("devices"))) << Shown().toStdString();
    for (const auto& fifo : {pictures, background, sheet})
        EXPECT_TRUE(Unread(fifo)) << fifo;
    for (const char* name : {"/dev/zero", "file:///dev/zero", "pictures.fifo", "background.fifo"})
        EXPECT_EQ(DocumentPicture(QString::fromLatin1(name)).value<QImage>().size(), QSize(1, 1)) << name;
}

// A style sheet of this computer is read for a page of this computer, as a
// download is bounded, and never for a page from the network.
TEST_F(BrowserLocalFiles, AStyleSheetOfThisComputerIsReadForItsOwnPagesOnly)
{
    WriteFile(m_Folder / "red.css", "p { color: #ff0000; }");
    const std::string sheet = QUrl::fromLocalFile(QString::fromStdString((m_Folder / "red.css").string()))
                                  .toString()
                                  .toStdString();
    const std::string page = "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + sheet +
                             "\"></head><body><p>styled</p></body></html>";
    Serve("/styled.htm", page);
    m_View->Navigate(Url("/styled.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    ASSERT_TRUE(Shown().startsWith(QStringLiteral("styled"))) << Shown().toStdString();
    EXPECT_NE(TextColour(QStringLiteral("styled")), QColor(Qt::red));

    WriteFile(m_Folder / "styled.htm", page);
    m_View->Navigate((m_Folder / "styled.htm").string());
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_EQ(TextColour(QStringLiteral("styled")), QColor(Qt::red));
}

}  // namespace
