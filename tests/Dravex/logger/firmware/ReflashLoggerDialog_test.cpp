// "Reflash Logger Firmware" against the logger peer over loopback TCP and a
// pty, its timers and the link's time-outs on the manual clock: the outputs
// item, the file check, the blocks, the reboot pings, the login restored,
// and every way a run ends.

#include "ReflashLoggerDialog.h"

#include "FirmwareImage.h"
#include "FolderSettings.h"
#include "PasswordDialogTestSupport.h"
#include "PeerConnection.h"
#include "ScopedStartFolder.h"
#include "Screenshot.h"
#include "SerialTestSupport.h"

#include "plat/ui/FileDialog.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>

#include <filesystem>
#include <fstream>

using namespace logintest;
using Dlg = CReflashLoggerDialog;
using loggersim::Bytes;
using plat::ui::Answer;
using plat::ui::Icon;

namespace {

// The smallest image that reaches the type byte. It makes 64 blocks of 1014 bytes and a last one
// of 683, and that odd length also exercises the padding.
constexpr std::size_t kTypedSize = kLoggerTypeOffset + 1;  // 65579

// A firmware image whose bytes differ block by block, with its type byte.
Bytes Firmware(std::size_t size, int typeByte = 1)
{
    // The pattern gives byte 0 the value 0, byte 1 the value 13 and byte 1014 the value (13182 +
    // 1) % 251 = 131, so a block stored at the wrong address shows up when the images are
    // compared.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 1014) % 251);
    // A negative type leaves the pattern untouched, and an image that ends before the type byte is
    // not written to.
    if (typeByte >= 0 && size > kLoggerTypeOffset)
        bytes[kLoggerTypeOffset] = static_cast<std::uint8_t>(typeByte);
    return bytes;
}

// One flash request as the peer heard it. The length leaves out the four address bytes but
// includes a pad byte, if one was sent.
struct Block {
    std::uint32_t address;
    std::size_t length;
    bool operator==(const Block&) const = default;
};

// Drives whole reflash runs. Commence scripts the two answers and presses the button, Ended or
// AdvanceUntil lets the run go on, and Requests, Blocks and Flashed then tell what reached the
// peer.
class ReflashDialogTest : public PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("reflash-test");
        ASSERT_TRUE(m_Folders->Made());
        root = m_Folders->Root();
        // The dialog remembers folders through QSettings. Pointing the store into the test's own
        // folder keeps a user's settings out of the test and the test's values out of them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(root + "/registry"));
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    QString WriteBin(const std::string& name, const Bytes& bytes)
    {
        const std::string path = root + "/" + name;
        // The stream closes when the function returns, so the file is complete by the time the
        // dialog opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return QString::fromStdString(path);
    }

