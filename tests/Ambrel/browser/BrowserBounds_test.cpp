// The browser view is bounded as the comms window's downloads are, however
// a server sends: a page past the download's size limit, sent or
// announced, one still coming at the time limit and one silent past the
// silence limit (on the manual clock) give the short page naming the limit;
// Stop ends a load before any limit and closes its connection; the pictures
// of a page keep within their memory together, as they come and once
// decoded, leaving the process's own bound on a picture's decoding as it
// was; a picture past the side a page's layout takes, by its own size or
// the size its page gives it, is laid out scaled
// down to it, and no picture, whatever its header claims, takes its page
// away. Each limit is reached by what the server sends, at any pace. The
// layout's deadline: BrowserLayout_test.cpp.

#include "BrowserFixture.h"

#include "Screenshot.h"

#include <QAbstractTextDocumentLayout>
#include <QImageReader>
#include <QScrollBar>
#include <QTextBlock>

#include <zlib.h>

#include <algorithm>
#include <fstream>

using namespace browsertest;

namespace {

constexpr std::chrono::seconds kHang{60};

class BrowserBounds : public BrowserView {
protected:
    QString Shown() const { return m_View->GetHtmlView()->toPlainText(); }
    // Moves the clock, then lets the view's timers act.
    void Advance(std::int64_t ms)
    {
        m_Clock.advance(ms);
        Settle();
    }
    bool Holds(qint64 bytes)
    {
        return processEventsUntil([&] { return m_View->GetPageBytesUnderWay() == bytes; }, kHang);
    }
    // The page is shown as it is, not a short page in its place.
    void ExpectPageShown(const char* text)
    {
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(text))) << Shown().left(300).toStdString();
        EXPECT_FALSE(Shown().contains(QStringLiteral("cannot be shown"))) << Shown().left(300).toStdString();
        // The view lays the page out as its layout child did, pictures and all.
        EXPECT_EQ(m_View->GetHtmlView()->document()->size(), m_View->GetLaidOutSize());
    }
    // The size the view's page lays its picture of that name out at.
    QSizeF LaidOutPicture(const QString& name) const
    {
        QTextDocument* document = m_View->GetHtmlView()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat() && format.toImageFormat().name() == name)
                    return document->documentLayout()
                        ->handlerForObject(QTextFormat::ImageObject)
                        ->intrinsicSize(document, it.fragment().position(), format);
            }
        return {};
    }
    // The view's page shows text where it is scrolled to: pixels of the
    // text's colour, which the page's pictures here are not.
    bool ShowsInk() const
    {
        QWidget* page = m_View->GetHtmlView()->viewport();
        return ShowsColour(page->palette().color(QPalette::Text), page);
    }
    // The start of a PNG whose header claims width by height, of 8-bit RGB.
    static std::string PngClaiming(std::uint32_t width, std::uint32_t height)
    {
        const auto be32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                               static_cast<char>(v)};
        };
        const std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
        return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(crc);
    }
};

// A page past the size limit is cut there, however its body is delimited:
// up to a close, a length announced past the limit, one chunk whose size
// line announces terabytes. The server floods twice the limit and what the
// connection's buffers hold, as fast as the view takes it: the view holds no
// more than the limit, closes the connection there, and so takes no more
// than the limit and the buffers from it, whatever the machine's pace.
TEST_F(BrowserBounds, APagePastTheSizeLimitIsCutThere)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    const struct {
        const char* name;
        std::string head;
    } rows[] = {
        {"up to a close that never comes", ok + "\r\n"},
        {"a length past the limit",
         ok + "Content-Length: " + std::to_string(CHttpDownload::kSizeLimitBytes + 1) + "\r\n\r\n"},
        {"one huge chunk", ok + "Transfer-Encoding: chunked\r\n\r\nfffffffffff\r\n"},
    };
    const std::uint64_t cut = CHttpDownload::kSizeLimitBytes + LoopbackBuffers();
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Web.SetAnswer("/flood.htm", loggersim::WebAnswer::Flood(BytesOf(row.head), 2 * cut));
        const std::uint64_t sentBefore = m_Web.SentBytes();
        m_View->Navigate(Url("/flood.htm"));
        qint64 most = 0;
        ASSERT_TRUE(processEventsUntil(
            [&] {
                most = std::max(most, m_View->GetPageBytesUnderWay());
                return !m_View->IsBusy() && m_Frame.m_AddressTexts.size() > shown;
            },
            kHang));
        ++shown;
        EXPECT_LE(most, CHttpDownload::kSizeLimitBytes);
        EXPECT_TRUE(Shown().contains(QStringLiteral("The page cannot be shown")));
        EXPECT_TRUE(Shown().contains(QStringLiteral("It is larger than 16 MB, the most a download may take.")))
            << Shown().toStdString();
        ASSERT_TRUE(m_Web.WaitForConnectionsClosed()) << "the view closes the connection at the limit";
        EXPECT_LE(m_Web.SentBytes() - sentBefore, cut);
    }
}

