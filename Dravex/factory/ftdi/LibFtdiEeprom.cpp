/*
 * Finds a USB serial chip, holds it open, writes or reads its EEPROM and lets it go.
 * CountCandidates makes the context and keeps a reference to the first chip found, Open claims
 * that chip, Program and Read work while it is open, and Close drops both context and chip, so a
 * new count must come before the next Open. Results are 0 for success and 1 for failure.
 */
#include "LibFtdiEeprom.h"

#include "FtdiRecord.h"

#include <ftdi.h>
#include <libusb.h>

LibFtdiEeprom::~LibFtdiEeprom()
{
    if (m_open)
        ftdi_usb_close(m_ftdi);
    Release();
}

void LibFtdiEeprom::Release()
{
    // The device reference goes back before ftdi_free ends the libusb context it belongs to.
    if (m_candidate)
        libusb_unref_device(m_candidate);
    m_candidate = nullptr;
    if (m_ftdi)
        ftdi_free(m_ftdi);
    m_ftdi = nullptr;
    m_open = false;
}

int LibFtdiEeprom::CountCandidates(int& count)
{
    count = 0;
    if (m_open)
        ftdi_usb_close(m_ftdi);
    Release();
    m_ftdi = ftdi_new();
    if (!m_ftdi)
        return 1;
    m_ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    for (int product : {kUsbChipShippedProductId, kUsbChipLoggerProductId}) {
        ftdi_device_list* list = nullptr;
        const int found = ftdi_usb_find_all(m_ftdi, &list, kUsbChipVendorId, product);
        if (found < 0) {
            // ftdi_usb_find_all fails only when libusb cannot list devices.
            Release();
            return 1;
        }
        for (ftdi_device_list* d = list; d; d = d->next) {
            // ftdi_list_free drops the list's own references, so the first chip needs one more to
            // outlive the list.
            if (++count == 1)
                m_candidate = libusb_ref_device(d->dev);
        }
        ftdi_list_free(&list);
    }
    return 0;
}

int LibFtdiEeprom::Open()
{
    if (!m_ftdi || !m_candidate || m_open)
        return 1;
    if (ftdi_usb_open_dev(m_ftdi, m_candidate) < 0)
        return 1;
    m_open = true;
    return 0;
}

int LibFtdiEeprom::Program(const FtProgramData& data)
{
    if (!m_open)
        return 1;
    if (BuildFtdiEepromImage(m_ftdi, data) != 0)
        return 1;
    return ftdi_write_eeprom(m_ftdi) < 0 ? 1 : 0;
}

int LibFtdiEeprom::Read(FtProgramData& data)
{
    if (!m_open)
        return 1;
    if (ftdi_read_eeprom(m_ftdi) < 0)
        return 1;
    return DecodeFtdiEepromImage(m_ftdi, data);
}

int LibFtdiEeprom::Close()
{
    if (!m_open)
        return 1;
    const int closed = ftdi_usb_close(m_ftdi);
    m_open = false;
    Release();
    return closed < 0 ? 1 : 0;
}
