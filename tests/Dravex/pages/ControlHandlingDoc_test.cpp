// The page document with the real libTSControls.so: pages written and read
// back byte for byte, refused when damaged, saved with their pictures, and
// the editing frames of their controls. PAGES_UPDATE_GOLDEN=1 rewrites the
// golden pages (read them before committing).

#include "ControlHandlingDoc.h"
#include "TrackDoc.h"
#include "WebDoc.h"

#include "ControlLibrary.h"
#include "FileFunctions.h"
#include "LedPage.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "PageFile.h"
#include "ScopedLocale.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include "plat/ErrorText.h"
#include "plat/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the "\r\n" line ends of a page come through unchanged. A file that
// cannot be opened gives an empty string and no error, so a golden file that is not there shows up
// as a plain mismatch.
std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first, because an ofstream creates a file but no folder. An existing
// file is overwritten. The stream is a temporary, closed at the end of the statement, so a
// document may open the file as soon as this returns.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Matches the golden file, or rewrites it when asked to.
void ExpectGolden(const std::string& text, const char* name)
{
    const fs::path path = fs::path(testpaths::kPagesGoldenDir) / name;
    // Only the presence of the variable counts, not its value: PAGES_UPDATE_GOLDEN=0 rewrites the
    // file as well.
    if (std::getenv("PAGES_UPDATE_GOLDEN"))
        WriteFile(path, text);
    // Runs after a rewrite too: the text is then compared with what has just been written, so a
    // write that did not reach the disk still fails the test.
    EXPECT_EQ(text, ReadFileText(path)) << name;
}

// Gives each test a temporary folder, a shown widget as the page window, a loaded library attached
// to that window and a web document joined to both. The helpers put controls straight into the
// library, past the document, so a test has the page text made anew (RegeneratePageXml, GetPageXml
// or a save) before it looks at it.
class PageDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since a QWidget cannot be made before the QApplication exists.
        shellTestApp();
        // mkdtemp writes the unique ending over the six X's in place, hence the string of its own;
        // m_Root is taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "page-doc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = fs::path(pattern);
        m_Window = std::make_unique<QWidget>();
        m_Window->resize(800, 600);
        m_Window->show();
        // The library is loaded before the window is attached, and the document gets both last. A
        // failed ASSERT here ends SetUp: gtest then skips the test body but still runs TearDown,
        // which therefore has to cope with a fixture set up only in part.
        ASSERT_EQ(library.Load(key()), 0);
        ASSERT_EQ(library.AttachWindow(key(), 0x1001), 0);
        doc.SetControlLibrary(&library);
        doc.SetPageWindow(key());
    }
    void TearDown() override
    {
        // The controls go while their window still lives: m_Window is destroyed only with the
        // fixture, after TearDown.
        library.ReleaseWindowControls(key());
        library.DetachAllWindows();
        // The error_code overloads do not throw, so a folder that cannot be removed does not fail
        // a test that passed. The owner's rights are given back first, because remove_all needs
        // them to delete what lies in the folder.
        std::error_code ec;
        fs::permissions(m_Root, fs::perms::owner_all, ec);
        fs::remove_all(m_Root, ec);
    }

    // The window's address serves as its key in the calls to the library and the document. It
    // stays the same through a test because SetUp makes the window once.
    std::intptr_t key() const { return reinterpret_cast<std::intptr_t>(m_Window.get()); }
    // Ends in a slash, so that tests add names by plain concatenation and can compare the result
    // with the folders a document reports, which end in one too.
    std::string Root() const { return m_Root.string() + "/"; }
    // Asks the library, not the document, so it shows what is really in the window. The count
    // stays 0 when the call sets nothing.
    int ControlCount()
    {
        int count = 0;
        library.GetNumberOfWindowControls(key(), &count);
        return count;
    }
    // Answers the new control's index, or -1 when the library set none. The EXPECT lets the test
    // go on after a failure, with the type in the message.
    int AddControl(int type, int x, int y)
    {
        int index = -1;
        EXPECT_EQ(library.AddControlToWindow(key(), type, x, y, &index), 0) << type;
        return index;
    }
    // A page with one image control showing picture (its source file).
    void AddImage(const std::string& picture)
    {
        // The path goes in twice, as the file name and as the original location. The second is the
        // one SourceOf reads back, and a save is expected to change it to the copy beside the
        // page.
        const int index = AddControl(CControlHandlingDoc::kImageControlType, 10, 10);
        library.SetFilename(key(), index, picture);
        library.SetOriginalFileLocation(key(), index, picture);
    }
    // The buffer starts zeroed, so a call that writes nothing gives an empty string.
    std::string SourceOf(int index)
    {
        char buffer[4096] = {};  // as much as the program reads
        library.GetOriginalFileLocation(key(), index, buffer, sizeof buffer);
        return buffer;
    }

    // The order matters: members are destroyed from the last to the first, so the document, which
    // was handed a pointer to the library, goes before the library does.
    CControlLibrary library;
    CWebDoc doc;
    plat::ui::MessageBoxRecorder boxes;
    FakeMainWindow mainWindow;

