#pragma once
// Holds the calling thread to the rules any user is held to, and puts its
// rights back afterwards. Root writes into a read-only folder, reads a file
// that no one may read and opens a terminal that another holds for its
// exclusive use; a thread of root gives up those rights here (the
// capabilities that override them, from its effective set alone, so it can
// take them back), so that a test of a file or a port the program cannot
// have means the same run as root or not. The thread stays the owner of the
// files it made, so its test folder stays within reach wherever TMPDIR puts
// it. For a user other than root it changes nothing.
//
// The calling thread only: Linux keeps capabilities per thread. A thread
// that the calling thread starts while the guard is held takes its rights
// over; every thread already running (another test thread, Qt's thread
// pool, a comms thread started before the guard) keeps root's. A test that
// holds the code under test to a file's mode or a port's exclusive use has
// that code open the file or port on this thread, or on a thread started
// after the guard.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

class ScopedUnprivileged {
public:
    ScopedUnprivileged()
    {
        if (!Capabilities(SYS_capget, m_Saved))
            return;
        __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] = {m_Saved[0], m_Saved[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_SYS_ADMIN})
            held[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        m_Held = Capabilities(SYS_capset, held);
    }
    ~ScopedUnprivileged()
    {
        if (m_Held)
            Capabilities(SYS_capset, m_Saved);
    }
    ScopedUnprivileged(const ScopedUnprivileged&) = delete;
    ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;

    // False when the rights could not be given up; the test then says so:
    //   ASSERT_TRUE(unprivileged.IsHeld()) << kRootsRightsKept;
    bool IsHeld() const { return m_Held; }

private:
    // The calling thread's capabilities, read or set (the C library has no
    // call of its own for them).
    static bool Capabilities(long call, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, data) == 0;
    }

    __user_cap_data_struct m_Saved[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_Held = false;
};

inline constexpr const char* kRootsRightsKept = "the thread could not give up root's rights over files and ports";
