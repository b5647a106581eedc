#pragma once
// The web icon: an icon without connectors that owns one custom web page of
// the net (its page text, the page file it is kept in, its background
// picture and the pictures of its image controls). The page travels beside
// the net as a page file and to the logger in the web bundle; the icon's
// record keeps only the two file names. The icon keeps them whole however
// long; a path longer than the record holds is kept there by its file name
// alone. The page and its pictures are saved beside the net; which file
// there is which icon's is the net's WebFileLedger to say, at the net's
// opening (OpenPage), its save, a paste and the design of a new page. A
// page the record names that is not there when the net opens stays named
// (OpenPage); a pasted icon never names the page file of another
// (TakePastedPage).

#include "DravexIcon.h"
#include "WebPageIcon.h"

#include <array>
#include <cstdint>
#include <string>

class IconKindRegistry;
class IWebPageDesign;
class CWebIconUnderEdit;

class CWebIcon : public CDravexIcon, public IWebPageIcon {
public:
    static constexpr std::uint16_t kRecordType = 69;
    static constexpr int kPaletteTypeId = 10038;
    static constexpr int kHeaderLength = 74;
    static constexpr int kMaxImages = 20;
    // The page file name and the background path: what the record holds
    // (in bytes, and a zero).
    static constexpr std::size_t kMaxStoredNameChars = 519;
    static constexpr std::size_t kMaxShortNameChars = 32;
    static constexpr int kImageControlType = 25;

    struct WebImage {
        std::string path;       // the picture file
        std::string shortName;  // its name in the logger's file system
        int controlIndex = 0;   // the image control of the page that shows it
    };

    // The record loader's icon.
    CWebIcon();
    // A new icon at (x, y), named "Web<id>".
    CWebIcon(int x, int y);
    ~CWebIcon() override;
    // The icon is no longer the one under edit (it left its net).
    void LeaveEditing();

    InputEntry* GetInputEntries() override { return nullptr; }
    OutputEntry* GetOutputEntries() override { return nullptr; }
    // Length 74, no page file. (The name waits for the constructor: the
    // set-up names the icon after this runs.)
    void InitRecord() override;
    // Byte 70 zero, byte 71 carried over as it is, word 72 zero.
    int ConvertRecordHeader(RecordIo& io) override;
    // Page file name, background path and an empty page text, each
    // zero-terminated. The names are those of the page the icon holds; one
    // without page text names the page its net opened without (as opened)
    // or nothing, and the compact record (the logger's) names nothing for
    // it. Answers the tail's length rounded up to even. A stored name longer
    // than 519 bytes makes the record malformed. A path longer than that is
    // written as its file name alone (never cut inside it or a character).
    // The names are local paths in UTF-8; a part of one that is not (an
    // older program's, in the Windows code page) is read as Windows-1252.
    int ExchangeTail(RecordIo& io) override;
    // Nothing is ever missing: an unwired web icon is valid.
    int CheckConnections(bool& whollyUnconnected) override;
    IWebPageIcon* GetWebPage() override { return this; }
    // A web icon that leaves its net is no longer the one whose page is designed.
    void LeftNet() override { LeaveEditing(); }

    const std::string& GetPageText() const override { return m_PageText; }
    // A page given makes the names of one missing at the opening no longer the icon's.
    void SetPageText(const std::string& text) override;
    const std::string& GetPageFileName() const override { return m_PageFileName; }
    // An empty path means the local file of the icon's page
    // (LocalPageFileName); ".xml" is added when the file name part has no
    // '.'. Kept whole (up to a zero, which no path holds).
    void SetPageFileName(const std::string& path) override;
    // No page file (a blank icon on compile).
    void ClearPageFileName() override { m_PageFileName.clear(); }
    bool RecordNamesPage() const override { return m_RecordNamesPage; }
    // The background picture (the page path buffer of the icon); kept whole
    // as the page file name is.
    const std::string& GetPagePath() const override { return m_BackgroundPath; }
    void SetPagePath(const std::string& path) override;
    const std::string& GetBackgroundPath() const { return m_BackgroundPath; }
    void SetBackgroundPath(const std::string& path) { SetPagePath(path); }
    // Set while the web-design window shows a new page for the icon.
    void SetPageOpen(int open) override { m_PageOpen = open; }
    int IsPageOpen() const override { return m_PageOpen; }
    // Set by the property dialog's Design button, read and cleared when the
    // dialog opens again.
    void SetReturnFromDesign(int set) { m_ReturnFromDesign = set; }
    int GetReturnFromDesign() const { return m_ReturnFromDesign; }