private:
    std::unique_ptr<QWidget> m_Window;
    fs::path m_Root;
};

TEST_F(PageDocTest, APageOfEveryPaletteControlIsWrittenAndReadBackByteForByte)
{
    // Control number i stands at (30i, 60i), the fourth at (90, 180) for instance. No two share a
    // place, and x and y differ from the second control on, so a mix-up of the coordinates changes
    // the golden text.
    int x = 0;
    for (int i = 0; i <= CControlHandlingDoc::kLastPaletteIndex; ++i, x += 30)
        AddControl(CControlHandlingDoc::kPaletteTypes[static_cast<std::size_t>(i)], x, 2 * x);
    doc.SetPageSize(1024, 768);
    doc.SetSecurityLevel(2);
    // The controls were added behind the document's back, so its text is made anew before it is
    // read.
    doc.RegeneratePageXml();
    const std::string page = doc.GetPageText();
    ExpectGolden(page, "families.xml");

    // Into a fresh window: the same controls, the same text.
    library.ReleaseWindowControls(key());
    // A second document with nothing set, on the emptied window: the size, the level and the
    // controls found below can only come from the text it loads.
    CWebDoc again;
    again.SetControlLibrary(&library);
    again.SetPageWindow(key());
    // Loads the golden file and not the string just made, so the stored page itself is shown to be
    // readable.
    ASSERT_TRUE(again.LoadPageXml(ReadFileText(fs::path(testpaths::kPagesGoldenDir) / "families.xml")));
    EXPECT_EQ(ControlCount(), CControlHandlingDoc::kLastPaletteIndex + 1);
    // kLastPaletteIndex is itself a position, so there is one control more than its value, and one
    // frame for each.
    EXPECT_EQ(again.GetTrackers().size(), static_cast<std::size_t>(CControlHandlingDoc::kLastPaletteIndex + 1));
    EXPECT_EQ(again.GetPageText(), page);
    EXPECT_EQ(again.GetWidth(), 1024);
    EXPECT_EQ(again.GetSecurityLevel(), 2);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Each case loads into an emptied window. The expected number of controls shows whether a refused
// page left anything behind, and the box shows which check refused it.
TEST_F(PageDocTest, DamagedPagesAreRefusedAndLeaveTheDocumentAsItWas)
{
    AddControl(1, 10, 10);
    doc.RegeneratePageXml();
    const std::string good = doc.GetPageText();
    library.ReleaseWindowControls(key());

    std::string changed = good;
    // Flips a single bit in the body. The length and the trailer stay as they were, so the page
    // can be told from the good one only by the checksum over its bytes.
    changed[60] ^= 0x20;
    std::string lowered = good;
    // The trailer takes up the last kPageChecksumLength characters, and its opening tag is
    // replaced by one of the same 10 characters in length. The trailer therefore still begins
    // where a reader looks for it, and only the letter case differs.
    lowered.replace(good.size() - kPageChecksumLength, 10, "<checksum>");
    // One control past the bound of 1000. The expected box speaks of the number of controls, not
    // of damage, so the page must have passed the checksum.
    const std::string crowded = pagetests::LedPageFile(kMaxPageControls + 1);
    const std::string corrupted = "Selected file appears to be corrupted";
    // The box and title are compared only for pages that are refused; controls is the number in
    // the window after the attempt.
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        int controls;
        std::string box;
        const char* title;
    } cases[] = {
        {"lower-case trailer tag", lowered, true, 1, "", ""},
        {"one byte changed", changed, false, 0, corrupted, "Checksum mismatch"},
        {"25 characters", good.substr(good.size() - 25), false, 0, corrupted, "Checksum mismatch"},
        {"more controls than a page may hold", crowded, false, 0,
         "This page holds more than 1000 controls, the most a page may hold. It is not opened.", "Page Too Large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Without this the one control loaded by the first case would still stand in the window
        // and be counted in the cases after it, which expect 0.
        library.ReleaseWindowControls(key());
        doc.DeleteTrackers();
        EXPECT_EQ(doc.LoadPageXml(c.text), c.loads);
        EXPECT_EQ(ControlCount(), c.controls);
        if (!c.loads) {
            // An ASSERT, because the lines below index the first box.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(), c.box);
            EXPECT_EQ(boxes.boxes()[0].title, c.title);
        }
    }

    // A root in other letter case reads as no page at all.
    library.ReleaseWindowControls(key());
    // The old trailer is cut off, the root tags are swapped for ones of equal length (14 and 15
    // characters) and a fresh checksum is added. The checksum is right, so the refusal can only
    // come from the root's name.
    std::string body = good.substr(0, good.size() - kPageChecksumLength);
    body.replace(body.find("<WebtallyPage>"), 14, "<webtallypage>");
    body.replace(body.find("</WebtallyPage>"), 15, "</webtallypage>");
    AppendChecksum(body);
    EXPECT_FALSE(doc.LoadPageXml(body));
    EXPECT_EQ(ControlCount(), 0);
}

// Runs the same files through a web document and a trending document: after each refused open the
// controls, frames, text, folder, path, title and modified state must all be those of the good
// page.
TEST_F(PageDocTest, APageFileThatFailsItsCheckLeavesTheDocumentAsItWas)
{
    const std::string folder = Root() + "site/";
    const std::string good = folder + "Plant.xml";
    const std::string elsewhere = Root() + "other/";
    AddControl(1, 10, 10);
    AddControl(3, 200, 10);
    doc.RegeneratePageXml();
    const std::string page = doc.GetPageText();
    WriteFile(good, page);
    std::string changed = page;
    // Sits just before the trailer, the last place the checksum has to cover. A checksum that
    // stopped one byte short would let this page pass.
    changed[page.size() - kPageChecksumLength - 1] ^= 0x01;  // the page's last byte
    WriteFile(elsewhere + "Changed.xml", changed);
    WriteFile(elsewhere + "Empty.xml", "");
    const std::string crowded = pagetests::LedPageFile(kMaxPageControls + 1);
    WriteFile(elsewhere + "Crowded.xml", crowded);
    // A folder whose name looks like a page file: the path exists, but there is nothing to read as
    // a file.
    fs::create_directories(elsewhere + "Folder.xml");
    library.ReleaseWindowControls(key());
    doc.DeleteTrackers();

    // Shares the library and the window with doc, so the two documents take turns on one window
    // and each turn starts by releasing its controls.
    CTrackDoc track;
    track.SetControlLibrary(&library);
    track.SetPageWindow(key());
    const struct {
        const char* file;
        const char* title;
    } cases[] = {
        {"Changed.xml", "Checksum mismatch"},
        {"Empty.xml", "Checksum mismatch"},
        {"Crowded.xml", "Page Too Large"},
        {"Folder.xml", "Open File"},
    };
    // Inside the loop the name page means the document and hides the page text of the same name
    // above. The casts are there because the list in braces needs one common type.
    for (CControlHandlingDoc* page : {static_cast<CControlHandlingDoc*>(&doc), static_cast<CControlHandlingDoc*>(&track)}) {
        library.ReleaseWindowControls(key());
        ASSERT_TRUE(page->onOpenDocument(QString::fromStdString(good)));
        ASSERT_EQ(ControlCount(), 2);
        EXPECT_EQ(page->title(), "Plant");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // Text and title are taken anew for each file, right before the attempt, because the
            // save at the end of the case before may have made the text again.
            const std::string text = page->GetPageText();
            const QString title = page->title();
            boxes.clear();
            const std::string bad = elsewhere + c.file;
            // A folder has no bytes to compare, so before stays empty for it and the check after
            // the save asks instead whether the folder is still empty.
            const std::string before = fs::is_directory(bad) ? std::string() : ReadFileText(bad);
            EXPECT_FALSE(page->onOpenDocument(QString::fromStdString(bad)));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].title, c.title);
            EXPECT_EQ(ControlCount(), 2) << "the page being edited stays";
            EXPECT_EQ(page->GetTrackers().size(), 2u);
            EXPECT_EQ(page->GetPageText(), text);
            EXPECT_EQ(page->GetPageFolder(), folder);
            EXPECT_EQ(page->pathName().toStdString(), good);
            EXPECT_EQ(page->title(), title);
            EXPECT_FALSE(page->isModified());

            // Saved, the page goes back to its own file; the bad one is left alone.
            ASSERT_TRUE(page->onSaveDocument(page->pathName()));
            EXPECT_EQ(ReadFileText(good), page->GetPageText());
            if (fs::is_directory(bad))
                EXPECT_TRUE(fs::is_empty(bad));
            else
                EXPECT_EQ(ReadFileText(bad), before);
        }
    }
}

