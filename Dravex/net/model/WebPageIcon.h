#pragma once
// What the net's file, compile and download ask of an icon that carries a
// web page (CDravexIcon::GetWebPage): the page text and the files it is
// kept in, and the pictures that travel with it to the logger.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CControlLibrary;
class IWebPageDesign;

class IWebPageIcon {
public:
    virtual const std::string& GetPageText() const = 0;
    virtual void SetPageText(const std::string& text) = 0;
    virtual const std::string& GetPageFileName() const = 0;
    virtual void SetPageFileName(const std::string& path) = 0;
    virtual void ClearPageFileName() = 0;
    // Whether the icon's record, as last read or written, names its page
    // file: one written without a page (not designed yet) names none, and
    // the logger was sent no page for it.
    virtual bool RecordNamesPage() const = 0;
    // The background picture's path.
    virtual const std::string& GetPagePath() const = 0;
    virtual void SetPagePath(const std::string& path) = 0;
    virtual void SetPageOpen(int open) = 0;
    virtual int IsPageOpen() const = 0;
    // What reading a page file came to.
    enum class PageFileRead {
        Read,     // the page is the file's
        Missing,  // no file could be read: the page is empty
        Refused,  // the file failed its check, which was told: the page is as it was
    };
    // The page text from the page file at path.
    virtual PageFileRead LoadPageFile(const std::string& path) = 0;
    // The files the net's opening gives the icon for its record
    // (WebFileLedger::Open).
    struct FilesGiven {
        std::string page;        // the page file; empty: none
        std::string background;  // empty: none
        // The page file is another icon's: the icon keeps naming it
        // without reading it.
        bool pageIsAnothers = false;
    };
    // At its net's opening, the record just read: takes the files given and
    // reads the page. A page the record names that is not read (none there,
    // another icon's, or one refused, which was told) leaves the icon naming
    // it and its background as opened: the net's save writes those names
    // back, and copies nothing, until the icon holds a page.
    virtual PageFileRead OpenPage(const FilesGiven& files) = 0;
    // The page file and the background the icon keeps naming without
    // holding its page (its net opened without it); empty when there are none.
    virtual const std::string& KeptPageFile() const = 0;
    virtual const std::string& KeptBackground() const = 0;
    // The page file SavePage writes for netPath and pageName; empty when
    // pageName gives no file name.
    virtual std::string PageFileToWrite(const std::string& netPath, const std::string& pageName) const = 0;
    // Saves the page as a page file with its pictures: beside the net file
    // netPath (in the folder named after it), named after pageName. False
    // when the page, or a picture it names that is there to copy, was not
    // written (told).
    virtual bool SavePage(const std::string& netPath, const std::string& pageName) = 0;
    // The pictures a save of the page copies beside it: the image slots'
    // files and the background that are there, each once.
    virtual std::vector<std::string> PagePictures() const = 0;
    // What a save of the page changes of the icon, taken before a net's
    // save and given back when the net is not written; what a copy of the
    // icon takes with it to be pasted.
    struct PageState {
        std::string text;
        std::string pageFile;
        std::string background;
        int open = 0;
        bool recordNamesPage = false;
        std::vector<std::pair<std::string, int>> images;  // each picture and its image control
        // The names kept of a page not read at the net's opening.
        std::string missingPage;
        std::string missingBackground;
    };
    virtual PageState GetPageState() const = 0;
    virtual void RestorePageState(const PageState& state) = 0;
    // A pasted icon takes the page of the icon copied (copied, its state
    // when copied), once it is in its net: see CWebIcon.
    virtual void TakePastedPage(const PageState& copied) = 0;
    virtual int GetImageCount() const = 0;
    virtual int GetImage(int i, std::string& path, std::string& shortName) const = 0;
    // Image i's picture is now at path; 0 when path has no file name.
    virtual int SetImage(int i, const std::string& path) = 0;
    // The image control of the design page that shows image i.
    virtual int GetImageControlIndex(int i) const = 0;
    // Rebuilds the picture list from the image controls of the page window
    // in library, in control order.
    virtual void CollectImages(CControlLibrary* library, std::intptr_t window) = 0;
    // The image controls of design's page show the pictures of the image
    // list (those that exist).
    virtual void PointImagesAtSlots(IWebPageDesign& design) const = 0;

protected:
    ~IWebPageIcon() = default;
};
