// A module's firmware replaced from a window that carries the reflash
// controls, against the logger peer over loopback TCP and a pty, its timers
// and the link's time-outs on the manual clock: the file checks, the blocks,
// the status polling, every way a run ends and the closing rule.

#include "ModuleReflash.h"

#include "CommsDialog.h"
#include "FolderSettings.h"
#include "ModuleFirmware.h"
#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"
#include "ScopedStartFolder.h"
#include "Screenshot.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <fstream>

using namespace logintest;
using loggersim::Bytes;
using Reflash = CModuleReflash;

namespace {

// The bus address the window reports to the controller. Script() and Flash() use it as the key
// into the peer's model, and the time-out test expects it spelled out in the log text as "address
// 3", so that text has to change with it.
constexpr std::uint8_t kModule = 3;

// The reflash part of a module property window, and nothing else.
class ReflashHostWindow final : public CCommsDialog, public IModuleReflashHost {
public:
    // The controller gets *this while the widget pointers are still unset, because the body below
    // creates the widgets afterwards; a call back into the host from the controller's constructor
    // would use those unset pointers. The widgets are children of the dialog and are deleted by
    // it. As a member, m_Reflash is destroyed before that, so the widgets still exist while the
    // controller goes.
    ReflashHostWindow(std::uint8_t type, CFolderSettings* folders) : m_nType(type), m_Reflash(*this, folders, this)
    {
        setWindowTitle(QStringLiteral("TSIM-7 Module Properties"));
        auto* layout = new QVBoxLayout(this);
        m_Firmware = plat::ui::withControlId(new QLineEdit(QStringLiteral("01.02.03"), this), 1497);
        m_Firmware->setReadOnly(true);
        m_Progress = plat::ui::withControlId(new QProgressBar(this), 1496);
        m_Progress->hide();
        m_Button = plat::ui::withControlId(new QPushButton(QStringLiteral("Reflash..."), this), 1037);
        auto* close = plat::ui::withControlId(new QPushButton(QStringLiteral("Close"), this), 1);
        layout->addWidget(m_Firmware);
        layout->addWidget(m_Progress);
        layout->addWidget(m_Button);
        layout->addWidget(close);
        connect(m_Button, &QPushButton::clicked, this, [this] { m_Reflash.OnReflash(); });
        // accept() ends in done(), as reject() does, so the Close button meets the same closing
        // rule as the tests' direct reject().
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }

    Reflash& Controller() { return m_Reflash; }
    QProgressBar* Progress() const { return m_Progress; }
    QLineEdit* Firmware() const { return m_Firmware; }
    QPushButton* Button() const { return m_Button; }
    int identityReads = 0;
    // The widest range the bar had and the furthest it moved.
    int widestRange = 0;
    // Both values are running maxima, so they can still be read after a run has put the bar back
    // or hidden it.
    int furthest = 0;

    // QDialog leads accept() and reject() through here, which makes it the one place for the
    // closing rule. On a refusal the base class is not called and the window stays open. Otherwise
    // the controller is stopped first, because the dialog is only hidden by closing and its
    // controller lives on with it.
    void done(int result) override
    {
        if (!m_Reflash.CanClose())
            return;
        m_Reflash.Stop();
        CCommsDialog::done(result);
    }

