// The parts of the compile that order a net's icons, check their
// connections and write the net image the logger runs.

#include "NetDoc.h"

#include "DravexIcon.h"
#include "ExecutionOrderWalk.h"
#include "NetDownloadData.h"
#include "NetFile.h"
#include "WebFileLedger.h"
#include "WebFileNames.h"
#include "WebPageIcon.h"
#include "WebUploader.h"

#include "AppFolders.h"
#include "ByteOrder.h"
#include "FileFunctions.h"
#include "LoggerSession.h"
#include "LoggerString.h"
#include "MainWindowHandle.h"
#include "ShellMessages.h"
#include "ModulePoll.h"
#include "Waiting.h"

#include "Comweave.h"
#include "plat/AtomicFile.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

// BuildExecutionList sets these marks in the type words of the first and last icons of the list,
// after masking each word with kRecordTypeMask.
constexpr std::uint16_t kFirstMark = 0x5000;
constexpr std::uint16_t kLastMark = 0x9000;
constexpr std::size_t kNetCompileLargestRecord = 0xFFFF;

// Record types of the analog inputs the channel checks look at.
constexpr std::uint16_t kCpuAnalogInput = 22;
constexpr std::uint16_t kIsolatedInputChannel = 32;

// Input-type bits of an analog input's settings word (offset 70).
constexpr std::uint16_t kInputTypeBits = 0x18;
// Compared with both bits of kInputTypeBits, not tested as a lone bit: a settings word with 0x18
// set is not a milliamp input, one with 0x08 alone is.
constexpr std::uint16_t kMilliampInput = 0x08;
constexpr std::uint16_t kThermocoupleBit = 0x10;
constexpr std::uint16_t kHighRangeBit = 0x2000;
constexpr std::uint16_t kChannelBits = 0xC000;

// The web bundle's pictures together must stay below this.
constexpr std::uint32_t kMaxWebImageBytes = 0x180000;

// Takes the input type as CheckModuleChannels works it out: 8 and 0x20 have patterns of their own,
// and whatever else is left counts as LO mode.
const char* IsolatedPattern(int mode)
{
    switch (mode) {
    case 8: return "ON, OFF, ON (mA mode)";
    case 0x20: return "OFF, ON, OFF (Vdc - HI mode)";
    default: return "ON, OFF, OFF (Vdc - LO mode)";
    }
}

// The code is the three switches as bits, the first switch in bit 0. So 5 (binary 101) reads ON,
// OFF, ON and 2 (binary 010) reads OFF, ON, OFF. Codes that match no mode can still come from the
// switch word and are told as invalid.
const char* MiniPattern(int code)
{
    switch (code) {
    case 1: return "ON, OFF, OFF (Vdc - LO mode)";
    case 2: return "OFF, ON, OFF (Vdc - HI mode)";
    case 5: return "ON, OFF, ON (mA mode)";
    default: return "**Invalid**";
    }
}

const char* kSwitchShouldBeOff = "-- It should be OFF (V or Thermocouple mode), but is currently ON (mA mode)";
const char* kSwitchShouldBeOn = "-- It should be ON (mA mode), but is currently OFF (V or Thermocouple mode)";

// Ends when the poll calls back, whichever way it ended.
class PollWaiter final : public IModulePollView {
public:
    void OnModulePollDone() override { done = true; }
    bool done = false;
};

// Whether the pictures at a and b are one picture on the logger: one file,
// or files of the same bytes. A file that cannot be read is told when the
// picture is packed, so it counts as the same here.
bool SamePictureFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The path tests come first because they spare reading both files. The error code keeps
    // fs::equivalent from throwing on a missing file; it then answers false and the bytes decide.
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal() || fs::equivalent(a, b, ec))
        return true;
    const auto bytes = [](const std::string& path) -> std::optional<std::string> {
        std::error_code error;
        std::ifstream in(path, std::ios::binary);
        // Opening a folder as a stream can succeed on some platforms, so the file type is checked
        // as well.
        if (!in || !fs::is_regular_file(path, error))
            return std::nullopt;
        std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            return std::nullopt;
        return data;
    };
    const std::optional<std::string> first = bytes(a);
    // The second file is read only when the first could be, since one unreadable file already
    // settles the answer as the same.
    const std::optional<std::string> second = first ? bytes(b) : std::nullopt;
    return !first || !second || *first == *second;
}

}  // namespace