    std::unique_ptr<Dlg> Open(int mode = Dlg::kModeComms)
    {
        // The callback stands in for dropping the connection: it counts the calls, so the link
        // itself stays up and the test can see that the dialog asked.
        auto dialog = std::make_unique<Dlg>(mode, session, [this] { ++disconnects; }, nullptr, &folders);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { finished.push_back(result); });
        dialog->open();
        return dialog;
    }
    // Opened, with the outputs item read.
    std::unique_ptr<Dlg> OpenRead(int mode = Dlg::kModeComms)
    {
        // Counted before opening, so the wait is for one more read than before, even when a test
        // opens several dialogs.
        const int reads = Requests(TSM_CFGET);
        auto dialog = Open(mode);
        EXPECT_TRUE(PumpUntil([&] { return Requests(TSM_CFGET) == reads + 1 && peertest::Quiet(peer); }));
        // The peer being quiet means the answer was sent; this round of events lets the dialog
        // take it in.
        QCoreApplication::processEvents();
        return dialog;
    }
    // Commence with the file chosen and the confirmation answered.
    void Commence(Dlg& dialog, const QString& path, Answer confirm = Answer::Yes)
    {
        // Both answers are queued before the press, since the file dialog and the confirmation
        // come up while the run is starting. Tests whose file is refused script the file alone,
        // because the confirmation is not reached.
        files.scriptAnswer({path});
        boxes.scriptAnswer(confirm);
        Press(dialog, Dlg::IDC_COMMENCE);
    }
    // Only a guard against a hang: a whole run of up to 290 blocks, which
    // took 15 s of real time in the sanitizers' build among eight tests on
    // two busy cores.
    static constexpr std::chrono::minutes kRunGuard{4};
    // Returns true for a failed run as well as a complete one, so the caller has to check which
    // state was reached. It does not move the clock.
    bool Ended(Dlg& dialog)
    {
        return PumpUntil([&] { return dialog.GetState() == Dlg::kComplete || dialog.GetState() == Dlg::kFailed; },
                         kRunGuard);
    }
    // The clock second by second (the link's retries and the dialog's
    // timer) until done holds, each second once every answer on its way has
    // come (peertest::StepUntil).
    template <class Done>
    bool AdvanceUntil(Done done, int seconds = 600)
    {
        // Steps of 1000 ms, by default up to 600 of them, so ten minutes of dialog time at most.
        return peertest::StepUntil(peer, clock, done, 1000, seconds);
    }

    // The boxes shown, for a failure's message.
    // Every box shown asked for the confirmation.
    bool OnlyConfirmations() const
    {
        // The title alone would not do, because the box for a file that cannot be opened is titled
        // "Reflash" too; the Yes and No buttons tell them apart.
        for (const auto& box : boxes.boxes())
            if (box.title != "Reflash" || box.buttons != plat::ui::Buttons::YesNo)
                return false;
        return true;
    }
    // One "title: text" line for each box, in the order shown.
    std::string BoxTexts() const
    {
        std::string texts;
        for (const auto& box : boxes.boxes())
            texts += (box.title + ": " + box.text + "\n").toStdString();
        return texts;
    }
    static QStringList Log(Dlg& dialog)
    {
        return Control<QPlainTextEdit>(dialog, Dlg::IDC_LOG)->toPlainText().split('\n');
    }
    static QString CloseText(Dlg& dialog) { return Control<QPushButton>(dialog, Dlg::IDC_CLOSE)->text(); }
    // Counts first attempts, so a request repeated by the link is counted once, and leaves out the
    // requests that the test support recognises as its own round trips.
    int Requests(std::uint16_t code) const
    {
        int n = 0;
        for (const auto& r : peer.Requests())
            n += r.code == code && r.attempt == 1 && !peertest::IsRoundTrip(r) ? 1 : 0;
        return n;
    }
    // The blocks the peer heard, in order (first transmissions).
    std::vector<Block> Blocks() const
    {
        std::vector<Block> blocks;
        for (const auto& r : peer.Requests()) {
            // A payload under four bytes has no complete address and is skipped, as are repeated
            // transmissions.
            if (r.code != TSM_FLASHDATA || r.attempt != 1 || r.payload.size() < 4)
                continue;
            // The address is sent with the high byte first: 00 00 03 F6 is 1014, the second block.
            // The first byte is widened before the shift because a value of 0x80 or more would not
            // fit a signed int shifted by 24.
            const std::uint32_t address = static_cast<std::uint32_t>(r.payload[0]) << 24 | r.payload[1] << 16 |
                                          r.payload[2] << 8 | r.payload[3];
            blocks.push_back({address, r.payload.size() - 4});
        }
        return blocks;
    }
    // What the peer's flash holds of the image (a pad byte after an odd last block cut).
    Bytes Flashed(std::size_t size) const
    {
        // An odd last block arrives one byte longer than the file, so the stored image is cut back
        // to the file's size before comparing. A shorter image is returned as it is and fails the
        // comparison.
        Bytes image = peer.Model().flashImage;
        if (image.size() > size)
            image.resize(size);
        return image;
    }
    // Peer's data replies to the flash requests fail from the nth on.
    void RefuseBlock(int nth, std::uint16_t code, const char* text)
    {
        // The count is shared through a pointer, so it carries on across calls even if the handler
        // is copied.
        auto seen = std::make_shared<int>(0);
        peer.SetHandler(TSM_FLASHDATA,
                        [seen, nth, code, text](const loggersim::ReceivedRequest& r, loggersim::ReplyContext& c) {
                            // Just the nth call gets the error. The calls before and after it are
                            // stored in the model's image as usual.
                            if (++*seen == nth)
                                return loggersim::Reply::Error(code, text);
                            // Read in the peer's byte order, unlike Blocks(), which takes the
                            // bytes apart itself.
                            const loggersim::WireReader in(r.payload, c.bigEndian);
                            const std::uint32_t address = in.U32(0);
                            const auto bytes = in.From(4);
                            Bytes& image = c.model.flashImage;
                            // Grows the image to the end of this block, so the copy below stays
                            // inside it.
                            if (image.size() < address + bytes.size())
                                image.resize(address + bytes.size());
                            std::copy(bytes.begin(), bytes.end(), image.begin() + address);
                            return loggersim::Reply::Data({0, 0});
                        });
    }

    std::string root;
    plat::ui::FileDialogRecorder files;
    // The dialogs get a pointer to this object, so it has to outlive them; they are locals of the
    // tests, which end first.
    CFolderSettings folders;
    // How often a dialog asked for the connection to be dropped.
    int disconnects = 0;
    // Results of the dialogs opened by this test, in order. It is not emptied between dialogs
    // unless the test does so.
    std::vector<int> finished;

