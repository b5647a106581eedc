#pragma once
// The controller model on the master side of a pseudo-terminal, served by a
// thread of its own: the host opens the slave path as its serial port. After
// the programmer starts the peer plays the settings' progress run, letters
// and silences on the real clock.

#include "bootsim/ControllerModel.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace bootsim {

class ControllerPeer {
public:
    explicit ControllerPeer(ControllerSettings settings = {});
    ~ControllerPeer();
    ControllerPeer(const ControllerPeer&) = delete;
    ControllerPeer& operator=(const ControllerPeer&) = delete;

    // The pseudo-terminal and the thread; false when there is no terminal.
    bool Open();
    const std::string& PtyPath() const { return m_ptyPath; }

    // Runs fn with the model, the thread held off meanwhile.
    template <class Fn>
    auto WithModel(Fn fn) const
    {
        const std::lock_guard lock(m_mutex);
        return fn(m_model);
    }
    void Configure(const ControllerSettings& settings);
    // Ends a silence of the progress run that lasts until told.
    void GoOn();

    // Every byte received from the host and sent to it, in order.
    Bytes Received() const;
    Bytes Sent() const;

    // Whether every byte the host sent has been taken and answered and no
    // step of the progress run is left to play (a held one is left): the
    // peer sends nothing more until the host does.
    bool Idle() const;

    // Waits (real time, bounded) until done holds for the model and the
    // bytes received.
    bool WaitFor(const std::function<bool(const ControllerModel&, const Bytes&)>& done,
                 std::chrono::milliseconds limit);

private:
    void Serve();
    void Send(const Bytes& bytes);
    void Wake();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    ControllerModel m_model;
    Bytes m_received;
    Bytes m_sent;
    // The progress run still to play and when its next step is due.
    std::vector<ProgressItem> m_pending;
    std::chrono::steady_clock::time_point m_nextStep;
    bool m_bHolding = false;

    std::string m_ptyPath;
    int m_master = -1;
    int m_slave = -1;  // held open so the master never sees a hang-up
    int m_wake = -1;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace bootsim