    QWidget* ReflashWindow() override { return this; }
    plat::WindowHandle ReflashCommsWindow() const override { return GetCommsWindow(); }
    std::uint8_t ReflashModuleAddress() const override { return kModule; }
    std::uint8_t ReflashModuleType() const override { return m_nType; }
    void ShowReflashProgress(bool shown) override { m_Progress->setVisible(shown); }
    void SetReflashProgressRange(int maximum) override
    {
        widestRange = std::max(widestRange, maximum);
        m_Progress->setRange(0, maximum);
    }
    void SetReflashProgressValue(int value) override
    {
        furthest = std::max(furthest, value);
        m_Progress->setValue(value);
        // QProgressBar ignores a value outside its range and keeps the old one, apart from the
        // range 0 to 0. Reading the value back therefore catches a value set before its range or
        // past the maximum.
        EXPECT_EQ(m_Progress->value(), value) << "out of the bar's range";
    }
    int ReflashProgressValue() const override { return m_Progress->value(); }
    void ShowFirmwareField(bool shown) override { m_Firmware->setVisible(shown); }
    void ShowReflashButton(bool shown) override { m_Button->setVisible(shown); }
    void ReadIdentityAgain() override
    {
        // Operation 0 without data is the request that IdentityRequests() picks out of the peer's
        // log, so the tests can check that the second reading really went out on the link.
        ++identityReads;
        CxTbTran(GetCommsWindow(), kModule, 0, nullptr, 0);
    }

protected:
    void OnCommsReply(const CReplyMessage& reply) override { m_Reflash.OnCommsReply(reply); }
    // Only the code of the unanswered request is passed on; the first argument is dropped, so the
    // controller has to know from its own state which step was waiting.
    void OnCommsTimeout(std::uint16_t, std::uint16_t code) override { m_Reflash.OnCommsTimeout(code); }

private:
    std::uint8_t m_nType;
    QLineEdit* m_Firmware;
    QProgressBar* m_Progress;
    QPushButton* m_Button;
    Reflash m_Reflash;
};

// A module firmware file: header for the type, then a payload whose bytes
// differ block by block.
Bytes ModuleFile(std::size_t payload, std::uint8_t type = 0)
{
    // The literal 32 below and in PayloadOf() has to equal kModuleFirmwareHeaderSize. With a
    // smaller constant the loop would write past the end of the buffer, with a larger one the file
    // would end in zero bytes that belong to no pattern.
    Bytes bytes(kModuleFirmwareHeaderSize + payload);
    // Ten characters without a closing zero, so the mark fills bytes 0 to 9.
    std::copy_n("TBUSMODULE", 10, bytes.begin());
    bytes[28] = type;
    // Each block starts 57 further on, modulo 253: block 0 with 0, block 1 with (7140 + 1) % 253 =
    // 57, block 2 with 114. The start values repeat only after 253 blocks, far more than the 69 of
    // the largest file here, so a block that is lost, doubled or out of order changes the image.
    for (std::size_t i = 0; i < payload; ++i)
        bytes[32 + i] = static_cast<std::uint8_t>((i * 7 + i / 1020) % 253);
    return bytes;
}
Bytes PayloadOf(const Bytes& file) { return Bytes(file.begin() + 32, file.end()); }

// A test scripts the peer's model, opens a window, and lets Choose() start the run by the button.
// It then moves the manual clock until the controller is idle again and compares three records:
// the peer's model, the peer's request log and the message boxes. The model and the request log
// live as long as the test, so tests that loop over cases reset the model or compare counts with a
// reading taken before.
class ModuleReflashTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("module-reflash-test");
        ASSERT_TRUE(m_Folders->Made());
        root = m_Folders->Root();
        // Settings go into the test's own folder instead of the user's. setPath() acts only on
        // QSettings objects created after it, so it has to come before a window is opened. It
        // holds for the whole process and is set anew for each test.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(root + "/registry"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp(); the test's windows are locals and are already
        // gone.
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    QString WriteBin(const std::string& name, const Bytes& bytes)
    {
        const std::string path = root + "/" + name;
        // An existing file of the same name is overwritten, which the loops rely on. The stream is
        // closed when the function returns, so the file is complete before Choose() hands its path
        // on.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return QString::fromStdString(path);
    }
    std::unique_ptr<ReflashHostWindow> Open(std::uint8_t type = 0)
    {
        auto window = std::make_unique<ReflashHostWindow>(type, &folders);
        // open() returns at once, unlike exec(), so the test keeps control and handles the events
        // itself.
        window->open();
        return window;
    }
    void Choose(ReflashHostWindow& window, const QString& path)
    {
        // The answer has to be in place before the click, because the file is asked for inside it.
        // When click() returns, a valid file already has the run in kStarted and a bad one has
        // already shown its box.
        files.scriptAnswer({path});
        window.Button()->click();
    }
    loggersim::ModuleFlash Flash() const
    {
        const loggersim::LoggerModel model = peer.Model();
        const auto it = model.moduleFlash.find(kModule);
        // Looked up in a copy of the model; a module without an entry reads as a default
        // ModuleFlash, so a test can ask for its image without creating the entry.
        return it == model.moduleFlash.end() ? loggersim::ModuleFlash{} : it->second;
    }
    void Script(const std::function<void(loggersim::ModuleFlash&)>& set)
    {
        // operator[] creates the entry if there is none, so a test can script the module before
        // anything was sent to it.
        peer.WithModel([&](loggersim::LoggerModel& m) { set(m.moduleFlash[kModule]); });
    }
    // The clock step by step (the window's timers and the link's retries)
    // until done holds, each step once every answer on its way has come
    // (peertest::StepUntil).
    template <class Done>
    bool AdvanceUntil(Done done, std::uint32_t stepMs = 100, int steps = 3000)
    {
        return peertest::StepUntil(peer, clock, done, stepMs, steps);
    }
    bool RunEnds(ReflashHostWindow& window)
    {
        // Success, an error reply and a time-out all lead back to kIdle, so true says only that
        // the run is over; how it ended has to be read from the boxes. It is also true at once if
        // no run was started.
        return AdvanceUntil([&] { return window.Controller().GetState() == Reflash::kIdle; });
    }
    // The peer's image is the payload (an odd last block brings its pad byte).
    static bool SameImage(const Bytes& image, const Bytes& payload)
    {
        Bytes padded = payload;
        if (payload.size() % 2 == 1)
            padded.push_back(0);
        // For an even length both comparisons are the same. For an odd one the pad is allowed but
        // not required: 1021 bytes may come back as 1021, or as 1022 with a last zero.
        return image == payload || image == padded;
    }
    int FlashRequests() const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == TSM_TBFLASH ? 1 : 0;
        return n;
    }
    int IdentityRequests() const
    {
        int n = 0;
        // The second payload byte is the operation; the size is tested first so that a shorter
        // request is not read past its end.
        for (const auto& r : peer.Requests())
            n += r.code == TSM_TBTRAN && r.payload.size() >= 2 && r.payload[1] == 0 ? 1 : 0;
        return n;
    }
    static void ExpectRestored(ReflashHostWindow& window)
    {
        EXPECT_EQ(window.Controller().GetState(), Reflash::kIdle);
        // isHidden() tells whether the widget itself was hidden, whatever the state of its window;
        // isVisible() would also be false for each child of a closed window.
        EXPECT_TRUE(window.Progress()->isHidden());
        EXPECT_FALSE(window.Firmware()->isHidden());
        EXPECT_FALSE(window.Button()->isHidden());
    }

    std::string root;
    plat::ui::FileDialogRecorder files;
    CFolderSettings folders;