// A page file is outside input, bounded: one larger than a page may be is
// told in the box "Page Too Large" and read no further than the bound,
// while one of that size is read (here no page, so told as corrupted); a
// pipe named as a page is no page, and is never waited on. The page being
// edited stays.
TEST_F(PageDocTest, APageFileLargerThanAPageMayBeIsToldAndNotRead)
{
    // What the process has read from files and sockets so far.
    const auto bytesRead = [] {
        // The file holds pairs such as "rchar: 12345", and rchar counts the bytes that read calls
        // have returned to the process, from the page cache too. What this function itself reads
        // is counted as well, so the first reading adds a few bytes to the difference taken below.
        std::ifstream io("/proc/self/io");
        std::string key;
        std::uint64_t value = 0;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
        // Spelled with its type because the lambda's return type is deduced, and both returns must
        // give the same one.
        return std::uint64_t{0};
    };
    const std::string good = Root() + "site/Plant.xml";
    AddControl(1, 10, 10);
    doc.RegeneratePageXml();
    WriteFile(good, doc.GetPageText());
    library.ReleaseWindowControls(key());
    doc.DeleteTrackers();
    ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(good)));
    ASSERT_EQ(ControlCount(), 1);
    const std::string pipe = Root() + "other/Pipe.xml";
    fs::create_directories(Root() + "other");
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does here, so a document that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A size of 0 marks the pipe: the loop then keeps the pipe's path and makes no file.
    const struct {
        const char* what;
        std::uintmax_t size;
        const char* title;
    } cases[] = {
        {"as large as a page may be", kMaxPageFileBytes, "Checksum mismatch"},
        {"a byte larger", kMaxPageFileBytes + 1, "Page Too Large"},
        {"100 MB", 100u * 1024 * 1024, "Page Too Large"},
        {"a pipe", 0, "Open File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = pipe;
        if (c.size > 0) {
            file = Root() + "other/Large.xml";
            // The file is made anew, empty, and then stretched to its size. The added part reads
            // as zero bytes and on common file systems takes up no disk, so 100 MB is quick to
            // make. Zeros are no page, so the file of exactly the largest size passes the size
            // check and fails the checksum.
            fs::remove(file);
            WriteFile(file, "");
            fs::resize_file(file, c.size);
        }
        boxes.clear();
        const std::uint64_t before = bytesRead();
        EXPECT_FALSE(doc.onOpenDocument(QString::fromStdString(file)));
        const std::uint64_t read = bytesRead() - before;
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title.toStdString(), c.title);
        // The bound itself is still allowed: kMaxPageFileBytes is read, one byte more is refused
        // with the box that names 16 MB. Only the files past it must be told without being read
        // whole.
        if (c.size > kMaxPageFileBytes) {
            EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
                      "This page file is larger than 16 MB, the most a page may be. It is not opened.");
            EXPECT_LE(read, kMaxPageFileBytes) << "read past the bound";
        }
        EXPECT_EQ(ControlCount(), 1) << "the page being edited stays";
        EXPECT_EQ(doc.pathName().toStdString(), good);
    }
}

