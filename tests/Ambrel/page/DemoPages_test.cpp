// The demo's custom pages (examples/ambrel/) read through the page document
// as Ambrel reads a downloaded page: without a warning, every control made,
// each reading a probe point of the example net the demo logger runs, its
// picture and its links beside it in the demo's folder.

#include "PageFixture.h"

#include "TestPaths.h"
#include "loggersim/NetImageProbes.h"

#include "plat/ui/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>

using namespace pagetest;

namespace {

class DemoPagesRead : public PageFixture {
protected:
    static std::filesystem::path DemoFolder() { return std::filesystem::path(testpaths::kExamplesDir) / "ambrel"; }

    static std::string ReadDemoFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The probe points the demo logger moves: the example net's probe icons.
    static std::set<int> NetProbes()
    {
        const std::string net = ReadDemoFile(std::filesystem::path(testpaths::kExamplesDir) / "boiler-room.nt2");
        std::set<int> ids;
        for (const auto& probe : loggersim::ProbesOfNetImage(loggersim::Bytes(net.begin(), net.end())))
            ids.insert(probe.id);
        return ids;
    }

    std::string Settings(int index)
    {
        int length = 0;
        if (Library().GetLengthOfWindowControlXmlString(Key(), index, &length) != 0 || length <= 0)
            return {};
        std::string text(static_cast<std::size_t>(length), '\0');
        Library().GetWindowControlXmlSettingsString(Key(), index, text.data(), length);
        return text.substr(0, text.find('\0'));
    }
    std::string Filename(int index)
    {
        std::string name;
        Library().GetFilename(Key(), index, name);
        return name;
    }
};

TEST_F(DemoPagesRead, EachPageReadsWithoutAWarningAndShowsTheDemoLoggersProbes)
{
    const std::set<int> probes = NetProbes();
    ASSERT_EQ(probes, (std::set<int>{7, 8})) << "the pages read Supply (7) and Alarm (8)";
    const std::filesystem::path custom = DemoFolder() / "custom";
    for (const char* name : {"boiler.xml", "supply.xml"}) {
        SCOPED_TRACE(name);
        std::string text = ReadDemoFile(custom / name);
        ASSERT_EQ(VerifyChecksum(text), kPageChecksumGood);
        PageContent content;
        ASSERT_TRUE(ReadPageText(text, content));

        plat::ui::MessageBoxRecorder boxes;
        ASSERT_TRUE(OpenPage(ReadDemoFile(custom / name), name));
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
        ASSERT_EQ(ControlCount(), static_cast<int>(content.controls.size()));
        std::set<int> read;
        std::set<int> types;
        for (int i = 0; i < ControlCount(); ++i) {
            const int type = ControlType(i);
            EXPECT_EQ(type, content.controls[static_cast<std::size_t>(i)].type.value_or(-1)) << i;
            types.insert(type);
            const std::string settings = Settings(i);
            const std::size_t at = settings.find("<ProbePoint>");
            if (at != std::string::npos) {
                const int probe = std::atoi(settings.c_str() + at + std::strlen("<ProbePoint>"));
                if (probe > 0) {
                    EXPECT_TRUE(probes.count(probe)) << "control " << i << " reads probe " << probe;
                    read.insert(probe);
                }
            }
            // A picture and a link name a file of the demo's folder.
            if (type == 25 || type == 4) {
                EXPECT_TRUE(std::filesystem::is_regular_file(custom / Filename(i))) << Filename(i);
            }
            if (type == 4 || type == 5) {
                EXPECT_EQ(Settings(i).find("https://www.example.com/"), std::string::npos) << "its own caption";
            }
        }
        EXPECT_EQ(read, probes) << "both probe points are shown";
        if (std::string(name) == "boiler.xml") {
            for (const int wanted : {1, 2, 22, 25, 4})  // gauge, LED, readout, picture, hyperlink
                EXPECT_TRUE(types.count(wanted)) << "type " << wanted;
        }
    }
}

}  // namespace
