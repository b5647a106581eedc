// The FTP icon: a new icon's record, its texts and the directory's pad, its
// connection bits, its place right after the sample-rate clocks in the
// execution order, and its dialog driven by control id.

#include "AllIconKinds.h"
#include "FTPIcon.h"
#include "FTPIconDialog.h"

#include "DialogControls.h"
#include "DialogHelpers.h"
#include "IconDialogParts.h"
#include "IconDialogTestSupport.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "LoggerString.h"
#include "RefusedFileNames.h"
#include "SampleRateClockIcon.h"
#include "Screenshot.h"
#include "ShellTestSupport.h"
#include "StoredRecordBuilder.h"

#include "plat/ui/MessageBox.h"
#include "LoggerTextLiteral.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

using namespace dialogtest;
using namespace nettest;
using namespace recordtest;

namespace {

constexpr std::size_t kTail = CFTPIcon::kHeaderLength + 12;

TEST(FTPIcon, ANewIconStoresItsDefaultsAndSixZeroBytes)
{
    IconNet net{AllIconKinds()};
    CFTPIcon* ftp = icondialogtest::Place<CFTPIcon>(net, CFTPIcon::kPaletteTypeId);
    ASSERT_TRUE(ftp);
    EXPECT_EQ(ftp->GetName().Bytes(), "FTP");
    EXPECT_EQ(ftp->GetDataInputCount(), 0);
    EXPECT_FALSE(ftp->GetDataInput(0).IsVisible());
    EXPECT_TRUE(ftp->GetTriggerInput().IsVisible());
    EXPECT_TRUE(ftp->GetEnableInput().IsVisible());
    EXPECT_EQ(ftp->GetOutput(0).GetInputSignalType(), CConnector::kTrigger);
    EXPECT_TRUE(ftp->GetTransferSettings().ftp);

    const Bytes stored = WriteRecord(*ftp, true);
    ASSERT_EQ(stored.size(), kTail + 6);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 78), (Bytes{0x8D, 0x00, 0, 0, 0, 0, 0x00, 0x15}));
    EXPECT_EQ(stored[56], 0);
    EXPECT_EQ(stored[57], 1);
    EXPECT_EQ(Bytes(stored.begin() + kTail, stored.end()), Bytes(6, 0));
}

TEST(FTPIcon, TextsAreStoredAsTypedAndTheDirectoryPadsToEvenLength)
{
    struct Case {
        std::string directory;
        Bytes tail;
    };
    const Case cases[] = {
        {"in", {'b', 0, 's', 0, 'u', 0, 'P', '#', 0, 'i', 'n', 0, 0}},
        {"out", {'b', 0, 's', 0, 'u', 0, 'P', '#', 0, 'o', 'u', 't', 0}},
    };
    for (const Case& c : cases) {
        CFTPIcon ftp(10, 10);
        TransferSettings settings = ftp.GetTransferSettings();
        settings.fileNameBase = "b"_lt;
        ftp.SetTransferSettings(settings);
        ftp.SetDestination({"s"_lt, "u"_lt, "P#"_lt, LoggerText::FromLoggersOwnBytes(c.directory)});
        const Bytes stored = WriteRecord(ftp, true);
        const Bytes tail(stored.begin() + kTail, stored.end());
        EXPECT_EQ(Bytes(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(c.tail.size())), c.tail)
            << c.directory;
        EXPECT_EQ(stored.size() % 2, 0u);
        const std::unique_ptr<CFTPIcon> read = icondialogtest::ReadBack<CFTPIcon>(ftp);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetDestination(), (FtpDestination{"s"_lt, "u"_lt, "P#"_lt, LoggerText::FromLoggersOwnBytes(c.directory)}));
    }
    CFTPIcon ftp(10, 10);
    ftp.SetDestination({LoggerText::FromLoggersOwnBytes(std::string(50, 's')), ""_lt, ""_lt, ""_lt});
    EXPECT_EQ(ftp.GetDestination().server.Bytes(), std::string(45, 's'));
}

TEST(FTPIcon, OnlyTheTriggerInputIsRequired)
{
    IconNet net{AllIconKinds()};
    auto& ftp = net.Add<CFTPIcon>(200, 10);
    bool nothing = false;
    EXPECT_EQ(ftp.CheckConnections(nothing), CDravexIcon::kIsolated);
    auto& gate = net.Add<CAndIcon>(10, 10);
    Wire(gate, 0, ftp, CDravexIcon::kEnableIndex);
    EXPECT_EQ(icondialogtest::CheckMessage(net, ftp), "'FTP' Icon needs its Trigger Input, connected to something.");
    Wire(gate, 0, ftp, CDravexIcon::kTriggerIndex);
    EXPECT_EQ(ftp.CheckConnections(nothing), 0);
}

