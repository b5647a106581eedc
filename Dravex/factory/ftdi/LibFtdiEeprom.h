#pragma once
// The logger's USB serial chip through libftdi1. The candidates are the
// chip vendor's chips with the product id they ship with or the one a
// logger is given. The serial driver lets go of the chip while it is open
// and takes it again on closing.

#include "UsbEeprom.h"

struct ftdi_context;
struct libusb_device;

class LibFtdiEeprom : public IUsbEeprom {
public:
    LibFtdiEeprom() = default;
    ~LibFtdiEeprom() override;
    LibFtdiEeprom(const LibFtdiEeprom&) = delete;
    LibFtdiEeprom& operator=(const LibFtdiEeprom&) = delete;

    int CountCandidates(int& count) override;
    int Open() override;
    int Program(const FtProgramData& data) override;
    int Read(FtProgramData& data) override;
    int Close() override;

private:
    void Release();

    ftdi_context* m_ftdi = nullptr;
    libusb_device* m_candidate = nullptr;
    bool m_open = false;
};
