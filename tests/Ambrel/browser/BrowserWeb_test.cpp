// The browser view against what ordinary web servers send and how a
// desktop reaches them: pages in windows-1252 however they say so (or do
// not), header lines ended by LF alone and one past what is read, a body
// the server compressed (and
// one that decompresses past the size limit), a cookie set with a redirect
// and sent back, a server that asks for a login, a user name and password
// written in the address, and a forward proxy named by the environment,
// with "no_proxy" naming the logger's address or another.

#include "BrowserFixture.h"

#include "ForwardProxy.h"
#include "Screenshot.h"

#include <zlib.h>

#include <fstream>
#include <optional>

using namespace browsertest;

namespace {

// "Kühlraum 5 °C ± 2" as a logger writes it, in windows-1252.
const std::string kColdRoomCp1252 = "K\xFChlraum 5 \xB0" "C \xB1 2";
const QString kColdRoom = QStringLiteral("K\u00FChlraum 5 \u00B0C \u00B1 2");

std::string PageHolding(const std::string& head, const std::string& text)
{
    return "<html><head>" + head + "<title>Probe</title></head><body><p>" + text + "</p></body></html>";
}

// A reply of these head fields and body, its lines ended by `end`.
std::string Reply(const std::string& status, const std::vector<std::string>& fields, const std::string& body,
                  const std::string& end = "\r\n")
{
    std::string wire = "HTTP/1.1 " + status + end;
    for (const std::string& field : fields)
        wire += field + end;
    return wire + "Content-Length: " + std::to_string(body.size()) + end + end + body;
}

std::string Gzipped(const std::string& bytes)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The gzip encoding of `mebibytes` MiB of zero bytes, about a thousandth of
// it: each MiB compressed alone (a full flush between them), so that every
// one after the first compresses to the same bytes, repeated.
std::string GzippedZeros(int mebibytes)
{
    const std::string zeros(1024 * 1024, '\0');
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const auto piece = [&](int flush) {
        std::string out(deflateBound(&stream, zeros.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(zeros.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_NE(deflate(&stream, flush), Z_STREAM_ERROR);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    std::string gzip = piece(Z_FULL_FLUSH);
    const std::string second = piece(Z_FULL_FLUSH);
    EXPECT_EQ(piece(Z_FULL_FLUSH), second);
    for (int i = 1; i < mebibytes; ++i)
        gzip += second;
    // The end: an empty last block, then the trailer of what the whole holds
    // (the stream's own saw three MiB).
    std::string last = piece(Z_FINISH);
    deflateEnd(&stream);
    last.resize(last.size() - 8);
    const uLong one = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = one;
    for (int i = 1; i < mebibytes; ++i)
        crc = crc32_combine(crc, one, static_cast<z_off_t>(zeros.size()));
    const std::uint32_t size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(mebibytes) << 20);
    for (const std::uint32_t word : {static_cast<std::uint32_t>(crc), size})
        for (int shift = 0; shift < 32; shift += 8)
            last += static_cast<char>((word >> shift) & 0xFF);
    return gzip + last;
}

// A figure of this process's memory from /proc (VmRSS, VmHWM), in kB.
std::int64_t MemoryKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::stoll(line.substr(field.size()));
    ADD_FAILURE() << field << " is not in /proc/self/status";
    return 0;
}

// Sets this process's peak memory (VmHWM) back to what it holds now, so
// that the peak is a test's own, not that of a test before it in the same
// program; false where the system cannot.
bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5" << std::flush);
}

class BrowserWeb : public BrowserView {
protected:
    QString Shown() const { return m_View->GetHtmlView()->toPlainText(); }
    std::optional<std::string> HeaderOf(std::size_t request, const char* name) const
    {
        const auto requests = m_Web.Requests();
        return request < requests.size() ? requests[request].Header(name) : std::nullopt;
    }
    std::size_t m_Shown = 0;
    bool Show(const std::string& address)
    {
        m_View->Navigate(address);
        return LoadedAndShown(++m_Shown);
    }
};

// A page in windows-1252 shows its letters however it says so: in its
// reply's Content-Type, in its own <meta> (either form, or under a name a
// browser reads as windows-1252), or not at all, where its bytes are not
// UTF-8; the reply's word goes before the page's. A page in UTF-8 that
// declares nothing stays UTF-8.
TEST_F(BrowserWeb, APageInWindows1252ShowsItsLettersHoweverItSaysSo)
{
    const std::string utf8 = kColdRoom.toStdString();
    const struct {
        const char* name;
        std::string type;  // the reply's Content-Type; none: a file of the model, sent without
        std::string bytes;
    } rows[] = {
        {"meta charset", "", PageHolding("<meta charset=\"windows-1252\">", kColdRoomCp1252)},
        {"meta http-equiv", "",
         PageHolding("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Windows-1252\">", kColdRoomCp1252)},
        {"meta iso-8859-1", "", PageHolding("<meta charset=iso-8859-1>", kColdRoomCp1252)},
        {"the reply's Content-Type", "text/html; charset=windows-1252", PageHolding("", kColdRoomCp1252)},
        {"the reply over the page", "text/html; charset=utf-8",
         PageHolding("<meta charset=\"windows-1252\">", utf8)},
        {"plain text by its reply", "text/plain; charset=windows-1252", kColdRoomCp1252},
        {"undeclared", "", PageHolding("", kColdRoomCp1252)},
        {"undeclared UTF-8", "", PageHolding("", utf8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.type.empty())
            Serve("/probe.htm", row.bytes);
        else
            m_Web.SetAnswer("/probe.htm",
                            loggersim::WebAnswer::Raw(BytesOf(Reply("200 OK", {"Content-Type: " + row.type}, row.bytes))));
        ASSERT_TRUE(Show(Url("/probe.htm")));
        EXPECT_TRUE(Shown().contains(kColdRoom)) << Shown().toStdString();
        m_Web.ClearAnswers();
    }
    m_Frame.m_Window.resize(400, 120);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_windows1252")).isEmpty());
}

// A reply whose header lines end in LF alone is read, as HTTP lets a
// recipient read it and every browser does.
TEST_F(BrowserWeb, HeaderLinesEndedByLfAloneAreRead)
{
    m_Web.SetAnswer("/lf.htm", loggersim::WebAnswer::Raw(BytesOf(
                                   Reply("200 OK", {"Content-Type: text/html", "Server: lighttpd"},
                                         PageHolding("", "Read whole"), "\n"))));
    ASSERT_TRUE(Show(Url("/lf.htm")));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Read whole"))) << Shown().toStdString();
    EXPECT_EQ(m_Doc->title().toStdString(), "Probe");
}

// The request offers gzip; a body the server sent gzip-encoded is shown
// decoded, and the size limit counts it as it is decoded: a body of a few
// kilobytes that decodes to more than the limit is cut there.
TEST_F(BrowserWeb, ACompressedBodyIsShownDecodedAndBoundedAsDecoded)
{
    m_Web.SetAnswer("/packed.htm",
                    loggersim::WebAnswer::Raw(BytesOf(Reply(
                        "200 OK", {"Content-Type: text/html", "Content-Encoding: gzip"},
                        Gzipped(PageHolding("", "Unpacked " + std::string(20000, 'x')))))));
    ASSERT_TRUE(Show(Url("/packed.htm")));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Unpacked xxx"))) << Shown().left(200).toStdString();
    const std::optional<std::string> offered = HeaderOf(0, "Accept-Encoding");
    ASSERT_TRUE(offered.has_value());
    EXPECT_NE(offered->find("gzip"), std::string::npos) << *offered;

    const std::string bomb = Gzipped(std::string(CHttpDownload::kSizeLimitBytes + 4 * 1024 * 1024, ' '));
    ASSERT_LT(bomb.size(), 100u * 1024);
    m_Web.SetAnswer("/bomb.htm", loggersim::WebAnswer::Raw(BytesOf(Reply(
                                     "200 OK", {"Content-Type: text/html", "Content-Encoding: gzip"}, bomb))));
    qint64 most = 0;
    m_View->Navigate(Url("/bomb.htm"));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            most = std::max(most, m_View->GetPageBytesUnderWay());
            return !m_View->IsBusy() && m_Frame.m_AddressTexts.size() > m_Shown;
        },
        std::chrono::seconds(60)));
    ++m_Shown;
    EXPECT_LE(most, CHttpDownload::kSizeLimitBytes);
    EXPECT_TRUE(Shown().contains(QStringLiteral("It is larger than 16 MB, the most a download may take.")))
        << Shown().toStdString();
}

