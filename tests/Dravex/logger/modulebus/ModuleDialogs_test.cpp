// The module property windows against the logger peer over loopback TCP,
// through an in-process Comweave, on the manual clock: the identity and its
// rules per window, the calibration data in two time zones, renaming with
// its error answer and time-out, the TSIM-2's serial number, and the TSIM-3
// page's wireless node requests with their five-second gap; and once over a
// pseudo-terminal.

#include "MeshInfoStorage.h"
#include "MeshSetupDialog.h"
#include "ModuleDialogs.h"
#include "ModuleIdentityPanel.h"

#include "ChangeModuleName.h"
#include "CommsThreadTestSupport.h"
#include "DialogControls.h"
#include "EventWait.h"
#include "LoggerString.h"
#include "LoggerTextCases.h"
#include "PeerConnection.h"
#include "ScopedTimeZone.h"
#include "SerialTestSupport.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StatusBar.h"
#include "TypedNumberCases.h"
#include "UserLocale.h"

#include "loggersim/LoggerPeer.h"
#include "loggersim/MessageCodes.h"

#include "plat/Clock.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using dialogtest::Click;
using dialogtest::Control;
using dialogtest::Shown;
using dialogtest::Text;
using loggersim::Bytes;
using loggersim::LoggerPeer;
using loggersim::Reply;
using plat::ui::MessageBoxRecorder;
using Panel = CModuleIdentityPanel;

// Both ends use this address: the peer's model holds the module under it, the windows ask for it,
// and ModuleRequests picks out transactions by it. The address text "3" and the logged "(address
// 3)" are written out in the tests, so a change here must be made there too.
constexpr std::uint8_t kModuleAddress = 3;
// Three 0xFF bytes stand for a module without working firmware: the windows then show "Reflash
// Needed" in place of a version and disable Change.
constexpr std::array<std::uint8_t, 3> kModuleNoFirmware{0xFF, 0xFF, 0xFF};

enum class ModuleWindow { Tsim7, Tsim2, Tsim3 };

const char* ModuleWindowName(ModuleWindow w)
{
    return w == ModuleWindow::Tsim7 ? "TSIM-7" : w == ModuleWindow::Tsim2 ? "TSIM-2" : "TSIM-3";
}

// The condition is tried once before any event is processed, so a wait whose result already holds
// returns at once. It returns false when the sixty seconds given to processEventsUntil run out,
// which is why callers wrap it in ASSERT_TRUE.
bool ModulePumpUntil(const std::function<bool()>& done)
{
    return done() || processEventsUntil(done, std::chrono::seconds(60));
}

// One window of each kind, shown as its opener shows it (without the modal
// loop): its top-level window, its identity panel and its Change button id.
struct OpenModuleWindow {
    std::unique_ptr<QWidget> window;
    // Points into the object that window owns, so it is valid just as long as window is. Moving
    // the struct is fine: the widget itself stays where it is.
    Panel* panel = nullptr;
    // The ids differ by window: 1037 is Reflash on the TSIM-7 and TSIM-2 dialogs but Change on the
    // TSIM-3 page. Tests that run over several windows must go through these two fields, not
    // through a number.
    int changeId = 0;
    int reflashId = 0;
};

OpenModuleWindow Open(ModuleWindow kind)
{
    OpenModuleWindow w;
    switch (kind) {
    case ModuleWindow::Tsim7: {
        auto dialog = std::make_unique<CTsim7ModuleDialog>(kModuleAddress, nullptr);
        // The panel's address is taken before the move below, because dialog is null afterwards.
        // The move hands over ownership without moving the dialog, so the address still holds.
        w.panel = &dialog->Panel();
        w.window = std::move(dialog);
        w.changeId = 1036;
        w.reflashId = 1037;
        break;
    }
    case ModuleWindow::Tsim2: {
        auto dialog = std::make_unique<CTsim2ModuleDialog>(kModuleAddress, nullptr);
        w.panel = &dialog->Panel();
        w.window = std::move(dialog);
        w.changeId = 1036;
        w.reflashId = 1037;
        break;
    }
    case ModuleWindow::Tsim3: {
        auto sheet = std::make_unique<CTsim3Sheet>(QStringLiteral("xyz"), kModuleAddress, nullptr, 0);
        // The TSIM-3 window is a sheet, and its identity panel sits on the module page rather than
        // on the window itself.
        w.panel = &sheet->ModulePage().Panel();
        w.window = std::move(sheet);
        w.changeId = 1037;
        w.reflashId = 1038;
        break;
    }
    }
    // show() returns at once, before any answer from the module has been handled, so a caller must
    // pump events before it looks at the texts.
    w.window->show();
    return w;
}

// A module transaction as the peer gets it after the module byte: the
// operation and its data, then the zero byte Comweave ends it with, and
// the frame's pad byte where the payload is odd.
Bytes ModuleSent(Bytes operationAndData)
{
    // The parity is taken before the closing zero is added. With the module byte and that zero the
    // payload is two bytes longer, so it is odd just when this size is. {0} makes a payload of 3
    // and becomes {0, 0, 0}; two bytes would make 4 and gain the closing zero alone.
    const bool odd = operationAndData.size() % 2 == 1;
    operationAndData.push_back(0);
    if (odd)
        operationAndData.push_back(0);
    return operationAndData;
}

class ModuleDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this comes before
        // anything else.
        shellTestApp();
        // The expected calibration dates are formatted with the default QLocale. Fixing it here
        // keeps the texts the same whatever the machine's own settings are.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(m_Peer.ListenTcp());
        // A fatal failure inside a helper ends just the helper. The wrapper makes it end SetUp as
        // well, so that the test body does not run without a connection.
        ASSERT_NO_FATAL_FAILURE(peertest::ConnectToPeer(m_Peer, m_Clock, {100, 1}));
        // Drops what the connection itself sent, so that a test counts its own requests from zero.
        m_Peer.ClearRequests();
    }

    // The defaults serve tests that are not about the identity itself. Several of them wait for
    // the text "Tank Inputs" as the sign that the identity has arrived, and version 1.6.0 leaves
    // both Change and Reflash usable on a TSIM-7.
    void AddModule(std::uint8_t type, std::array<std::uint8_t, 3> firmware = {1, 6, 0},
                   std::uint32_t serial = 1234, const char* name = "Tank Inputs")
    {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.AddModule(kModuleAddress, type, firmware, serial, name); });
    }

    // Used before counting requests or checking that nothing was sent, and before a window goes
    // out of scope, so that its outstanding answers have been dealt with. The assertion ends just
    // this function, not the calling test.
    void Settle() { ASSERT_TRUE(peertest::Quiet(m_Peer)); }

    // The module transactions the peer got (operation and data), without
    // the round trips.
    std::vector<Bytes> ModuleRequests() const
    {
        // Builds a new list from the peer's record at each call, with the module byte cut off so
        // that element 0 is the operation. The size test guarantees that there is such an element.
        std::vector<Bytes> got;
        for (const auto& request : m_Peer.Requests())
            if (request.code == loggersim::TSM_TBTRAN && request.payload.size() >= 2 && request.payload[0] == kModuleAddress)
                got.emplace_back(request.payload.begin() + 1, request.payload.end());
        return got;
    }

    std::size_t CountOperation(std::uint8_t operation) const
    {
        std::size_t n = 0;
        // r[0] is always there, since ModuleRequests keeps no payload shorter than two bytes. The
        // comparison adds 1 for a match and 0 otherwise.
        for (const Bytes& r : ModuleRequests())
            n += r[0] == operation;
        return n;
    }

    // Moves the clock on a tick at a time, each once the link has settled,
    // until done holds (a time-out has come).
    void RunClockUntil(const std::function<bool()>& done)
    {
        // Time stands still on the manual clock, so a time-out can come only by stepping it. If
        // done never holds, the assertion ends just this function and the caller's own checks run
        // next.
        ASSERT_TRUE(peertest::StepUntil(m_Peer, m_Clock, done, 100, 2000));
    }

    // The order of these members matters. The clock is installed before the peer and Comweave are
    // built, and since destruction runs backwards, Comweave goes before the peer it talks to and
    // both go before the clock.
    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    LoggerPeer m_Peer;
    commstest::ComweaveInstance m_Comweave;
    // Collects the message boxes the windows raise, with text, title and icon, so that a test can
    // count and read them instead of being held up by a modal box.
    MessageBoxRecorder m_Boxes;
};

