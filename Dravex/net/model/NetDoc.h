#pragma once
// The program-net document (workspace 1): the icons of the net with two
// indexes that keep the wiring walks from scanning the whole net (icons by
// id, and the icons whose inputs name a source), and what a compile
// collects while it orders them (the check errors and the execution-order
// counter). Its file is the .nt2 form (NetFile.h): saving and opening are
// in NetDocFile.cpp.

#include "DravexDoc.h"
#include "NetFilePrompts.h"
#include "NetServices.h"
#include "LoggerText.h"
#include "ProbePointEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CControlLibrary;
class IconKindRegistry;
class CDravexIcon;
class CProbePointList;
class CLoggerSession;
class CWebUploader;
class IMemoryIconLists;
class IWebPageDesign;

class CNetDoc : public CDravexDoc {
public:
    CNetDoc();
    explicit CNetDoc(NetServices services);
    ~CNetDoc() override;

    const NetServices& GetServices() const { return m_Services; }
    // The kinds the program handed in; an empty registry when it handed none.
    const IconKindRegistry& GetIconKinds() const;
    // Who the file operations ask (the editor's dialogs); null: nobody.
    void SetFilePrompts(INetFilePrompts* prompts) { m_pFilePrompts = prompts; }
    INetFilePrompts* GetFilePrompts() const { return m_pFilePrompts; }

    // --- the .nt2 file (NetDocFile.cpp)
    bool onNewDocument() override;
    bool onOpenDocument(const QString& path) override;
    bool onSaveDocument(const QString& path) override;
    // The name of a net without a file: its title, and the file its Save As offers.
    static constexpr const char* kNewNetName = "ProgramNet";
    // Asks before a changed net is dropped, naming its file ("ProgramNet.nt2"
    // for a net without one); false when the user cancels or the save fails.
    bool saveModified() override;
    // Save (saveAs false) and Save As of the menus: a net read from a file
    // goes back to it; a net without a file always asks, offering
    // "ProgramNet.nt2" in the net folder.
    bool OnSaveNet(bool saveAs);
    // Writes the net to path; without useGivenName, or with an empty path
    // or one holding '*', the file prompts ask for the file, offering path
    // (a name without a folder in the net folder). A file name without a
    // name before its extension (".nt2") is refused: it would name no
    // folder for the pages. Each web icon's page is written first, with its
    // pictures, into the folder named after path, under the name
    // WebFileLedger gives it; the net file only when every one of them was.
    // Before anything is written: page files there that are not the net's
    // own are asked about (No writes nothing), and pictures that would be
    // one file there (two different ones of one name, one and a different
    // file there, or one and a background another icon keeps naming there)
    // refuse the save. What was not saved is told in
    // one box; a save that fails keeps the net changed, its icons naming
    // the files they named before, and takes away the files it made beside
    // the net (pages, pictures) and the folder when it made that. Once
    // saved, the net's folder of pages from before it had a file is no
    // unsaved net's (MarkUnsavedPageFolderSaved).
    bool SaveNet(bool useGivenName, std::string path);
    // Reads a .nt2 file, or with downloaded the net read back from a
    // logger, into the document; path is in and out. A file that cannot be
    // read leaves the net as it was; every failure is told to the user.
    bool OpenNet(bool downloaded, bool pathGiven, std::string& path);
    // Save and Save As of the File menu.
    bool onCommand(int id) override;
    bool handlesCommand(int id) const override;
    // Deletes the cached page of pageName, or with an empty name the cache.
    void ClearNetCache(const std::string& pageName);
    const std::string& GetNetName() const { return m_NetName; }
    void SetNetName(const std::string& name) { m_NetName = name; }

    // The first icon of the list with that id, or null.
    CDravexIcon* FindIconById(std::uint16_t id);
    // Icons that may have an input naming source (each once, none removed
    // from the net); callers check the entries themselves.
    std::vector<CDravexIcon*> ConsumersOf(std::uint16_t source);
    // consumer's input now names source.
    void NoteLink(CDravexIcon* consumer, std::uint16_t source);
    // Links were written without NoteLink (records read in place): the
    // index is rebuilt when next asked.
    void LinksChanged() { m_ConsumersValid = false; }