private:
    // Held by pointer because the folder is made in SetUp and released in TearDown, before the
    // base class cleans up.
    std::unique_ptr<ScopedStartFolder> m_Folders;
};

TEST_F(ReflashDialogTest, ControlsAndTheOutputsChoiceFromTheLoggersItem)
{
    // Bit 1 of item 41 decides the choice: 0x0002 and 0x0007 have it and select "Maintain", 0x0000
    // and 0x0004 do not. Other bits have no influence.
    const struct {
        std::uint16_t item;
        bool keep;
    } cases[] = {{0x0002, true}, {0x0000, false}, {0x0004, false}, {0x0007, true}};
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Changed before the dialog opens, because the item is read on opening.
        peer.WithModel([&](loggersim::LoggerModel& m) { m.SetConfigU16(41, c.item); });
        peer.ClearRequests();
        auto dialog = OpenRead();
        EXPECT_EQ(dialog->windowTitle(), "Reflash Logger Firmware");
        EXPECT_EQ(Control<QRadioButton>(*dialog, Dlg::IDC_KEEP_OUTPUTS)->isChecked(), c.keep);
        EXPECT_EQ(Control<QRadioButton>(*dialog, Dlg::IDC_OUTPUTS_OFF)->isChecked(), !c.keep);
        EXPECT_EQ(Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->text(), "Select File and Commence Reflash");
        EXPECT_EQ(Control<QRadioButton>(*dialog, Dlg::IDC_KEEP_OUTPUTS)->text(), "Maintain current logger Output states");
        EXPECT_EQ(Control<QRadioButton>(*dialog, Dlg::IDC_OUTPUTS_OFF)->text(), "Return logger Outputs to default (Off)");
        EXPECT_EQ(CloseText(*dialog), "Cancel");
        EXPECT_TRUE(Control<QPlainTextEdit>(*dialog, Dlg::IDC_LOG)->isReadOnly());
        EXPECT_EQ(dialog->GetState(), Dlg::kIdle);
    }
}

TEST_F(ReflashDialogTest, FilesAreSentInBlocksThenReprogrammedAndTheLoggerIsBack)
{
    // The sizes cover both ways a file can end. 65579 bytes give 64 full blocks and one of 683.
    // 1014 * 65 = 65910 bytes give 65 full blocks, followed by an empty 66th that marks the end.
    const struct {
        const char* what;
        std::size_t size;
        std::uint8_t loggerType;
        int typeByte;
        std::size_t lastLength;
        int blocks;
    } cases[] = {
        {"type 0 takes type byte 1", kTypedSize, 0, 1, kTypedSize % 1014, 65},
        {"a non-zero type takes 2; whole blocks end with an empty one", 1014 * 65, 4, 2, 0, 66},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer.ClearRequests();
        // Set before the run, as the file check compares the type byte with the session's logger
        // type.
        session.SetLoggerType(c.loggerType);
        const Bytes image = Firmware(c.size, c.typeByte);
        // The peer keeps its count across the cases, so each run is measured against the count
        // before it.
        const int execs = peer.Model().flashExecCount;
        auto dialog = OpenRead();
        Commence(*dialog, WriteBin("good.bin", image));
        ASSERT_TRUE(Ended(*dialog));
        EXPECT_EQ(dialog->GetState(), Dlg::kComplete);
        const std::vector<Block> blocks = Blocks();
        ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks);
        for (int i = 0; i < c.blocks; ++i) {
            // Addresses are file offsets without gaps: 0, 1014, 2028 and so on, the empty closing
            // block included.
            EXPECT_EQ(blocks[i].address, static_cast<std::uint32_t>(i * 1014)) << i;
            // An odd block carries the frame's pad byte.
            const std::size_t length = i + 1 < c.blocks ? 1014 : c.lastLength;
            // 683 is heard as 683 + 1 = 684, while 1014 and 0 are even and stay as they are.
            EXPECT_EQ(blocks[i].length, length + length % 2) << i;
        }
        EXPECT_EQ(Flashed(c.size), image);
        const auto model = peer.Model();
        EXPECT_EQ(model.flashExecCount, execs + 1);
        // The init and the exec must each carry the guard words; they are checked separately
        // because they are separate requests.
        EXPECT_EQ(model.flashInitWords, FlashGuardWords());
        EXPECT_EQ(model.flashExecWords, FlashGuardWords());
        // The logger answers the first ping after its reboot, so there is no second one.
        EXPECT_EQ(Requests(TSM_PING), 1) << Log(*dialog).join('|').toStdString();
        EXPECT_EQ(Requests(TSM_CFSET), 1);
        // The peer's default status is open access: no login.
        EXPECT_EQ(Requests(TSM_PASSWD), 0);
        EXPECT_TRUE(session.IsOpenAccess());
        EXPECT_FALSE(session.ArePasswordsEnabled());
        // The report of a lost link is held back during the run, as the reboot may cut it. It must
        // be on again afterwards, or a later loss would go unnoticed.
        EXPECT_FALSE(session.IsLinkLostSuppressed());
        EXPECT_EQ(CloseText(*dialog), "Close");
        EXPECT_FALSE(Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->isEnabled());
        const QStringList log = Log(*dialog);
        EXPECT_TRUE(log.contains("Logger Initialized"));
        EXPECT_TRUE(log.contains("Initiating Reprogramming Operation"));
        EXPECT_TRUE(log.contains("Logger Reprogramming Sequence Started - Please Wait..."));
        EXPECT_TRUE(log.contains("Reprogramming Logger..."));
        EXPECT_EQ(log.back(), "Reflash Complete...");
        auto* progress = Control<QProgressBar>(*dialog, Dlg::IDC_PROGRESS);
        // The bar must be full at the end for both sizes, also when the last block is empty.
        EXPECT_EQ(progress->value(), progress->maximum());
        EXPECT_TRUE(OnlyConfirmations()) << BoxTexts();
        // One picture is enough, so it is taken in the second case.
        if (c.lastLength == 0) {
            EXPECT_FALSE(SaveScreenshot(*dialog, "reflash_complete").isEmpty());
        }
    }
}

