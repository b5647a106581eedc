#pragma once
// Which web icon of a net holds which file beside it: its page, its
// background and the pictures its page shows. The net's opening, its save,
// a paste and the design of a new page (the web icon dialog's Design
// button) all ask this one place, so that a file one icon holds is never
// given up to, written over by or shown for another (a picture two icons
// name as one file stays shared), and a file beside the net that no record
// names (a leftover of an old name) is nobody's.
//
// A net's save keeps every page an icon holds beside the net and names it
// by its path; a page missing when the net was opened stays named by its
// path until it is back. So a net saved where it lies names its files by
// their paths, and a file beside it under a name a record names elsewhere
// is not that record's. Such a net says so: its settings icon names the
// file it was saved to, whose page folder is its own, or (a net without
// that path) one of its records names a page file in its own page folder;
// a net whose save kept no page beside it is told by the first alone. A net
// moved or copied with its folder is the net it was: its settings icon
// names the file it was saved to, and a record naming a file in that file's
// page folder names the file of that name in the present one (or, copied
// without its folder, the file where it was, when none lies here); a record
// naming another folder keeps naming it, and a file beside the net that no
// record names is nobody's, whatever its name. Any other net (one without
// that path, or whose records name nothing of its folder) finds its files
// beside it by their names, whatever folder its records name, and takes
// the record's path only where none lies there.

#include "WebPageIcon.h"

#include <cstddef>
#include <string>
#include <vector>

class CDravexIcon;
class CNetDoc;

class WebFileLedger {
public:
    // One web icon as the ledger sees it.
    struct Icon {
        CDravexIcon* icon = nullptr;
        // The page file it holds, or names without holding it (at an
        // opening, the one its record names); empty: none.
        std::string page;
        // Its background picture, likewise.
        std::string background;
        bool holdsPage = false;
        // Of a page it holds: the pictures its save copies beside it.
        std::vector<std::string> pictures;
    };

    // The web icons of a net, in the net's order, whose pages are kept in
    // pageFolder (with its separator). At an opening, savedTo is the file
    // the net says it was saved to (its settings icon; empty: none).
    WebFileLedger(std::string pageFolder, std::vector<Icon> icons, const std::string& savedTo = {});
    // The web icons of net as they are now; pageFolder as above, where a
    // save would keep them (empty for the other questions).
    static WebFileLedger OfNet(const CNetDoc& net, std::string pageFolder = {});

    const std::vector<Icon>& Icons() const { return m_Icons; }

    // --- The opening: the records read, no page held yet.
    struct Opening {
        IWebPageIcon::FilesGiven files;
        // Where the page was looked for, in order.
        std::vector<std::string> lookedFor;
    };
    // The files icon i is given. A net saved where it lies, or moved or
    // copied with its folder, gives each record the files it names by their
    // paths, read in the present folder (Located; a name without a folder,
    // or cut to one, is that file in the page folder), and a record that names no page
    // (an icon never designed) none. Any other net gives a record the file
    // of its page's name beside it, else of the icon's page name, else the
    // record's path; its background's name beside it, else the record's.
    // A page file is one icon's: one given to an earlier icon (Given) is
    // another's, and in a net not saved where it lies so is a file beside it
    // that another record names more firmly (the file itself over a file of
    // its name elsewhere, either over the icon's name).
    Opening Open(std::size_t i) const;
    // An icon read its page from page: it is given to no other.
    void Given(const std::string& page);

    // --- The save into the page folder.
    // The name of the file each page the save writes is kept under there,
    // by icon (empty for an icon that holds no page). A page file an icon
    // holds there under a name of its own (its page name as the logger keeps
    // it, or that name numbered by an earlier save or NewPageFile) stays its
    // own. The others are named after their icons; a name an icon holds
    // there (under any name: a save that fails leaves it naming that file),
    // or keeps naming there without its page, gets a number: each page is
    // kept, and the net's check tells the user to rename an icon whose page
    // the logger would keep as another's. In the net's own page folder a
    // file no icon names (a leftover: an old page of a renamed or deleted
    // icon, or a file the user put there) is never written over either: the
    // page gets a number past it, and the file stays as it was.
    std::vector<std::string> PageNamesToSave() const;
    // The file in the page folder a new page of icon would be kept under:
    // the name the save gives it (PageNamesToSave), as though icon held a
    // page of no file yet. So the design window saves a new page where the
    // net's save keeps it, never under a file another icon holds or keeps
    // naming there.
    std::string NewPageFile(CDravexIcon& icon) const;
    // Why the pictures of the pages saved cannot all be copied beside them
    // under their whole file names (the lines of the box, each saying what
    // to do); empty when they can. Two different pictures of one name would
    // be one file there; a file there that none of them is, or a background
    // another icon keeps naming there without its page, is another
    // picture's. An icon is named so that two of one name are told apart.
    std::string PicturesRefused() const;

