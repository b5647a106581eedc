#pragma once
// The factory's bench multimeter. Every factory page or dialog that compares
// the logger with the meter owns one: it is set up when its owner is made
// and speaks SCPI to the meter through ScpiMeterLink, the GPIB library's
// calls over a network socket or a serial line ("BKW.ini" [BenchMeter]).
// Failures are told in message boxes and the caller's step goes on: a
// failed reading is 0. Each reading blocks the calling thread for 100 ms
// and at most the 30 s time-out, on the platform clock. The meters of one
// address share one connection: a serial port is open for one user only,
// and many instruments serve one network client at a time.

#include "ScpiMeterLink.h"

#include <QString>

#include <memory>
#include <string>

class CGpibMeter {
public:
    explicit CGpibMeter(std::string settingsFile = "BKW.ini");
    ~CGpibMeter();
    CGpibMeter(const CGpibMeter&) = delete;
    CGpibMeter& operator=(const CGpibMeter&) = delete;

    // 0 with a meter address in the settings; 1 without one, told in a box.
    int BindLibrary();

    // 0, or -1 when the meter could not be reached (told in a box).
    int SetupMeterVolts();
    int ResetMeter();
    int NullMeter();
    int ConfigureVolts();
    int ConfigureFrequency();

    // One reading in the unit the meter is set to; 0 when it failed.
    double ReadMeter();

    // The command and a line feed: 0 when all of it went out, else 1.
    int WriteCommand(const char* command);
    // One response into buffer (size bytes; the meter's line end becomes a
    // zero byte): 0, or 1 when none came, it did not fit or the read failed.
    int ReadResponse(char* buffer, int size);

    // The link, for what its last call ran into.
    const ScpiMeterLink* Link() const { return m_pLink.get(); }

private:
    // The meter's descriptor anew; false after the box with errorText.
    bool OpenDevice(const QString& errorText);
    // "ERROR: Meter Not Found" when no connection stands; else the input
    // not yet read is discarded.
    bool CheckListener();
    int Configure(const QString& errorText, const char* command);

    const std::string m_SettingsFile;
    std::shared_ptr<ScpiMeterLink> m_pLink;  // null when no meter is set up
    int m_nBoard = 0;
    int m_nDevice = -1;
};