TEST_F(ModuleDialogsTest, TheIdentityShowsByTheFirmwareRules)
{
    // Change is disabled just in the rows without firmware. Reflash on a TSIM-7 depends on the
    // version: hidden at 1.5.1, shown from 1.5.2 on, and shown when there is no firmware. The
    // TSIM-2 and TSIM-3 rows show it at versions below that too. Each part of the version is shown
    // with two digits, so {0, 9, 12} reads "00.09.12".
    const struct {
        ModuleWindow window;
        std::array<std::uint8_t, 3> firmware;
        const char* shown;
        bool changeEnabled;
        bool reflashShown;
    } cases[] = {
        {ModuleWindow::Tsim7, kModuleNoFirmware, "Reflash Needed", false, true},
        {ModuleWindow::Tsim7, {1, 5, 1}, "01.05.01", true, false},
        {ModuleWindow::Tsim7, {1, 5, 2}, "01.05.02", true, true},
        {ModuleWindow::Tsim7, {1, 6, 0}, "01.06.00", true, true},
        {ModuleWindow::Tsim7, {2, 0, 0}, "02.00.00", true, true},
        {ModuleWindow::Tsim2, {1, 0, 0}, "01.00.00", true, true},
        {ModuleWindow::Tsim2, kModuleNoFirmware, "Reflash Needed", false, true},
        {ModuleWindow::Tsim3, {0, 9, 12}, "00.09.12", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ModuleWindowName(c.window)) + " " + c.shown);
        // The modules of the earlier rows are dropped, as each row puts its own module at the same
        // address.
        m_Peer.WithModel([](loggersim::LoggerModel& m) { m.modules.clear(); });
        const std::uint8_t type = c.window == ModuleWindow::Tsim7 ? 0 : c.window == ModuleWindow::Tsim2 ? 1 : 2;
        // 0x80000001 is 2147483649. Read as a signed 32-bit number it would come out as
        // -2147483647, so this value tells the two readings apart.
        AddModule(type, c.firmware, 0x80000001u, "Tank Inputs");
        OpenModuleWindow w = Open(c.window);
        // The type text is empty until the identity has been answered. A bad answer fills it as
        // well, so the wait shows that an answer came, not that it was good.
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
        // The calibration request follows the identity. Settling here lets it finish before the
        // window is closed at the end of the turn, which the count of operation 28 below relies
        // on.
        Settle();
        EXPECT_EQ(Text(*w.window, Panel::IDC_FIRMWARE_VERSION), c.shown);
        EXPECT_EQ(Control(*w.window, w.changeId)->isEnabled(), c.changeEnabled);
        EXPECT_EQ(Shown(*w.window, w.reflashId), c.reflashShown);
        EXPECT_EQ(Text(*w.window, Panel::IDC_SERIAL_NUMBER), "2147483649") << "unsigned";
        EXPECT_EQ(Text(*w.window, Panel::IDC_MODULE_ADDRESS), "3");
        EXPECT_EQ(Text(*w.window, Panel::IDC_MODULE_NAME), "Tank Inputs");
        EXPECT_FALSE(Shown(*w.window, Panel::IDC_REFLASH_PROGRESS));
    }
    // Every window asks for the identity, then the calibration.
    const std::vector<Bytes> got = ModuleRequests();
    // A fatal check, because the next two lines index the list.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], ModuleSent({0}));
    EXPECT_EQ(got[1], ModuleSent({28}));
    // One identity and one calibration request per window, no more: a window that asked twice
    // would fail here, and so would one that skipped the calibration for a module without
    // firmware.
    EXPECT_EQ(CountOperation(0), std::size(cases));
    EXPECT_EQ(CountOperation(28), std::size(cases));
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(ModuleDialogsTest, EachWindowNamesTheTypesItKnows)
{
    // The TSIM-7 and TSIM-2 dialogs name their own type alone, while the TSIM-3 page also names
    // type 0. An unknown type is still a good identity, so it gives its own text rather than the
    // "Problem obtaining module data" of a bad answer.
    const struct {
        ModuleWindow window;
        std::uint8_t type;
        const char* text;
    } cases[] = {
        {ModuleWindow::Tsim7, 0, "TSIM-7 Isolated Input Module"},
        {ModuleWindow::Tsim7, 1, "Unknown Module Type"},
        {ModuleWindow::Tsim7, 2, "Unknown Module Type"},
        {ModuleWindow::Tsim2, 1, "TSIM-2 Digital Input/Output Module"},
        {ModuleWindow::Tsim2, 0, "Unknown Module Type"},
        {ModuleWindow::Tsim3, 2, "TSIM-3 WirelessModule"},
        {ModuleWindow::Tsim3, 0, "TSIM-7 Isolated Input Module"},
        {ModuleWindow::Tsim3, 1, "Unknown Module Type"},
        {ModuleWindow::Tsim3, 9, "Unknown Module Type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ModuleWindowName(c.window)) + " type " + std::to_string(c.type));
        m_Peer.WithModel([](loggersim::LoggerModel& m) { m.modules.clear(); });
        AddModule(c.type);
        OpenModuleWindow w = Open(c.window);
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
        EXPECT_EQ(Text(*w.window, Panel::IDC_MODULE_TYPE), c.text);
        // Lets the calibration request finish before the window closes and the next turn empties
        // the model.
        Settle();
    }
}

TEST_F(ModuleDialogsTest, AnIdentityOfAnotherLengthIsAProblem)
{
    // An odd answer comes with its pad byte: 41 bytes arrive as 42, and
    // 43 as 44.
    AddModule(0);
    // The good length is 41, arriving as 42. So 40 and 44 are the nearest even lengths on either
    // side, and 2 is an answer with no data after its first two bytes.
    for (const std::size_t size : {std::size_t{40}, std::size_t{44}, std::size_t{2}}) {
        SCOPED_TRACE(size);
        Bytes answer(size, 0);
        // Byte 1 of an answer is the operation it belongs to, 0 for the identity. The fill has
        // already set it; writing it out shows that the length alone is wrong here.
        answer[1] = 0;
        // A queued reply is given to the next module transaction in place of the model's own
        // answer. Opening the window sends the identity request at once, so the reply has to be
        // queued first.
        m_Peer.QueueReply(loggersim::TSM_TBTRAN, Reply::Data(answer));
        OpenModuleWindow w = Open(ModuleWindow::Tsim7);
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
        Settle();
        EXPECT_EQ(Text(*w.window, Panel::IDC_MODULE_TYPE), "Problem obtaining module data");
        EXPECT_EQ(Text(*w.window, Panel::IDC_FIRMWARE_VERSION), "");
        m_Peer.ClearRequests();
    }
}

TEST_F(ModuleDialogsTest, TheCalibrationIsShownInLocalTime)
{
    // 1 July 2023 12:00 UTC and 15 January 2024 12:00 UTC.
    constexpr std::uint32_t kLast = 1688212800u;
    constexpr std::uint32_t kDue = 1705320000u;
    // The second zone proves that the offset is chosen for each date and not once for now: 12:00
    // UTC less four hours is 8:00 in July, less five hours is 7:00 in January.
    const struct {
        const char* tz;
        QTime lastLocal;
        QTime dueLocal;
    } cases[] = {
        {"UTC0", QTime(12, 0), QTime(12, 0)},
        {"EST5EDT,M3.2.0,M11.1.0", QTime(8, 0), QTime(7, 0)},  // summer time in July only
    };
    AddModule(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        // The zone has to be set before the window opens, because the times are turned into local
        // time while the answer is being shown. It goes back at the end of the turn.
        ScopedTimeZone zone(c.tz);
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.SetModuleCalibration(kModuleAddress, kLast, kDue, "Bench 4"); });
        OpenModuleWindow w = Open(ModuleWindow::Tsim7);
        // Waits for the comments, not the type: the type is filled by the identity, which comes
        // first, when the dates may still be blank.
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_CALIBRATION_COMMENTS).isEmpty(); }));
        const QLocale locale;
        EXPECT_EQ(Text(*w.window, Panel::IDC_LAST_CALIBRATION),
                  locale.toString(QDateTime(QDate(2023, 7, 1), c.lastLocal), QLocale::ShortFormat));
        EXPECT_EQ(Text(*w.window, Panel::IDC_CALIBRATION_DUE),
                  locale.toString(QDateTime(QDate(2024, 1, 15), c.dueLocal), QLocale::ShortFormat));
        EXPECT_EQ(Text(*w.window, Panel::IDC_CALIBRATION_COMMENTS), "Bench 4");
        Settle();
    }

    // No calibration recorded (the due time 0xFFFFFFFF): no comment, and no
    // date in 2106. A module that holds no dates at all (0, as when never
    // calibrated) shows no date in 1970 either.
    const struct {
        std::uint32_t last, due;
        const char* comment;
        // A null lastText means that the last calibration is still shown as a date, 1 July 2023
        // 12:00 in UTC. In that row the due time alone marks the calibration as not recorded, and
        // this is enough to hide the stored words "Old words".
        const char* lastText;
        const char* dueText;
        const char* commentText;
    } none[] = {
        {kLast, 0xFFFFFFFFu, "Old words", nullptr, "Not recorded", ""},
        {0, 0, "", "Not recorded", "Not recorded", ""},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.due);
        ScopedTimeZone zone("UTC0");
        m_Peer.WithModel([&](loggersim::LoggerModel& m) { m.SetModuleCalibration(kModuleAddress, c.last, c.due, c.comment); });
        OpenModuleWindow w = Open(ModuleWindow::Tsim7);
        // The comment stays empty in both rows, so waiting for it as the loop above does would run
        // into the time limit. The due text is filled in either case.
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_CALIBRATION_DUE).isEmpty(); }));
        Settle();
        EXPECT_EQ(Text(*w.window, Panel::IDC_LAST_CALIBRATION),
                  c.lastText ? QString::fromLatin1(c.lastText)
                             : QLocale().toString(QDateTime(QDate(2023, 7, 1), QTime(12, 0)), QLocale::ShortFormat));
        EXPECT_EQ(Text(*w.window, Panel::IDC_CALIBRATION_DUE), c.dueText);
        EXPECT_EQ(Text(*w.window, Panel::IDC_CALIBRATION_COMMENTS), c.commentText);
        if (!c.lastText) {
            EXPECT_FALSE(SaveScreenshot(*w.window, QStringLiteral("module-tsim7-no-calibration")).isEmpty());
        }
    }

    // A calibration answer of another length, after a good identity.
    const auto record = m_Peer.Model().modules.at(0);
    Bytes identity{kModuleAddress, 0};
    // The first two bytes of the record give way to the address and the operation, so everything
    // after them keeps its offset and the answer keeps the length the window accepts.
    identity.insert(identity.end(), record.begin() + 2, record.end());
    m_Peer.QueueReply(loggersim::TSM_TBTRAN, Reply::Data(identity));
    // The two queued replies are used up in the order in which the window asks: identity first,
    // then calibration. Four bytes are too few for a calibration answer.
    m_Peer.QueueReply(loggersim::TSM_TBTRAN, Reply::Data(Bytes{kModuleAddress, 28, 1, 2}));
    OpenModuleWindow other = Open(ModuleWindow::Tsim7);
    // This wait may end on the good identity, which fills in the type. Settle then lets the short
    // calibration answer arrive, and the problem text takes the type's place.
    ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*other.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
    Settle();
    EXPECT_EQ(Text(*other.window, Panel::IDC_MODULE_TYPE), "Problem obtaining module data");
}