// A body of a megabyte that decodes to a gibibyte, its head sent only once
// the request has waited, ends at the size limit as it is decoded, told so:
// the transfer is cut there, the memory within what the view holds and a
// constant, never paused while curl keeps what it decoded (which, on a
// real clock, went on until the silence limit ended it).
TEST_F(BrowserWeb, AGibibyteDecodedFromAMegabyteEndsAtTheSizeLimit)
{
    const std::string bomb = GzippedZeros(1024);
    ASSERT_LT(bomb.size(), 1100u * 1024);
    m_Web.SetAnswer("/bomb.htm", loggersim::WebAnswer::Raw(BytesOf(Reply(
                                     "200 OK", {"Content-Type: text/html", "Content-Encoding: gzip"}, bomb))));
    m_Web.Hold("/bomb.htm");
    ASSERT_TRUE(ResetPeakMemory());
    const std::int64_t before = MemoryKb("VmRSS:");
    m_View->Navigate(Url("/bomb.htm"));
    ASSERT_TRUE(processEventsUntil([&] { return m_Web.RequestCount() == 1; }, std::chrono::seconds(60)));
    m_Web.Release("/bomb.htm");
    qint64 most = 0;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            most = std::max(most, m_View->GetPageBytesUnderWay());
            return !m_View->IsBusy() && !m_Frame.m_AddressTexts.empty();
        },
        std::chrono::seconds(60)));
    EXPECT_LE(most, CHttpDownload::kSizeLimitBytes);
    EXPECT_TRUE(Shown().contains(QStringLiteral("It is larger than 16 MB, the most a download may take.")))
        << Shown().toStdString();
    // What the view held, as it grew, and a constant (under AddressSanitizer
    // what was freed stays in its quarantine); curl held up to 64 MB more,
    // and copied it, where it paused the transfer.
    EXPECT_LE(MemoryKb("VmHWM:") - before, 2 * CHttpDownload::kSizeLimitBytes / 1024 + 32 * 1024);
}