TEST_F(ReflashDialogTest, TheLogCountsBytesEverySixthBlockAndSendingEvery140th)
{
    Connect();
    // 294070 bytes, that is 290 full blocks and one of 10, long enough for the 140-block message
    // to come three times.
    const std::size_t size = 1014 * 290 + 10;
    auto dialog = OpenRead();
    Commence(*dialog, WriteBin("long.bin", Firmware(size)));
    ASSERT_TRUE(Ended(*dialog));
    QStringList remaining;
    for (const QString& line : Log(*dialog))
        if (line.endsWith(" Bytes Remaining"))
            remaining << line;
    // Blocks 1, 7, 13 ... 289 log what is left; 1, 141, 281 log the sending.
    ASSERT_EQ(remaining.size(), 49);
    EXPECT_EQ(remaining[0], QStringLiteral("     %1 Bytes Remaining").arg(size));
    // The count is taken before the block goes out: the first line shows the whole 294070 bytes,
    // the second, at block 7, shows 294070 - 6084 = 287986.
    EXPECT_EQ(remaining[1], QStringLiteral("     %1 Bytes Remaining").arg(size - 6 * 1014));
    EXPECT_EQ(Log(*dialog).count("Sending Firmware Update..."), 3);
    const QStringList log = Log(*dialog);
    // Where both messages fall on the same block, the sending line comes directly above the byte
    // count.
    EXPECT_EQ(log.indexOf("Sending Firmware Update..."), log.indexOf(remaining[0]) - 1) << "both for the first block";
}

TEST_F(ReflashDialogTest, FilesNotForThisLoggerStartNothing)
{
    // The second file is 65578 bytes long, so its last byte is just before the type byte. In the
    // other two non-empty files the type byte is there but is the one for the other kind of
    // logger.
    const struct {
        const char* what;
        std::size_t size;
        int typeByte;
        std::uint8_t loggerType;
    } cases[] = {
        {"empty", 0, -1, 0},
        {"one byte short of the type", kTypedSize - 1, -1, 0},
        {"type 0 refuses 2", kTypedSize, 2, 0},
        {"a non-zero type refuses 1", kTypedSize, 1, 2},
    };
    Connect();
    // One dialog serves all the cases, which shows that a refused file leaves it ready for another
    // choice.
    auto dialog = OpenRead();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the first box is the one of the current file.
        boxes.clear();
        session.SetLoggerType(c.loggerType);
        const QString path = WriteBin("other.bin", Firmware(c.size, c.typeByte));
        files.scriptAnswer({path});
        Press(*dialog, Dlg::IDC_COMMENCE);
        ASSERT_TRUE(WaitForBoxes(1));
        EXPECT_EQ(boxes.boxes()[0].text, "error, bin file does not match logger type");
        EXPECT_EQ(dialog->GetState(), Dlg::kIdle);
        EXPECT_TRUE(Log(*dialog).contains("Opening File:   " + path));
        EXPECT_TRUE(Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->isEnabled());
    }
    // Checked after the loop for all four files together: none of them got as far as the init.
    EXPECT_EQ(Requests(TSM_FLASHINIT), 0);
    EXPECT_TRUE(finished.empty());
}