TEST_F(PageDocTest, PictureNamesKeepTheirCaseAndPagesFindTheirPicturesWhateverTheCaseTheyGive)
{
    // Saved: the names as the files are named.
    const std::string pictures = Root() + "pictures/";
    WriteFile(pictures + "Logo.PNG", "png");
    WriteFile(pictures + "Back.JPG", "jpg");
    AddImage(pictures + "Logo.PNG");
    doc.SetBackgroundImage(pictures + "Back.JPG");
    const std::string site = Root() + "site/";
    fs::create_directories(site);
    // The save copies both pictures beside the page, and the page then names them without a
    // folder.
    ASSERT_TRUE(doc.onSaveDocument(QString::fromStdString(site + "Page.xml")));
    const std::string saved = ReadFileText(site + "Page.xml");
    EXPECT_NE(saved.find("<BackgroundImage>Back.JPG</BackgroundImage>"), std::string::npos);
    EXPECT_EQ(saved.find("logo.png"), std::string::npos);
    library.ReleaseWindowControls(key());
    CWebDoc again;
    again.SetControlLibrary(&library);
    again.SetPageWindow(key());
    ASSERT_TRUE(again.onOpenDocument(QString::fromStdString(site + "Page.xml")));
    ASSERT_EQ(ControlCount(), 1);
    // The source is now the copy in the page's folder and no longer the file in pictures/, since
    // the page was read back from there.
    EXPECT_EQ(SourceOf(0), site + "Logo.PNG");
    EXPECT_EQ(again.GetBackgroundImagePath(), site + "Back.JPG");

    // Pages naming their pictures in another case (older ones in lower
    // case): the one file whose name matches but for case, "i" and "I" one
    // letter under a Turkish locale too; as written when there is such a
    // file, or none, or more than one that matches.
    const ScopedLocale turkish(kTurkishLocale);
    // Without this locale the "bild.png" case would prove nothing, so the test fails and does not
    // pass quietly.
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    const std::string old = Root() + "old/";
    WriteFile(old + "Logo.PNG", "png");
    WriteFile(old + "Back.JPG", "jpg");
    // These pairs differ only in case, so the test needs a file system that tells case apart;
    // elsewhere the second write would land in the first file.
    WriteFile(old + "same.gif", "gif");
    WriteFile(old + "SAME.gif", "gif");
    WriteFile(old + "Twin.png", "png");
    WriteFile(old + "TWIN.png", "png");
    WriteFile(old + "BILD.PNG", "png");
    // "same.gif" is there as written, so SAME.gif is no rival. "twin.png" fits both Twin.png and
    // TWIN.png and is neither, so it stays as named. "bild.png" is the Turkish case: in that
    // locale the capital of "i" is not "I", and a comparison bound to the locale would not find
    // BILD.PNG.
    const struct {
        const char* named;
        const char* found;
    } cases[] = {
        {"logo.png", "Logo.PNG"},
        {"back.jpg", "Back.JPG"},
        {"bild.png", "BILD.PNG"},
        {"same.gif", "same.gif"},
        {"twin.png", "twin.png"},
        {"gone.png", "gone.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const std::string name = c.named;
        // Written by hand, because the program's own pages name their pictures as the files are
        // named. The control's settings are XML escaped inside XML, so the picture's name lies one
        // level deeper than that of the background; one name goes through both ways of looking up.
        std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n") +
                           "<Control>\r\n<ControlType>25</ControlType>\r\n<X>5</X>\r\n<Y>5</Y>\r\n"
                           "<Settings>&lt;VALUES&gt;&lt;Filename&gt;" + name +
                           "&lt;/Filename&gt;&lt;/VALUES&gt;</Settings>\r\n</Control>\r\n"
                           "<PageSetup>\r\n<BackgroundImage>" + name + "</BackgroundImage>\r\n</PageSetup>\r\n"
                           "</WebtallyPage>\r\n";
        AppendChecksum(text);
        WriteFile(old + "Page.xml", text);
        library.ReleaseWindowControls(key());
        ASSERT_TRUE(again.onOpenDocument(QString::fromStdString(old + "Page.xml")));
        ASSERT_EQ(ControlCount(), 1);
        EXPECT_EQ(SourceOf(0), old + c.found);
        EXPECT_EQ(again.GetBackgroundImagePath(), old + c.found);
        EXPECT_EQ(again.GetBackgroundImageName(), c.found);
    }
}

// Only the last part of a name in a page counts: "../../secret/key.gif" becomes key.gif and
// "/etc/Passwd" becomes Passwd, both in the page's folder. Neither file exists there, and the page
// opens all the same.
TEST_F(PageDocTest, NamesFromAPageStayInsideThePageFolder)
{
    const std::string folder = Root() + "pages/";
    const std::string pagePath = folder + "Plant.xml";
    const std::string page = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n") +
                             "<Control>\r\n<ControlType>25</ControlType>\r\n<X>5</X>\r\n<Y>5</Y>\r\n"
                             "<Settings>&lt;VALUES&gt;&lt;Filename&gt;../../secret/key.gif&lt;/Filename&gt;"
                             "&lt;/VALUES&gt;</Settings>\r\n</Control>\r\n"
                             "<PageSetup>\r\n<BackgroundImage>/etc/Passwd</BackgroundImage>\r\n</PageSetup>\r\n"
                             "</WebtallyPage>\r\n";
    // The checksum must be right, or the page would be refused before its names are looked at.
    std::string file = page;
    AppendChecksum(file);
    WriteFile(pagePath, file);
    ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(pagePath)));
    EXPECT_EQ(doc.GetPageFolder(), folder);
    EXPECT_EQ(doc.GetBackgroundImageName(), "Passwd");
    EXPECT_EQ(doc.GetBackgroundImagePath(), folder + "Passwd");
    ASSERT_EQ(ControlCount(), 1);
    EXPECT_EQ(SourceOf(0), folder + "key.gif");
    EXPECT_EQ(doc.title(), "Plant");
}

