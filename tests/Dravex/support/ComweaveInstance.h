#pragma once
// A fresh Comweave for a test, its log in a private folder that goes with it.

#include "Comweave.h"
#include "FreshComweave.h"
#include "OwnedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace commstest {

// A fresh Comweave whose log goes to a private folder.
class ComweaveInstance {
public:
    ComweaveInstance()
    {
        EXPECT_TRUE(m_owned.Make(std::filesystem::temp_directory_path(), "commsthread")) << m_owned.Failure();
        m_dir = m_owned.Path();
        m_app = std::make_unique<comweavetest::FreshComweave>();
        EXPECT_EQ(CxSetLogPrefixString((m_dir / "Serial").c_str()), TS_COMM_OK);
    }
    ~ComweaveInstance()
    {
        m_app.reset();
        std::error_code ec;
        RemoveOwnedFolder(m_dir, ec);
    }

    // The event texts of the log, in order (the text after the time stamp).
    std::vector<std::string> Events() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            if (entry.path().extension() == ".log")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<std::string> events;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                // "--    h:mm:ss.mmm m/dd/yyyy    text"
                if (line.rfind("--", 0) != 0)
                    continue;
                const std::size_t at = line.find("    ", line.find("    ") + 4);
                if (at != std::string::npos)
                    events.push_back(line.substr(at + 4));
            }
        }
        // The line that opens every log set is not one of the test's.
        events.erase(std::remove(events.begin(), events.end(), "Communications Library Logging Started"),
                     events.end());
        return events;
    }

private:
    OwnedTempFolder m_owned;  // a killed run's is the next run's to remove
    std::filesystem::path m_dir;
    std::unique_ptr<comweavetest::FreshComweave> m_app;
};

}  // namespace commstest