// Answers the "Change Module Name" box with name (OK), once it is up.
void AnswerModuleChangeName(const QString& name, QString* shownName)
{
    // The name box runs its own modal loop inside Click, so the answer must be arranged before the
    // click; the timer fires once that loop is running. shownName is written at that moment, so
    // the string it points to must still exist then.
    QTimer::singleShot(0, [name, shownName] {
        auto* dialog = dynamic_cast<CChangeModuleName*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        *shownName = Text(*dialog, CChangeModuleName::IDC_MODULE_NAME);
        // Replaces the whole text. The old name was read into shownName first, since it is gone
        // after this line.
        Control<QLineEdit>(*dialog, CChangeModuleName::IDC_MODULE_NAME)->setText(name);
        Click(*dialog, CChangeModuleName::IDC_OK);
    });
}

// Follows a rename through its stages: the name offered, the waiting text with Change hidden, the
// new name once the module has answered, and the bytes sent and stored.
TEST_F(ModuleDialogsTest, ARenameSendsTheNameAsEachWindowDoes)
{
    for (const ModuleWindow kind : {ModuleWindow::Tsim7, ModuleWindow::Tsim2, ModuleWindow::Tsim3}) {
        SCOPED_TRACE(ModuleWindowName(kind));
        m_Peer.WithModel([](loggersim::LoggerModel& m) { m.modules.clear(); });
        AddModule(kind == ModuleWindow::Tsim7 ? 0 : kind == ModuleWindow::Tsim2 ? 1 : 2);
        OpenModuleWindow w = Open(kind);
        ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "Tank Inputs"; }));
        Settle();
        // Removes the identity and calibration requests, so that the rename must be the one
        // request counted further down.
        m_Peer.ClearRequests();

        QString offered;
        AnswerModuleChangeName(QStringLiteral("Pump \u00c9"), &offered);
        Click(*w.window, w.changeId);
        // Click returns when the name box has closed. The checks from here to the second click see
        // the window while the rename is still unanswered, as no events have been pumped since.
        EXPECT_EQ(offered, "Tank Inputs");
        EXPECT_EQ(Text(*w.window, Panel::IDC_MODULE_NAME), "   >> Updating : Please Wait <<");
        EXPECT_FALSE(Shown(*w.window, w.changeId));
        // No answer is lined up for a second name box, so a click that did open one would leave
        // the test standing in it.
        Click(*w.window, w.changeId);  // hidden and pending: nothing happens
        ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "Pump \u00c9"; }));
        EXPECT_TRUE(Shown(*w.window, w.changeId));
        Settle();

        Bytes sent{7, 'P', 'u', 'm', 'p', ' ', 0xC9};
        // The TSIM-7 and TSIM-2 windows send the name as a full field of 32 bytes filled up with
        // zeros, 33 with the operation. The TSIM-3 page sends just the characters, here 7 bytes in
        // all.
        if (kind != ModuleWindow::Tsim3)
            sent.resize(1 + 32, 0);
        ASSERT_EQ(ModuleRequests().size(), 1u);
        EXPECT_EQ(ModuleRequests()[0], ModuleSent(sent));
        const auto stored = m_Peer.Model().modules.at(0);
        // The name starts at byte 10 of the record. Seven bytes are compared so that the zero
        // after the six characters is checked as well.
        EXPECT_EQ(Bytes(stored.begin() + 10, stored.begin() + 17), (Bytes{'P', 'u', 'm', 'p', ' ', 0xC9, 0}));
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(ModuleDialogsTest, ARenameKeepsTheNameAsTypedInTheModulesCodePage)
{
    // "Pumpe 5 \u20AC" must reach the module as its 0x80, not as "?", and
    // show as typed; the same for every text of the table.
    std::vector<std::pair<std::string, std::string>> names{{"Pumpe 5 \xE2\x82\xAC", "Pumpe 5 \x80"}};
    for (const loggertext::TextCase& c : loggertext::kKeptTexts)
        names.emplace_back(c.utf8, c.bytes);
    AddModule(0);
    // One window serves for all the names, so each rename starts from the name before it.
    OpenModuleWindow w = Open(ModuleWindow::Tsim7);
    ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "Tank Inputs"; }));
    Settle();
    for (const auto& [typed, bytes] : names) {
        SCOPED_TRACE(typed);
        const QString shown = QString::fromStdString(typed);
        QString offered;
        AnswerModuleChangeName(shown, &offered);
        Click(*w.window, w.changeId);
        ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == shown; }));
        Settle();
        const auto stored = m_Peer.Model().modules.at(0);
        Bytes expected(bytes.begin(), bytes.end());
        // Fills the expected name up to the whole 32-byte field, bytes 10 to 41 of the record.
        // Comparing all of it would show the tail of a longer earlier name left behind a shorter
        // one.
        expected.resize(32, 0);
        EXPECT_EQ(Bytes(stored.begin() + 10, stored.begin() + 42), expected);
        // Read again from the module by a window opened anew, it shows the same.
        OpenModuleWindow again = Open(ModuleWindow::Tsim7);
        // The first window could be showing the typed text it still had. A new one has nothing but
        // the module's bytes, so this proves the way back from the code page.
        ASSERT_TRUE(ModulePumpUntil([&] { return Text(*again.window, Panel::IDC_MODULE_NAME) == shown; }));
        Settle();
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(ModuleDialogsTest, ARenameOffersTheModulesOwnNameAndOkGivesItBackByteForByte)
{
    // Every high byte of the code page, 32 at a time: offered as the module
    // keeps it, and OK without typing sends the very bytes.
    const std::string high = loggertext::HighBytes();
    for (std::size_t at = 0; at < high.size(); at += 32) {
        const std::string name = high.substr(at, 32);
        SCOPED_TRACE(at);
        m_Peer.WithModel([](loggersim::LoggerModel& m) { m.modules.clear(); });
        // The name is passed as a C string, which is fine here as it holds high bytes alone and so
        // no zero. A full piece of 32 leaves no room for a closing zero in the field.
        AddModule(0, {1, 6, 0}, 1234, name.c_str());
        OpenModuleWindow w = Open(ModuleWindow::Tsim7);
        // The expected text comes from the program's own conversion of logger bytes. The test is
        // thus about the round trip, and does not list the characters of the code page.
        const QString shown = FromLoggerText(LoggerText::FromLoggersOwnBytes(name));
        ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == shown; }));
        Settle();
        m_Peer.ClearRequests();
        QString offered;
        // AnswerModuleChangeName would set the text anew. Here the box must be left untouched, as
        // the point is what OK sends when nothing was typed.
        QTimer::singleShot(0, [&offered] {
            auto* dialog = dynamic_cast<CChangeModuleName*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            offered = Text(*dialog, CChangeModuleName::IDC_MODULE_NAME);
            Click(*dialog, CChangeModuleName::IDC_OK);
        });
        Click(*w.window, w.changeId);
        EXPECT_EQ(offered, shown);
        // The name is the same before and after the rename, so the end is taken from the panel's
        // pending flag and not from a changed text.
        ASSERT_TRUE(ModulePumpUntil([&] { return !w.panel->IsNamePending(); }));
        Settle();
        Bytes sent{7};
        // No zeros are added, which relies on each piece being a full 32 bytes: the TSIM-7 window
        // fills up a shorter name, and the comparison would then fail.
        sent.insert(sent.end(), name.begin(), name.end());
        ASSERT_EQ(ModuleRequests().size(), 1u);
        EXPECT_EQ(ModuleRequests()[0], ModuleSent(sent));
        EXPECT_EQ(Text(*w.window, Panel::IDC_MODULE_NAME), shown);
    }
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(ModuleDialogsTest, AFailedRenameShowsQuestionMarks)
{
    AddModule(0);
    OpenModuleWindow w = Open(ModuleWindow::Tsim7);
    ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "Tank Inputs"; }));
    Settle();

    // An error answer: the logger's box, then the name unknown.
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.moduleFaults[7] = {false, 0x0123, "Module busy"}; });
    QString offered;
    AnswerModuleChangeName(QStringLiteral("New"), &offered);
    Click(*w.window, w.changeId);
    ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "???"; }));
    EXPECT_TRUE(Shown(*w.window, w.changeId));
    // The pending state must end on a failure too, with Change shown again, or the user could not
    // try the rename a second time.
    EXPECT_FALSE(w.panel->IsNamePending());
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].title, "Communication Error");
    // The error code appears in the box as four hexadecimal digits with its leading zero.
    EXPECT_TRUE(m_Boxes.boxes()[0].text.contains("0123")) << m_Boxes.boxes()[0].text.toStdString();
    Settle();

    // A time-out: the same without a box.
    m_Boxes.clear();
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.moduleFaults[7] = {true, 0, {}}; });
    AnswerModuleChangeName(QStringLiteral("Newer"), &offered);
    Click(*w.window, w.changeId);
    EXPECT_FALSE(Shown(*w.window, w.changeId));
    // Pumping events alone would wait in vain here: the peer stays silent, and the time-out
    // depends on the manual clock, which this call moves.
    RunClockUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "???"; });
    EXPECT_TRUE(Shown(*w.window, w.changeId));
    EXPECT_FALSE(w.panel->IsNamePending());
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(ModuleDialogsTest, AnIdentityTimeOutShowsQuestionMarksWithoutABox)
{
    AddModule(1);
    // Operation 0 is the identity, so the window's very first request goes unanswered.
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.moduleFaults[0] = {true, 0, {}}; });
    OpenModuleWindow w = Open(ModuleWindow::Tsim2);
    RunClockUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "???"; });
    EXPECT_TRUE(m_Boxes.boxes().empty());
    // An error answer when no rename is pending: the logger's box, the name
    // left as it was.
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.moduleFaults[0] = {false, 0x0042, "No answer"}; });
    OpenModuleWindow again = Open(ModuleWindow::Tsim2);
    ASSERT_TRUE(ModulePumpUntil([&] { return !m_Boxes.boxes().empty(); }));
    EXPECT_EQ(m_Boxes.boxes()[0].title, "Communication Error");
    EXPECT_EQ(Text(*again.window, Panel::IDC_MODULE_NAME), "");
}