TEST_F(PageDocTest, SavingWritesThePageAndCopiesItsPicturesBesideIt)
{
    const std::string pictures = Root() + "pictures/";
    // The limit is 180 K, 180 * 1024 = 184320 bytes: this picture is one byte over it and edge.gif
    // exactly on it, so only this one may be warned of.
    WriteFile(pictures + "Big Logo.gif", std::string(184321, 'g'));
    WriteFile(pictures + "edge.gif", std::string(184320, 'e'));
    AddImage(pictures + "Big Logo.gif");
    AddImage(pictures + "edge.gif");
    const std::string target = Root() + "site/";
    fs::create_directories(target);

    // A name with "*" in it is refused before anything is written: the folder stays empty, without
    // even the pictures.
    EXPECT_FALSE(doc.onSaveDocument(QString::fromStdString(target + "a*.xml")));
    EXPECT_TRUE(fs::is_empty(target));

    ASSERT_TRUE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    EXPECT_EQ(ReadFileText(target + "Page.xml"), doc.GetPageText());
    EXPECT_EQ(doc.GetPageName(), target + "Page.xml");
    EXPECT_EQ(ReadFileText(target + "Big Logo.gif").size(), 184321u);
    // After the save the controls take their pictures from the copies, so the page no longer
    // depends on the folder they came from.
    EXPECT_EQ(SourceOf(0), target + "Big Logo.gif");
    EXPECT_EQ(SourceOf(1), target + "edge.gif");
    // One warning: for the picture one byte above the limit.
    const std::vector<std::string> notices = mainWindow.notices();
    // Counted and not compared as a whole list, so other notices of the save do not matter.
    EXPECT_EQ(std::count(notices.begin(), notices.end(),
                         "Image Files should be limited to 180 K each, and all image files to 600 K total"),
              1);
}

