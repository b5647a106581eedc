// Whose a page file is, in the running program: a net never saved keeps
// its pages in a folder no other net shares, so that a second new net never
// writes over the pages of one saved under the name it was offered.

#include "WebPageDesignTest.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::Answer;

const std::string kKueche = "K\xC3\xBC" "che";

int ControlsIn(const std::string& page)
{
    int count = 0;
    for (std::size_t at = page.find("<ControlType>"); at != std::string::npos; at = page.find("<ControlType>", at + 1))
        ++count;
    return count;
}

class WebPageFiles : public WebPageDesignTest {
protected:
    // The icon's page designed anew with the controls at these palette
    // positions, Exit, Yes.
    void DesignNewPage(CWebIcon& web, const std::string& name, std::initializer_list<int> controls)
    {
        ASSERT_TRUE(Design(web, name));
        for (const int control : controls)
            AddControl(control);
        ASSERT_EQ(DesignControls(), static_cast<int>(controls.size()));
        ExitDesign(Answer::Yes);
        ASSERT_TRUE(fs::exists(web.GetPageFileName())) << web.GetPageFileName();
    }
};

TEST_F(WebPageFiles, ANewNetsPageNeverWritesOverThePageOfANetSavedUnderItsName)
{
    start();
    ASSERT_TRUE(command(ID_VIEW_NET));
    const std::string savedNet = m_root + "/start/ProgramNet.nt2";
    const std::string savedPage = m_root + "/start/ProgramNet/" + kKueche + ".xml";

    // File > New, a page of three controls.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    CWebIcon* first = AddWebIcon();
    DesignNewPage(*first, kKueche, {kGaugePalettePosition, kTextPalettePosition, kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    const std::string firstFile = first->GetPageFileName();
    EXPECT_FALSE(fs::exists(savedPage)) << firstFile;

    // Net > Save As, the offered ProgramNet.nt2 in the start folder: the page goes beside it.
    m_files.scriptAnswer({QString::fromStdString(savedNet)});
    ASSERT_TRUE(command(CNetView::ID_NET_SAVE_AS));
    ASSERT_FALSE(m_files.requests().empty());
    EXPECT_TRUE(m_files.requests().back().selected.endsWith(QStringLiteral("/ProgramNet.nt2")))
        << m_files.requests().back().selected.toStdString();
    ASSERT_TRUE(fs::exists(savedPage)) << boxTexts().join('\n').toStdString();
    const std::string page = WebPageDesignReadFile(savedPage);
    EXPECT_EQ(ControlsIn(page), 3);
    EXPECT_EQ(first->GetPageFileName(), savedPage);

    // File > New again, another page of that name with one LED: the saved
    // net's page stays as it was, and nothing is asked but the save prompt.
    ASSERT_TRUE(command(plat::ui::ID_FILE_NEW));
    CWebIcon* second = AddWebIcon();
    m_boxes.clear();
    DesignNewPage(*second, kKueche, {kLedPalettePosition});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_boxes.boxes().size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(WebPageDesignReadFile(savedPage), page);
    EXPECT_NE(second->GetPageFileName(), savedPage);
    EXPECT_NE(second->GetPageFileName(), firstFile);
    EXPECT_EQ(ControlsIn(WebPageDesignReadFile(second->GetPageFileName())), 1);

    // The saved net, opened again, has its page of three controls.
    m_boxes.scriptAnswer(Answer::No);  // the new net is not kept
    std::string path = savedNet;
    ASSERT_TRUE(net().OpenNet(false, true, path));
    CWebIcon* reopened = WebIconNamed(LoggerText::FromUtf8(kKueche)->Bytes());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetPageText(), page);
}

}  // namespace