// The channel checks read the settings as the logger will.
std::vector<std::uint8_t> CNetDoc::StoredRecord(CDravexIcon& icon)
{
    // The buffer starts at the largest record size and is cut to the length ExchangeRecord
    // reports. A record that could not be written comes back empty, so callers must check the size
    // before they read at an offset.
    std::vector<std::uint8_t> buffer(kNetCompileLargestRecord);
    const int length = icon.ExchangeRecord(false, buffer, false);
    buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return buffer;
}

// What WalkExecutionOrder works on. It holds no state but the net: orders, marks and path live in
// the net's own tables, so a walk started through WalkOrderTable goes on from what earlier walks
// of the same pass have numbered.
struct CNetDoc::TableOrderGraph {
    using Node = std::uint32_t;
    CNetDoc& net;

    std::vector<TableStep>& Path() { return net.m_TablePath; }
    int Order(Node node) const { return net.m_OrderNodes[node].order; }
    void SetOrder(Node node, int order) { net.m_OrderNodes[node].order = order; }
    int Mark(Node node) const { return net.m_OrderNodes[node].mark; }
    void SetMark(Node node, int mark) { net.m_OrderNodes[node].mark = static_cast<std::uint16_t>(mark); }
    bool IsClock(Node node) const { return net.m_OrderNodes[node].clock; }
    int SourceCount(Node node) const { return net.m_OrderNodes[node].sourceCount; }
    // Input k of a node is entry firstSource + k of the shared source list. False means the input
    // leads to no icon in the table, either unwired or wired to a number that no icon answers to.
    bool Source(Node node, int k, Node& source) const
    {
        source = net.m_OrderSources[net.m_OrderNodes[node].firstSource + static_cast<std::uint32_t>(k)];
        return source != kNoOrderNode;
    }
    int NextIndex() { return net.NextExecutionIndex(); }
    void Circle() { net.AddCheckError(CDravexIcon::kCircularDependencyText); }
};

bool CNetDoc::WalkOrderTable(const CDravexIcon& icon, bool topEdgeOnly)
{
    if (!m_OrderingFromTable)
        return false;
    const auto node = static_cast<std::uint32_t>(icon.m_OrderNode);
    // The icon's place may be left from an earlier table, so it counts only when the node there
    // points back to this very icon. On false nothing has been numbered.
    if (icon.m_OrderNode < 0 || node >= m_OrderNodes.size() || m_OrderNodes[node].icon != &icon)
        return false;
    TableOrderGraph graph{*this};
    WalkExecutionOrder(graph, node, topEdgeOnly);
    return true;
}

// Numbers the net's icons in three steps: copy what the walk needs into flat tables, walk them
// from the chosen starting icons, and write orders and marks back to the icons. BuildExecutionList
// relies on the result, so this has to run before it.
void CNetDoc::OrderIcons()
{
    m_ExecutionCounter = 0;
    // What the walk reads of each icon goes to the table in one pass: the
    // sources by id first, turned into places in the table once every
    // icon has one.
    m_OrderNodes.clear();
    m_OrderSources.clear();
    m_OrderNodeById.assign(m_IconsById.size(), kNoOrderNode);
    CDravexIcon* settings = nullptr;
    for (const auto& object : GetObjects()) {
        auto* icon = dynamic_cast<CDravexIcon*>(object.get());
        if (!icon)
            continue;
        icon->ResetExecutionOrder();
        icon->ClearVisitMark();
        icon->StorePosition();
        // Only the first settings icon in list order counts, the same one FindSettingsIcon
        // answers.
        if (!settings && icon->HoldsNetSettings())
            settings = icon;
        const auto node = static_cast<std::uint32_t>(m_OrderNodes.size());
        icon->m_OrderNode = static_cast<int>(node);
        const auto first = static_cast<std::uint32_t>(m_OrderSources.size());
        // Entries are pushed for unwired inputs too, with source 0, so that the position of an
        // entry stays the input's index and the count below covers every input visited.
        icon->ForEachInput([&](int, CInput&, InputEntry& entry) { m_OrderSources.push_back(entry.sourceId); });
        m_OrderNodes.push_back({icon, first, -1, static_cast<std::uint16_t>(m_OrderSources.size() - first), 0,
                                icon->IsSampleRateClock(), icon->IsOrderedAfterClocks()});
        // A source id names the icon the id lookup finds.
        if (const std::uint16_t id = icon->GetId(); FindIconById(id) == icon) {
            // FindIconById rebuilds the number index on a miss, which can leave it longer than it
            // was when m_OrderNodeById was sized.
            if (id >= m_OrderNodeById.size())
                m_OrderNodeById.resize(id + 1u, kNoOrderNode);
            m_OrderNodeById[id] = node;
        }
    }
    // Turns icon numbers into table places. This needs the finished table, as a wire may lead to
    // an icon listed later. Source 0 and numbers without an icon become kNoOrderNode.
    for (std::uint32_t& source : m_OrderSources)
        source = source != 0 && source < m_OrderNodeById.size() ? m_OrderNodeById[source] : kNoOrderNode;

    // Set only while the tables match the icons; outside this stretch WalkOrderTable refuses to
    // answer.
    m_OrderingFromTable = true;
    // Execution numbers are handed out as icons are reached, so the order of these starts matters:
    // the settings icon first, then the clocks, then the icons ordered after clocks, and last a
    // walk from each remaining node.
    if (settings) {
        settings->StartExecutionOrder();
        settings->SetLoggerModelWord();
    }
    const auto startEach = [&](auto&& chosen) {
        for (const OrderNode& node : m_OrderNodes)
            if (chosen(node))
                node.icon->StartExecutionOrder();
    };
    startEach([](const OrderNode& node) { return node.clock; });
    startEach([](const OrderNode& node) { return node.afterClocks; });
    TableOrderGraph graph{*this};
    for (std::uint32_t node = 0; node < m_OrderNodes.size(); ++node)
        if (m_OrderNodes[node].icon != settings)
            WalkExecutionOrder(graph, node, false);
    m_OrderingFromTable = false;

    // Until here the new orders and marks exist only in the table. The icons get them in one go,
    // after the last walk.
    for (const OrderNode& node : m_OrderNodes) {
        node.icon->m_ExecutionOrder = node.order;
        node.icon->m_VisitMark = node.mark;
    }
}