private:
    std::unique_ptr<ScopedStartFolder> m_Folders;
};

TEST_F(ModuleReflashTest, PayloadsGoOutInBlocksAndTheModuleIsProgrammed)
{
    // An empty list means "not compared". For 0 bytes the operations alone show that no block went
    // out, since operation 1 occurs once per block: none for 0 bytes, two for 1021. For 70000
    // bytes only the image, the byte count and the box are checked.
    const struct {
        std::size_t payload;
        std::vector<std::size_t> blocks;  // as the peer received them, pad included
        std::vector<std::uint8_t> operations;
    } cases[] = {
        {0, {}, {4, 0, 2, 3}},
        {1021, {1020, 2}, {4, 0, 1, 1, 2, 3}},
        {70000, {}, {}},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // The peer keeps the operations and the image of the case before, which would otherwise be
        // mixed into this one.
        Script([](loggersim::ModuleFlash& f) { f = {}; });
        boxes.clear();
        auto window = Open();
        const Bytes file = ModuleFile(c.payload);
        // The request log is not cleared between cases, so the second reading is counted against
        // this value.
        const int reads = IdentityRequests();
        Choose(*window, WriteBin("module.bin", file));
        EXPECT_EQ(window->Controller().GetPayloadLength(), static_cast<int>(c.payload));
        EXPECT_FALSE(window->Progress()->isHidden());
        EXPECT_TRUE(window->Firmware()->isHidden());
        EXPECT_TRUE(window->Button()->isHidden());
        ASSERT_TRUE(RunEnds(*window));
        // The run is idle as soon as the window has the last answer; the identity request sent
        // after it may still be on its way to the peer and has to arrive before it is counted.
        ASSERT_TRUE(peertest::Quiet(peer));
        const loggersim::ModuleFlash flash = Flash();
        if (!c.operations.empty()) {
            EXPECT_EQ(flash.operations, c.operations);
        }
        if (!c.blocks.empty()) {
            EXPECT_EQ(flash.blockSizes, c.blocks);
        }
        EXPECT_TRUE(SameImage(flash.programmed, PayloadOf(file)));
        // The pad byte is not counted: 1021 bytes go out as blocks of 1020 and 2, yet the
        // controller reports 1021.
        EXPECT_EQ(window->Controller().GetBytesSent(), static_cast<int>(c.payload));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Reflash Complete");
        EXPECT_EQ(boxes.boxes()[0].text, "Reflash operation successful.");
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Information);
        EXPECT_EQ(IdentityRequests(), reads + 1);
        ExpectRestored(*window);
        EXPECT_TRUE(files.requests().back().filter.contains("Firmware Files (*.bin)"));
    }
}