    // --- queries over the net's icons (NetQueries.cpp)
    // The model word of the net's global settings icon (the first icon of
    // record type 1); 0 without one.
    std::uint32_t GetLoggerConfigWord() const;
    // Bits 24-27 of that word: 1 VE-10/20/80/90, 2 VU-Vaze; 0 without a
    // global settings icon.
    int GetLoggerModel() const;
    // The logger model in a model word.
    static int LoggerModelOf(std::uint32_t word) { return static_cast<int>(word >> 24 & 0x0F); }
    // Every memory and probe icon with its id, name and list position, in
    // the net's order: the probe points to one list, the memory icons to the other.
    void ListMemoryIcons(IMemoryIconLists& lists);
    // The list position of the memory or probe icon with that id (low 9
    // bits); a changed position marks the net changed. False when no such
    // icon is in the net.
    bool SetMemoryIconIndex(std::uint16_t id, int position);
    // The probe icons whose source is in the net.
    int CountProbePoints();
    // Fills table with the probe points in list order, at most *count of
    // them (the capacity on entry); *count becomes the number filled. 0,
    // with *count 0, without a table, room or icons; else 1.
    int FillProbePointTable(std::uint16_t* count, ProbePointEntry* table);
    // Registers the probe points with the display-control library, each
    // with the units and flag byte of its source's first output (whatever
    // output it is wired to). Nothing without a library; answers 0.
    int SendProbePointsToDisplay(CControlLibrary* library);
    // Adds every probe point to list's net list, with the units of its
    // source's first output. Answers 0.
    int AssignProbePoints(CProbePointList& list);
    // 1 when a clock time of the net is not a whole number of seconds.
    // Without recompute, the mode as last found or set; excluded is left
    // out of the walk.
    int ComputeMsClockMode(bool recompute, const CDravexIcon* excluded = nullptr);
    // The notice a clock's dialog shows (OK and Cancel) when one of edited's
    // times changes resolution; empty when there is none. newMs non-zero
    // with previousMs zero: the time goes to milliseconds; the reverse: it
    // leaves them; any other pair changes nothing. The dialogs pass their
    // unit indexes before and after the change (0 is milliseconds), which
    // reads the same way. The millisecond note marks the net as using
    // milliseconds before the user answers.
    void GetClockResolutionNotice(int newMs, int previousMs, std::string& text, const CDravexIcon* edited);

    // --- the compile's checks and net image (NetCompile.cpp)
    // Numbers every icon for execution: the global settings icon first,
    // then each sample-rate clock from its own start, then the rest.
    void OrderIcons();
    // True when icon belongs in the net image; adds the messages of what
    // it misses.
    bool CheckIconConnections(CDravexIcon& icon);
    // The icons in execution order that belong in the image, the first
    // marked 5 and the last 9 in the top bits of their type words; adds
    // the messages of a net that cannot run.
    std::vector<CDravexIcon*> BuildExecutionList();
    // The net image: the records of list in image form (unwired inputs of
    // variable lists dropped) with the CRC-32 trailer; empty when a record
    // cannot be written.
    static std::vector<std::uint8_t> WriteNetImage(const std::vector<CDravexIcon*>& list);

    // Checks the net against the connected logger and its modules, orders
    // it, packs its web pages into uploader (none: no web data) and writes
    // "net.bin" in the start folder. False with the messages in errors.
    bool CheckAndCompileNet(CWebUploader* uploader, std::vector<std::string>& errors);
    // The net's logger model matches the connected logger's type byte (0 a
    // VE-10/20/80, any other a VU-Vaze).
    bool IsNetForConnectedLogger(std::uint8_t loggerType) const;
    // The switch and range checks of the analog input icons against the
    // modules the last poll found; false after adding messages.
    bool CheckModuleChannels(CDravexIcon& icon, std::uint8_t loggerType);
    bool CheckCpuChannel(CDravexIcon& icon, std::uint16_t switchWord);
    bool CheckMiniChannel(CDravexIcon& icon, std::uint16_t switchWord);
    // The names of the pages the web icons of the execution list send: each
    // one a page's name (PageNameRefusal), no two kept by the logger as one
    // file (SameLoggerPage); messages added for the others.
    void CheckWebPageNames();
    // The pictures those pages name and send: each name whole within what
    // the logger keeps (LoggerFileNameTooLong), no two different files (by
    // their bytes) kept by the logger as one (SameLoggerFile), and none kept
    // as a page sent, before or after it; messages added for the others,
    // naming the pictures and their pages.
    void CheckWebPictureNames();
    // Adds the picture at path to the bundle under its logger file name:
    // 0 added, 1 failed (told to the user; the compile stops).
    int AddWebImage(CWebUploader* uploader, const char* path, int flag);
    const std::vector<CDravexIcon*>& GetExecutionList() const { return m_ExecutionList; }

