#pragma once
// The factory's bench multimeter. Every factory page or dialog that compares
// the logger with the meter owns one and speaks SCPI to the meter through
// ScpiMeterLink, the GPIB library's calls over a network socket or a serial
// line ("BKW.ini" [BenchMeter], read anew at each step that checks it).
// Failures are told in message boxes: a failed reading is 0, and its box
// names the step, what the step does then and why. A meter without an
// address says so, with the settings file's path and key, when a step
// needs it.
//
// A reading takes 100 ms and at most the 30 s time-out, on the platform
// clock. On the GUI thread the waits handle events (the windows repaint)
// with the owner's controls and wizard buttons off and its logger messages
// kept until the reading and its box are done, so that no reply moves the
// step on under the box; closing the owner's window gives the wait up
// without a word (GivenUp). The meters of one address share one connection:
// a serial port is open for one user only, and many instruments serve one
// network client at a time.

#include "ScpiMeterLink.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFactoryPageWindow;
class QWidget;

// The name of a meter's pauses and waits for an answer on the platform clock
// (plat::ClockWait): a pause, which only the clock ends, is a timer, a wait
// for an answer a time-out. A wait for a connection or for room to write,
// which come by themselves, has no name.
extern const char kMeterWaitName[];

class CGpibMeter {
public:
    explicit CGpibMeter(std::string settingsFile = "BKW.ini");
    ~CGpibMeter();
    CGpibMeter(const CGpibMeter&) = delete;
    CGpibMeter& operator=(const CGpibMeter&) = delete;

    // The window whose steps use the meter (the parent of its boxes, off
    // while the meter is waited for, its closing the end of a wait) and the
    // page window whose messages are kept meanwhile; either may be null.
    void SetOwner(QWidget* owner, CFactoryPageWindow* messages = nullptr);

    // 0 with a meter address in the settings; 1 without one (told when a
    // step first needs the meter).
    int BindLibrary();
    // Whether the settings name a meter, read anew: an address set while
    // the program runs counts from the next step.
    bool IsSetUp();
    // The same at the start of a step that needs the meter, before it asks
    // the operator anything: without an address, the box that says how to
    // set one, at each step.
    bool Ready();

    // 0, or -1 when the meter could not be reached (told in a box).
    int SetupMeterVolts();
    int ResetMeter();
    int NullMeter();
    int ConfigureVolts();
    int ConfigureFrequency();

    // One reading in the unit the meter is set to, for step (named in the
    // box of a failure, with what the step does then: empty, it goes on
    // with 0); 0 when it failed.
    double ReadMeter(const QString& step, const QString& then = {});
    // Two readings, the second kept: the first after a change settles the
    // meter. A first reading that fails ends it (one box, 0).
    double ReadMeterTwice(const QString& step, const QString& then = {});
    // The last reading failed or was given up: it counted as 0.
    bool ReadingFailed() const { return m_bReadingFailed; }
    // The last operation was given up because its owner's window closed.
    bool GivenUp() const { return m_bGivenUp; }
    // The last operation failed and a box said so. A step that sets the
    // meter up and then reads it ends after such a set-up: the reading
    // would only say it again.
    bool FailureTold() const { return m_bFailureTold; }

    // The command and a line feed: 0 when all of it went out, else 1.
    int WriteCommand(const char* command);
    // One response into buffer (size bytes; the meter's line end becomes a
    // zero byte): 0, or 1 when none came, it did not fit or the read failed.
    int ReadResponse(char* buffer, int size);

    // The link, for what its last call ran into.
    const ScpiMeterLink* Link() const { return m_pLink.get(); }

private:
    class Operation;
    class MessageHold;

    // The meter's descriptor anew.
    bool OpenDevice();
    // Whether a connection stands (connecting when none does); the input
    // not yet read is then discarded.
    bool Listening();
    // An operation that opens the device (and with checkListener finds the
    // meter) and then runs commands: 0, or -1 after the box with errorText
    // (none when the wait was given up).
    int Configure(const QString& errorText, bool checkListener, const std::function<void()>& commands);
    // "READ?" and its answer: why no reading came, empty when one did.
    QString TakeReading(double& reading);
    // Without an address: the box that says so, the first time one of the
    // meters alive needs it.
    void TellNotSetUp();
    void ShowNotSetUp();
    void ShowReadingFailure(const QString& step, const QString& then, const QString& why);

    const std::string m_SettingsFile;
    MeterAddress m_Address;
    std::shared_ptr<ScpiMeterLink> m_pLink;  // null when no meter is set up
    std::shared_ptr<bool> m_pNotSetUpTold;   // shared by the meters without one
    int m_nBoard = 0;
    int m_nDevice = -1;
    QPointer<QWidget> m_Owner;
    CFactoryPageWindow* m_pMessages = nullptr;
    bool m_bReadingFailed = false;
    bool m_bGivenUp = false;
    bool m_bFailureTold = false;
};