// 70000 is past 65535; a count kept in sixteen bits would wrap to 4464, and either the range or
// the furthest value would show it.
TEST_F(ModuleReflashTest, TheBarCountsBytesPastSixteenBits)
{
    Connect();
    auto window = Open();
    Choose(*window, WriteBin("big.bin", ModuleFile(70000)));
    ASSERT_TRUE(RunEnds(*window));
    EXPECT_EQ(window->widestRange, 70000);
    EXPECT_EQ(window->furthest, 70000);
}

TEST_F(ModuleReflashTest, FilesThatFailTheirChecksSendNothing)
{
    Bytes badMagic = ModuleFile(100);
    // The last character of the mark, so a check that compared fewer than ten would let this file
    // through.
    badMagic[9] = 'X';
    // Each file fails one check: 31 bytes is one short of a header, and the type cases differ only
    // in byte 28. The text names the type the window wants, not the one in the file: window types
    // 0, 1 and 2 give TSIM-7, TSIM-2 and TSIM-3.
    const struct {
        std::string name;
        std::optional<Bytes> file;  // none: a path that cannot be read
        std::uint8_t type;
        QString title;
        QString text;
    } cases[] = {
        {"short.bin", Bytes(31, 'T'), 0, "Communication Error",
         "A problem was encountered reading the\nreflash file.\n\nUnable to continue with the reflash operation."},
        {"magic.bin", badMagic, 0, "Communication Error",
         "The selected file is not a valid TBus Module\nreflash file.\n\nUnable to continue with the reflash "
         "operation."},
        {"tsim2.bin", ModuleFile(10, 1), 0, "Communication Error",
         "The selected file is not a valid TSIM-7 Module reflash file.\n\nUnable to continue with the reflash "
         "operation."},
        {"tsim3.bin", ModuleFile(10, 0), 1, "Communication Error",
         "The selected file is not a valid TSIM-2 Module reflash file.\n\nUnable to continue with the reflash "
         "operation."},
        {"tsim7.bin", ModuleFile(10, 1), 2, "Communication Error",
         "The selected file is not a valid TSIM-3 Module reflash file.\n\nUnable to continue with the reflash "
         "operation."},
        {"missing.bin", std::nullopt, 0, "File Error", "Problem opening firmware file\n\nUnable to continue."},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        auto window = Open(c.type);
        // The missing file is only named, not written, so opening it fails.
        const QString path = c.file ? WriteBin(c.name, *c.file) : QString::fromStdString(root + "/" + c.name);
        Choose(*window, path);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, c.title);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(boxes.boxes()[0].icon, plat::ui::Icon::Error);
        ExpectRestored(*window);
    }
    // Waits for anything still on its way before counting; the log covers all the cases, so one
    // count at the end is enough.
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_EQ(FlashRequests(), 0);
}