    // --- pages fetched from the logger (NetWebPages.cpp)
    // The page fetched from the logger as fileName (its logger path, the copy
    // in the net cache) goes to the first web icon whose page the logger
    // keeps as that file (SameLoggerFile) and into the web page design
    // window, whose pictures are then fetched: 1 when a picture or
    // background was asked for, else 0 (also for a page named after no icon).
    int AttachDownloadedPage(const std::string& fileName);
    // The page of icon (a web icon, read from its file) becomes the page
    // of the design window, and the icon's pictures are listed from it.
    static void ShowPageInDesign(IWebPageDesign& design, CDravexIcon& icon);
    // The web icon of this net whose page the design window shows takes the
    // pictures its image controls show and, where the user changed the
    // page, its background, as its text follows every change:
    // the save and the check then see the pictures the page names, also
    // after the design window's Save refused them.
    void TakePicturesOfPageUnderEdit();

    // --- the net's web pages on this computer (NetWebPages.cpp)
    // The folder the net keeps its pages in, with its separator: the one
    // named after its file, beside it (where saving the net writes them;
    // for a net read back from a logger, the one in the start folder).
    // A net without a file of its own (a new one, "ProgramNet") has a
    // folder that no other net shares, made for it in the temporary folder
    // when first asked; saving the net writes its pages beside it, and the
    // next net (the net emptied whole) gets another. Empty when the
    // temporary folder cannot be had.
    std::string GetWebPageFolder() const;
    // The folder named after the net file netPath, beside it, with its
    // separator: where a net saved as netPath keeps its pages.
    static std::string PageFolderOfNet(const std::string& netPath);
    // Whether the file at path lies in the net's own page folder
    // (GetWebPageFolder). A page file elsewhere is another net's (this net
    // renamed or copied in the file manager still names it): it is read,
    // never written, and the net's next write of the page goes into its
    // own folder.
    bool IsInOwnPageFolder(const std::string& path) const;
    // The web icons that keep naming a page they do not hold (not found
    // when the net was opened): the logger is sent no page for them. A line
    // each, "\n<icon>: <page file>"; empty when there are none.
    std::string PagesKeptNamedOnly() const;
    // The web icon other than except whose page file is path, held or kept
    // named without its page (WebFileLedger); null when none.
    CDravexIcon* WebIconWithPageFile(const std::string& path, const CDravexIcon* except) const;
    // The file beside the net (in GetWebPageFolder) a new page of icon is
    // kept under: the one the net's save would give it, past a file another
    // icon holds or keeps naming there (WebFileLedger::NewPageFile).
    std::string NewPageFileOf(CDravexIcon& icon) const;
    // The web icon other than except whose page the logger would keep as
    // the page named name (SameLoggerPage); null when none.
    CDravexIcon* WebIconWithSamePage(const LoggerText& name, const CDravexIcon* except) const;

    // The logger the net is checked against: the session of its services
    // unless another is set here.
    void SetLoggerSession(CLoggerSession* session) { m_Services.session = session; }
    CLoggerSession* GetLoggerSession() const { return m_Services.session; }
    void SetModulePollMaker(ModulePollMaker maker) { m_Services.makeModulePoll = std::move(maker); }
    // Polls the connected logger's module bus with the document's own
    // poll and waits for the end (events processed meanwhile); then the
    // global icon takes what it found. False when the poll could not be run
    // or timed out.
    bool PollModuleBus();
    // The document's poll; null before the first.
    IModulePoll* GetModulePoll() const { return m_pModulePoll.get(); }
    // What the document's poll found; null before the first poll.
    const ModulePollResult* GetModulePollResult() const
    {
        return m_pModulePoll ? &m_pModulePoll->GetResult() : nullptr;
    }
    // The poll, made for the logger session at the first call; null without
    // a session or a maker of polls, or when the maker cannot make one.
    IModulePoll* MakeModulePoll();
    // What the document's poll holds, for the records read into the net to
    // mark; null when no poll can be made.
    ModulePollResult* EditModulePollResult()
    {
        IModulePoll* poll = MakeModulePoll();
        return poll ? &poll->EditResult() : nullptr;
    }

