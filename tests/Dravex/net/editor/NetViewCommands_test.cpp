// The net view's own commands in a real view: a small net built through
// them (the hardware query, palette drops, wires drawn with the mouse),
// saved, printed to a PDF file, deleted and opened again; the rules of Save
// and Save As; the import of saved Modbus icons with its file checks; and
// the commands that do nothing.

#include "AllIconKinds.h"
#include "GlobalIcon.h"
#include "FileBytes.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "ModbusIconFile.h"
#include "ModbusServerIcon.h"
#include "NetViewTestSupport.h"
#include "PaletteFactory.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"

#include "ByteOrder.h"

#include "plat/ui/FileDialog.h"
#include "plat/ui/MessageBox.h"
#include "plat/ui/PrintDialog.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Replaces an existing file's content and writes the bytes unchanged, with no text translation, so
// the offsets that ModbusFile lays out are the offsets the reader finds. Failures to open or write
// are not reported here.
void WriteFile(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

using testfiles::ReadFile;

// A header word, then a record of length bytes of the record type.
Bytes ModbusFile(std::size_t fileSize, std::uint16_t recordLength, std::uint16_t recordType)
{
    // The vector starts zeroed, so the leading word and everything past the stored fields stay 0.
    Bytes file(fileSize);
    // The last store touches bytes 6 and 7, so a file under 8 bytes has no room for the three
    // fields and stays all zero.
    if (fileSize >= 8) {
        // The record starts at offset 2, after the header word, with its length first.
        // ModbusFile(258, 256, 7) puts 01 00 at bytes 2 and 3, 00 01 at 4 and 5 and 00 07 at 6 and
        // 7.
        StoreBigEndian16(&file[2], recordLength);
        StoreBigEndian16(&file[4], 1);
        StoreBigEndian16(&file[6], recordType);
    }
    return file;
}

// Answers the first object in document order that is an Icon or derives from it, or null if there
// is none. The net keeps ownership, so a result must be looked up again after its icon is deleted
// or the net is reopened.
template <typename Icon>
Icon* Find(const CNetDoc& doc)
{
    for (const auto& object : doc.GetObjects())
        if (auto* icon = dynamic_cast<Icon*>(object.get()))
            return icon;
    return nullptr;
}

// Adds scripted dialogs to the net view fixture. A test queues an answer first, then sends the
// command, then reads what was recorded.
class NetViewCommands : public viewtest::NetViewTest {
protected:
    // Sends the enter and the drop in the order a real drag produces them and answers whether the
    // drop was accepted; the enter's own result is not looked at.
    bool Drop(int paletteTypeId, QPoint client)
    {
        // Both events hold a plain pointer to this data without owning it, so it has to outlive
        // the two sendEvent calls.
        const auto data = MakePaletteDragData(paletteTypeId);
        QDragEnterEvent enter(client, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_View, &enter);
        QDropEvent drop(QPointF(client), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_View, &drop);
        return drop.isAccepted();
    }
    std::string Path(const char* name) const { return m_root + "/" + name; }

    // The recorders take the place of modal dialogs, which would otherwise block the test. A file
    // or print dialog with no queued answer counts as cancelled, which the Save As and print tests
    // rely on.
    plat::ui::MessageBoxRecorder m_Boxes;
    plat::ui::FileDialogRecorder m_Files;
    plat::ui::PrintDialogRecorder m_Print;
};

TEST_F(NetViewCommands, ASmallNetBuiltThroughTheCommandsIsSavedPrintedAndOpenedAgain)
{
    // New net: without a logger only the global icon.
    m_View->onCommand(CNetView::ID_FILE_NEW);
    // The global icon stays throughout the test, so the counts below are the dropped icons plus
    // one.
    ASSERT_EQ(m_Doc->GetObjectCount(), 1);
    // Forgets whatever New itself may have shown, so the check after the drops sees boxes from the
    // drops alone.
    m_Boxes.clear();

    // The three palette entries make a clock, an AND gate and an inverter, as the lookups below
    // confirm. They are spaced 160 apart to leave room for drawing wires between them.
    ASSERT_TRUE(Drop(10001, QPoint(120, 200)));
    ASSERT_TRUE(Drop(10018, QPoint(280, 190)));
    ASSERT_TRUE(Drop(10017, QPoint(440, 200)));
    EXPECT_TRUE(m_Boxes.boxes().empty()) << "the net was not empty: no poll warning";
    auto* clock = Find<CSampleRateClockIcon>(*m_Doc);
    auto* gate = Find<CAndIcon>(*m_Doc);
    auto* inverter = Find<CNotIcon>(*m_Doc);
    ASSERT_TRUE(clock && gate && inverter);
    // The view is not scrolled, so the client point of the drop is also the document point of the
    // icon's top left corner.
    EXPECT_EQ(clock->GetPosition().TopLeft(), (CPoint{120, 200}));
    EXPECT_EQ(gate->GetPosition().TopLeft(), (CPoint{280, 190}));
    EXPECT_EQ(inverter->GetPosition().TopLeft(), (CPoint{440, 200}));

    Paint();
    Drag(Connector(clock->GetOutput(0)), Connector(gate->GetDataInput(0)));
    Drag(Connector(gate->GetOutput(0)), Connector(inverter->GetDataInput(0)));
    // A wire is stored at its receiving end: the input's record holds the id of the icon that
    // feeds it.
    ASSERT_EQ(gate->GetRecord().inputs[0].sourceId, clock->GetId());
    ASSERT_EQ(inverter->GetRecord().inputs[0].sourceId, gate->GetId());
    Click(Body(*gate));
    EXPECT_FALSE(SaveScreenshot(*m_View, QStringLiteral("net_view_built_by_commands")).isEmpty());

    // Save: a net not yet named asks for its file.
    const std::string path = Path("boiler.nt2");
    // Answers are queued before the command, because the dialog opens and returns inside
    // onCommand.
    m_Files.scriptAnswer({QString::fromStdString(path)});
    m_View->onCommand(CNetView::ID_NET_SAVE);
    ASSERT_EQ(m_Files.requests().size(), 1u);
    EXPECT_EQ(m_Files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::Save);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(m_Doc->isModified());

    // Printed without a printer: a PDF beside the net's file.
    m_Doc->setPathName(QString::fromStdString(path));
    // Accepts the print dialog that the next command opens. The output name follows the document's
    // path, so boiler.nt2 gives boiler.pdf in the same folder.
    m_Print.scriptAnswer(true);
    m_View->onCommand(CNetView::ID_FILE_PRINT);
    EXPECT_TRUE(m_Print.lastOffered().testFlag(QAbstractPrintDialog::PrintSelection))
        << "the dialog offers to print the selection (the whole net is printed all the same)";
    const Bytes pdf = ReadFile(Path("boiler.pdf"));
    // This must be an ASSERT: the next check reads the first five bytes, which would run past the
    // end of an empty or very short file.
    ASSERT_GT(pdf.size(), 500u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");

    // Everything deletable goes; the global icon stays.
    m_View->onCommand(CDravexView::ID_EDIT_SELECT_ALL);
    m_View->onCommand(CDravexView::ID_EDIT_CLEAR);
    ASSERT_EQ(m_Doc->GetObjectCount(), 1);

    // Open brings the saved net back, wires and all.
    m_Boxes.scriptAnswer(plat::ui::Answer::No);  // the deletions are not saved
    // Open uses both answers: the box about unsaved changes gets No, then the file dialog gets the
    // path. Without the second answer nothing would be read back.
    m_Files.scriptAnswer({QString::fromStdString(path)});
    m_View->onCommand(CNetView::ID_NET_OPEN);
    // The global icon and the three dropped ones.
    ASSERT_EQ(m_Doc->GetObjectCount(), 4);
    // The earlier pointers named icons that have since been deleted from the net, so the reloaded
    // ones are looked up afresh before use.
    gate = Find<CAndIcon>(*m_Doc);
    clock = Find<CSampleRateClockIcon>(*m_Doc);
    ASSERT_TRUE(gate && clock);
    EXPECT_EQ(gate->GetPosition().TopLeft(), (CPoint{280, 190}));
    // Compares with the reloaded clock's id, so it holds only if ids and wires still agree with
    // each other after loading.
    EXPECT_EQ(gate->GetRecord().inputs[0].sourceId, clock->GetId());
    EXPECT_TRUE(m_View->GetSelection().empty());
}

TEST_F(NetViewCommands, SaveWritesANamedNetInPlaceAndSaveAsAlwaysAsks)
{
    Add<CGlobalIcon>(20, 10);
    Add<CAndIcon>(200, 100);
    const std::string path = Path("pumps.nt2");
    m_Doc->setPathName(QString::fromStdString(path));
    m_Doc->setModified(true);

    m_View->onCommand(CNetView::ID_NET_SAVE);
    EXPECT_TRUE(m_Files.requests().empty());
    // Kept as the baseline for the two Save As steps: the cancelled one must leave these bytes
    // unchanged, and the accepted one must write more.
    const Bytes first = ReadFile(path);
    ASSERT_FALSE(first.empty());

    // Save As: asked; a cancelled dialog writes nothing.
    Add<CNotIcon>(300, 100);
    m_View->onCommand(CNetView::ID_NET_SAVE_AS);
    // The count is 1 because the plain Save above asked nothing. No answer was queued, so this
    // request is cancelled.
    ASSERT_EQ(m_Files.requests().size(), 1u);
    // The inverter added since the Save is in the net but must not have reached the file.
    EXPECT_EQ(ReadFile(path), first);

    m_Files.scriptAnswer({QString::fromStdString(Path("pumps-2.nt2"))});
    m_View->onCommand(CNetView::ID_NET_SAVE_AS);
    // The new file holds one icon more than the first save, so it has to be larger.
    EXPECT_GT(ReadFile(Path("pumps-2.nt2")).size(), first.size());
}

TEST_F(NetViewCommands, BothOpenCommandsAskForANetFileAndReadIt)
{
    Add<CGlobalIcon>(20, 10);
    Add<CAndIcon>(200, 100);
    const std::string path = Path("tank.nt2");
    m_Doc->setPathName(QString::fromStdString(path));
    m_View->onCommand(CNetView::ID_NET_SAVE);
    ASSERT_TRUE(std::filesystem::exists(path));

    // The net menu's Open and the main frame's File Open.
    for (int id : {CNetView::ID_NET_OPEN, CNetView::ID_FILE_OPEN}) {
        SCOPED_TRACE(id);
        m_View->onCommand(CDravexView::ID_EDIT_SELECT_ALL);
        m_View->onCommand(CDravexView::ID_EDIT_CLEAR);
        // Clearing removes the AND gate and leaves the global icon, so the gate found after Open
        // can only have come from the file.
        ASSERT_EQ(m_Doc->GetObjectCount(), 1);
        m_Boxes.clear();
        m_Boxes.scriptAnswer(plat::ui::Answer::No);  // the deletion is not saved
        m_Files.scriptAnswer({QString::fromStdString(path)});
        // The recorder keeps its requests across both rounds of the loop, so the check is made
        // against the count before this command.
        const std::size_t asked = m_Files.requests().size();
        EXPECT_TRUE(m_View->handlesCommand(id));
        EXPECT_TRUE(m_View->onCommand(id));
        ASSERT_EQ(m_Files.requests().size(), asked + 1);
        EXPECT_EQ(m_Files.requests().back().mode, plat::ui::FileDialogRequest::Mode::Open);
        EXPECT_TRUE(m_Files.requests().back().filter.contains(QStringLiteral("*.nt2")));
        EXPECT_EQ(m_Boxes.boxes().size(), 1u) << "asked to save the changed net first";
        // The global icon and the AND gate come from the file. Had Open added to the net instead
        // of replacing it, the old global icon would make this 3.
        EXPECT_EQ(m_Doc->GetObjectCount(), 2);
        EXPECT_NE(Find<CAndIcon>(*m_Doc), nullptr);
        EXPECT_FALSE(m_Doc->isModified());
    }
}

TEST_F(NetViewCommands, PrintCancelledWritesNothingAndPreviewReturnsToTheCanvas)
{
    Add<CGlobalIcon>(20, 10);
    m_Doc->setPathName(QString::fromStdString(Path("plant.nt2")));
    m_View->onCommand(CNetView::ID_FILE_PRINT);
    // The dialog did open; with no answer queued it was cancelled, so no PDF may appear.
    EXPECT_EQ(m_Print.dialogCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("plant.pdf")));

    // Sets a scroll size unlike the canvas, so the width checked after the preview shows that the
    // canvas size was set again.
    m_View->SetScrollSizes(QSize(800, 600));
    m_View->onCommand(CNetView::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(m_Print.previewCount(), 1);
    // Canvas units are hundredths of an inch, turned into pixels by the screen's resolution: at 96
    // dpi, 100 units make 96 pixels. The division comes last, so it rounds down once.
    EXPECT_EQ(m_View->GetTotalSize().width(), CNetView::kCanvasSize * m_View->logicalDpiX() / 100);
}

TEST_F(NetViewCommands, ThePrinterSetUpReachesTheNextPrint)
{
    Add<CGlobalIcon>(20, 10);
    m_Doc->setPathName(QString::fromStdString(Path("wide.nt2")));
    // This printer is shared by the whole process. Its page layout is kept here and put back after
    // printing, or later tests would print in landscape.
    QPrinter& printer = plat::ui::applicationPrinter();
    const QPageLayout before = printer.pageLayout();
    // Plays the user's part in the page setup dialog: turns the page and accepts with true.
    m_Print.scriptPageSetup([](QPrinter& p) {
        p.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    ASSERT_TRUE(plat::ui::pageSetupDialog(printer, m_View));
    m_Print.scriptAnswer(true);
    m_View->onCommand(CNetView::ID_FILE_PRINT);
    printer.setPageLayout(before);

    // The page printed is wider than high.
    const Bytes pdf = ReadFile(Path("wide.pdf"));
    // Captures the width and height of the first page box whose origin is 0 0. The groups take
    // decimals, since page sizes in points are often not whole.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)"));
    // Latin-1 maps each byte to one character, so the PDF's binary parts pass through and cannot
    // upset the search.
    const QRegularExpressionMatch match =
        box.match(QString::fromLatin1(reinterpret_cast<const char*>(pdf.data()), qsizetype(pdf.size())));
    ASSERT_TRUE(match.hasMatch()) << "no page printed";
    EXPECT_GT(match.captured(1).toDouble(), match.captured(2).toDouble());
}

TEST(ModbusIconFile, ShortOversizedAndForeignFilesAreRefused)
{
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and the
    // folder's name is known only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "mbi-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    struct Row {
        const char* name;
        Bytes file;
        bool accepted;
        const char* says;
    };
    // A full file is 2 + 256 = 258 bytes, and a shorter one passes if its stated length matches,
    // as 2 + 120 does. The refused rows break one rule each: 71 bytes is too short, 259 is too
    // long, a 102 byte file cannot hold a 200 byte record, a length of 40 is too small, and type
    // 256 belongs to another icon.
    const Row rows[] = {
        {"full", ModbusFile(258, 256, 7), true, ""},
        {"own length", ModbusFile(2 + 120, 120, 7), true, ""},
        {"header only", ModbusFile(2 + 69, 69, 7), false, "too short"},
        {"empty", {}, false, "too short"},
        {"oversized", ModbusFile(259, 256, 7), false, "longer than"},
        {"length past the end", ModbusFile(2 + 100, 200, 7), false, "does not fit"},
        {"length under a header", ModbusFile(2 + 100, 40, 7), false, "does not fit"},
        {"another icon", ModbusFile(2 + 100, 100, 256), false, "does not hold"},
    };
    for (const Row& row : rows) {
        const std::string path = folder + "/" + row.name + ".mbi";
        WriteFile(path, row.file);
        Bytes record;
        std::string error;
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, with the row's
        // name in the message.
        EXPECT_EQ(ReadModbusIconFile(path, record, error), row.accepted) << row.name;
        if (row.accepted)
            EXPECT_EQ(record.size(), LoadBigEndian16(&row.file[2])) << row.name;
        else
            EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
    }
    Bytes record;
    std::string error;
    EXPECT_FALSE(ReadModbusIconFile(folder + "/missing.mbi", record, error));
    // A file that cannot be opened gives this fixed text, not one of the messages about its
    // content.
    EXPECT_EQ(error, "Error");
    std::filesystem::remove_all(folder);
}

TEST_F(NetViewCommands, ModbusCommandsRefuseBadFilesAndAddANewIconAt200)
{
    Add<CGlobalIcon>(20, 10);
    // Adding the global icon may have marked the net changed; cleared so that the refused files
    // can be seen to leave it unmarked.
    m_Doc->setModified(false);
    WriteFile(Path("short.mbi"), ModbusFile(30, 28, 7));
    // A record of the right type whose entries are neither a read nor a write.
    WriteFile(Path("blank.mbi"), ModbusFile(258, 256, 7));
    // One answer naming two files, as when several are picked in a single dialog.
    m_Files.scriptAnswer({QString::fromStdString(Path("short.mbi")), QString::fromStdString(Path("blank.mbi"))});

    m_View->onCommand(CNetView::ID_MODBUS_ADD_SAVED);
    ASSERT_EQ(m_Files.requests().size(), 1u);
    EXPECT_EQ(m_Files.requests()[0].mode, plat::ui::FileDialogRequest::Mode::OpenMany);
    EXPECT_EQ(m_Files.requests()[0].filter, "Modbus Icon Files (*.mbi)");
    const auto boxes = m_Boxes.boxes();
    // One box per refused file, in the order picked, so the first refusal does not stop the second
    // file from being tried.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.contains("too short"));
    EXPECT_EQ(boxes[1].text, QString::fromStdString(Path("blank.mbi") + " is damaged: its icon record could not be read."));
    EXPECT_EQ(boxes[1].title, QString());
    EXPECT_EQ(m_Doc->GetObjectCount(), 1);
    EXPECT_FALSE(m_Doc->isModified());

    m_View->onCommand(CNetView::ID_MODBUS_ADD_NEW);
    // Still the two boxes from before: adding a new icon shows none.
    EXPECT_EQ(m_Boxes.boxes().size(), 2u);
    const auto* added = Find<CModbusServerIcon>(*m_Doc);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetRecord().x, 200);
    EXPECT_EQ(added->GetRecord().y, 200);
    EXPECT_EQ(added->GetName().Bytes(), "Mdbus Slave Register");
    EXPECT_TRUE(m_Doc->isModified());
}

TEST_F(NetViewCommands, AddSavedIconsTakesEachRegisterWithoutTheWiresOfItsOldNet)
{
    // Saved from another net, wired there to icons whose ids mean nothing here.
    nettest::IconNet other{AllIconKinds()};
    // The saved icon is wired at its trigger, its enable and its output, so that a leftover link
    // of either input would show after the import.
    auto& clock = other.Add<CSampleRateClockIcon>(10, 10);
    auto& level = other.Add<CModbusServerIcon>(300, 120);
    auto& gate = other.Add<CAndIcon>(400, 120);
    nettest::Wire(clock, 0, level, CDravexIcon::kTriggerIndex);
    nettest::Wire(clock, 0, level, CDravexIcon::kEnableIndex);
    nettest::Wire(level, 0, gate, 0);
    level.SetNote(LoggerText::FromLoggersOwnBytes("Tank level"));
    ASSERT_TRUE(WriteModbusIconFile(level, Path("tank.mbi")));
    EXPECT_EQ(ReadFile(Path("tank.mbi")).size(), 156u);

    auto& here = Add<CAndIcon>(20, 10);
    m_Doc->setModified(false);
    m_Files.scriptAnswer({QString::fromStdString(Path("tank.mbi"))});
    m_View->onCommand(CNetView::ID_MODBUS_ADD_SAVED);
    EXPECT_TRUE(m_Boxes.boxes().empty());
    const auto* added = Find<CModbusServerIcon>(*m_Doc);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->GetId(), here.GetId());
    EXPECT_NE(added->GetId(), level.GetId());
    // A source id of 0 means unwired. A kept id could name some unrelated icon of this net.
    EXPECT_EQ(added->GetRecord().trigger.sourceId, 0);
    EXPECT_EQ(added->GetRecord().enable.sourceId, 0);
    // A saved icon keeps its own position, whereas a new one is placed at 200.
    EXPECT_EQ(added->GetRecord().x, 300);
    EXPECT_EQ(added->GetNote().Bytes(), "Tank level");
    EXPECT_EQ(added->GetFileName(), "tank.mbi");
    // The folder is stored with its closing slash, apart from the file name, so the two can simply
    // be joined.
    EXPECT_EQ(added->GetFileFolder(), m_root + "/");
    EXPECT_TRUE(m_Doc->isModified());
}

TEST_F(NetViewCommands, PaletteButtonsMakeTheirIconAndUndoDoesNothing)
{
    Add<CGlobalIcon>(20, 10);
    // Button 849 is palette entry 18: the OR gate.
    EXPECT_TRUE(m_View->handlesCommand(849));
    m_View->onCommand(849);
    EXPECT_NE(Find<COrIcon>(*m_Doc), nullptr);

    const int count = m_Doc->GetObjectCount();
    // Making the OR gate changed the net; cleared so that the check below speaks for Undo alone.
    m_Doc->setModified(false);
    // Undo answers true, so the command counts as handled although it changes nothing.
    EXPECT_TRUE(m_View->onCommand(CNetView::ID_EDIT_UNDO));
    EXPECT_EQ(m_Doc->GetObjectCount(), count);
    EXPECT_FALSE(m_Doc->isModified());
}

}  // namespace