TEST_F(ReflashDialogTest, NoInTheConfirmationClosesTheFileAndAborts)
{
    Connect();
    auto dialog = OpenRead();
    const QString path = WriteBin("good.bin", Firmware(kTypedSize));
    Commence(*dialog, path, Answer::No);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes.boxes()[0].title, "Reflash");
    EXPECT_EQ(boxes.boxes()[0].text, "Continuing with reflash will delete the program net and any logged data stored "
                                     "in logger memory.\n Are you sure you want to proceed with reflash?");
    const QStringList log = Log(*dialog);
    // The file is closed before the abort is logged, and these are the last two lines, so nothing
    // went on after the answer.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{path + "  closed.", "Reflash Aborted."}));
    EXPECT_EQ(dialog->GetState(), Dlg::kIdle);
    // The confirmation comes before the init, so a No leaves the logger's memory as it was.
    EXPECT_EQ(Requests(TSM_FLASHINIT), 0);
    EXPECT_TRUE(finished.empty());
}

TEST_F(ReflashDialogTest, AFileThatCannotBeReadOrIsNotChosenClosesTheDialog)
{
    Connect();
    // Both ways end the dialog as rejected, but a file that fails to open is reported in a box,
    // while a cancelled choice is silent.
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen);
        // Emptied before the next dialog, or the wait below would be satisfied by the end of the
        // one before.
        finished.clear();
        boxes.clear();
        auto dialog = OpenRead();
        const QString missing = QString::fromStdString(root + "/missing.bin");
        // An empty list is the answer of a file dialog that was cancelled.
        files.scriptAnswer(chosen ? QStringList{missing} : QStringList{});
        Press(*dialog, Dlg::IDC_COMMENCE);
        ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
        EXPECT_EQ(finished, std::vector<int>{QDialog::Rejected});
        if (chosen) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, "File (" + missing + ") Could Not be Opened");
            EXPECT_EQ(boxes.boxes()[0].title, "Reflash");
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << BoxTexts();
        }
    }
    EXPECT_EQ(Requests(TSM_FLASHINIT), 0);
    ASSERT_FALSE(files.requests().empty());
    EXPECT_EQ(files.requests()[0].filter, "Firmware Files (*.bin)");
    EXPECT_EQ(files.requests()[0].defaultSuffix, "bin");
}

TEST_F(ReflashDialogTest, TheFileDialogOpensWhereTheLastFirmwareWasChosenElseInTheDocuments)
{
    const std::string start = root + "/start";
    const std::string documents = root + "/home/Documents";
    const std::string firmware = root + "/firmware";
    // The documents folder is looked up under HOME and the user's XDG configuration, so both are
    // pointed into the test's folder.
    serialtest::ScopedEnv home("HOME", root + "/home");
    serialtest::ScopedEnv config("XDG_CONFIG_HOME", root + "/home/.config");
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(firmware);
    // The program's own files in its start folder, which is its current folder.
    std::ofstream(start + "/dir.bin") << "x";
    std::ofstream(start + "/net.bin") << "x";
    folders.Load(start);
    Connect();
    const Bytes image = Firmware(kTypedSize);
    // The cases build on one another: the file chosen in one decides where the dialog of the next
    // opens. The first starts in the documents and picks from firmware, so the second opens in
    // firmware. The second picks net.bin from the start folder, which is not remembered, so the
    // third is back in the documents.
    const struct {
        const char* what;
        std::string chosen;  // in the dialog before
        std::string opens;
    } cases[] = {
        {"the first time", firmware + "/a.bin", documents},
        {"after a firmware was chosen", start + "/net.bin", firmware},
        {"after the program's own file was chosen", firmware + "/a.bin", documents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes a valid image over whatever is there, net.bin included, so that each choice
        // passes the type check and gets to the confirmation.
        std::ofstream(c.chosen, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        auto dialog = OpenRead();
        // The answer is No, so the folder is remembered from the choice itself and not from a
        // completed run.
        Commence(*dialog, QString::fromStdString(c.chosen), Answer::No);
        ASSERT_TRUE(PumpUntil([&] { return Log(*dialog).contains("Reflash Aborted."); }));
        ASSERT_FALSE(files.requests().empty());
        // The requests of the earlier cases are still in the recorder, so the latest one is looked
        // at.
        EXPECT_EQ(files.requests().back().folder, QString::fromStdString(c.opens));
    }
}

TEST_F(ReflashDialogTest, TheOutputsChoiceGoesIntoItem41WithItsOtherBitsAndModeOneSkipsIt)
{
    Connect();
    peer.WithModel([](loggersim::LoggerModel& m) { m.SetConfigU16(41, 0x0007); });
    {
        auto dialog = OpenRead();
        Control<QRadioButton>(*dialog, Dlg::IDC_OUTPUTS_OFF)->setChecked(true);
        Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)), Answer::No);
        ASSERT_TRUE(WaitForBoxes(1));
        // 0x0007 without bit 1 is 0x0005, the other two bits kept. The item is written before the
        // confirmation, so it has changed although the answer was No.
        EXPECT_EQ(peer.Model().ConfigU16(41), 0x0005);
    }
    boxes.clear();
    // Forgets the write of the first dialog, so the count of zero below speaks for the factory
    // mode alone.
    peer.ClearRequests();
    // The factory mode still reads the item on opening, which OpenRead waits for, but the run
    // leaves it unwritten.
    auto dialog = OpenRead(Dlg::kModeFactory);
    Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)));
    ASSERT_TRUE(Ended(*dialog));
    EXPECT_EQ(dialog->GetState(), Dlg::kComplete);
    EXPECT_EQ(Requests(TSM_CFSET), 0);
    EXPECT_EQ(peer.Model().ConfigU16(41), 0x0005);
}