// Stop closes the connection at once, while a page's one huge chunk flows
// as fast as the view takes it: the server sees the close, and had sent no
// more than the view held, what its socket reads ahead and the connection's
// buffers; nothing of it is held any more.
TEST_F(BrowserBounds, StopClosesTheConnectionWhileAHugeChunkFlows)
{
    m_Web.SetAnswer("/endless.htm",
                    loggersim::WebAnswer::Endless(BytesOf("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                                          "Transfer-Encoding: chunked\r\n\r\nfffffffffff\r\n")));
    m_View->Navigate(Url("/endless.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_View->GetPageBytesUnderWay() > 0; }, kHang));
    const qint64 held = m_View->GetPageBytesUnderWay();
    EXPECT_EQ(m_Web.OpenConnections(), 1u);
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_VIEW_STOP));
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_EQ(m_View->GetPageBytesUnderWay(), 0);
    ASSERT_TRUE(m_Web.WaitForConnectionsClosed()) << "the connection stays open after Stop";
    // What the server could send: what the view held, curl's receive buffer
    // and the piece it holds back in a pause, the connection's buffers, the head.
    EXPECT_LE(m_Web.SentBytes(), static_cast<std::uint64_t>(held + 2 * CHttpGet::kReadBufferBytes) +
                                     LoopbackBuffers() + 4096);
    Settle();
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    EXPECT_FALSE(Shown().contains(QStringLiteral("cannot be shown")));
}

// A page that trickles a byte within each silence is cut at the time limit
// on the clock, however long it would go on; one that goes silent, at the
// silence limit.
TEST_F(BrowserBounds, ATricklingPageEndsAtTheTimeLimitASilentOneAtTheSilenceLimit)
{
    m_Web.SetAnswer("/slow.htm", loggersim::WebAnswer::Stall(BytesOf(std::string(100000, 's')), 10));
    const std::int64_t start = m_Clock.nowMs();
    m_View->Navigate(Url("/slow.htm"));
    ASSERT_TRUE(Holds(10));
    const std::int64_t step = CHttpDownload::kSilenceLimitMs - 1000;
    qint64 held = 10;
    while (m_Clock.nowMs() + step < start + CHttpDownload::kTimeLimitMs) {
        Advance(step);
        m_Web.SendMore("/slow.htm", 1);
        ASSERT_TRUE(Holds(++held));
    }
    Advance(start + CHttpDownload::kTimeLimitMs - m_Clock.nowMs() - 1);
    EXPECT_TRUE(m_View->IsBusy()) << "before the limit";
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    Advance(1);
    ASSERT_TRUE(LoadedAndShown(1));
    EXPECT_TRUE(Shown().contains(QStringLiteral("It took longer than 10 minutes, the longest a download may run.")))
        << Shown().toStdString();
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/slow.htm"));
    m_Frame.m_Window.resize(560, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_time_limit")).isEmpty());

    m_View->Navigate(Url("/slow.htm"));
    ASSERT_TRUE(Holds(10));
    Advance(CHttpDownload::kSilenceLimitMs - 1);
    EXPECT_TRUE(m_View->IsBusy());
    Advance(1);
    ASSERT_TRUE(LoadedAndShown(2));
    EXPECT_TRUE(Shown().contains(QStringLiteral("The server sent nothing for 30 seconds."))) << Shown().toStdString();
}

// Stop ends the load at once: no limit comes for it later.
TEST_F(BrowserBounds, StopEndsALoadBeforeAnyLimit)
{
    m_Web.SetAnswer("/slow.htm", loggersim::WebAnswer::Stall(BytesOf(std::string(100000, 's')), 10));
    m_View->Navigate(Url("/slow.htm"));
    ASSERT_TRUE(Holds(10));
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_VIEW_STOP));
    EXPECT_FALSE(m_View->IsBusy());
    EXPECT_EQ(m_View->GetPageBytesUnderWay(), 0);
    Advance(CHttpDownload::kTimeLimitMs);
    EXPECT_TRUE(m_Frame.m_AddressTexts.empty());
    EXPECT_FALSE(Shown().contains(QStringLiteral("cannot be shown")));
}

// Pictures that would together take more than the pictures' memory are
// not kept: of three that decode to 36 MB each, one shows; beside it, of
// two bodies that together would pass the memory as their bytes come, the
// second is cut where it would pass it, its connection closed. The memory
// is passed by what the server sends, which then holds.
TEST_F(BrowserBounds, ThePicturesOfAPageKeepWithinTheirMemory)
{
    const std::string big = PictureBytes(Qt::green, 3000, 3000);
    Serve("/big1.png", big);
    Serve("/big2.png", big);
    Serve("/big3.png", big);
    Serve("/big.htm", "<html><body><img src=\"big1.png\"><img src=\"big2.png\"><img src=\"big3.png\"></body></html>");
    m_View->Navigate(Url("/big.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    int kept = 0;
    for (const char* name : {"big1.png", "big2.png", "big3.png"})
        kept += Picture(QString::fromLatin1(name)).width() == 3000;
    EXPECT_EQ(kept, 1);
    EXPECT_LE(m_View->GetPictureBytes(), CBrowserView::kPictureMemoryBytes);

    // Beside one of them kept, two pictures whose bodies each send 15 MB
    // and then hold their connection open: each within the size limit and
    // the memory left, together past it. They come once the first is kept,
    // one after the other: the second is cut where it would pass the
    // memory, while the first holds its bytes.
    constexpr qint64 kFlood = 15 * 1024 * 1024;
    std::string page = "<html><body><img src=\"big1.png\">";
    for (const char* name : {"/flood0.png", "/flood1.png"}) {
        m_Web.SetAnswer(name, loggersim::WebAnswer::Flood(BytesOf("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n"),
                                                          kFlood));
        m_Web.Hold(name);
        page += "<img src=\"" + std::string(name) + "\">";
    }
    Serve("/flood.htm", page + "</body></html>");
    m_View->Navigate(Url("/flood.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return Picture(QStringLiteral("big1.png")).width() == 3000; }, kHang));
    const qint64 keptBytes = Picture(QStringLiteral("big1.png")).sizeInBytes();
    ASSERT_LE(kFlood, CBrowserView::kPictureMemoryBytes - keptBytes);
    ASSERT_GT(2 * kFlood, CBrowserView::kPictureMemoryBytes - keptBytes);
    // One, then the other.
    m_Web.Release("/flood0.png");
    ASSERT_TRUE(processEventsUntil([&] { return m_View->GetPictureBytes() == keptBytes + kFlood; }, kHang));
    EXPECT_EQ(m_Web.OpenConnections(), 2u);
    m_Web.Release("/flood1.png");
    // Its connection closed, and its bytes given back.
    ASSERT_TRUE(processEventsUntil(
        [&] { return m_Web.OpenConnections() == 1 && m_View->GetPictureBytes() == keptBytes + kFlood; }, kHang));
    EXPECT_TRUE(m_View->IsBusy());
    EXPECT_TRUE(m_View->OnCommand(CBrowserView::ID_VIEW_STOP));
    EXPECT_EQ(m_View->GetPictureBytes(), keptBytes) << "nothing of the others kept";
    for (const char* name : {"flood0.png", "flood1.png"})
        EXPECT_EQ(Picture(QString::fromLatin1(name)).size(), QSize(1, 1)) << name;
    EXPECT_TRUE(m_Web.WaitForConnectionsClosed());
}

// The view bounds its pictures by its own count: the bound Qt puts on every
// picture the process decodes (the page view's pictures and background
// among them) stays as it was, however little room the view has left.
TEST_F(BrowserBounds, ThePicturesOfAPageLeaveTheProgramsPictureBoundAsItWas)
{
    const int before = QImageReader::allocationLimit();
    Serve("/big.png", PictureBytes(Qt::green, 3000, 3000));
    Serve("/small.png", PictureBytes(Qt::green, 16, 8));
    Serve("/pictures.htm", "<html><body><img src=\"big.png\"><img src=\"small.png\"></body></html>");
    m_View->Navigate(Url("/pictures.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    ASSERT_EQ(Picture(QStringLiteral("big.png")).width(), 3000);
    ASSERT_EQ(Picture(QStringLiteral("small.png")).width(), 16);

    EXPECT_EQ(QImageReader::allocationLimit(), before);
    // A picture of 40 MB, within what a page view's picture may take, still decodes.
    const std::string bytes = PictureBytes(Qt::green, 5000, 2000);
    const QImage decoded = QImage::fromData(QByteArray::fromStdString(bytes));
    EXPECT_EQ(decoded.size(), QSize(5000, 2000));
}

// A picture wider or taller than a page's layout takes (32,767 pixels a
// side) is kept at its own size and laid out scaled down to that side in
// proportion, by the view and its layout child alike, its page shown with
// it: a side below a pixel is laid out as one, and a picture of the side
// exactly as it is.
TEST_F(BrowserBounds, APicturePastTheSideALayoutTakesIsLaidOutScaledWithinIt)
{
    const struct {
        const char* what;
        QSize own;
        QSize laidOut;
        QColor colour;
    } rows[] = {
        {"40,000 by 10", {40'000, 10}, {kBrowserPictureSideMax, 8}, Qt::red},
        {"10 by 40,000", {10, 40'000}, {8, kBrowserPictureSideMax}, Qt::blue},
        {"65,536 by 1", {65'536, 1}, {kBrowserPictureSideMax, 1}, Qt::green},
        {"the side itself", {kBrowserPictureSideMax, 10}, {kBrowserPictureSideMax, 10}, Qt::magenta},
    };
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "wide" + std::to_string(shown) + ".png";
        const std::string page = "/wide" + std::to_string(shown) + ".htm";
        Serve("/" + name, PictureBytes(row.colour, row.own.width(), row.own.height()));
        Serve(page, "<html><body><p>kept " + std::to_string(shown) + "</p><p><img src=\"" + name + "\"></p></body></html>");
        m_View->Navigate(Url(page));
        ASSERT_TRUE(LoadedAndShown(++shown));
        ExpectPageShown(("kept " + std::to_string(shown - 1)).c_str());
        EXPECT_EQ(Picture(QString::fromStdString(name)).size(), row.own);
        EXPECT_EQ(LaidOutPicture(QString::fromStdString(name)), QSizeF(row.laidOut));
        m_Frame.m_Window.resize(360, 200);
        Settle();
        EXPECT_TRUE(ShowsColour(row.colour)) << "the picture is not drawn";
        EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_picture_past_side_%1").arg(shown))
                         .isEmpty());
    }
}

// No picture takes its page away, whatever its header claims: pictures
// whose headers claim 2^31 pixels a side, and five of 40,000 by 90 pixels
// (14.4 MB each decoded) whose sum passes the pictures' memory, are laid out
// as they are kept: the four within it scaled, the others blank.
TEST_F(BrowserBounds, NoPictureTakesItsPageAway)
{
    constexpr std::uint32_t kClaimed = std::uint32_t{1} << 31;
    Serve("/square.png", PngClaiming(kClaimed, kClaimed));
    Serve("/line.png", PngClaiming(kClaimed, 1));
    std::string page = "<html><body><p>kept</p><img src=\"square.png\"><img src=\"line.png\">";
    const std::string band = PictureBytes(Qt::red, 40'000, 90);
    ASSERT_GT(5 * qint64{40'000} * 90 * 4, CBrowserView::kPictureMemoryBytes);
    ASSERT_LE(4 * qint64{40'000} * 90 * 4, CBrowserView::kPictureMemoryBytes);
    for (int n = 0; n < 5; ++n) {
        Serve("/band" + std::to_string(n) + ".png", band);
        page += "<img src=\"band" + std::to_string(n) + ".png\">";
    }
    Serve("/pictures.htm", page + "</body></html>");
    m_View->Navigate(Url("/pictures.htm"));
    ASSERT_TRUE(LoadedAndShown(1));
    ExpectPageShown("kept");
    for (const char* name : {"square.png", "line.png"}) {
        EXPECT_EQ(Picture(QString::fromLatin1(name)).size(), QSize(1, 1)) << name;
        EXPECT_EQ(LaidOutPicture(QString::fromLatin1(name)), QSizeF(1, 1)) << name;
    }
    int kept = 0;
    for (int n = 0; n < 5; ++n) {
        const QString name = QStringLiteral("band%1.png").arg(n);
        const bool isKept = Picture(name).size() == QSize(40'000, 90);
        kept += isKept;
        EXPECT_EQ(LaidOutPicture(name), isKept ? QSizeF(kBrowserPictureSideMax, 74) : QSizeF(1, 1)) << n;
    }
    EXPECT_EQ(kept, 4);
    EXPECT_LE(m_View->GetPictureBytes(), CBrowserView::kPictureMemoryBytes);
    m_Frame.m_Window.resize(360, 200);
    Settle();
    EXPECT_TRUE(ShowsColour(Qt::red)) << "the pictures kept are not drawn";
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_pictures_claimed")).isEmpty());
}

// A picture whose page gives it sizes past the side a layout takes is laid
// out within it as a picture of that size of its own would be, by the view
// and its layout child alike, and its page's text is drawn above and below
// it: 2,000,000,000 pixels a side took the whole page away, heading and
// text, and 40,000 a side drew no picture. A picture given no room takes
// none, its text drawn all the same.
TEST_F(BrowserBounds, APictureGivenSizesPastTheSideALayoutTakesLeavesItsPageDrawn)
{
    constexpr int kMax = kBrowserPictureSideMax;
    const struct {
        const char* attributes;
        QSize laidOut;
    } rows[] = {
        {"width=2000000000 height=2000000000", {kMax, kMax}},
        {"width=40000 height=40000", {kMax, kMax}},
        {"width=40000 height=10", {kMax, 8}},
        {"width=0 height=0", {0, 0}},
    };
    Serve("/pic.png", PictureBytes(Qt::red));
    m_Frame.m_Window.resize(360, 200);
    QScrollBar* const down = m_View->GetHtmlView()->verticalScrollBar();
    std::size_t shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const std::string n = std::to_string(shown);
        const std::string page = "/given" + n + ".htm";
        Serve(page, "<html><body><h1>Heading " + n + "</h1><p>before " + n + "</p><p><img src=\"pic.png\" " +
                        row.attributes + "></p><p>after " + n + "</p></body></html>");
        m_View->Navigate(Url(page));
        ASSERT_TRUE(LoadedAndShown(++shown));
        ExpectPageShown(("Heading " + n).c_str());
        for (const std::string& text : {"before " + n, "after " + n})
            EXPECT_TRUE(Shown().contains(QString::fromStdString(text))) << text;
        EXPECT_EQ(Picture(QStringLiteral("pic.png")).size(), QSize(16, 8));
        EXPECT_EQ(LaidOutPicture(QStringLiteral("pic.png")), QSizeF(row.laidOut));
        // The heading at the top, the last paragraph at the bottom, and the
        // picture between, when it takes room.
        Settle();
        down->setValue(down->minimum());
        EXPECT_TRUE(ShowsInk()) << "the heading is not drawn";
        EXPECT_EQ(ShowsColour(Qt::red), !row.laidOut.isEmpty()) << "the picture is drawn or not";
        EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_picture_given_%1").arg(shown))
                         .isEmpty());
        down->setValue(down->maximum());
        EXPECT_TRUE(ShowsInk()) << "the last paragraph is not drawn";
        EXPECT_EQ(ShowsColour(Qt::red), !row.laidOut.isEmpty()) << "the picture is drawn or not";
    }
}

}  // namespace
