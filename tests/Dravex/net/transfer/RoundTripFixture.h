#pragma once
// A net's way to the logger peer and back: a private start folder, the
// session connected through the login fixture, and the program's clock
// stepped over the transfer dialogs' own pauses alone.

#include "GlobalIcon.h"
#include "IconNetTestSupport.h"
#include "LogicIcons.h"
#include "LoggerText.h"
#include "NetDoc.h"
#include "NetDownloadDialog.h"
#include "NetUploadDialog.h"
#include "PasswordDialogTestSupport.h"
#include "SampleRateClockIcon.h"
#include "ScopedStartFolder.h"
#include "TbusEnumerator.h"

#include "plat/ui/MessageBox.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class RoundTripFixture : public logintest::PasswordDialogTest {
protected:
    void SetUp() override
    {
        PasswordDialogTest::SetUp();
        m_Folders = std::make_unique<ScopedStartFolder>("net-round-trip");
        ASSERT_TRUE(m_Folders->Made());
        m_root = m_Folders->Root();
        session.SetRetryTime(2000);
    }
    void TearDown() override
    {
        m_Folders.reset();
        PasswordDialogTest::TearDown();
    }

    // Steps the program's clock only over the dialogs' own pauses: the
    // upload's one-second waits and the download's file timer, each once
    // every answer on its way has come and been handled.
    bool Drive(const std::function<bool()>& until, const std::function<int()>& pauseMs)
    {
        for (int i = 0; i < 2000; ++i) {
            if (!peertest::Settle(peer, clock) || until())
                return until();
            if (const int pause = pauseMs(); pause > 0)
                clock.advance(pause);
        }
        return until();
    }

    // A net the logger takes, named name: clocks and gates wired.
    void MakeNet(nettest::IconNet& net, const char* name)
    {
        net.Doc().SetLoggerSession(&session);
        net.Doc().SetModulePollMaker(MakeTbusEnumerator);
        net.Add<CGlobalIcon>(10, 10, 0).SetName(LoggerText::FromLoggersOwnBytes(name));
        auto& clock = net.Add<CSampleRateClockIcon>(60, 100);
        auto& gate = net.Add<CAndIcon>(160, 100);
        auto& inverter = net.Add<CNotIcon>(300, 100);
        auto& slow = net.Add<CSampleRateClockIcon>(400, 100);
        nettest::Wire(clock, 0, gate, 0);
        nettest::Wire(clock, 0, gate, 1);
        nettest::Wire(gate, 0, inverter, 0);
        nettest::Wire(inverter, 0, slow, 0);
    }
    // Uploads net to the peer; the dialog's last status.
    QString Upload(CNetDoc& net)
    {
        boxes.scriptAnswer(plat::ui::Answer::Yes);
        CNetUploadDialog upload(&net, session);
        upload.open();
        EXPECT_TRUE(Drive(
            [&] {
                return upload.GetStep() == CNetUploadDialog::kStepError ||
                       upload.GetStatus().startsWith(QStringLiteral("Program Net Uploaded Successfully"));
            },
            [&] { return upload.IsWaiting() ? 1000 : 0; }))
            << upload.GetStatus().toStdString();
        const QString status = upload.GetStatus();
        upload.accept();
        return status;
    }
    // The same, true when the dialog ended saying so (else the status is
    // a failure of the test).
    bool Uploaded(CNetDoc& net)
    {
        const QString status = Upload(net);
        EXPECT_TRUE(status.startsWith(QStringLiteral("Program Net Uploaded Successfully"))) << status.toStdString();
        return status.startsWith(QStringLiteral("Program Net Uploaded Successfully"));
    }
    // Downloads the logger's net into net (given the session); the
    // dialog's last status.
    QString Download(CNetDoc& net)
    {
        net.SetLoggerSession(&session);
        net.SetModulePollMaker(MakeTbusEnumerator);
        CNetDownloadDialog download(&net);
        download.open();
        EXPECT_TRUE(Drive(
            [&] {
                return download.GetStep() == CNetDownloadDialog::kStepError ||
                       download.GetStep() == CNetDownloadDialog::kStepDone;
            },
            [&] {
                return download.IsPolling() && !download.IsFetching() ? static_cast<int>(CNetDownloadDialog::kPollMs)
                                                                      : 0;
            }))
            << download.GetStatus().toStdString();
        const QString status = download.GetStatus();
        download.accept();
        return status;
    }
    bool Downloaded(CNetDoc& net)
    {
        const QString status = Download(net);
        EXPECT_TRUE(status.startsWith(QStringLiteral("Program Net Downloaded Successfully"))) << status.toStdString();
        return status.startsWith(QStringLiteral("Program Net Downloaded Successfully"));
    }

    std::unique_ptr<ScopedStartFolder> m_Folders;
    std::string m_root;
};