TEST_F(ModuleReflashTest, EachWindowTakesItsOwnTypeByte)
{
    Connect();
    for (std::uint8_t type : {0, 1, 2}) {
        SCOPED_TRACE(int{type});
        // The payload is the same for all three types, only the header differs, so an image left
        // from the case before would pass the comparison below.
        Script([](loggersim::ModuleFlash& f) { f = {}; });
        auto window = Open(type);
        const Bytes file = ModuleFile(50, type);
        Choose(*window, WriteBin("typed.bin", file));
        ASSERT_TRUE(RunEnds(*window));
        EXPECT_TRUE(SameImage(Flash().programmed, PayloadOf(file)));
    }
}

TEST_F(ModuleReflashTest, StatusesEndTheRunWithTheirBoxes)
{
    const struct {
        // The number of queries answered as busy before the final status, so a case takes one
        // query more than this: 3 gives four.
        int busy;
        // 0, 5 and 10 lead to fixed texts. Another value is shown as four hexadecimal digits
        // together with the text the module sent, as 0x1234 and "odd" show.
        std::uint16_t status;
        std::string statusText;
        QString title;
        QString text;
        bool readAgain;
    } cases[] = {
        {3, 0, "", "Reflash Complete", "Reflash operation successful.", true},
        {0, 5, "", "Reflash Error",
         "The module did not initialize after reprogramming and cannot be\nrevived without boot programming.", false},
        {1, 10, "", "Reflash Error", "Failed to reprogram, but the operation may be retried.", false},
        {0, 0x1234, "odd", "Reflash Error", "Unexpected ErrorCode (0x1234) in status response\nText: odd", false},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Script([&](loggersim::ModuleFlash& f) {
            f = {};
            f.busyPolls = c.busy;
            f.finalStatus = c.status;
            f.finalText = c.statusText;
        });
        boxes.clear();
        auto window = Open();
        const int reads = IdentityRequests();
        Choose(*window, WriteBin("status.bin", ModuleFile(10)));
        ASSERT_TRUE(AdvanceUntil([&] { return window->Controller().GetState() == Reflash::kProgramming; }));
        // From here on the queries go out 100 ms apart on the clock.
        for (int i = 0; i <= c.busy; ++i) {
            // A query already sent has to reach the peer before the count is read; otherwise one
            // sent too early could go unnoticed.
            ASSERT_TRUE(peertest::Quiet(peer));
            EXPECT_EQ(Flash().statusQueries, i);
            // One millisecond short of the delay nothing may go out, and the next millisecond has
            // to bring exactly one query. The two steps pin the delay from both sides.
            clock.advance(Reflash::kStatusDelayMs - 1);
            ASSERT_TRUE(peertest::Quiet(peer));
            EXPECT_EQ(Flash().statusQueries, i);
            clock.advance(1);
            ASSERT_TRUE(PumpUntil([&] { return Flash().statusQueries == i + 1; }));
        }
        ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes().empty(); }));
        ASSERT_TRUE(peertest::Quiet(peer));
        EXPECT_EQ(boxes.boxes()[0].title, c.title);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        // The identity is read again only after a success; the failed cases leave the count as it
        // was.
        EXPECT_EQ(IdentityRequests(), reads + (c.readAgain ? 1 : 0));
        ExpectRestored(*window);
    }
}