// A reply whose head holds a line longer than is read (100 KB), however it
// comes (a redirect to an address of 200,000 letters, a field just past the
// line's bound or far past it), is told in words as such, no lack of memory;
// a field within it is read and the page shown.
TEST_F(BrowserWeb, AHeaderLinePastWhatIsReadIsToldInWords)
{
    const QString told = QStringLiteral("The server's reply holds a line longer than 100 KB, the longest line this "
                                        "program reads.");
    const auto field = [](std::size_t bytes) { return "X-Filler: " + std::string(bytes - 10, 'f'); };
    const struct {
        const char* name;
        loggersim::WebAnswer answer;
        bool read;
    } rows[] = {
        {"a redirect to 200,000 letters", loggersim::WebAnswer::Redirect(302, "/" + std::string(200'000, 'a') + ".htm"),
         false},
        {"a field just past the bound", loggersim::WebAnswer::Raw(BytesOf(Reply(
                                             "200 OK", {field(101 * 1024)}, PageHolding("", "Read whole")))),
         false},
        {"a field of a megabyte", loggersim::WebAnswer::Raw(BytesOf(Reply(
                                      "200 OK", {field(1024 * 1024)}, PageHolding("", "Read whole")))),
         false},
        {"a field within the bound", loggersim::WebAnswer::Raw(BytesOf(Reply(
                                         "200 OK", {field(90 * 1024)}, PageHolding("", "Read whole")))),
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Web.SetAnswer("/long.htm", row.answer);
        ASSERT_TRUE(Show(Url("/long.htm")));
        EXPECT_EQ(Shown().contains(QStringLiteral("Read whole")), row.read) << Shown().left(300).toStdString();
        EXPECT_EQ(Shown().contains(told), !row.read) << Shown().left(300).toStdString();
        EXPECT_FALSE(Shown().contains(QStringLiteral("memory"), Qt::CaseInsensitive));
        EXPECT_EQ(m_View->GetLocationUrl(), Url("/long.htm"));
    }
    m_Web.SetAnswer("/long.htm", rows[0].answer);
    ASSERT_TRUE(Show(Url("/long.htm")));
    m_Frame.m_Window.resize(640, 160);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_header_line_too_long")).isEmpty());
}

// A cookie a server sets with its redirect is sent back on the next step,
// as a login page's redirect needs; and on the pages after it.
TEST_F(BrowserWeb, ACookieSetWithARedirectIsSentBack)
{
    m_Web.SetAnswer("/login.htm",
                    loggersim::WebAnswer::Raw(BytesOf(Reply(
                        "302 Found", {"Location: /home.htm", "Set-Cookie: session=4f2a; Path=/; HttpOnly"}, ""))));
    Serve("/home.htm", PageHolding("", "Logged in"));
    Serve("/next.htm", PageHolding("", "Next"));
    ASSERT_TRUE(Show(Url("/login.htm")));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Logged in"))) << Shown().toStdString();
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/login.htm", "/home.htm"}));
    EXPECT_EQ(HeaderOf(0, "Cookie"), std::nullopt);
    EXPECT_EQ(HeaderOf(1, "Cookie"), std::optional<std::string>("session=4f2a"));
    ASSERT_TRUE(Show(Url("/next.htm")));
    EXPECT_EQ(HeaderOf(2, "Cookie"), std::optional<std::string>("session=4f2a"));
}

// A server that asks for a login (401) is told so, naming its realm, and
// how to give a name and password; given in the address, they go with
// that request (Basic), a refusal of them is told as such, and neither the
// address bar nor the history ever holds them.
TEST_F(BrowserWeb, ALoginIsAskedByItsRealmAndCredentialsInTheAddressAreNeverKept)
{
    const std::string challenge = Reply(
        "401 Unauthorized", {"WWW-Authenticate: Basic realm=\"Plant floor\", charset=\"UTF-8\"", "Content-Type: text/html"},
        "<html><body>Denied</body></html>");
    m_Web.SetAnswer("/locked.htm", loggersim::WebAnswer::Raw(BytesOf(challenge)));
    ASSERT_TRUE(Show(Url("/locked.htm")));
    EXPECT_TRUE(Shown().contains(QStringLiteral(
        "This page needs a login: the server asks for a user name and password for \u201CPlant floor\u201D. Give "
        "them in the address, as http://name:password@127.0.0.1:%1/.").arg(m_Web.Port())))
        << Shown().toStdString();
    EXPECT_EQ(HeaderOf(0, "Authorization"), std::nullopt);
    m_Frame.m_Window.resize(640, 200);
    EXPECT_FALSE(SaveScreenshot(m_Frame.m_Window, QStringLiteral("ambrel_browser_login_asked")).isEmpty());

    const std::string withLogin = "http://op:s3cret@127.0.0.1:" + std::to_string(m_Web.Port());
    ASSERT_TRUE(Show(withLogin + "/locked.htm"));
    EXPECT_EQ(HeaderOf(1, "Authorization"), std::optional<std::string>("Basic b3A6czNjcmV0"));
    EXPECT_TRUE(Shown().contains(
        QStringLiteral("The server refused the user name and password given for \u201CPlant floor\u201D.")))
        << Shown().toStdString();

    Serve("/open.htm", PageHolding("", "Inside"));
    ASSERT_TRUE(Show(withLogin + "/open.htm"));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Inside")));
    EXPECT_EQ(HeaderOf(2, "Authorization"), std::optional<std::string>("Basic b3A6czNjcmV0"));
    EXPECT_EQ(m_View->GetLocationUrl(), Url("/open.htm"));
    for (const std::string& kept : m_Frame.m_AddressTexts)
        EXPECT_EQ(kept.find("s3cret"), std::string::npos) << kept;
    for (const std::string& kept : m_Doc->GetHistory())
        EXPECT_EQ(kept.find("s3cret"), std::string::npos) << kept;
}

// Behind a proxy that the environment names ("http_proxy"), a page goes
// through it unless "no_proxy" names the server's address: naming another
// address leaves the page to the proxy; naming this one, the page comes
// straight. Either way the page is shown.
TEST_F(BrowserWeb, APageGoesThroughTheEnvironmentsProxyUnlessNoProxyNamesItsServer)
{
    ambreltest::ForwardProxy proxy;
    ASSERT_TRUE(proxy.Listen());
    Serve("/index.htm", PageHolding("", "Reached"));
    for (const auto& row : ambreltest::kNoProxyCases) {
        SCOPED_TRACE(row.name);
        const ambreltest::ProxyEnvironment environment("http_proxy", proxy, row.noProxy);
        const std::size_t before = proxy.Requests().size();
        ASSERT_TRUE(Show(Url("/index.htm")));
        EXPECT_TRUE(Shown().contains(QStringLiteral("Reached"))) << Shown().toStdString();
        const auto through = proxy.Requests();
        if (row.proxied) {
            ASSERT_EQ(through.size(), before + 1);
            EXPECT_EQ(through.back(), "GET " + Url("/index.htm"));
        } else {
            EXPECT_EQ(through.size(), before);
        }
    }
}

}  // namespace
