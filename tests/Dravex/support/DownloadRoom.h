#pragma once
// A download writes no path longer than kMaxOutputPath bytes. A test that
// needs the program to take a path below a folder of its own (made under
// TMPDIR) checks first that the folder leaves room for it: in a deep
// TMPDIR the test then fails naming the folder and the bound, not with
// another box or a file missing.

#include "SessionList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Whether folder takes below, the longest path the test has the program
// write there (relative to folder), within a download's bound.
inline ::testing::AssertionResult DownloadFits(const std::filesystem::path& folder, const std::string& below)
{
    const std::string base = folder.string();
    const std::size_t length = base.size() + 1 + below.size();
    if (length <= kMaxOutputPath)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the test's folder " << base << " (" << base.size() << " bytes) leaves no room for " << below << ": "
           << length << " bytes, past the " << kMaxOutputPath
           << " bytes a download's path may have; run the tests with a shorter TMPDIR";
}