TEST_F(ReflashDialogTest, AnItemNeverReadIsReadBeforeItIsWrittenAndATimeOutInStateZeroChangesNothing)
{
    Connect();
    // The peer holds a value but does not answer the read, so the dialog has to time out without
    // knowing the other bits.
    peer.WithModel([](loggersim::LoggerModel& m) {
        m.SetConfigU16(41, 0x0104);
        m.configGetFaults[41] = loggersim::LoggerModel::ConfigFault::Silent;
    });
    // Open() is used instead of OpenRead(), so the button can be checked while the read is still
    // unanswered.
    auto dialog = Open();
    ASSERT_TRUE(PumpUntil([&] { return Requests(TSM_CFGET) == 1; }));
    EXPECT_FALSE(Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->isEnabled()) << "until the item or its time-out";
    ASSERT_TRUE(AdvanceUntil([&] { return Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->isEnabled(); }));
    // No file answer is scripted here: without a known item the press sends the read again and
    // does not get to the file.
    Press(*dialog, Dlg::IDC_COMMENCE);  // the read again; still no answer
    ASSERT_TRUE(PumpUntil([&] { return Requests(TSM_CFGET) == 2; }));
    ASSERT_TRUE(AdvanceUntil([&] { return Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->isEnabled(); }));
    EXPECT_EQ(dialog->GetState(), Dlg::kIdle);
    EXPECT_TRUE(boxes.boxes().empty()) << BoxTexts();
    // Writing without having read would overwrite bits the dialog does not own, here 0x0104.
    EXPECT_EQ(Requests(TSM_CFSET), 0) << "never written unread";

    peer.WithModel([](loggersim::LoggerModel& m) { m.configGetFaults.clear(); });
    Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)), Answer::No);
    ASSERT_TRUE(WaitForBoxes(1)) << Log(*dialog).join('|').toStdString() << dialog->GetState();
    // This time the read succeeds and the run goes on. 0x0104 | 0x0002 = 0x0106: bit 1 comes from
    // the choice in the dialog, although the logger's value had it clear, and the other bits come
    // from the logger.
    EXPECT_EQ(peer.Model().ConfigU16(41), 0x0106);
}

TEST_F(ReflashDialogTest, RebootPingsGoOnWhileTheLoggerIsSilentOrTheLinkIsCut)
{
    const struct {
        const char* what;
        int silentPings;
        bool cuts;
    } cases[] = {{"three pings unanswered", 3, false}, {"link cut", 0, true}};
    Connect();
    // Each ping goes once: a silent one is a time-out.
    ASSERT_EQ(CxSetMaxRetries(1), TS_COMM_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer.ClearRequests();
        peer.WithModel([&](loggersim::LoggerModel& m) {
            m.resetSilentPings = c.silentPings;
            m.resetCutsConnection = c.cuts;
        });
        const int execs = peer.Model().flashExecCount;
        auto dialog = OpenRead();
        Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)));
        // The reboot is awaited without moving the clock; the clock starts to step once the exec
        // has reached the peer.
        ASSERT_TRUE(PumpUntil([&] { return peer.Model().flashExecCount == execs + 1; }));
        EXPECT_TRUE(AdvanceUntil([&] { return dialog->GetState() == Dlg::kComplete; }));
        // Three silent pings need at least a fourth that is answered. With the link cut, one ping
        // is the least.
        EXPECT_GE(Requests(TSM_PING), c.silentPings + 1);
        // Each ping writes one line, so the log and the peer must agree on the number.
        EXPECT_EQ(Log(*dialog).count("Reprogramming Logger..."), Requests(TSM_PING));
        EXPECT_FALSE(session.IsLinkLostSuppressed());
        if (c.cuts) {
            // The first connection and at least one made again after the cut.
            EXPECT_GE(peer.ConnectionCount(), 2);
        }
        EXPECT_TRUE(OnlyConfirmations()) << BoxTexts();
    }
}

