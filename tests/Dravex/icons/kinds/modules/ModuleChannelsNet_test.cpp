// A net of every module channel kind, the wireless channel and the
// pressure sensor: saved, opened into icons of their classes, saved again
// byte for byte, and written as a net image.

#include "AllIconKinds.h"
#include "GlobalIcon.h"
#include "FileBytes.h"
#include "IconNetTestSupport.h"
#include "NetFile.h"
#include "ParoIcon.h"
#include "SampleRateClockIcon.h"
#include "ShellTestFolders.h"
#include "Tsim2Icons.h"
#include "Tsim7InputsIcon.h"
#include "WirelessIcon.h"

#include "IconNumberAllocator.h"

#include <fstream>
#include <iterator>
#include <typeinfo>

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

// Supplies the folder m_root in which the test saves its net.
class ModuleChannelsNet : public ShellTestFolders {};

TEST_F(ModuleChannelsNet, SavesOpensAndSavesAgainByteForByte)
{
    const std::string path = m_root + "/modules.nt2";
    // The class names and the saved bytes are kept outside the block because the first net and its
    // icons are gone when the second one is opened.
    std::vector<std::string> classes;
    Bytes saved;
    {
        nettest::IconNet net{AllIconKinds()};
        CIconNumberAllocator::UpdateIconNumberMax({});
        // The global icon and the clock are added before the channels and stay out of the list
        // below, so channel i is object i + 2 of the net.
        net.Add<CGlobalIcon>(10, 10, 0);
        auto& clock = net.Add<CSampleRateClockIcon>(60, 10);
        // The order matters to the code below: places 0 to 4 are the analog channels, place 5 is
        // the counter and place 10 the second wireless channel. If the list is reordered, the
        // casts by place throw std::bad_cast.
        std::vector<CDravexIcon*> icons{
            &net.Add<CModuleCjcIcon>(10, 60, 2),           &net.Add<CModuleVdcLowIcon>(10, 110, 2, 0),
            &net.Add<CModuleMaInputIcon>(10, 160, 2, 1),   &net.Add<CModuleVdcHighIcon>(10, 210, 2, 2),
            &net.Add<CModuleTcInputIcon>(10, 260, 2, 3),   &net.Add<CTSIM2EventCountTTLIcon>(110, 60, 5, 17),
            &net.Add<CTSIM2FreqInIcon>(110, 110, 5, 25),   &net.Add<CTSIM2FreqOutIcon>(110, 160, 5, 28),
            &net.Add<CTSIM25VoltIcon>(110, 210, 5, 29),    &net.Add<CWirelessIcon>(210, 60, 4),
            &net.Add<CWirelessIcon>(210, 110),             &net.Add<CParoIcon>(210, 160)};
        auto& counter = dynamic_cast<CTSIM2EventCountTTLIcon&>(*icons[5]);
        counter.ApplyMode(CTSIM_2Icon::kCounterIn);
        counter.SetVariantFlags(CTSIM_2Icon::kCounterIn);
        dynamic_cast<CWirelessIcon&>(*icons[10]).SetChannelSettings(9, 2, 6);
        for (CDravexIcon* icon : icons) {
            classes.push_back(typeid(*icon).name());
            // Each channel gets a wire from the clock, so the connections are part of the saved
            // bytes too. An icon without a visible trigger takes the wire at its first data input.
            if (icon->GetTriggerInput().IsVisible())
                nettest::Wire(clock, 0, *icon, CDravexIcon::kTriggerIndex);
            else
                nettest::Wire(clock, 0, *icon, 0);
        }
        ASSERT_TRUE(net.Doc().SaveNet(true, path));
        saved = ReadFile(path);

        // The image is written from the list alone, without the global icon and the clock, so it
        // must parse into exactly one record for each listed icon, in the same order. Byte 5 of
        // each record is compared with the icon's record type.
        const Bytes image = CNetDoc::WriteNetImage(icons);
        NetFileContents contents;
        std::string error;
        ASSERT_TRUE(ParseNetFile(image, contents, error)) << error;
        ASSERT_EQ(contents.records.size(), icons.size());
        for (std::size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(contents.records[i][5], icons[i]->GetRecordType()) << i;
    }
    nettest::IconNet again{AllIconKinds()};
    std::string opened = path;
    ASSERT_TRUE(again.Doc().OpenNet(false, true, opened));
    // Twelve channels and the two icons before them make 14 objects. The check stops the test
    // before the loop indexes at i + 2.
    ASSERT_EQ(again.Doc().GetObjectCount(), static_cast<int>(classes.size()) + 2);
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const CDravexObj& object = *again.Doc().GetObjects()[i + 2];
        // The analog channels all come back as the class that holds their behaviour.
        EXPECT_TRUE(i < 5 ? dynamic_cast<const CTSM_7inputsIcon*>(&object) != nullptr
                          : classes[i] == typeid(object).name())
            << i;
    }
    // Saving goes over the same file, which is possible because its first contents were read into
    // memory before. The bytes must agree even though the analog channels are now of another
    // class.
    ASSERT_TRUE(again.Doc().SaveNet(true, path));
    EXPECT_EQ(ReadFile(path), saved);
}

}  // namespace
