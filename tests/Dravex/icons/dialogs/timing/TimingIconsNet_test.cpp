// A net holding every timing kind: saved, opened and saved again byte for
// byte, written into a net image with each record at its length, and each
// kind's dialog reached by a double click.

#include "AllIconKinds.h"
#include "CountIcon.h"
#include "DCintIcon.h"
#include "DelayIcon.h"
#include "DeltaIcon.h"
#include "FileBytes.h"
#include "PeriodicOutputIcon.h"
#include "SSClockIcon.h"
#include "SampleRateClockIcon.h"
#include "SchedIcon.h"
#include "TaccumIcon.h"
#include "WarmupIcon.h"

#include "IconDialog.h"
#include "IconDialogTestSupport.h"
#include "IconNumberAllocator.h"
#include "NetFile.h"
#include "ShellTestFolders.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace nettest;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testfiles::ReadFile;

class TimingIconsNet : public ShellTestFolders {
protected:
    // Every kind, a few of them wired, with settings of their own.
    static std::vector<CDravexIcon*> BuildNet(IconNet& net)
    {
        CIconNumberAllocator::UpdateIconNumberMax({});
        auto& clock = net.Add<CSampleRateClockIcon>(10, 10);
        auto& ssclock = net.Add<CSSClockIcon>(60, 10);
        auto& delay = net.Add<CDelayIcon>(110, 10);
        auto& counter = net.Add<CCountIcon>(160, 10, CCountIcon::kCounterPaletteTypeId);
        auto& delta = net.Add<CDeltaIcon>(210, 10);
        auto& integral = net.Add<CDCintIcon>(260, 10, CDCintIcon::kIntegralPaletteTypeId);
        auto& duty = net.Add<CDCintIcon>(10, 80, CDCintIcon::kDutyCyclePaletteTypeId);
        auto& timed = net.Add<CCountIcon>(60, 80, CCountIcon::kTimedPaletteTypeId);
        auto& watch = net.Add<CTaccumIcon>(110, 80);
        auto& warmup = net.Add<CWarmupIcon>(160, 80);
        auto& poi = net.Add<CPeriodicOutputIcon>(210, 80);
        auto& sched = net.Add<CSchedIcon>(260, 80);
        ssclock.SetTimes(CSSClockIcon::kAbsolute, 1721044800, 1734287400);
        delay.SetOnDelay(3);
        delta.SetChange(1.25f);
        CSchedIcon::Schedule schedule = sched.GetSchedule();
        schedule.start = 1754049600;
        schedule.stop = 1754136000;
        sched.SetSchedule(schedule);
        Wire(ssclock, 0, delay, 0);
        Wire(delay, 0, counter, 0);
        Wire(counter, 0, delta, 0);
        Wire(delta, 0, integral, 0);
        Wire(clock, 0, integral, CDravexIcon::kTriggerIndex);
        Wire(clock, 0, warmup, CDravexIcon::kTriggerIndex);
        Wire(warmup, 1, duty, 0);
        Wire(poi, 0, timed, 0);
        Wire(sched, 0, watch, 0);
        return {&clock, &ssclock, &delay, &counter, &delta, &integral, &duty, &timed, &watch, &warmup, &poi, &sched};
    }
    std::string Path(const std::string& name) const { return m_root + "/" + name; }
};

TEST_F(TimingIconsNet, SavesOpensAndSavesAgainByteForByteAndWritesItsImage)
{
    Bytes saved;
    {
        IconNet net{AllIconKinds()};
        const std::vector<CDravexIcon*> icons = BuildNet(net);
        ASSERT_TRUE(net.Doc().SaveNet(true, Path("timing.nt2")));
        saved = ReadFile(Path("timing.nt2"));

        NetFileContents image;
        std::string error;
        ASSERT_TRUE(ParseNetFile(CNetDoc::WriteNetImage(icons), image, error)) << error;
        const std::size_t lengths[] = {90, 92, 98, 96, 98, 92, 92, 96, 92, 98, 98, 102};
        ASSERT_EQ(image.records.size(), std::size(lengths));
        for (std::size_t i = 0; i < std::size(lengths); ++i)
            EXPECT_EQ(image.records[i].size(), lengths[i]) << icons[i]->GetName().Bytes();
    }
    IconNet again{AllIconKinds()};
    std::string path = Path("timing.nt2");
    ASSERT_TRUE(again.Doc().OpenNet(false, true, path));
    ASSERT_EQ(again.Doc().GetObjectCount(), 12);
    const auto& objects = again.Doc().GetObjects();
    EXPECT_TRUE(dynamic_cast<CSSClockIcon*>(objects[1].get()));
    auto* delay = dynamic_cast<CDelayIcon*>(objects[2].get());
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->GetOnDelay(), 3u);
    EXPECT_EQ(again.Doc().ComputeMsClockMode(false), 1) << "the delay's milliseconds count once opened";
    auto* timed = dynamic_cast<CCountIcon*>(objects[7].get());
    ASSERT_TRUE(timed);
    EXPECT_FALSE(timed->IsCounter());
    auto* duty = dynamic_cast<CDCintIcon*>(objects[6].get());
    ASSERT_TRUE(duty);
    EXPECT_FALSE(duty->IsIntegral());
    ASSERT_TRUE(again.Doc().SaveNet(true, Path("timing.nt2")));
    EXPECT_EQ(ReadFile(Path("timing.nt2")), saved);
}

TEST_F(TimingIconsNet, ADoubleClickOpensEachKindsDialogAndCancelChangesNothing)
{
    shellTestApp();
    plat::ui::MessageBoxRecorder boxes;
    IconNet net{AllIconKinds(), AllIconDialogs()};
    const std::vector<CDravexIcon*> icons = BuildNet(net);
    const char* titles[] = {"Sample Rate Clock", "Start / Stop Clock", "Delay",         "Count Accumulator",
                            "Delta Output",      "Time Integral",      "Duty Cycle",    "Timed Counter",
                            "Stop-Watch",        "Warm-Up",            "Periodic Output", "Scheduler"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const Bytes before = WriteRecord(*icons[i], true);
        net.Doc().setModified(false);
        const QString seen = icondialogtest::DoubleClickAnswering(*icons[i], CIconDialog::IDC_CANCEL);
        EXPECT_EQ(seen, titles[i]);
        EXPECT_FALSE(net.Doc().isModified()) << titles[i];
        EXPECT_EQ(WriteRecord(*icons[i], true), before) << titles[i];
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
