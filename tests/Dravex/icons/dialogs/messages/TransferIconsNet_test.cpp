// A net holding e-mail and FTP icons: saved, opened and saved again byte for
// byte, written into a net image; each kind's dialog reached by a double
// click; and the palette refusing both while a VU-Vaze is connected.

#include "AllIconKinds.h"
#include "EmailIcon.h"
#include "FTPIcon.h"
#include "FileBytes.h"

#include "ConstIcon.h"
#include "IconDialog.h"
#include "IconDialogTestSupport.h"
#include "IconNumberAllocator.h"
#include "LogicIcons.h"
#include "NetFile.h"
#include "PaletteFactory.h"
#include "ShellTestFolders.h"
#include "LoggerTextLiteral.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace nettest;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

class TransferIconsNet : public ShellTestFolders {
protected:
    static std::vector<CDravexIcon*> BuildNet(IconNet& net)
    {
        CIconNumberAllocator::UpdateIconNumberMax({});
        auto& gate = net.Add<CAndIcon>(10, 10);
        auto& level = net.Add<CConstIcon>(10, 80, CConstIcon::kConstantTypeId);
        auto& mail = net.Add<CEmailIcon>(150, 10);
        auto& ftp = net.Add<CFTPIcon>(150, 120);
        Wire(gate, 0, mail, CDravexIcon::kTriggerIndex);
        Wire(level, 0, mail, 0);
        Wire(gate, 0, mail, 1);
        Wire(gate, 0, ftp, CDravexIcon::kTriggerIndex);
        EmailContent content = mail.GetContent();
        content.to = "ops@example.com,lab@example.com"_lt;
        content.from = "logger@example.com"_lt;
        content.subject = "Tank 4"_lt;
        content.text = "Level ^0 mm (100% full ^1)\r\nEnd"_lt;
        content.map = {0, 1};
        content.inputTexts[0] = {"xxxx"_lt, "x"_lt};
        content.inputTexts[1] = {"no"_lt, "yes"_lt};
        mail.SetContent(content);
        ftp.SetDestination({"ftp.example.com"_lt, "logger"_lt, "s3cret"_lt, "runs"_lt});
        return {&gate, &level, &mail, &ftp};
    }
    std::string Path(const std::string& name) const { return m_root + "/" + name; }
};

TEST_F(TransferIconsNet, SavesOpensAndSavesAgainByteForByteAndWritesItsImage)
{
    Bytes saved;
    {
        IconNet net{AllIconKinds()};
        const std::vector<CDravexIcon*> icons = BuildNet(net);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path("transfer.nt2")));
        saved = ReadFile(Path("transfer.nt2"));

        NetFileContents image;
        std::string error;
        ASSERT_TRUE(ParseNetFile(CNetDoc::WriteNetImage(icons), image, error)) << error;
        ASSERT_EQ(image.records.size(), icons.size());
        for (std::size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(image.records[i].size(), WriteRecord(*icons[i], false).size()) << icons[i]->GetName().Bytes();
    }
    IconNet again{AllIconKinds()};
    std::string path = Path("transfer.nt2");
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    ASSERT_EQ(again.Doc().GetObjectCount(), 4);
    auto* mail = dynamic_cast<CEmailIcon*>(again.Doc().GetObjects()[2].get());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->GetContent().text.Bytes(), "Level ^0 mm (100% full ^1)\r\nEnd");
    EXPECT_EQ(mail->GetContent().inputTexts[1], (email::InputText{"no"_lt, "yes"_lt}));
    auto* ftp = dynamic_cast<CFTPIcon*>(again.Doc().GetObjects()[3].get());
    ASSERT_TRUE(ftp);
    EXPECT_EQ(ftp->GetDestination().password.Bytes(), "s3cret");
    ASSERT_TRUE(again.Doc().SaveNet(true, Path("transfer.nt2")));
    EXPECT_EQ(ReadFile(Path("transfer.nt2")), saved);
}

TEST_F(TransferIconsNet, ADoubleClickOpensEachKindsDialogAndCancelChangesNothing)
{
    shellTestApp();
    plat::ui::MessageBoxRecorder boxes;
    IconNet net{AllIconKinds(), AllIconDialogs()};
    const std::vector<CDravexIcon*> icons = BuildNet(net);
    const std::pair<CDravexIcon*, const char*> kinds[] = {{icons[2], "Email Icon"},
                                                          {icons[3], "File Transfer Protocol (FTP) Icon"}};
    for (const auto& [icon, title] : kinds) {
        const Bytes before = WriteRecord(*icon, true);
        net.Doc().setModified(false);
        const QString seen = icondialogtest::DoubleClickAnswering(*icon, CIconDialog::IDC_CANCEL);
        EXPECT_EQ(seen, title);
        EXPECT_FALSE(net.Doc().isModified()) << title;
        EXPECT_EQ(WriteRecord(*icon, true), before) << title;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(TransferIconsNet, APaletteConnectedToAVuVazeRefusesBoth)
{
    shellTestApp();
    plat::ui::MessageBoxRecorder boxes;
    for (const int id : {CEmailIcon::kPaletteTypeId, CFTPIcon::kPaletteTypeId}) {
        EXPECT_TRUE(IsRefusedByVuVaze(id));
        EXPECT_EQ(CreateIconOfType(AllIconKinds(), id, {10, 10}, 2), nullptr) << id;
        EXPECT_EQ(boxes.boxes().size(), 1u);
        boxes.clear();
        EXPECT_NE(CreateIconOfType(AllIconKinds(), id, {10, 10}, 0), nullptr) << "a VE logger runs it";
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