TEST_F(ModuleDialogsTest, TheHiddenSerialNumberButtonSendsFourBytes)
{
    AddModule(1);
    OpenModuleWindow w = Open(ModuleWindow::Tsim2);
    ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
    Settle();
    // The button and its field exist but are hidden, so a user does not see them. The test reaches
    // both by their ids and clicks the hidden button.
    EXPECT_FALSE(Shown(*w.window, CTsim2ModuleDialog::IDC_SET_SERIAL));
    EXPECT_FALSE(Shown(*w.window, CTsim2ModuleDialog::IDC_NEW_SERIAL));
    EXPECT_EQ(Control<QPushButton>(*w.window, CTsim2ModuleDialog::IDC_SET_SERIAL)->text(), "Button2");
    m_Peer.ClearRequests();

    // 4000000000 is 0xEE6B2800, sent with the highest byte first as EE 6B 28 00. It is above
    // 2147483647, so reading it as a signed 32-bit number would fail.
    Control<QLineEdit>(*w.window, CTsim2ModuleDialog::IDC_NEW_SERIAL)->setText(QStringLiteral("4000000000"));
    Click(*w.window, CTsim2ModuleDialog::IDC_SET_SERIAL);
    Settle();
    ASSERT_EQ(ModuleRequests().size(), 1u);
    EXPECT_EQ(ModuleRequests()[0], ModuleSent({6, 0xEE, 0x6B, 0x28, 0x00}));
    const auto record = m_Peer.Model().modules.at(0);
    // The serial number lies in bytes 6 to 9 of the record, just ahead of the name, in the same
    // byte order as it was sent.
    EXPECT_EQ(Bytes(record.begin() + 6, record.begin() + 10), (Bytes{0xEE, 0x6B, 0x28, 0x00}));

    // Not a number: refused, nothing sent.
    for (const char* text : {"", "12ab", "-1", "4294967296"}) {
        m_Boxes.clear();
        Control<QLineEdit>(*w.window, CTsim2ModuleDialog::IDC_NEW_SERIAL)->setText(QString::fromLatin1(text));
        Click(*w.window, CTsim2ModuleDialog::IDC_SET_SERIAL);
        ASSERT_EQ(m_Boxes.boxes().size(), 1u) << text;
        EXPECT_EQ(m_Boxes.boxes()[0].title, "Communication Error");
    }
    Settle();
    // The requests were not cleared after the good number, so the count of 1 is that one; a
    // refused text that was sent all the same would make it 2.
    EXPECT_EQ(ModuleRequests().size(), 1u);
}