    // --- Upload Net's check.
    // Why a picture of the pages sent would go to the logger under the name
    // of a background another icon keeps naming beside the net without its
    // page (the refusal PicturesRefused gives the net's save, in the check's
    // words, a line each); empty when none would.
    std::string BackgroundsKeptRefused() const;

    // --- The design window's save of one page.
    // Why the page of icon (null: a page of no icon) saved as pageFile,
    // showing pictures (its image controls' and its background; the same
    // picture twice is one, and one not there is copied nowhere), cannot
    // copy them beside it, as PicturesRefused
    // says it of the net's save: two different pictures of one name in the
    // page, or one of the name of a file another icon of net keeps naming
    // there though it is not there (a picture of its page, or a background
    // it keeps naming without its page). Other icons count only where net
    // keeps its pages; a file already there is the design window's to
    // compare.
    static std::string DesignedPageRefused(const CNetDoc* net, CDravexIcon* icon, const std::string& pageFile,
                                           const std::vector<std::string>& pictures);
    // Why picture, chosen in the design window for the page of icon saved as
    // pageFile, cannot be copied into pageFolder (with its separator) at
    // once: DesignedPageRefused's refusal of its name, the reason alone
    // (the design window says what the page keeps and what to do).
    static std::string ChosenPictureRefused(const CNetDoc* net, CDravexIcon* icon, const std::string& pageFolder,
                                            const std::string& pageFile, const std::string& picture);

    // --- Whose a file is.
    // The web icon other than except whose page file is path, held or kept
    // named without its page; null when there is none.
    CDravexIcon* PageNamedBy(const std::string& path, const CDravexIcon* except) const;

private:
    // path as the net's records name it: a name without a folder is that
    // file in the page folder.
    std::string InPageFolder(const std::string& path) const;
    // path as a record of a net moved or copied with its folder names it:
    // a file of the folder it was saved beside is the file of that name in
    // the page folder.
    std::string Moved(const std::string& path) const;
    // The file a net saved by paths gives a record naming path: as Moved
    // gives it, or the record's own path where none lies there (that one
    // then added to lookedFor).
    std::string Located(const std::string& path, std::vector<std::string>& lookedFor) const;
    // Whether the file name in the page folder is a leftover that
    // PageNamesToSave gives no page.
    bool IsLeftover(const std::string& name) const;
    // icon i as a refusal names it.
    std::string Named(std::size_t i) const;
    // Whose words a refusal is in: the design window's leave out a file
    // already there, the upload check's tell a kept background alone.
    // A picture chosen in the design window is told as its save tells it,
    // without what to do.
    enum class Words { NetSave, DesignSave, DesignChoice, UploadCheck };
    // The refusals of the page of icon saved as pageFile in folder, showing
    // pictures, in the design window's words.
    static std::string DesignedRefusals(const CNetDoc* net, CDravexIcon* icon, const std::string& folder,
                                        const std::string& pageFile, const std::vector<std::string>& pictures,
                                        Words words);
    // The refusals of PicturesRefused, of the pictures of icon only alone
    // when it is one of the icons, in words.
    std::string Refusals(std::size_t only, Words words) const;
    // Whether path lies in the page folder.
    bool LiesInPageFolder(const std::string& path) const;
    // The first of names whose file lies in the page folder, unless refused;
    // empty when none does. Each file looked for is added to lookedFor.
    template <typename Refused>
    std::string FileBesideNet(const std::vector<std::string>& names, std::vector<std::string>& lookedFor,
                              const Refused& refused) const;
    // How firmly a record naming named (empty: none) holds file at an
    // opening: 2 when it names that file, 1 when the file lies in the page
    // folder under the name's file name, else 0.
    int HoldOn(const std::string& named, const std::string& file) const;

    std::string m_PageFolder;
    std::vector<Icon> m_Icons;
    // The page files given at the opening so far.
    std::vector<std::string> m_Given;
    bool m_SavedWhereItLies = false;
    // Whether the page folder is the one the net keeps its pages in (OfNet).
    bool m_NetsOwnFolder = false;
    // The page folder of the file a net moved or copied with its folder was
    // saved to; empty for any other.
    std::string m_FolderWas;
};
