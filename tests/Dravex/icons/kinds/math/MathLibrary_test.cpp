// The user's library of equations in its section of the settings file.

#include "MathLibrary.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Its keys in any case of their ASCII letters, as the settings file's own
// rule has them, under a Turkish locale too, whose "I" is not "i" in the
// other case; "??" is an entry left empty.
TEST(MathLibrary, KeysInAnyCaseAreReadUnderALocaleWithOtherLetterCases)
{
    const ScopedLocale turkish(kTurkishLocale);
    ASSERT_TRUE(turkish.IsSet()) << kMissingTurkishLocale;
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath(QStringLiteral("BKW.ini")).toStdString();
    std::ofstream(file) << "[USER DEFINED FUNCTIONS]\nEQUATION1=w*2\nCOMMENT1=;double\nequation2=x+1\n"
                           "Comment2=??\nEQUATION3=??\nCOMMENT3=gone\nEQUATION4=sin(y)\n";
    std::vector<MathFunction> rows;
    ASSERT_TRUE(CMathLibrary(file).Read(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].equation, "w*2");
    EXPECT_EQ(rows[0].comment, "double");
    EXPECT_EQ(rows[1].equation, "x+1");
    EXPECT_EQ(rows[1].comment, "");
    EXPECT_EQ(rows[2].equation, "sin(y)");
}

}  // namespace