// However a page came to hold more controls than a page may (here added
// past the page designer), it is not written: every reader would refuse it.
TEST_F(PageDocTest, APageOfMoreControlsThanAPageMayHoldIsNotSaved)
{
    const std::string target = Root() + "site/";
    const std::string former = "the page saved before";
    WriteFile(target + "Page.xml", former);
    const std::string picture = Root() + "pictures/logo.gif";
    WriteFile(picture, "GIF89a");
    const std::string full = pagetests::LedPageFile(kMaxPageControls);
    // The page loads with 1000 controls, as many as allowed, and AddImage puts one more straight
    // into the library: 1001, with the picture's control last.
    ASSERT_TRUE(doc.LoadPageXml(full));
    AddImage(picture);
    ASSERT_EQ(ControlCount(), static_cast<int>(kMaxPageControls) + 1);
    doc.setModified(true);

    EXPECT_FALSE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    // The former text is only 21 characters long, so its first 100 tell it from any other content,
    // and a failure does not print a page of 1001 controls.
    EXPECT_EQ(ReadFileText(target + "Page.xml").substr(0, 100), former) << "the file there as it was";
    EXPECT_FALSE(fs::exists(target + "logo.gif")) << "nor its pictures";
    EXPECT_TRUE(doc.isModified());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.toStdString(),
              "This page holds more than 1000 controls, the most a page may hold. It is not saved.");
    EXPECT_EQ(boxes.boxes()[0].title, "Page Too Large");

    // As many as a page may hold: saved, and read again.
    ASSERT_EQ(library.RemoveWindowControl(key(), 0), 0);
    boxes.clear();
    ASSERT_TRUE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(CheckWholePageText(ReadFileText(target + "Page.xml")), PageTextFault::kNone);
    EXPECT_TRUE(fs::exists(target + "logo.gif"));
}

TEST_F(PageDocTest, APictureThatCannotBeCopiedFailsTheSaveAndOneThatIsNotThereIsTold)
{
    const std::string picture = Root() + "pictures/logo.gif";
    WriteFile(picture, "GIF89a");
    AddImage(picture);
    // A page path that is a folder cannot be written over.
    const std::string target = Root() + "site/";
    // The pictures can be copied into site/ but the page cannot be written there, so this save
    // fails at its last step.
    fs::create_directories(target + "Page.xml");
    EXPECT_FALSE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    EXPECT_TRUE(fs::is_directory(target + "Page.xml"));
    fs::remove(target + "Page.xml");
    fs::remove(target + "logo.gif");  // copied before the page was written
    // The copy has just been removed, so the control is pointed at the original again before the
    // next attempt.
    library.SetOriginalFileLocation(key(), 0, picture);

    // The page folder writable but the picture's copy not: the page would
    // name a picture that is not beside it, so nothing is written and the
    // save fails, naming the picture and why; the control keeps its source.
    mainWindow.take();
    // Copying a file onto a folder fails with EISDIR, and the text of that error is the reason
    // expected in the message.
    fs::create_directories(target + "logo.gif");  // a folder where the copy would go
    EXPECT_FALSE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    EXPECT_FALSE(fs::exists(target + "Page.xml"));
    EXPECT_EQ(SourceOf(0), picture);
    EXPECT_EQ(doc.GetSaveFailure(),
              "The picture " + picture + " could not be copied to " + target + "logo.gif: " + plat::errorText(EISDIR));
    // A save that fails leaves its reason in GetSaveFailure; the notices are for saves that went
    // through.
    EXPECT_TRUE(mainWindow.noticeTexts().empty());

    // Pictures that are not there are no copies that failed: the page is
    // saved, and one notice names them.
    fs::remove(target + "logo.gif");
    fs::remove(picture);
    // This picture is never written, so with the first one removed both are absent. The one notice
    // names them in the order of their controls.
    const std::string other = Root() + "pictures/Other.gif";
    AddImage(other);
    mainWindow.take();
    ASSERT_TRUE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    EXPECT_EQ(ReadFileText(target + "Page.xml"), doc.GetPageText());
    EXPECT_EQ(mainWindow.noticeTexts(),
              std::vector<std::string>{"The page was saved as " + target + "Page.xml, but the pictures " + picture +
                                       ", " + other + " could not be copied to " + target});
}