    // --- the compile's state
    // The message (UTF-8: a name in it is the logger's text converted) and
    // a blank line after it.
    void AddCheckError(const std::string& text)
    {
        m_CheckErrors.push_back(text);
        m_CheckErrors.emplace_back();
    }
    const std::vector<std::string>& GetCheckErrors() const { return m_CheckErrors; }
    void ClearCheckErrors() { m_CheckErrors.clear(); }
    // The execution number of the next icon ordered, counting from 1.
    int NextExecutionIndex() { return ++m_ExecutionCounter; }
    void ResetExecutionCounter() { m_ExecutionCounter = 0; }

protected:
    void ObjectAdded(CDravexObj* object) override;
    void ObjectRemoved(CDravexObj* object) override;
    // New icons are numbered on from the highest id left; a net emptied
    // whole is a new one, whose pages get a folder of their own.
    void ObjectsDeleted() override;

private:
    // The icon holding the net's settings, moved to the head of the list.
    CDravexIcon* BringSettingsIconToHead();
    // A web icon's page as the net's save writes it (NetDocFile.cpp).
    struct PageToSave;
    // Whether the save as path may write its pages: yes when their files
    // are in the net's own folder or not there yet; else the user is asked,
    // naming each file, and only Yes replaces them.
    bool ConfirmReplacingFiles(const std::string& path, const std::vector<PageToSave>& pages) const;
    // Why pages cannot all be kept in folder (the lines of the box): a page
    // file or a picture's copy there would have a longer path than this
    // computer opens. Empty when they can.
    static std::string PathsTooLong(const std::string& folder, const std::vector<PageToSave>& pages);

    std::string m_NetName;
    // The page folder of this net while it has no file; empty until asked.
    mutable std::string m_UnsavedPageFolder;
    // Every such folder made, removed with the document.
    mutable std::vector<std::string> m_UnsavedPageFolders;

    // --- query state (NetQueries.cpp)
    // A probe icon with its source: the output its first input is wired to
    // and the probe's flag word.
    struct ProbeLink {
        CDravexIcon* source = nullptr;
        int output = 0;
        std::uint16_t flags = 0;
    };
    // No source for an icon that is no probe, or a probe that is unwired or
    // wired to an icon or output that is not in the net.
    ProbeLink FindProbeSource(CDravexIcon& icon);
    // The icon's record in its stored (net image) form, where the document
    // reads a kind's header fields by their offsets; empty when it cannot
    // be written (NetCompile.cpp).
    static std::vector<std::uint8_t> StoredRecord(CDravexIcon& icon);
    // 1 while some clock time of the net is in milliseconds, as the clock
    // notices last found it.
    int m_msClockMode = 0;

    void RebuildConsumers();
    // Lists icon under its id unless an icon listed before holds the id.
    void IndexIcon(CDravexIcon* icon);

    std::vector<std::string> m_CheckErrors;
    std::vector<CDravexIcon*> m_ExecutionList;
    NetServices m_Services;
    INetFilePrompts* m_pFilePrompts = nullptr;
    std::unique_ptr<IModulePoll> m_pModulePoll;
    CDravexIcon* FindSettingsIcon() const;
    int m_ExecutionCounter = 0;
    // Ids are given as icons are set up, which may be after they were
    // listed: a miss rebuilds the table. Indexed by id: ids are small and
    // given in turn, and the walks look one up per wire.
    std::vector<CDravexIcon*> m_IconsById;
    // The path of the execution-order walk over the icons: an icon and the
    // next of its sources to visit (CDravexIcon::AssignExecutionOrder).
    friend class CDravexIcon;
    struct OrderStep {
        CDravexIcon* node;
        int nextSource;
    };
    std::vector<OrderStep> m_OrderPath;
    // The compile's ordering walks a compact table of the icons rather than
    // the icons: a large net's icons do not fit the caches, their table
    // does. Gathered in one pass over the icons, written back in another.
    static constexpr std::uint32_t kNoOrderNode = 0xFFFFFFFF;
    struct OrderNode {
        CDravexIcon* icon;
        std::uint32_t firstSource;  // in m_OrderSources: enable, trigger, then the inputs
        int order;
        std::uint16_t sourceCount;
        std::uint16_t mark;
        bool clock;
        bool afterClocks;
    };
    struct TableStep {
        std::uint32_t node;
        int nextSource;
    };
    struct TableOrderGraph;
    std::vector<OrderNode> m_OrderNodes;
    std::vector<std::uint32_t> m_OrderSources;
    std::vector<std::uint32_t> m_OrderNodeById;
    std::vector<TableStep> m_TablePath;
    bool m_OrderingFromTable = false;
    // While the compile orders the net: the walk from icon, over the
    // table; false when the icon is not in it.
    bool WalkOrderTable(const CDravexIcon& icon, bool topEdgeOnly);
    std::unordered_map<std::uint16_t, std::vector<CDravexIcon*>> m_Consumers;
    // The sources each consumer was noted under, to take it out again.
    std::unordered_map<CDravexIcon*, std::vector<std::uint16_t>> m_NotedSources;
    bool m_ConsumersValid = true;
};