// The serial number is read as every number field reads a whole number,
// the typed numbers of the shared table under each user's locale: one of 0
// to 4294967295 (a sign before it too) sent as its four bytes, any other
// text refused, nothing sent.
TEST_F(ModuleDialogsTest, TheSerialNumberIsReadAsEveryNumberFieldReadsAWholeNumber)
{
    AddModule(1);
    OpenModuleWindow w = Open(ModuleWindow::Tsim2);
    ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
    Settle();
    for (const char* locale : typednumber::kLocales) {
        // The window was opened before the locale changes, so the text must be read by the locale
        // in force at the click, not by one remembered from the opening.
        const ScopedUserLocale user(locale);
        for (const typednumber::TypedNumber& row : typednumber::kTypedNumbers) {
            SCOPED_TRACE(testing::Message() << locale << " \"" << row.text << '"');
            m_Peer.ClearRequests();
            m_Boxes.clear();
            Control<QLineEdit>(*w.window, CTsim2ModuleDialog::IDC_NEW_SERIAL)->setText(QString::fromUtf8(row.text));
            Click(*w.window, CTsim2ModuleDialog::IDC_SET_SERIAL);
            Settle();
            // An empty whole means that the text is not a whole number in this locale. The test
            // for a value comes first, because the optional may not be read without one.
            if (row.whole && *row.whole >= 0 && *row.whole <= 0xFFFFFFFF) {
                EXPECT_TRUE(m_Boxes.boxes().empty());
                const auto serial = static_cast<std::uint32_t>(*row.whole);
                ASSERT_EQ(ModuleRequests().size(), 1u);
                // The shifts put the highest byte first: 258 would go out as 6, 0, 0, 1, 2 before
                // the closing zeros.
                EXPECT_EQ(ModuleRequests()[0],
                          ModuleSent({6, static_cast<std::uint8_t>(serial >> 24), static_cast<std::uint8_t>(serial >> 16),
                                      static_cast<std::uint8_t>(serial >> 8), static_cast<std::uint8_t>(serial)}));
                continue;
            }
            ASSERT_EQ(m_Boxes.boxes().size(), 1u);
            EXPECT_EQ(m_Boxes.boxes()[0].text, "The serial number must be a whole number from 0 to 4294967295.");
            EXPECT_TRUE(ModuleRequests().empty());
        }
    }
}

TEST_F(ModuleDialogsTest, TheWirelessPageSendsItsNodeRequests)
{
    AddModule(2);
    OpenModuleWindow w = Open(ModuleWindow::Tsim3);
    EXPECT_EQ(w.window->windowTitle(), "xyz");
    ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
    Settle();
    // Opening the sheet reads the identity once. The count of 2 after the button therefore means
    // exactly one more read.
    EXPECT_EQ(CountOperation(0), 1u) << "read at the activation";
    Click(*w.window, CTsim3ModulePage::IDC_READ_IDENTITY);
    Settle();
    EXPECT_EQ(CountOperation(0), 2u) << "and on Button1";
    m_Peer.ClearRequests();

    Click(*w.window, CTsim3ModulePage::IDC_READ_NODE_ENUM);
    Settle();
    // Reading the node enumeration takes three transactions of operation 18, with 1, 2 and 3 as
    // the second byte. The comparison is of whole lists, so their order counts too.
    const std::vector<Bytes> three{ModuleSent({18, 1, 0}), ModuleSent({18, 2, 0}), ModuleSent({18, 3, 0})};
    EXPECT_EQ(ModuleRequests(), three);
    m_Peer.ClearRequests();

    // The unordered enumeration, then five seconds on the clock, then the three.
    Click(*w.window, CTsim3ModulePage::IDC_UNORDERED_ENUM);
    Settle();
    EXPECT_EQ(ModuleRequests(), (std::vector<Bytes>{ModuleSent({18, 0, 3})}));
    // The button stays disabled through the wait, so a second enumeration cannot be started while
    // the three reads are still to come.
    EXPECT_FALSE(Control(*w.window, CTsim3ModulePage::IDC_UNORDERED_ENUM)->isEnabled());
    // One step short of the wait. Settle then gives a request sent too early the chance to turn
    // up, so that the count of 1 means something.
    m_Clock.advance(CTsim3ModulePage::kUnorderedEnumWaitMs - 1);
    Settle();
    EXPECT_EQ(ModuleRequests().size(), 1u) << "not before the five seconds";
    // The last step makes the wait exactly full, so the two advances together fix the limit on
    // both sides.
    m_Clock.advance(1);
    ASSERT_TRUE(ModulePumpUntil([&] { return ModuleRequests().size() == 4; }));
    Settle();
    std::vector<Bytes> all{ModuleSent({18, 0, 3})};
    all.insert(all.end(), three.begin(), three.end());
    EXPECT_EQ(ModuleRequests(), all);
    EXPECT_TRUE(Control(*w.window, CTsim3ModulePage::IDC_UNORDERED_ENUM)->isEnabled());

    // "Ping Node" opens nothing.
    m_Boxes.clear();
    Click(*w.window, CTsim3ModulePage::IDC_PING_NODE);
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text, "Not yet implemented");
}