// A web page's pictures go to the logger under their file names: a page
// saved with one the logger cannot keep is saved, and told at once, naming
// the character; a trending page's pictures stay on this computer.
TEST_F(PageDocTest, AWebPageSavedWithAPictureTheLoggerCannotKeepIsTold)
{
    const std::string pictures = Root() + "pictures/";
    const std::string kept = std::string(loggertext::kKeptTexts[0].utf8) + ".gif";
    const std::string image = std::string(loggertext::kRefusedTexts[0].utf8) + ".gif";
    const std::string background = std::string(loggertext::kRefusedTexts[1].utf8) + ".gif";
    // Three pictures: one the logger can keep and two it refuses, each for a character of its own,
    // so a message that names the wrong character is noticed.
    for (const std::string& name : {kept, image, background})
        WriteFile(pictures + name, "GIF89a");
    AddImage(pictures + kept);
    AddImage(pictures + image);
    ASSERT_EQ(doc.SetBackgroundImage(pictures + background), 0);
    const std::string target = Root() + "site/";
    fs::create_directories(target);
    mainWindow.take();
    ASSERT_TRUE(doc.onSaveDocument(QString::fromStdString(target + "Page.xml")));
    EXPECT_TRUE(fs::exists(target + image)) << "saved with the page all the same";
    auto line = [&](const std::string& name, char32_t refused) {
        return "The page was saved as " + target + "Page.xml, but the picture " + target + name +
               " cannot go to the logger: " + LoggerCannotKeepMessage(refused).toStdString() + " Rename the picture.";
    };
    // One notice with a line for each refused picture, the control's before the background's. The
    // kept picture must not be in it.
    EXPECT_EQ(mainWindow.noticeTexts(),
              std::vector<std::string>{line(image, loggertext::kRefusedTexts[0].refused) + "\n" +
                                       line(background, loggertext::kRefusedTexts[1].refused)});

    // Works on the same window, so the refused picture of the image control is in this page too,
    // besides the refused background. Still no notice may come.
    CTrackDoc track;
    track.SetControlLibrary(&library);
    track.SetPageWindow(key());
    ASSERT_EQ(track.SetBackgroundImage(pictures + background), 0);
    const std::string trend = Root() + "trend/";
    fs::create_directories(trend);
    mainWindow.take();
    ASSERT_TRUE(track.onSaveDocument(QString::fromStdString(trend + "Page.xml")));
    EXPECT_TRUE(mainWindow.noticeTexts().empty());
}

