// One thread feeds scans and updates while another attaches windows, adds
// and removes controls and detaches: the locks keep to their one order, so
// nothing deadlocks, and (under ThreadSanitizer) nothing races.

#include "LibraryFixture.h"

#include <atomic>
#include <thread>

using tsctest::LibraryFixture;

namespace {

// Runs two threads against one library object, to show that scans with updates and window edits
// can overlap without deadlock. The updater opens, fills and closes scans and runs update passes,
// while the editor attaches, fills, trims and detaches four windows and renews the probe points.
// Neither thread checks most answers, since a refusal is normal here. The editor decides when both
// stop, and the final checks run only after both are joined.
class LockOrder : public LibraryFixture {};

TEST_F(LockOrder, UpdatesRunWhileAnotherThreadAttachesAndRemoves)
{
    constexpr int kRounds = 300;
    ASSERT_EQ(m_app.AddProbePoint(3, "P", "", 3), 0);
    ASSERT_EQ(m_app.AddProbePoint(4, "F", "", 2), 0);
    ASSERT_EQ(m_app.Windows().AttachWindow(1, 2), 0);
    for (int type : {1, 2, 22, 7, 29})
        AddControl(1, type, 3);

    std::atomic<bool> done{false};
    std::atomic<int> updates{0};
    std::atomic<int> ready{0};
    // Both threads start together and overlap for many rounds each.
    auto startTogether = [&] {
        ++ready;
        // Spins until both threads have counted themselves in, so neither can run through its
        // rounds before the other exists.
        while (ready < 2)
            std::this_thread::yield();
    };
    std::thread updater([&] {
        startTogether();
        for (int i = 0; !done; ++i) {
            if (m_app.StartOfProbeData(0, i, 2) == 0) {
                m_app.AddProbeData(3, i);
                m_app.AddProbeData(4, i * 3);
                m_app.SetLatestValue(3, i, 3);
                m_app.EndOfProbeData(0);
            }
            if (m_app.UpdateControlValues(i) == 0)
                ++updates;
            if (i % 50 == 0)
                m_app.FlushProbeData();
        }
    });
    std::thread editor([&] {
        startTogether();
        // Runs for at least 300 rounds and until 300 passes have succeeded, so a fast editor
        // cannot finish before the updater has really overlapped it.
        for (int round = 0; round < kRounds || updates < kRounds; ++round) {
            const std::intptr_t key = 100 + round % 4;
            // Often refused: key 101 attached in round 1 is next detached in round 9, the first
            // later round that is divisible by three and uses that key.
            m_app.Windows().AttachWindow(key, round % 2 ? 2 : 0x1001);
            int index = -1;
            m_app.AddControlToWindow(key, 1 + round % 33, round, round, &index);
            m_app.AddControlToWindow(key, 22, 0, 0, &index);
            int length = 0;
            m_app.Windows().GetLengthOfXmlString(key, 0, &length);
            m_app.Windows().SetControlLocationAndSize(key, 0, round, round, 50, 50);
            m_app.Windows().RemoveControl(key, 0);
            if (round % 3 == 0)
                m_app.Windows().DetachWindow(key);
            if (round % 7 == 0) {
                m_app.RemoveAllProbePoints();
                m_app.AddProbePoint(3, "P", "", 3);
                m_app.AddProbePoint(4, "F", "", 2);
            }
        }
        done = true;
    });
    editor.join();
    updater.join();
    EXPECT_GT(updates.load(), 0);
    // The editor only touches keys 100 to 103, so window 1 must still hold its five controls.
    EXPECT_EQ(m_app.Windows().GetControlCount(1), 5);
}

}  // namespace