    // Reads the page file that FindPageFile finds for path in place of the
    // page, the page-open flag cleared; without one the page is emptied.
    // A page file that fails the page file's check (its checksum trailer,
    // its root) is told to the user by name and leaves the icon's page and
    // flag as they were: the net could not be saved with it.
    PageFileRead LoadPageFile(const std::string& path) override;
    // Takes the files the net's opening gives its record, as IWebPageIcon
    // says, and reads the page (LoadPageFile) unless it is another icon's;
    // without a page file given the icon has none.
    PageFileRead OpenPage(const FilesGiven& files) override;
    const std::string& KeptPageFile() const override;
    const std::string& KeptBackground() const override;
    // "<folder><name>.xml": folder is the one named after the net file
    // netPath beside it, or without a net the page name's folder (the
    // start folder for none); name is pageName's local file name without
    // its extension (LocalFileNameOf; the icon's page file for a bare
    // ".xml"). Empty when that leaves no name.
    std::string PageFileToWrite(const std::string& netPath, const std::string& pageName) const override;
    // Writes the page (nothing for an empty page name or an empty page) as
    // PageFileToWrite names it, making its folder when needed. The page
    // goes through the web page design window, which copies its pictures
    // beside it and makes the icon's page file the new one; without a
    // window that holds pages the text is written as it is. A page or a
    // picture that cannot be written is told ("Unable to save %s", with
    // the cause) and answers false.
    bool SavePage(const std::string& netPath, const std::string& pageName) override;
    std::vector<std::string> PagePictures() const override;
    PageState GetPageState() const override;
    void RestorePageState(const PageState& state) override;
    // The copied icon's page text, background and pictures, but not its
    // page file, which is that icon's: the net's save keeps the page beside
    // the net under this icon's name; a background no longer there is not
    // taken. A copy of an icon without a page has
    // none; one whose net opened without its page is told (a notice), and
    // keeps naming that page and its background unless another icon of the
    // net names that page (WebFileLedger::PageNamedBy).
    void TakePastedPage(const PageState& copied) override;
    // The image controls of the design page show the pictures of the
    // icon's image slots (those that exist).
    void PointImagesAtSlots(IWebPageDesign& design) const override;
    // While the web page design window shows this icon's page.
    bool IsUnderEdit() const { return m_pUnderEdit != nullptr; }
    // The page file for path: path itself when it opens and its name
    // needed no shortening (or, as an older program named it, the same
    // path with its file name in the Windows code page), else the net
    // cache's copy under its local file name; path becomes the one found.
    bool FindPageFile(std::string& path) const;

    int GetImageCount() const override { return m_ImageCount; }
    // 1 with image i's path and short name; 0 and both empty unless
    // 0 <= i < the image count.
    int GetImage(int i, std::string& path, std::string& shortName) const override;
    // 0 when path has no file name part or i is not a slot (0 to 19), else
    // stores it whole with its logger file name (its first 32
    // characters, as many bytes in the logger's code page) in slot i and
    // answers 1. The count is left as it is.
    int SetImage(int i, const std::string& path) override;
    // SetImage on the next slot while fewer than 20 are held (the count grows).
    int AddImage(const std::string& path);
    void ClearImages() { m_ImageCount = 0; }
    // Of slot i (0 to 19, also the next slot before AddImage fills it);
    // -1 for any other i.
    int GetImageControlIndex(int i) const override;
    void SetImageControlIndex(int i, int controlIndex);
    // The image controls (type 25) of the page window, in control order,
    // each with its original file location; a picture that cannot be
    // listed (a 21st, or one without a file name) is told to the user
    // ("Could not use image name %s", "Image not specified"). Nothing is
    // listed without a library.
    void CollectImages(CControlLibrary* library, std::intptr_t window) override;

private:
    std::uint8_t m_HeaderByte71 = 0;
    std::string m_PageText;
    int m_ReturnFromDesign = 0;
    int m_PageOpen = 0;
    int m_ImageCount = 0;
    std::array<WebImage, kMaxImages> m_Images{};
    std::string m_PageFileName;
    std::string m_BackgroundPath;
    // What the icon named when its net opened without its page, which a
    // save of the net names while the icon holds no page.
    std::string m_MissingPageFile;
    std::string m_MissingBackground;
    bool m_RecordNamesPage = false;
    CWebIconUnderEdit* m_pUnderEdit = nullptr;  // while this is the icon under edit

    friend class CWebIconUnderEdit;
};

// The web icon whose page the web page design shows. The link is broken
// from either side: when the icon goes or leaves its net, and when this
// goes, so it never names a deleted icon.
class CWebIconUnderEdit {
public:
    CWebIconUnderEdit() = default;
    ~CWebIconUnderEdit() { Set(nullptr); }
    CWebIconUnderEdit(const CWebIconUnderEdit&) = delete;
    CWebIconUnderEdit& operator=(const CWebIconUnderEdit&) = delete;

    CWebIcon* Get() const { return m_pIcon; }
    void Set(CWebIcon* icon);

private:
    friend class CWebIcon;
    CWebIcon* m_pIcon = nullptr;
};

void RegisterWebIcon(IconKindRegistry& registry);