TEST_F(PageDocTest, TheBackgroundImageIsAPathANetCacheNameOrNone)
{
    // A text with a folder is kept as the path and its last part is the name; a bare name is
    // looked for in the net cache folder; "<NONE>" and the empty text both mean no picture. The
    // test writes none of these files, so setting a picture does not ask for it to exist.
    struct Case {
        const char* text;
        std::string path;
        const char* name;
    } cases[] = {
        {"/pics/Tank.GIF", "/pics/Tank.GIF", "Tank.GIF"},
        {"tank.gif", GetNetCachePath() + "tank.gif", "tank.gif"},
        {"<NONE>", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(doc.SetBackgroundImage(c.text), 0);
        EXPECT_EQ(doc.GetBackgroundImagePath(), c.path);
        EXPECT_EQ(doc.GetBackgroundImageName(), c.name);
        // With no picture the page still holds the element, in its empty form.
        const std::string element = *c.name ? std::string("<BackgroundImage>") + c.name + "</BackgroundImage>"
                                            : std::string("<BackgroundImage/>");
        EXPECT_NE(doc.GetPageText().find(element), std::string::npos);
    }
}

// A page opened after another has nothing of that one: a page file that
// names no background, or nothing of its set-up at all, is shown on none,
// at a new page's size, mode and security level.
TEST_F(PageDocTest, APageOpenedAfterAnotherTakesNothingOfItsSetUp)
{
    // Two ways to say nothing: a page with a new page's set-up written out, and one whose
    // PageSetup element is empty. In the second a reader has to supply the values itself.
    std::string namesNone = WritePageText({}, PageSetup{});
    AppendChecksum(namesNone);
    std::string namesNothing = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WebtallyPage>\r\n<PageSetup>\r\n"
                               "</PageSetup>\r\n</WebtallyPage>\r\n";
    AppendChecksum(namesNothing);
    for (const std::string& text : {namesNone, namesNothing}) {
        // Set again for both pages, so anything left over from the page before shows as 640, 480,
        // 3, 2 or back.png.
        doc.SetPageSize(640, 480);
        doc.SetSecurityLevel(3);
        doc.SetBackgroundMode(2);
        doc.SetBackgroundImage(Root() + "back.png");
        // A modified document would ask whether to save before it opens the next page.
        doc.setModified(false);
        const std::string path = Root() + "Next.xml";
        WriteFile(path, text);
        ASSERT_TRUE(doc.onOpenDocument(QString::fromStdString(path))) << text;
        EXPECT_EQ(doc.GetBackgroundImagePath(), "");
        EXPECT_EQ(doc.GetBackgroundImageName(), "");
        // Compared with a fresh PageSetup and not with numbers, so the test follows when the
        // values of a new page change.
        EXPECT_EQ(doc.GetWidth(), PageSetup{}.width);
        EXPECT_EQ(doc.GetHeight(), PageSetup{}.height);
        EXPECT_EQ(doc.GetBackgroundMode(), PageSetup{}.backgroundMode);
        EXPECT_EQ(doc.GetSecurityLevel(), PageSetup{}.securityLevel);
        EXPECT_EQ(doc.GetPageText().find("back.png"), std::string::npos) << doc.GetPageText();
    }
}

TEST_F(PageDocTest, CancellingTheSavePromptKeepsTheEditedPage)
{
    AddControl(1, 10, 10);
    doc.RegeneratePageXml();
    std::string other = doc.GetPageText();
    const std::string path = Root() + "Other.xml";
    WriteFile(path, other);
    doc.setModified(true);
    // The answer has to be set before the open, which asks its question at once.
    boxes.scriptAnswer(plat::ui::Answer::Cancel);
    EXPECT_FALSE(doc.onOpenDocument(QString::fromStdString(path)));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(ControlCount(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);

    boxes.scriptAnswer(plat::ui::Answer::No);
    // The window is emptied first, so the one control counted after "No" comes from the file.
    library.ReleaseWindowControls(key());
    EXPECT_TRUE(doc.onOpenDocument(QString::fromStdString(path)));
    EXPECT_EQ(ControlCount(), 1);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(PageDocTest, FramesFollowTheControlsAndTheSelection)
{
    AddControl(1, 100, 100);  // resizable
    AddControl(20, 300, 100);
    std::string page = doc.GetPageXml();
    library.ReleaseWindowControls(key());
    ASSERT_TRUE(doc.LoadPageXml(page));
    ASSERT_EQ(doc.GetTrackers().size(), 2u);
    // Refers into the document's list of frames, so it is used only until the frames change;
    // further down the list is asked for again.
    const CRectTracker& first = doc.GetTrackers()[0];
    EXPECT_EQ(first.m_nStyle, 21u);
    EXPECT_EQ(first.m_nHandleSize, 0) << "a page comes in with nothing selected";
    EXPECT_EQ(doc.GetTrackers()[1].m_nHandleSize, 0);
    EXPECT_EQ(doc.GetSelectedIndex(), -1);
    EXPECT_EQ(first.m_sizeMinX, 16);
    EXPECT_EQ(first.m_rect.left, 100);

    int grabX = 0, grabY = 0;
    bool onBody = false;
    // The grab is the distance from the control's corner to the point: (110, 120) on a control at
    // (100, 100) gives (10, 20). Hit testing only answers; the selection stays -1.
    EXPECT_EQ(doc.HitTestTrackers(110, 120, grabX, grabY, onBody), 0);
    EXPECT_EQ(grabX, 10);
    EXPECT_EQ(grabY, 20);
    EXPECT_TRUE(onBody);
    EXPECT_EQ(doc.HitTestTrackers(5, 5, grabX, grabY, onBody), -1);
    EXPECT_EQ(doc.GetSelectedIndex(), -1);

    // Hidden and shown again, the handles are the selection's alone.
    doc.SetSelectedIndex(1);
    doc.SetHandlesHidden(true);
    EXPECT_EQ(doc.GetTrackers()[1].m_nHandleSize, 0);
    doc.SetHandlesHidden(false);
    EXPECT_EQ(doc.GetTrackers()[0].m_nHandleSize, 0);
    EXPECT_EQ(doc.GetTrackers()[1].m_nHandleSize, 6);
    // A page of 400 by 300: the gauge moves up into it, the log gauge left,
    // the selected one with its handles inside.
    doc.ClampControlsToPage(0, 0, 400, 300);
    // The handles stick out of the frame, so they count towards the page: with handles of 6 the
    // selected control's right side may be at 394 at most, the other's at 400.
    for (int i = 0; i < 2; ++i) {
        const int handles = doc.GetTrackers()[static_cast<std::size_t>(i)].m_nHandleSize;
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(library.GetWindowControlLocationAndSize(key(), i, &x, &y, &width, &height), 0);
        EXPECT_LE(x + width + handles, 400) << i;
        EXPECT_LE(y + height + handles, 300) << i;
        EXPECT_GE(x - handles, 0) << i;
    }
    // Moves the frames alone and leaves the controls where they are. UpdateTrackersFromControls
    // then brings the frames back to them, so the left side is 5 further right than after the
    // move.
    doc.OffsetTrackers(-5, 7);
    // A copy, because the update on the next line changes the frame itself.
    const TrackerRect moved = doc.GetTrackers()[0].m_rect;
    doc.UpdateTrackersFromControls();
    EXPECT_EQ(doc.GetTrackers()[0].m_rect.left, moved.left + 5);
    doc.DeleteTrackers();
    EXPECT_TRUE(doc.GetTrackers().empty());
}

// A page file gives the folder it lies in, whatever the case of its ending. A .nt2 file gives the
// folder beside it that has the file's name without the ending: Plant.nt2 becomes Plant/. No
// library or window is needed for this.
TEST(PageFolders, EachPageDocumentKeepsItsPicturesWhereItsPageLives)
{
    CWebDoc web;
    CTrackDoc track;
    const struct {
        CControlHandlingDoc* doc;
        std::string path;
        std::string folder;
    } cases[] = {
        {&web, "/home/u/pages/Boiler.XML", "/home/u/pages/"},
        {&web, "/home/u/nets/Plant.nt2", "/home/u/nets/Plant/"},
        {&track, "/home/u/trend/Page.xml", "/home/u/trend/"},
    };
    for (const auto& c : cases) {
        c.doc->SetPageFolder(&c.path);
        EXPECT_EQ(c.doc->GetPageFolder(), c.folder) << c.path;
    }
}

}  // namespace