TEST_F(ModuleDialogsTest, EachWindowsReflashChecksTheChosenFileForItsOwnModuleType)
{
    // A firmware file built for the module type after the window's own.
    const struct {
        ModuleWindow window;
        std::uint8_t type;
        const char* text;
    } cases[] = {
        {ModuleWindow::Tsim7, 0, "The selected file is not a valid TSIM-7 Module reflash file."},
        {ModuleWindow::Tsim2, 1, "The selected file is not a valid TSIM-2 Module reflash file."},
        {ModuleWindow::Tsim3, 2, "The selected file is not a valid TSIM-3 Module reflash file."},
    };
    // The process id in the name keeps test runs going on side by side from writing over each
    // other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("module-dialogs-reflash-" + std::to_string(::getpid()) + ".bin");
    // Windows opened without the program's folder settings look in the
    // documents, never in the current folder (the program's start folder).
    serialtest::TempDir home;
    // Both variables point into the temporary folder, so the documents folder is found below it
    // and the user's own settings play no part. They are declared after home, so they are put back
    // before the folder goes.
    serialtest::ScopedEnv homeVariable("HOME", home.path().string());
    serialtest::ScopedEnv config("XDG_CONFIG_HOME", (home.path() / ".config").string());
    std::filesystem::create_directories(home.path() / "Documents");
    for (const auto& c : cases) {
        SCOPED_TRACE(ModuleWindowName(c.window));
        std::vector<char> image(64, 0);
        std::memcpy(image.data(), "TBUSMODULE", 10);
        // Byte 28 of the file holds the module type. The next type round is written, 0 to 1, 1 to
        // 2 and 2 to 0, so each window gets a file that carries the marker but belongs to another
        // module.
        image[28] = static_cast<char>((c.type + 1) % 3);
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before the window reads it.
        std::ofstream(file, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
        m_Peer.WithModel([](loggersim::LoggerModel& m) { m.modules.clear(); });
        AddModule(c.type);
        OpenModuleWindow w = Open(c.window);
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
        Settle();
        plat::ui::FileDialogRecorder files;
        // The answer must be scripted before the click, as the file is asked for while the click
        // is being handled.
        files.scriptAnswer({QString::fromStdString(file.string())});
        m_Boxes.clear();
        m_Peer.ClearRequests();
        Click(*w.window, w.reflashId);
        ASSERT_EQ(files.requests().size(), 1u);
        EXPECT_EQ(files.requests()[0].filter, "Firmware Files (*.bin)");
        EXPECT_EQ(files.requests()[0].folder, QString::fromStdString((home.path() / "Documents").string()));
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text, QString::fromLatin1(c.text) + "\n\nUnable to continue with the reflash operation.");
        EXPECT_EQ(m_Boxes.boxes()[0].title, "Communication Error");
        // Waits for the link to go quiet first, so that a flash request on its way would be in the
        // list checked next.
        EXPECT_TRUE(peertest::Quiet(m_Peer));
        for (const auto& r : m_Peer.Requests())
            EXPECT_NE(r.code, loggersim::TSM_TBFLASH);
    }
    std::filesystem::remove(file);
}

TEST_F(ModuleDialogsTest, TheWirelessPagesButton4OpensTheMeshNodeSetupForItsModuleAndTheProgramsStore)
{
    AddModule(2);
    // Declared before the sheet, so it outlives the sheet that has been given its address.
    CMeshInfoStorage store;
    ModuleWindowServices services;
    services.meshStore = &store;
    CTsim3Sheet sheet(QStringLiteral("xyz"), kModuleAddress, nullptr, 0, services);
    sheet.show();
    // Start values that the checks at the end reject, so the test fails if the dialog never
    // appears and the timer returns early.
    std::uint8_t module = 0;
    bool alone = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CMeshSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        module = dialog->GetModuleAddress();
        alone = dialog->parentWidget() == nullptr;
        // Ends the dialog's modal loop, which lets the Click below return. What the test wants to
        // know is read before this.
        dialog->reject();
    });
    Click(sheet, CTsim3ModulePage::IDC_MESH_SETUP);
    EXPECT_EQ(module, kModuleAddress);
    EXPECT_TRUE(alone);
}

TEST_F(ModuleDialogsTest, AModuleThatFallsSilentDuringItsReflashIsToldAndLogged)
{
    // A payload of five blocks; the module answers nothing from a point on.
    const struct {
        // A run sends operation 4, then 0, then 1 for each block, then 2 and 3. Silence after
        // block 2 gives 4, 0, 1, 1, 1: the third block was sent but not acknowledged, so the log
        // says 2 of 5. The last row leaves silentAfterBlock empty and keeps back the answer to
        // operation 3 instead.
        const char* what;
        std::optional<std::size_t> silentAfterBlock;
        bool statusUnanswered;
        std::vector<std::uint8_t> operations;
        const char* logged;
    } cases[] = {
        {"silent from the start", 0, false, {4},
         "Module reflash (address 3): no answer to firmware operation 4; no block acknowledged (5 to send)"},
        {"silent after block 2", 2, false, {4, 0, 1, 1, 1},
         "Module reflash (address 3): no answer to firmware operation 1; last block acknowledged: 2 of 5"},
        {"silent after the last block", 5, false, {4, 0, 1, 1, 1, 1, 1, 2},
         "Module reflash (address 3): no answer to firmware operation 2; last block acknowledged: 5 of 5"},
        {"the status query unanswered", std::nullopt, true, {4, 0, 1, 1, 1, 1, 1, 2, 3},
         "Module reflash (address 3): no answer to firmware operation 3; last block acknowledged: 5 of 5"},
    };
    AddModule(1, {1, 2, 3});
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("module-dialogs-silent-" + std::to_string(::getpid()) + ".bin");
    // 32 bytes of header, then 4 x 1020 + 10 = 4090 bytes of payload. In blocks of 1020 that makes
    // four full ones and a last one of 10 bytes, the five that the log texts count.
    std::vector<char> image(32 + 4 * 1020 + 10, 0x5A);
    std::memcpy(image.data(), "TBUSMODULE", 10);
    // Type 1, the TSIM-2's own, so that the file is accepted and the flashing begins.
    image[28] = 1;
    std::ofstream(file, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            loggersim::ModuleFlash& flash = m.moduleFlash[kModuleAddress];
            // Clears what the case before left: its recorded operations, which are compared in
            // full below, and its faults.
            flash = {};
            flash.silentAfterBlock = c.silentAfterBlock;
            if (c.statusUnanswered)
                flash.faults[3] = {0, true, 0, {}};
        });
        OpenModuleWindow w = Open(ModuleWindow::Tsim2);
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_TYPE).isEmpty(); }));
        Settle();
        plat::ui::FileDialogRecorder files;
        files.scriptAnswer({QString::fromStdString(file.string())});
        m_Boxes.clear();
        Click(*w.window, w.reflashId);
        EXPECT_TRUE(Shown(*w.window, Panel::IDC_REFLASH_PROGRESS));
        // Every answer handled before the clock moves on: only the request
        // left unanswered ever waits long enough to time out.
        for (int step = 0; step < 100 && m_Boxes.boxes().empty(); ++step) {
            ASSERT_TRUE(peertest::Quiet(m_Peer));
            // At most a hundred steps of 100 are made. A run that raises no box by then leaves the
            // loop and fails on the count of boxes.
            m_Clock.advance(100);
        }
        Settle();
        ASSERT_EQ(m_Boxes.boxes().size(), 1u);
        EXPECT_EQ(m_Boxes.boxes()[0].text,
                  "Reflash failed: the module did not answer; its firmware may be incomplete. Reflash it again.");
        EXPECT_EQ(m_Boxes.boxes()[0].title, "Communication Timeout");
        EXPECT_EQ(m_Boxes.boxes()[0].icon, plat::ui::Icon::Error);
        // The exact list also shows that the unanswered operation was not sent a second time and
        // that nothing followed it.
        EXPECT_EQ(m_Peer.Model().moduleFlash.at(kModuleAddress).operations, c.operations);
        const std::vector<std::string> events = m_Comweave.Events();
        // The box tells the user that the module did not answer; the operation and the last
        // acknowledged block are in the event log, so that is checked as well.
        EXPECT_NE(std::find(events.begin(), events.end(), c.logged), events.end());
        // Back to idle, the controls restored; a new run may start.
        EXPECT_FALSE(Shown(*w.window, Panel::IDC_REFLASH_PROGRESS));
        EXPECT_TRUE(Shown(*w.window, Panel::IDC_FIRMWARE_VERSION));
        EXPECT_TRUE(Shown(*w.window, w.reflashId));
        if (c.silentAfterBlock == std::size_t{2}) {
            EXPECT_FALSE(SaveScreenshot(*w.window, QStringLiteral("module-reflash-silent")).isEmpty());
            const auto told = m_Boxes.boxes()[0];
            // The recorder put nothing on the screen, so a real box is built from what it recorded
            // to have its picture taken. It is deleted at the end of this block, before the window
            // that is its parent.
            const std::unique_ptr<QMessageBox> box =
                plat::ui::createMessageBox(told.text, told.title, told.buttons, told.icon, w.window.get());
            box->show();
            EXPECT_FALSE(SaveScreenshot(*box, QStringLiteral("module-reflash-silent-box")).isEmpty());
        }
    }
    std::filesystem::remove(file);
}