TEST_F(ReflashDialogTest, TheLoginIsRestoredAfterTheReboot)
{
    // The logins column counts password requests at the peer, the disconnects column calls of the
    // dialog's callback. The connection is given up when the login is refused, when nobody was
    // logged in, and when the 17-character name cannot be sent at all, in which case no request
    // goes out.
    const struct {
        const char* what;
        bool loggedIn;
        std::string name, password;
        int logins, disconnects;
        bool restored;
    } cases[] = {
        {"alice again", true, "alice", kAlicePassword, 1, 0, true},
        {"a password the logger refuses", true, "alice", "Wrong-77", 1, 1, false},
        {"nobody logged in", false, "", "", 0, 1, false},
        {"a name too long for its field", true, "abcdefghijklmnopq", "x", 0, 1, false},
    };
    Secret("Wrong-77");
    Connect();
    // Replaces the peer's open-access status, so that the logger asks for a login after its
    // reboot.
    peer.WithModel([](loggersim::LoggerModel& m) { m.passwordStatus = {0, 0, 0}; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        peer.ClearRequests();
        disconnects = 0;
        session.SetUserName(c.name);
        session.SetPassword(c.password);
        session.SetLoggedIn(c.loggedIn);
        // Cleared, so that the mask expected after the run can only have come from the new login.
        session.SetPermissionMaskA(0);
        auto dialog = OpenRead();
        Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)));
        ASSERT_TRUE(Ended(*dialog));
        // The firmware is in place whatever becomes of the login, so the run counts as complete in
        // all four cases.
        EXPECT_EQ(dialog->GetState(), Dlg::kComplete);
        EXPECT_EQ(Requests(TSM_PASSWD), c.logins);
        EXPECT_EQ(disconnects, c.disconnects);
        EXPECT_TRUE(session.ArePasswordsEnabled());
        if (c.restored) {
            EXPECT_TRUE(session.IsLoggedIn());
            EXPECT_EQ(session.GetPermissionMaskA(), kDravexAccess | kGetStatus);
            EXPECT_EQ(session.GetPermissionMaskB(), 5u);
        }
        EXPECT_EQ(Log(*dialog).back(), "Reflash Complete...");
    }
}

TEST_F(ReflashDialogTest, AnErrorReplyToTheThirdBlockFailsTheRunAndANewRunStartsAgain)
{
    Connect();
    const Bytes image = Firmware(kTypedSize);
    const QString path = WriteBin("good.bin", image);
    // The first two blocks are stored and the third is refused, so the flash holds part of the
    // image when the run fails.
    RefuseBlock(3, 0x0213, "Flash write failed");
    {
        auto dialog = OpenRead();
        Commence(*dialog, path);
        ASSERT_TRUE(Ended(*dialog));
        EXPECT_EQ(dialog->GetState(), Dlg::kFailed);
        ASSERT_TRUE(WaitForBoxes(2));
        // Box 0 is the confirmation, so the error is box 1.
        EXPECT_EQ(boxes.boxes()[1].title, "Error Encountered");
        EXPECT_EQ(boxes.boxes()[1].text, "Reflash Error Code (0x0213) Encountered\n\nFlash write failed");
        EXPECT_EQ(boxes.boxes()[1].icon, Icon::Error);
        const QStringList log = Log(*dialog);
        EXPECT_EQ(log.mid(log.size() - 2),
                  (QStringList{"Reflash Error Code (0x0213) Encountered: Flash write failed", "Reflash Failed"}));
        // Nothing is sent after the refused block.
        EXPECT_EQ(Blocks().size(), 3u);
        EXPECT_EQ(CloseText(*dialog), "Close");
        EXPECT_FALSE(Control<QPushButton>(*dialog, Dlg::IDC_COMMENCE)->isEnabled());
    }
    // A failed transfer must not lead to the exec, which would have the logger reprogram itself
    // from an incomplete image.
    EXPECT_EQ(peer.Model().flashExecCount, 0);
    // Brings back the peer's normal reply, so that the second run can store its blocks.
    peer.ResetReply(TSM_FLASHDATA);
    boxes.clear();
    auto dialog = OpenRead();
    Commence(*dialog, path);
    ASSERT_TRUE(Ended(*dialog));
    EXPECT_EQ(dialog->GetState(), Dlg::kComplete);
    // One init for each run: the second starts from the beginning and does not continue at the
    // third block. The comparison below shows that the partly written image was replaced as a
    // whole.
    EXPECT_EQ(peer.Model().flashInitCount, 2);
    EXPECT_EQ(Flashed(image.size()), image);
}