TEST(FTPIcon, FtpIconsAreNumberedRightAfterTheClocks)
{
    IconNet net{AllIconKinds()};
    // Listed before the FTP icons, fed by nothing of theirs.
    auto& gate = net.Add<CAndIcon>(100, 100);
    auto& first = net.Add<CFTPIcon>(200, 10);
    auto& clock = net.Add<CSampleRateClockIcon>(10, 10);
    auto& second = net.Add<CFTPIcon>(200, 100);
    auto& source = net.Add<COrIcon>(100, 200);
    Wire(clock, 0, gate, 0);
    Wire(clock, 0, first, CDravexIcon::kTriggerIndex);
    Wire(source, 0, second, CDravexIcon::kTriggerIndex);
    net.Doc().OrderIcons();
    EXPECT_EQ(clock.GetExecutionOrder(), 1);
    EXPECT_EQ(first.GetExecutionOrder(), 2);
    EXPECT_EQ(source.GetExecutionOrder(), 3) << "an FTP icon's sources come before it";
    EXPECT_EQ(second.GetExecutionOrder(), 4);
    EXPECT_EQ(gate.GetExecutionOrder(), 5);
}

class FtpDialog : public icondialogtest::IconDialogTest {
protected:
    using Destination = CFtpDestinationPage;
    using Files = CDataFilesPage;
    using Settings = CTransferSettingsPage;

    std::unique_ptr<CFTPIconDialog> Open() { return IconDialogTest::Open<CFTPIconDialog>(ftp); }

    CFTPIcon& ftp = net.Add<CFTPIcon>(200, 40);
};

TEST_F(FtpDialog, TheSheetShowsTheDestinationAndTheSharedPagesForFtp)
{
    ftp.SetDestination({"ftp.example.com"_lt, "logger"_lt, "s3cret"_lt, "data"_lt});
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "File Transfer Protocol (FTP) Icon");
    CFTPSheet& sheet = dialog->GetSheet();
    ASSERT_EQ(sheet.count(), 3);
    EXPECT_EQ(sheet.tabText(0), "FTP Destination");
    EXPECT_EQ(sheet.tabText(1), "Data Files");
    EXPECT_EQ(sheet.tabText(2), "Settings");

    Destination& destination = sheet.GetDestinationPage();
    EXPECT_EQ(Text(destination, Destination::IDC_SERVER), "ftp.example.com");
    EXPECT_EQ(Text(destination, Destination::IDC_PORT), "21");
    EXPECT_EQ(Text(destination, Destination::IDC_USER), "logger");
    EXPECT_EQ(Text(destination, Destination::IDC_DIRECTORY), "data");
    auto* password = Control<QLineEdit>(destination, Destination::IDC_PASSWORD);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), "s3cret");
    EXPECT_TRUE(Checked(destination, Destination::IDC_ACTIVE));
    EXPECT_FALSE(SaveScreenshot(*dialog, "ftp-icon-destination").isEmpty());

    Files& files = sheet.GetDataFilesPage();
    sheet.SetActivePage(1);
    EXPECT_FALSE(Control(files, Files::IDC_NONE)->isEnabled()) << "an FTP icon always sends data";
    EXPECT_TRUE(Checked(files, Files::IDC_ALL_SEQUENTIAL));
    EXPECT_TRUE(Checked(files, Files::IDC_CSV));
    EXPECT_EQ(Control<QGroupBox>(files, Files::IDC_DATA_GROUP)->title(), "Data File(s) to Transfer");
    EXPECT_EQ(Control<QGroupBox>(files, Files::IDC_FORMAT_GROUP)->title(), "Data Format");
    EXPECT_EQ(Control<QGroupBox>(files, Files::IDC_NAME_GROUP)->title(), "FTP Filename Base");
    EXPECT_FALSE(SaveScreenshot(*dialog, "ftp-icon-data-files").isEmpty());

    Settings& settings = sheet.GetSettingsPage();
    sheet.SetActivePage(2);
    EXPECT_FALSE(Control(settings, Settings::IDC_LIMIT)->isVisibleTo(&settings));
    EXPECT_TRUE(Control(settings, Settings::IDC_FTP_NOTE)->isVisibleTo(&settings));
    EXPECT_EQ(Control<QAbstractButton>(settings, Settings::IDC_DETAILS)->text(),
              "Create subdirectory using Session Name for FTP'ed data");
    EXPECT_FALSE(Checked(settings, Settings::IDC_DETAILS));
    EXPECT_FALSE(SaveScreenshot(*dialog, "ftp-icon-settings").isEmpty());
}

