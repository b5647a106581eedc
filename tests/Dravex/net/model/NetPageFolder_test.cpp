// Where a net keeps its web pages on this computer: beside its file, in the
// folder named after it; a net without a file (a new one, "ProgramNet") in
// a folder of its own that no other net shares, which goes with the net.

#include "NetDoc.h"

#include "ShellTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

class NetPageFolder : public ShellTestFolders {};

TEST_F(NetPageFolder, ANetWithoutAFileHasAFolderOfItsOwnThatGoesWithIt)
{
    auto first = std::make_unique<CNetDoc>();
    CNetDoc second;
    const std::string own = first->GetWebPageFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.compare(0, temp().size(), temp()), 0) << own;
    EXPECT_EQ(own.back(), '/');
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(first->GetWebPageFolder(), own) << "asked again, the same";
    EXPECT_NE(second.GetWebPageFolder(), own);

    // File > New names every new net "ProgramNet": still no file.
    first->setPathName(QStringLiteral("ProgramNet"));
    EXPECT_EQ(first->GetWebPageFolder(), own);
    // Saved, its pages go beside its file.
    first->setPathName(QString::fromStdString(m_root + "/nets/Plant.nt2"));
    EXPECT_EQ(first->GetWebPageFolder(), m_root + "/nets/Plant/");

    // Emptied whole for the next new net: another folder.
    first->setPathName(QStringLiteral("ProgramNet"));
    first->DeleteObjects(true);
    const std::string next = first->GetWebPageFolder();
    ASSERT_FALSE(next.empty());
    EXPECT_NE(next, own);

    first.reset();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(next));
    EXPECT_TRUE(fs::is_directory(second.GetWebPageFolder()));
}

}  // namespace