TEST_F(ModuleDialogsTest, AnotherRequestsTimeOutIsToldInABox)
{
    // Only module transactions go out of the windows; a time-out of another
    // request is told as the comms window tells it.
    AddModule(0);
    CTsim7ModuleDialog dialog(kModuleAddress, nullptr);
    dialog.Panel().HandleTimeout(loggersim::TSM_PING);
    ASSERT_EQ(m_Boxes.boxes().size(), 1u);
    EXPECT_EQ(m_Boxes.boxes()[0].text, "** TIMEOUT **");
    EXPECT_EQ(m_Boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_EQ(m_Boxes.boxes()[0].icon, plat::ui::Icon::Error);
}

// The peer on a pseudo-terminal as COM5.
class ModuleDialogsPtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shellTestApp();
        ASSERT_TRUE(m_Peer.OpenPty());
        // The path is known only once the pseudo-terminal is open, and the mapping must stand
        // before Comweave is told to open port 5.
        m_Ports = std::make_unique<serialtest::ScopedPortMap>("COM5=" + m_Peer.PtyPath() + "\n");
        ASSERT_EQ(CxInitComweave(), TS_COMM_OK);
        ASSERT_EQ(CxSetEndian(1), TS_COMM_OK);
        ASSERT_EQ(CxSetCommunicationType(0), TS_COMM_OK);
        ASSERT_EQ(CxSetComPort(5), TS_COMM_OK);
        ASSERT_EQ(CxStartupComms(), TS_COMM_OK);
        // Checks that the link really is the serial one, so that the test cannot pass over some
        // other connection.
        ASSERT_EQ(CxGetCommsStatus(), TS_LINK_SERIAL_OPEN);
    }

    plat::ManualClock m_Clock;
    plat::ScopedClock m_ClockScope{m_Clock};
    LoggerPeer m_Peer;
    // Held by pointer because it can be made only in SetUp. Declared before m_Comweave, it stays
    // in place until Comweave has been taken down.
    std::unique_ptr<serialtest::ScopedPortMap> m_Ports;
    commstest::ComweaveInstance m_Comweave;
    MessageBoxRecorder m_Boxes;
};

TEST_F(ModuleDialogsPtyTest, TheIdentityAndARenameGoOverASerialLine)
{
    m_Peer.WithModel([](loggersim::LoggerModel& m) { m.AddModule(kModuleAddress, 0, {1, 5, 2}, 4000000000u, "Serial One"); });
    OpenModuleWindow w = Open(ModuleWindow::Tsim7);
    ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "Serial One"; }));
    EXPECT_EQ(Text(*w.window, Panel::IDC_SERIAL_NUMBER), "4000000000");
    EXPECT_EQ(Text(*w.window, Panel::IDC_FIRMWARE_VERSION), "01.05.02");
    ASSERT_TRUE(peertest::Quiet(m_Peer));

    QString offered;
    AnswerModuleChangeName(QStringLiteral("Serial Two"), &offered);
    Click(*w.window, 1036);
    ASSERT_TRUE(ModulePumpUntil([&] { return Text(*w.window, Panel::IDC_MODULE_NAME) == "Serial Two"; }));
    const auto stored = m_Peer.Model().modules.at(0);
    // "Serial Two" has ten characters, so it fills bytes 10 to 19 of the record, and byte 20 must
    // be the first zero of the filling.
    EXPECT_EQ(std::string(stored.begin() + 10, stored.begin() + 20), "Serial Two");
    EXPECT_EQ(stored[20], 0);
    EXPECT_TRUE(m_Boxes.boxes().empty());
}

TEST_F(ModuleDialogsTest, Screenshots)
{
    const struct {
        ModuleWindow window;
        std::uint8_t type;
        const char* file;
    } shots[] = {
        {ModuleWindow::Tsim7, 0, "module-tsim7-dialog"},
        {ModuleWindow::Tsim2, 1, "module-tsim2-dialog"},
        {ModuleWindow::Tsim3, 2, "module-tsim3-sheet"},
    };
    // Fixes the times in the pictures, so that they do not change with the machine's own zone.
    ScopedTimeZone zone("UTC0");
    for (const auto& s : shots) {
        m_Peer.WithModel([&](loggersim::LoggerModel& m) {
            m.modules.clear();
            m.AddModule(kModuleAddress, s.type, {1, 6, 0}, 3000000001u, "Boiler Room Inputs");
            // The due time is 1 July 2024 12:00 UTC, 366 days after the last calibration, because
            // 29 February 2024 lies between them.
            m.SetModuleCalibration(kModuleAddress, 1688212800u, 1719835200u, "Bench 4, 23 C");
        });
        OpenModuleWindow w = Open(s.window);
        ASSERT_TRUE(ModulePumpUntil([&] { return !Text(*w.window, Panel::IDC_MODULE_NAME).isEmpty(); }));
        Settle();
        EXPECT_FALSE(SaveScreenshot(*w.window, QString::fromLatin1(s.file)).isEmpty());
    }
}

}  // namespace
