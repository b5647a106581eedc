// Session folders served by the peer and the faults it injects in the
// session messages.

#include "PeerTestSupport.h"

#include "loggersim/SessionService.h"
#include "loggersim/SessionWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A fresh temporary directory that lives as long as the object: the constructor makes it under a
// unique name and the destructor removes it with all it holds, so session files written by a test
// do not outlast it.
struct Folder {
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "session-service-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs the string's own
        // writable buffer.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace

TEST(SessionService, LoadsAFolderHeaderFirstWithEachFilesCodedTime)
{
    loggersim::SessionDescription d;
    d.scans = 400;
    d.interval = 200;
    d.blocksPerFile = 1;
    d.channels = {{1, 0, "A", "V", loggersim::SessionValueKind::Float, 1, 0.5}};
    Folder folder;
    const std::vector<std::string> names = loggersim::WriteSessionFolder(folder.path, d);
    const loggersim::LoggedSession s = loggersim::LoadSessionFolder(folder.path, d.startSeconds, 0, 1);
    EXPECT_EQ(s.name, loggersim::SessionTimeCode(d.startSeconds));
    // One more than the written names, since the header is served as a file of its own ahead of
    // them.
    ASSERT_EQ(s.files.size(), names.size() + 1);
    EXPECT_EQ(s.files[0].name, "HEADER");
    EXPECT_EQ(s.files[0].data, loggersim::BuildSessionHeader(d));
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(s.files[i + 1].name, names[i]);
        // The first 8 characters of a file's name are its time code, so encoding the loaded time
        // must give them back.
        EXPECT_EQ(loggersim::SessionTimeCode(s.files[i + 1].time), names[i].substr(0, 8));
    }
    EXPECT_EQ(loggersim::SessionCodeTime(s.name), d.startSeconds);
    EXPECT_EQ(s.flags, 1);
    EXPECT_EQ(s.stopTime, 0u);
}
