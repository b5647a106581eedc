// The class library's recent-file list.

#include "plat/ui/RecentFileList.h"

#include <gtest/gtest.h>

TEST(RecentFileList, NewestFirstWithoutDuplicatesUpToItsSize)
{
    plat::ui::RecentFileList list(3);
    list.add("/a");
    list.add("/b");
    // An empty path is not taken in.
    list.add("");
    EXPECT_EQ(list.entries(), (QStringList{"/b", "/a"}));
    list.add("/a");  // moves to the front
    EXPECT_EQ(list.entries(), (QStringList{"/a", "/b"}));
    list.add("/A");  // another file on Linux
    // The list is full at /A, /a, /b, so the oldest, /b, falls off.
    list.add("/c");
    EXPECT_EQ(list.entries(), (QStringList{"/c", "/A", "/a"}));
    EXPECT_EQ(list.count(), 3);
    // An index outside the list gives an empty string.
    EXPECT_EQ(list.entry(3), "");
    EXPECT_EQ(list.entry(-1), "");

    // Takes out /A; index 7 is past the end and changes nothing.
    list.remove(1);
    list.remove(7);
    EXPECT_EQ(list.entries(), (QStringList{"/c", "/a"}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(RecentFileList, MenuTextNumbersAndEscapesAmpersands)
{
    plat::ui::RecentFileList list(9);
    list.add("/data/R&D/net.nt2");
    list.add("/data/plant.nt2");
    EXPECT_EQ(list.menuText(0), "&1 /data/plant.nt2");
    // Doubled, because a single ampersand marks a menu mnemonic.
    EXPECT_EQ(list.menuText(1), "&2 /data/R&&D/net.nt2");
}
