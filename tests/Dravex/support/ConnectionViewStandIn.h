#pragma once
// A stand-in for the communications window of the tests and benchmarks of the
// connect sequence: it records what the sequence tells it and, as the window
// does, polls the module bus after a connect and ends the connection dialog
// when the poll is done.

#include "ConnectionDialog.h"
#include "ConnectionView.h"
#include "LoggerSession.h"
#include "LoggerState.h"
#include "TbusEnumerator.h"

#include "Comweave.h"

#include <optional>
#include <utility>
#include <vector>

class ConnectionViewStandIn final : public IConnectionView, public IModulePollView {
public:
    explicit ConnectionViewStandIn(CLoggerSession& session) : poll(session), m_Session(session) { poll.Create(); }

    void SetConnectionType(int type) override { types.push_back(type); }
    int GetConnectionType() const override { return types.empty() ? 0 : types.back(); }
    void OnLoggerConnected(const LoggerState& s) override
    {
        state = s;
        ++connected;
        m_Session.SetConnected(true);
        poll.Start(this);
    }
    // The link goes down later, as the window takes it down a moment later:
    // what the sequence wrote last (a modem's "ATH0") is on the line first.
    void OnLoggerDisconnected() override
    {
        ++disconnected;
        m_Session.SetLoggedIn(false);
        m_TeardownDue = true;
    }
    void FinishLinkTeardown() override
    {
        ++teardownsFinished;
        if (std::exchange(m_TeardownDue, false)) {
            CxSetCommunicationType(1);
            CxInitComweave();
        }
    }
    void OnModulePollDone() override
    {
        ++pollsDone;
        if (dialog)
            dialog->accept();
    }

    CTbusEnumerator poll;
    CConnectionDialog* dialog = nullptr;
    std::vector<int> types;
    std::optional<LoggerState> state;
    int connected = 0;
    int disconnected = 0;
    int teardownsFinished = 0;
    int pollsDone = 0;

private:
    CLoggerSession& m_Session;
    bool m_TeardownDue = false;
};
