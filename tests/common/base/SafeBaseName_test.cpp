#include "SafeBaseName.h"

#include <gtest/gtest.h>

#include <utility>

TEST(MakeSafeBaseName, ReducesOutsideNamesToAFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"page.xml", "page.xml"},   {"../../etc/passwd", "passwd"}, {"a\\b\\c.gif", "c.gif"},
        {"..", ""},                 {".", ""},                      {"dir/", ""},
        {"tab\there", "tabhere"},   {"\x7F", ""},                   {"...", "..."},
        {"/custom/..", ""},         {"/custom/..\\..\\x", "x"},   {"C:\\pictures\\logo.gif", "logo.gif"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(MakeSafeBaseName(name), expected) << name;
}