TEST_F(ModuleReflashTest, AnErrorReplyDuringTheTransferEndsIt)
{
    const struct {
        std::uint8_t operation;
        // How many requests of that operation are answered normally first. With {1, 1} the first
        // block is accepted and the second refused, while 5000 bytes make five blocks, so the
        // error comes in the middle of the transfer.
        int skip;
    } cases[] = {{0, 0}, {1, 1}};
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.operation});
        Script([&](loggersim::ModuleFlash& f) {
            f = {};
            f.faults[c.operation] = {c.skip, false, 0x0042, "Module busy"};
        });
        boxes.clear();
        auto window = Open();
        Choose(*window, WriteBin("refused.bin", ModuleFile(5000)));
        ASSERT_TRUE(RunEnds(*window));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Communication Error");
        EXPECT_TRUE(boxes.boxes()[0].text.contains("Module busy"));
        ExpectRestored(*window);
        ASSERT_TRUE(peertest::Quiet(peer));
        EXPECT_TRUE(Flash().programmed.empty());
    }
}

TEST_F(ModuleReflashTest, ATimeOutIsToldAndLoggedAndTheSameFileGoesAgain)
{
    Connect();
    // Two blocks are answered and the third meets silence. 5000 bytes are four blocks of 1020 and
    // one of 920, hence the "2 of 5" expected in the log.
    Script([](loggersim::ModuleFlash& f) { f.faults[1] = {2, true, 0, {}}; });
    auto window = Open();
    const Bytes file = ModuleFile(5000);
    const QString path = WriteBin("again.bin", file);
    Choose(*window, path);
    // Larger steps than the default, since here the clock has to run through the link's whole wait
    // for an answer.
    ASSERT_TRUE(AdvanceUntil([&] { return window->Controller().GetState() == Reflash::kIdle; }, 1200));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "Reflash failed: the module did not answer; its firmware may be incomplete. Reflash it again.");
    EXPECT_EQ(boxes.boxes()[0].title, "Communication Timeout");
    EXPECT_NE(LogFiles().find("Module reflash (address 3): no answer to firmware operation 1; last block "
                              "acknowledged: 2 of 5"),
              std::string::npos);
    ExpectRestored(*window);
    EXPECT_TRUE(Flash().programmed.empty());

    boxes.clear();
    // The fault is not taken out of the model in between, so this run relies on its not striking a
    // second time. It also shows that the window can start again after a time-out without being
    // reopened.
    Choose(*window, path);
    ASSERT_TRUE(RunEnds(*window));
    EXPECT_TRUE(SameImage(Flash().programmed, PayloadOf(file)));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Reflash Complete");
}