TEST_F(FtpDialog, ChecksRunPageByPageAndOnlyAPassingOkStores)
{
    auto dialog = Open();
    CFTPSheet& sheet = dialog->GetSheet();
    Destination& destination = sheet.GetDestinationPage();
    const Bytes before = WriteRecord(ftp, true);

    SetText(destination, Destination::IDC_PORT, "1");
    Click(*dialog, CIconDialog::IDC_OK);
    auto box = OneBox();
    EXPECT_EQ(box.text, "Directory and Server are required fields for FTP Destination") << "before the port";
    EXPECT_EQ(box.title, "FTP Icon");
    EXPECT_EQ(box.icon, plat::ui::Icon::Warning);

    SetText(destination, Destination::IDC_SERVER, "ftp.example.com");
    SetText(destination, Destination::IDC_DIRECTORY, "in");
    for (const QString& port : {QStringLiteral("1"), QStringLiteral("65536"), QStringLiteral("ftp")}) {
        SetText(destination, Destination::IDC_PORT, port);
        Click(*dialog, CIconDialog::IDC_OK);
        box = OneBox();
        EXPECT_EQ(box.text, "Port Number must be between 2 and 65535") << port.toStdString();
        EXPECT_EQ(box.title, "Configuration Error");
    }
    EXPECT_EQ(WriteRecord(ftp, true), before);

    // A valid destination with a refused data file name still stores nothing.
    SetText(destination, Destination::IDC_PORT, "2121");
    Click(destination, Destination::IDC_PASSIVE);
    SetText(destination, Destination::IDC_PASSWORD, "pa ss");
    sheet.SetActivePage(1);
    boxes.scriptAnswer(plat::ui::Answer::Ok);
    Click(*dialog, CIconDialog::IDC_OK);
    const auto shown = boxes.boxes();
    boxes.clear();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Caution!");
    EXPECT_EQ(shown[1].text, "Filename Base is a required field for these Data Files");
    EXPECT_EQ(WriteRecord(ftp, true), before);

    SetText(sheet.GetDataFilesPage(), Files::IDC_FILE_NAME, "run");
    SetChecked(&sheet.GetDataFilesPage(), Files::IDC_ERASE, false);
    Click(*dialog, CIconDialog::IDC_OK);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ftp.GetDestination(), (FtpDestination{"ftp.example.com"_lt, ""_lt, "pa ss"_lt, "in"_lt}));
    const Bytes stored = WriteRecord(ftp, true);
    EXPECT_EQ(Bytes(stored.begin() + 70, stored.begin() + 78), (Bytes{0x4D, 0x00, 0, 0, 0, 0, 0x08, 0x49}));
}

TEST_F(FtpDialog, ARefusedFileNameStaysAsTypedAndAllCharactersStoreItWhole)
{
    ftp.SetDestination({"ftp.example.com"_lt, ""_lt, ""_lt, "in"_lt});
    for (const transfertest::RefusedFileName& c : transfertest::kRefusedFileNames) {
        SCOPED_TRACE(c.typed);
        auto dialog = Open();
        CFTPSheet& sheet = dialog->GetSheet();
        Files& files = sheet.GetDataFilesPage();
        Settings& settings = sheet.GetSettingsPage();
        sheet.SetActivePage(2);
        Click(settings, c.allowed);
        sheet.SetActivePage(1);
        SetChecked(&files, Files::IDC_ERASE, false);
        const QString typed = QString::fromUtf8(c.typed);
        SetText(files, Files::IDC_FILE_NAME, typed);
        sheet.SetActivePage(2);

        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_EQ(OneBox().text, "Filename not compatible with selected format");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Text(files, Files::IDC_FILE_NAME), typed);

        Click(settings, Settings::IDC_ALL_CHARACTERS);
        Click(*dialog, CIconDialog::IDC_OK);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_FALSE(dialog->isVisible());
        const TransferSettings& stored = ftp.GetTransferSettings();
        EXPECT_EQ(stored.fileNameBase, ToLoggerText(typed));
        EXPECT_EQ(stored.flags & transfer::kNamesMask, transfer::kNamesAll);
        boxes.clear();
    }
}

TEST_F(FtpDialog, AnIconWithoutAFormatShowsSpaceSeparated)
{
    TransferSettings settings = ftp.GetTransferSettings();
    settings.flags = 0x0800;
    ftp.SetTransferSettings(settings);
    auto dialog = Open();
    Files& files = dialog->GetSheet().GetDataFilesPage();
    EXPECT_TRUE(Checked(files, Files::IDC_SPACE));
    EXPECT_TRUE(Checked(files, Files::IDC_ALL_SEQUENTIAL));
    EXPECT_FALSE(Checked(files, Files::IDC_NONE));
}

}  // namespace