// Tells whether the icon goes into the execution list. Not each refusal adds an error: an icon
// with nothing missing but wholly unconnected is left out silently unless it is deletable.
bool CNetDoc::CheckIconConnections(CDravexIcon& icon)
{
    if (icon.IsAlwaysAccepted())
        return true;
    bool whollyUnconnected = false;
    const int missing = icon.CheckConnections(whollyUnconnected);
    if (missing == 0)
        return !whollyUnconnected || icon.IsDeletable();
    // kIsolated is compared as a whole value before the bits are looked at, so an isolated icon
    // gets one plain message instead of a list of parts.
    if (missing == CDravexIcon::kIsolated) {
        AddCheckError(icon.GetName().ToUtf8() + "  needs to be connected or deleted  ");
        return false;
    }
    static const std::pair<int, const char*> kParts[] = {
        {CDravexIcon::kMissingTrigger, "Trigger Input, "}, {CDravexIcon::kMissingBottomOutput, "Trigger Output, "},
        {CDravexIcon::kMissingInputs, "Data Input, "},     {CDravexIcon::kMissingOutput, "Data Output, "},
        {CDravexIcon::kMissingSelect, "Select Input, "},   {0x80, "X Input, "},
    };
    std::string text = "'" + icon.GetName().ToUtf8() + "' Icon needs its ";
    // One message names all the missing parts, in table order. With trigger and data input missing
    // it reads "Icon needs its Trigger Input, Data Input, connected to something."
    for (const auto& [bit, part] : kParts)
        if (missing & bit)
            text += part;
    AddCheckError(text + "connected to something.");
    return false;
}

// Builds the list the logger runs: sorts the icons by the order OrderIcons gave them, drops those
// whose connections are refused, and marks both ends. Problems go to m_CheckErrors while the list
// is still returned, so the caller must look at the errors before using it.
std::vector<CDravexIcon*> CNetDoc::BuildExecutionList()
{
    std::vector<CDravexIcon*> icons;
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()))
            icons.push_back(icon);
    // In execution order, ties in list order; icons never numbered are left out.
    std::vector<std::vector<CDravexIcon*>> byOrder(icons.size() + 1);
    for (CDravexIcon* icon : icons) {
        // There is one bucket for each order from 0 to the number of icons. A negative order, such
        // as the -1 every table node starts with, falls outside and leaves the icon out.
        const int order = icon->GetExecutionOrder();
        if (order >= 0 && order <= static_cast<int>(icons.size()))
            byOrder[static_cast<std::size_t>(order)].push_back(icon);
    }
    std::vector<CDravexIcon*> list;
    for (const auto& same : byOrder)
        for (CDravexIcon* icon : same)
            if (CheckIconConnections(*icon))
                list.push_back(icon);

    if (list.size() <= 1) {
        m_CheckErrors.push_back("Please build or open a valid net program before attempting to upload to the logger");
        AddCheckError("-- The current Program Net does not appear to be valid.");
    }
    // Marks from an earlier compile are masked off first, since another icon may have been first
    // or last then. The change is made in the icons' own records, which is how WriteNetImage comes
    // to write the marks.
    for (CDravexIcon* icon : list)
        icon->GetRecord().typeWord &= kRecordTypeMask;
    if (!list.empty()) {
        list.front()->GetRecord().typeWord |= kFirstMark;
        // Masked again because front and back are the same icon in a list of one: the two marks
        // together would give 0xD000, which is neither of them.
        list.back()->GetRecord().typeWord = (list.back()->GetRecord().typeWord & kRecordTypeMask) | kLastMark;
    }
    bool alwaysEnabledClock = false;
    // An enable source of 0 means that nothing is wired to the clock's enable. All icons of the
    // net are searched here, not just those that made it into the list.
    for (CDravexIcon* icon : icons)
        if (icon->IsSampleRateClock() && icon->GetRecord().enable.sourceId == 0)
            alwaysEnabledClock = true;
    if (!alwaysEnabledClock) {
        m_CheckErrors.push_back("Each Program Net requires a Sample Rate Clock Icon that is always enabled.");
        AddCheckError("-- The current Program Net does not contain such an Icon.");
    }
    return list;
}