TEST_F(ModuleReflashTest, ClosingIsRefusedWhileTheFirmwareIsSent)
{
    Connect();
    // Enough busy answers to hold the run in kPolling, so that it cannot end by itself before the
    // window is closed there.
    Script([](loggersim::ModuleFlash& f) { f.busyPolls = 1000; });
    auto window = Open();
    Choose(*window, WriteBin("close.bin", ModuleFile(3000)));
    std::set<int> refusedIn;
    // A refusal is recognised by a new box. Without one the window has really closed, so a call
    // that returns false also ends the test's use of this window.
    const auto tryClose = [&] {
        const std::size_t before = boxes.boxes().size();
        window->reject();
        if (boxes.boxes().size() == before)
            return false;
        EXPECT_EQ(boxes.boxes().back().title, "Reflash in Progress");
        EXPECT_EQ(boxes.boxes().back().text,
                  "The module's firmware is being sent.\n\nClosing now would leave the module without complete "
                  "firmware. Please wait until the transfer has ended.");
        EXPECT_EQ(boxes.boxes().back().icon, plat::ui::Icon::Warning);
        EXPECT_TRUE(window->isVisible());
        refusedIn.insert(window->Controller().GetState());
        return true;
    };
    // Tried in every state the run passes through. The start request's reply
    // can be handled by the first pass of events and the blocks' replies by
    // one pass, so the states it is entered in synchronously (started by the
    // button, sending by the clock) are tried right there too.
    const auto tryDuringRun = [&] {
        const int state = window->Controller().GetState();
        // The range test relies on kStarted, kPrepared and kSending following one another in the
        // numbering; the set compared further down fails if one of the three was not met.
        if (state >= Reflash::kStarted && state <= Reflash::kSending) {
            EXPECT_TRUE(tryClose());
            // Pressed again during a run: nothing happens.
            const int dialogs = static_cast<int>(files.requests().size());
            // click() works on a hidden button as long as it is enabled, so this reaches the
            // controller even though the run has hidden the button.
            window->Button()->click();
            EXPECT_EQ(static_cast<int>(files.requests().size()), dialogs);
        }
        return state == Reflash::kPolling;
    };
    ASSERT_EQ(window->Controller().GetState(), Reflash::kStarted);
    tryDuringRun();
    // Asked at every event handled; the clock steps once every answer on
    // its way has come.
    ASSERT_TRUE(peertest::StepUntil(peer, clock, tryDuringRun, 50, 3000));
    EXPECT_EQ(refusedIn, (std::set<int>{Reflash::kStarted, Reflash::kPrepared, Reflash::kSending}));
    // While the module is only being polled, closing is allowed: no box appears and done() stops
    // the controller.
    EXPECT_FALSE(tryClose());
    EXPECT_FALSE(window->isVisible());
    // Closed: the polling stops.
    ASSERT_TRUE(peertest::Quiet(peer));
    const int queries = Flash().statusQueries;
    // Ten status delays. The window object still exists and is merely hidden, so it is Stop(), not
    // the controller's destruction, that has to keep further queries from going out.
    clock.advance(1000);
    ASSERT_TRUE(peertest::Quiet(peer));
    EXPECT_EQ(Flash().statusQueries, queries);

    auto idle = Open();
    idle->reject();
    EXPECT_FALSE(idle->isVisible());
}

TEST_F(ModuleReflashTest, MidReflashScreenshotAndTheRefusal)
{
    Connect();
    auto window = Open();
    window->resize(360, 200);
    // The module goes quiet after its eighth block, so that the run is
    // caught half way however fast the answers before came.
    Script([](loggersim::ModuleFlash& f) { f.silentAfterBlock = 8; });
    Choose(*window, WriteBin("shot.bin", ModuleFile(20000)));
    // Seven blocks are 7140 bytes and eight are 8160, so this holds from the eighth block on, with
    // 20000 bytes to send in all.
    ASSERT_TRUE(AdvanceUntil([&] { return window->Controller().GetBytesSent() >= 8000; }));
    EXPECT_EQ(window->Controller().GetState(), Reflash::kSending);
    EXPECT_FALSE(SaveScreenshot(*window, "module_reflash_sending").isEmpty());
    window->reject();
    ASSERT_FALSE(boxes.boxes().empty());
    const auto refusal = boxes.boxes().back();
    // The recorder only notes the refusal, so a real box is built from the noted fields for the
    // picture. Declared after the window, it is destroyed before it, so a box that is the window's
    // child is not deleted twice.
    const std::unique_ptr<QMessageBox> box =
        plat::ui::createMessageBox(refusal.text, refusal.title, refusal.buttons, refusal.icon, window.get());
    box->show();
    EXPECT_FALSE(SaveScreenshot(*box, "module_reflash_refused").isEmpty());
    // Brings the run to its end before the window is destroyed. The result is not checked, as the
    // silent module leaves no success to expect.
    RunEnds(*window);
}

TEST_F(ModuleReflashTest, OverASerialLine)
{
    ConnectOverPty();
    auto window = Open(2);
    // 2100 bytes make blocks of 1020, 1020 and 60, so the serial line carries full blocks as well
    // as a short last one.
    const Bytes file = ModuleFile(2100, 2);
    Choose(*window, WriteBin("pty.bin", file));
    ASSERT_TRUE(RunEnds(*window));
    EXPECT_TRUE(SameImage(Flash().programmed, PayloadOf(file)));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Reflash Complete");
}

}  // namespace