TEST_F(ReflashDialogTest, SilenceOrCancelBeforeTheReprogrammingLeavesTheFirmwareAlone)
{
    Connect();
    const QString path = WriteBin("good.bin", Firmware(kTypedSize));
    {
        peer.SetReply(TSM_FLASHDATA, loggersim::Reply::Silent());
        auto dialog = OpenRead();
        Commence(*dialog, path);
        // The block must have reached the peer before the clock moves, so that the time-out
        // belongs to the block and not to an earlier request.
        ASSERT_TRUE(PumpUntil([&] { return Requests(TSM_FLASHDATA) == 1; }));
        ASSERT_TRUE(AdvanceUntil([&] { return dialog->GetState() == Dlg::kFailed; }));
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[1].text, "** TIMEOUT **");
        EXPECT_EQ(boxes.boxes()[1].title, "Communication Timeout");
        EXPECT_EQ(statusFrame.status, "Timeout");
        EXPECT_EQ(Log(*dialog).back(), "Reflash Failed");
    }
    {
        peer.SetReply(TSM_FLASHDATA, loggersim::Reply::Silent());
        auto dialog = OpenRead();
        Commence(*dialog, path);
        // The requests were not cleared, so the first block of this second run is number 2.
        ASSERT_TRUE(PumpUntil([&] { return Requests(TSM_FLASHDATA) == 2; }));
        // A screenshot mid-run.
        EXPECT_FALSE(SaveScreenshot(*dialog, "reflash_sending").isEmpty());
        Press(*dialog, Dlg::IDC_CLOSE);
        EXPECT_EQ(finished.back(), QDialog::Rejected);
        // The condition is never true, so 30 seconds simply pass. Timers or retries left over from
        // the cancelled run would do their work here, while the dialog still exists.
        AdvanceUntil([] { return false; }, 30);
    }
    // Covers both runs: neither the time-out nor the cancel led to the exec.
    EXPECT_EQ(peer.Model().flashExecCount, 0);
    // The report of a lost link must also be on again after a run that did not complete.
    EXPECT_FALSE(session.IsLinkLostSuppressed());
}

TEST_F(ReflashDialogTest, TheWholeRunOverASerialLine)
{
    ConnectOverPty();
    session.SetLoggerType(1);
    // Type byte 2 suits the session's non-zero type. The 100 extra bytes put data after the type
    // byte, and the last block of 783 bytes is odd, so padding is tested over the serial line too.
    const Bytes image = Firmware(kTypedSize + 100, 2);
    auto dialog = OpenRead();
    Commence(*dialog, WriteBin("serial.bin", image));
    ASSERT_TRUE(Ended(*dialog));
    EXPECT_EQ(dialog->GetState(), Dlg::kComplete);
    EXPECT_EQ(Flashed(image.size()), image);
}

TEST_F(ReflashDialogTest, WaitingForResponseIsLoggedAsTheInitGoesEvenWhenTheRunEndsWithinASecond)
{
    Connect();
    const QStringList started = {"Initializing Logger for Reflash Operation...", "Waiting for Response..."};
    {
        // The logger has not answered yet, and no time has passed.
        peer.SetReply(TSM_FLASHINIT, loggersim::Reply::Silent());
        auto dialog = OpenRead();
        Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)));
        ASSERT_TRUE(PumpUntil([&] { return Requests(TSM_FLASHINIT) == 1; }));
        const QStringList log = Log(*dialog);
        EXPECT_EQ(log.mid(log.size() - 2), started) << log.join('|').toStdString();
        // The bar's range is the file size in bytes, already set before the logger has answered.
        EXPECT_EQ(Control<QProgressBar>(*dialog, Dlg::IDC_PROGRESS)->maximum(), static_cast<int>(kTypedSize));
        Press(*dialog, Dlg::IDC_CLOSE);
    }
    // A whole run on a clock that never moves: the line is there once, in
    // its place.
    peer.ResetReply(TSM_FLASHINIT);
    auto dialog = OpenRead();
    Commence(*dialog, WriteBin("good.bin", Firmware(kTypedSize)));
    // Ended() pumps events but does not move the clock, so the line cannot depend on a one-second
    // tick.
    ASSERT_TRUE(Ended(*dialog));
    EXPECT_EQ(dialog->GetState(), Dlg::kComplete);
    const QStringList log = Log(*dialog);
    EXPECT_EQ(log.count("Waiting for Response..."), 1);
    const qsizetype at = log.indexOf(started[0]);
    // indexOf gives -1 for a missing line, so this is checked before the position is used.
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.mid(at, 2), started) << log.join('|').toStdString();
    EXPECT_EQ(log.back(), "Reflash Complete...");
}

}  // namespace