// Writes the records in list order and joins them with BuildNetFile. One record that cannot be
// written empties the whole result, so a net with a gap is never returned; the caller takes empty
// as failure. The buffer is reused, so each record is copied out at its real length.
std::vector<std::uint8_t> CNetDoc::WriteNetImage(const std::vector<CDravexIcon*>& list)
{
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> buffer(kNetCompileLargestRecord);
    for (CDravexIcon* icon : list) {
        const int length = icon->ExchangeRecord(false, buffer, false);
        if (length <= 0)
            return {};
        records.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    return BuildNetFile(records);
}

CDravexIcon* CNetDoc::FindSettingsIcon() const
{
    for (const auto& object : GetObjects())
        if (auto* icon = dynamic_cast<CDravexIcon*>(object.get()); icon && icon->HoldsNetSettings())
            return icon;
    return nullptr;
}

// Model 2 goes with a nonzero logger type and model 1 with type 0. A net of any other model fits
// no logger.
bool CNetDoc::IsNetForConnectedLogger(std::uint8_t loggerType) const
{
    const int model = GetLoggerModel();
    return (model == 2 && loggerType != 0) || (model == 1 && loggerType == 0);
}

// Makes the poll on first use and keeps it for later calls. Null without a session or without a
// factory in m_Services.
IModulePoll* CNetDoc::MakeModulePoll()
{
    CLoggerSession* session = GetLoggerSession();
    if (!session || !m_Services.makeModulePoll)
        return nullptr;
    if (!m_pModulePoll)
        m_pModulePoll = m_Services.makeModulePoll(*session);
    return m_pModulePoll.get();
}

// Runs one poll of the module bus and waits for its end. False covers no session, a poll that
// would not start and one that timed out; in none of these does the settings icon get a result.
bool CNetDoc::PollModuleBus()
{
    if (!MakeModulePoll())
        return false;
    m_pModulePoll->ClearSlots();
    // The poll reports to this local object, so the function must not return from a started poll
    // before done is set.
    PollWaiter waiter;
    if (m_pModulePoll->Start(&waiter) != TS_COMM_OK)
        return false;
    // The poll ends with its last reply or a time-out; Comweave's retries
    // bound it.
    WaitUntil([&] { return waiter.done; });
    if (m_pModulePoll->TimedOut())
        return false;
    if (CDravexIcon* settings = FindSettingsIcon())
        settings->StoreModulePoll(m_pModulePoll->GetResult());
    return true;
}

// Checks the net, packs its web pages when there is an uploader, and writes net.bin to the start
// folder. True means that the file was written. The errors argument is filled only on failure;
// with a null uploader the packing is skipped and the rest runs the same.
bool CNetDoc::CheckAndCompileNet(CWebUploader* uploader, std::vector<std::string>& errors)
{
    m_NetName.clear();
    m_CheckErrors.clear();
    m_ExecutionList.clear();
    const auto fail = [&] {
        m_NetName.clear();
        errors = m_CheckErrors;
        return false;
    };
    if (GetObjects().empty()) {
        AddCheckError("The Current Program Net is Empty - Unable to Upload Net");
        return fail();
    }
    CLoggerSession* session = GetLoggerSession();
    // No session counts as type 0, so a model 1 net gets past this check without a logger and is
    // stopped at the module poll instead.
    const std::uint8_t loggerType = session ? session->GetLoggerType() : 0;
    if (!IsNetForConnectedLogger(loggerType)) {
        AddCheckError(loggerType != 0
                          ? "Your program was built for an VE-10 and is not compatible with an VU-Vaze."
                          : "Your program was built for an VU-Vaze and is not compatible with an VE-10/20/80.");
        return fail();
    }
    OrderIcons();
    updateAllViews(nullptr);

    if (!PollModuleBus()) {
        errors = m_CheckErrors;
        errors.emplace_back("Logger Communication Error");
        return false;
    }

    m_ExecutionList = BuildExecutionList();
    updateAllViews(nullptr);
    // An icon whose channel check fails skips its own CheckForUpload, but the loop goes on to the
    // others. Errors are gathered up to the test below, so the user sees them together and not one
    // per attempt.
    for (CDravexIcon* icon : m_ExecutionList)
        if (CheckModuleChannels(*icon, loggerType))
            icon->CheckForUpload(*this, loggerType);
    CheckWebPageNames();
    TakePicturesOfPageUnderEdit();
    CheckWebPictureNames();
    // A picture sent under the name of a background an icon keeps naming
    // beside the net is one the net's save refuses: the logger would hold
    // a page the net cannot keep.
    std::istringstream keptRefused(WebFileLedger::OfNet(*this, GetWebPageFolder()).BackgroundsKeptRefused());
    for (std::string line; std::getline(keptRefused, line);)
        AddCheckError(line);
    if (!m_CheckErrors.empty())
        return fail();

    if (uploader) {
        // The added size is a running total over the pictures of all icons, which AddWebImage
        // holds against the limit, so it starts at zero for each bundle.
        uploader->SetAddedSize(0);
        if (!uploader->Open()) {
            uploader->Reset();
            return fail();
        }
        // A page or picture that cannot be packed drops the bundle: the
        // logger is sent every page with its pictures, or nothing.
        bool packFailed = false;
        for (CDravexIcon* icon : m_ExecutionList) {
            IWebPageIcon* web = icon->GetWebPage();
            if (!web)
                continue;
            const std::string& page = web->GetPageText();
            // An icon without page text sends no page, so the names left from an earlier page are
            // cleared before its record is written to the image.
            if (page.empty()) {
                web->ClearPageFileName();
                web->SetPagePath({});
                continue;
            }
            // The record sent names the page, so that Download Net asks for it.
            if (web->GetPageFileName().empty())
                web->SetPageFileName({});
            const LoggerText pageFile = LoggerPageFileName(icon->GetName());
            // A page left out would be a page the logger never shows; the
            // bundle tells why it refuses one.
            packFailed = !uploader->AddFile(page.data(), static_cast<std::uint32_t>(page.size()), pageFile, 1);
            // Stops at the first picture that fails. The same flag then skips the picture named by
            // GetPagePath and ends the icon loop, so Reset drops the bundle before Finish can
            // complete it.
            for (int i = 0; i < web->GetImageCount() && !packFailed; ++i) {
                std::string path;
                std::string shortName;
                web->GetImage(i, path, shortName);
                packFailed = AddWebImage(uploader, path.c_str(), 0) != 0;
            }
            if (!packFailed && !web->GetPagePath().empty())
                packFailed = AddWebImage(uploader, web->GetPagePath().c_str(), 0) != 0;
            if (packFailed)
                break;
        }
        if (packFailed) {
            uploader->Reset();
            return fail();
        }
        uploader->Finish();
    }

    // The image is made after the packing because the loop above may have changed the page file
    // names that the records carry.
    const std::vector<std::uint8_t> image = WriteNetImage(m_ExecutionList);
    const std::string path = GetStartFolder() + "/net.bin";
    std::string why;
    if (image.empty() || !plat::writeFileAtomically(path, image.data(), image.size(), 0644, &why)) {
        m_CheckErrors.push_back("net.bin File Could Not be Opened");
        if (!why.empty())
            m_CheckErrors.push_back("-- " + why);
        return fail();
    }
    return true;
}

// Goes through the icons that send a page and reports names the logger refuses and names that
// would fall together there.
void CNetDoc::CheckWebPageNames()
{
    std::vector<const CDravexIcon*> sent;
    for (CDravexIcon* icon : m_ExecutionList) {
        const IWebPageIcon* web = icon->GetWebPage();
        if (!web || web->GetPageText().empty())
            continue;
        if (const std::optional<std::string> refused = PageNameRefusal(icon->GetName())) {
            AddCheckError(*refused + " Rename the web icon.");
            continue;
        }
        // The list keeps the first icon of each page name. With three icons of one name, the
        // second and the third are both reported against the first.
        const auto same = std::find_if(sent.begin(), sent.end(), [&](const CDravexIcon* other) {
            return SameLoggerPage(other->GetName(), icon->GetName());
        });
        if (same == sent.end()) {
            sent.push_back(icon);
            continue;
        }
        AddCheckError("The web icons " + (*same)->GetName().ToUtf8() + " and " + icon->GetName().ToUtf8() +
                      " would have one page on the logger, which keeps one file per name whatever its letter "
                      "case. Rename one of them.");
    }
}

// Checks the pictures of all sent pages for names too long for the logger, for a clash with a page
// and for a clash with another picture. It compares file keys, because the logger does not tell
// names apart by letter case.
void CNetDoc::CheckWebPictureNames()
{
    struct SentPicture {
        const CDravexIcon* icon;
        std::string path;
        std::string key;  // how the logger tells its file apart
    };
    std::vector<SentPicture> sent;
    // Every page sent, whether before or after a picture named as it.
    std::vector<SentPicture> pages;
    // Pages are gathered in a pass of their own, so that a picture of the first icon is also held
    // against the page of the last. Names that CheckWebPageNames already refuses are left out.
    for (CDravexIcon* icon : m_ExecutionList) {
        const IWebPageIcon* web = icon->GetWebPage();
        if (web && !web->GetPageText().empty() && !PageNameRefusal(icon->GetName()))
            pages.push_back({icon, {}, LoggerFileKey(LoggerPageFileName(icon->GetName()))});
    }
    for (CDravexIcon* icon : m_ExecutionList) {
        const IWebPageIcon* web = icon->GetWebPage();
        if (!web || web->GetPageText().empty())
            continue;
        std::vector<std::string> files;
        for (int i = 0; i < web->GetImageCount(); ++i) {
            std::string path;
            std::string shortName;
            web->GetImage(i, path, shortName);
            files.push_back(path);
        }
        if (!web->GetPagePath().empty())
            files.push_back(web->GetPagePath());
        // The names the page asks for, and those its files go under.
        std::vector<std::string> names = FindPagePictures(web->GetPageText());
        names.insert(names.end(), files.begin(), files.end());
        // A picture is usually both named in the page and listed among its files. This list makes
        // it one message per icon and file name.
        std::vector<std::string> told;
        for (const std::string& name : names) {
            const std::optional<std::string> tooLong = LoggerFileNameTooLong(name);
            const std::string whole = WholeLocalFileName(name);
            if (!tooLong || std::find(told.begin(), told.end(), whole) != told.end())
                continue;
            told.push_back(whole);
            AddCheckError("The picture " + whole + " of the web icon " + icon->GetName().ToUtf8() +
                          " cannot be sent: " + *tooLong + " Rename the picture.");
        }
        for (const std::string& path : files) {
            const LoggerFileName name = LoggerFileNameOf(path);
            // A name the logger cannot keep at all is told as the picture is packed.
            if (name.name.empty() || name.refused != 0)
                continue;
            SentPicture picture{icon, path, LoggerFileKey(name.name)};
            const auto page = std::find_if(pages.begin(), pages.end(),
                                           [&](const SentPicture& sentPage) { return sentPage.key == picture.key; });
            if (page != pages.end())
                AddCheckError("The picture " + WholeLocalFileName(path) + " of the web icon " +
                              icon->GetName().ToUtf8() + " and the page of the web icon " +
                              page->icon->GetName().ToUtf8() + " would be one file on the logger, " +
                              LoggerListedName(LoggerPageFileName(page->icon->GetName())).ToUtf8() +
                              ": it keeps one file per name, whatever its letter case. Rename the web icon or "
                              "the picture.");
            // One picture used on several pages is no clash. SamePictureFile runs only when the
            // keys agree, so files are read just for names that meet: Logo.png and logo.png pass
            // if their bytes are equal and are reported if not.
            const auto other = std::find_if(sent.begin(), sent.end(), [&](const SentPicture& earlier) {
                return earlier.key == picture.key && !SamePictureFile(earlier.path, path);
            });
            if (other != sent.end())
                AddCheckError("The picture " + WholeLocalFileName(other->path) + " of the web icon " +
                              other->icon->GetName().ToUtf8() + " and the picture " + WholeLocalFileName(path) +
                              " of the web icon " + icon->GetName().ToUtf8() +
                              " are different files that the logger would keep as one: it keeps one file per "
                              "name, whatever its letter case. Rename one of them.");
            // Added even after a clash, so that later pictures are compared with this file too.
            sent.push_back(std::move(picture));
        }
    }
}

// Compares the input type set in an analog input icon with the switch positions the module poll
// reported. Icons of other record types pass at once. False means that an error was added.
bool CNetDoc::CheckModuleChannels(CDravexIcon& icon, std::uint8_t loggerType)
{
    const std::uint16_t type = icon.GetRecordType();
    if (type != kCpuAnalogInput && type != kIsolatedInputChannel)
        return true;
    const ModulePollResult* bus = GetModulePollResult();
    const std::uint16_t switchWord = bus ? bus->modelWord : 0;
    if (type == kCpuAnalogInput)
        return loggerType == 0 ? CheckCpuChannel(icon, switchWord) : CheckMiniChannel(icon, switchWord);

    const std::vector<std::uint8_t> record = StoredRecord(icon);
    // The reads below reach byte 73. A shorter or unwritten record gives nothing to compare and
    // passes here.
    if (record.size() < 74)
        return true;
    const int slot = record[70];
    const int channel = record[71];
    const int inputType = LoadBigEndian16(&record[72]) & 0x38;
    if (!bus || !bus->IsSlotPresent(slot)) {
        AddCheckError(icon.GetName().ToUtf8() + " has an invalid board address " + std::to_string(slot));
        return false;
    }
    const std::uint16_t status = bus->GetSlotStatus(slot);
    int actual = 0;
    int expected = 0;
    if (channel < 4) {
        // Channels A to D take three status bits each, from the top down, moved up to the top
        // three bits for comparison. For channel B the shift is 3: a status of 0x1400 masked with
        // 0x1C00 and shifted gives 0xA000, which is milliamp mode. Patterns other than 0xA000 and
        // 0x4000 count as LO mode.
        const int shift = 3 * channel;
        const int bits = ((status & (0xE000 >> shift)) << shift) & 0xFFFF;
        actual = bits == 0xA000 ? 8 : bits == 0x4000 ? 0x20 : 0;
        expected = inputType == 8 || inputType == 0x20 ? inputType : 0;
    } else {
        // Channels E to H have one bit each in the low four, E at 0x0008 down to H at 0x0001. They
        // know only milliamp or not, so a type of 0x20 expects 0 here.
        actual = channel < 8 && (status & (0x0008 >> (channel - 4))) ? 8 : 0;
        expected = inputType == 8 ? 8 : 0;
    }
    if (actual == expected)
        return true;
    m_CheckErrors.push_back("Icon '" + icon.GetName().ToUtf8() + "'  ( Module " + std::to_string(slot) + " Channel " +
                            std::string(1, static_cast<char>('A' + channel)) + " ) : switch setting mismatch");
    if (channel >= 4)
        AddCheckError(actual == 8 ? kSwitchShouldBeOff : kSwitchShouldBeOn);
    else
        AddCheckError(std::string("-- It should be ") + IsolatedPattern(expected) + ", but is currently " +
                      IsolatedPattern(actual));
    return false;
}

// Checks an input on the engine board when the logger type is 0. The top two bits of the settings
// word give the channel: 0x4008 is channel B set to milliamps, so bit 0x2 of the switch word has
// to be on.
bool CNetDoc::CheckCpuChannel(CDravexIcon& icon, std::uint16_t switchWord)
{
    const std::vector<std::uint8_t> record = StoredRecord(icon);
    if (record.size() < 72)
        return true;
    const std::uint16_t w = LoadBigEndian16(&record[70]);
    const int channel = (w & kChannelBits) >> 14;  // A to D
    static constexpr std::uint16_t kSwitchBit[] = {0x1, 0x2, 0x4, 0};
    if (channel == 2 && (w & kThermocoupleBit)) {
        AddCheckError("Fixed Gain " + icon.GetName().ToUtf8() + " can never be a thermocouple");
        return false;
    }
    // Channel D has a zero mask and so always reads as off. Set to milliamps it is reported as a
    // switch mismatch; any other type reaches the channel D message below.
    const bool switchOn = (switchWord & kSwitchBit[channel]) != 0;
    const bool shouldBeOn = (w & kInputTypeBits) == kMilliampInput;
    if (switchOn != shouldBeOn) {
        m_CheckErrors.push_back("Icon '" + icon.GetName().ToUtf8() + "'  ( Engine Board Channel " +
                                std::string(1, static_cast<char>('A' + channel)) + " ) : switch setting mismatch");
        AddCheckError(switchOn ? kSwitchShouldBeOff : kSwitchShouldBeOn);
        return false;
    }
    if (channel == 3) {
        AddCheckError("Channel D " + icon.GetName().ToUtf8() + " not available on VE-10/20/80 ");
        return false;
    }
    if (w & kHighRangeBit) {
        AddCheckError("30V Range  " + icon.GetName().ToUtf8() + " not available on VE-10/20/80 ");
        return false;
    }
    return true;
}

// Checks an input on the engine board for the other logger types, where each channel has three
// switch bits instead of one.
bool CNetDoc::CheckMiniChannel(CDravexIcon& icon, std::uint16_t switchWord)
{
    const std::vector<std::uint8_t> record = StoredRecord(icon);
    if (record.size() < 72)
        return true;
    const std::uint16_t w = LoadBigEndian16(&record[70]);
    const int channel = (w & kChannelBits) >> 14;
    // The high range bit wins over the input type and expects code 2. Otherwise milliamps expect
    // 5, and everything else, thermocouples included, expects 1.
    const int expected = (w & kHighRangeBit) ? 2 : ((w & kInputTypeBits) >> 3) == 1 ? 5 : 1;
    // Channel A has the lowest three bits. For channel C the shift is 6, so a switch word of
    // 0x0140 gives 5, the milliamp pattern.
    const int actual = (switchWord >> (3 * channel)) & 7;
    if (actual != expected) {
        m_CheckErrors.push_back(icon.GetName().ToUtf8() + " does not match its dip switch settings");
        AddCheckError(std::string("-- It should be ") + MiniPattern(expected) + ", but is currently " +
                      MiniPattern(actual));
        return false;
    }
    return true;
}

// Packs one picture file into the bundle. Returns 0 when the picture was handed to the uploader
// and 1 when it was turned down, which makes the caller drop the whole bundle. Name faults become
// check errors; file and size faults are posted as notices.
int CNetDoc::AddWebImage(CWebUploader* uploader, const char* path, int flag)
{
    if (!uploader || !path || QString::fromUtf8(path).compare(QLatin1String(".xml"), Qt::CaseInsensitive) == 0)
        return 1;
    // The logger keeps the picture under its file name in its own code page.
    const LoggerFileName name = LoggerFileNameOf(path);
    if (name.refused != 0) {
        AddCheckError("The picture " + LocalFileNameOf(path).name + " cannot be sent: " +
                      LoggerCannotKeepMessage(name.refused).toStdString() + " Rename the picture.");
        return 1;
    }
    // The page list, an XML text, lists the name as it stands.
    if (const std::size_t at = name.name.Bytes().find_first_of("&<>"); at != std::string::npos) {
        AddCheckError("The picture " + LocalFileNameOf(path).name + " cannot be sent: the logger's page list " +
                      "cannot hold the character " + NameCharacter(name.name.Bytes()[at]).toStdString() +
                      ". Rename the picture.");
        return 1;
    }
    if (name.name.empty()) {
        PostNotice(std::string("Cannot send ") + path + " to VFS\n", kNoticeUploading);
        return 1;
    }
    // Only a regular file is a picture; a folder or a read error is a
    // picture that cannot be found.
    std::vector<char> data;
    std::error_code error;
    bool readable = std::filesystem::is_regular_file(path, error);
    if (readable) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Opened at the end, so the position is the file size. A stream that failed to open gives
        // -1 and is treated as unreadable.
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size >= 0) {
            data.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            in.read(data.data(), size);
        }
        // A file that became shorter between measuring and reading yields fewer bytes and is
        // refused, so no half-filled picture is sent. An empty file passes with 0 of 0 bytes.
        readable = size >= 0 && in.gcount() == size;
    }
    if (!readable) {
        PostNotice(std::string("Could not find image ") + path, kNoticeUploading);
        return 1;
    }
    uploader->AddToAddedSize(static_cast<std::uint32_t>(data.size()));
    // The picture's own size is tested in full width, as the running total only takes it cut to 32
    // bits. The limit of 1,572,864 bytes is itself refused: after a picture of 800,000 bytes, a
    // second of that size brings the total to 1,600,000 and fails.
    if (data.size() >= kMaxWebImageBytes || uploader->GetAddedSize() >= kMaxWebImageBytes) {
        PostNotice("Maximum total image space (600 K) exceeded: aborting upload", kNoticeUploading);
        return 1;
    }
    uploader->AddFile(data.data(), static_cast<std::uint32_t>(data.size()), name.name, flag);
    return 0;
}
