#pragma once
// The program-data record put into and read out of libftdi1's EEPROM image,
// with no chip: building fills the context's image from the record, decoding
// reads a record back from the image the context holds.

#include "UsbEeprom.h"

#include <ftdi.h>

#include <utility>
#include <vector>

// The EEPROM values set on top of the library's defaults. The record's 0xCC
// fill of unset options stays out: on a chip it would invert the serial
// lines and cut the logger off its USB link.
std::vector<std::pair<ftdi_eeprom_value, int>> FtdiEepromSettings(const FtProgramData& data);

// Starts the context's EEPROM from the library's defaults with the record's
// three strings (libftdi1 wants the chip open for this), then sets and
// builds as below; 0 on success.
int BuildFtdiEepromImage(ftdi_context* ftdi, const FtProgramData& data);

// Sets the settings on the context's EEPROM and builds its image; needs no
// chip. 0 on success.
int BuildFtdiEepromSettings(ftdi_context* ftdi, const FtProgramData& data);

// Decodes the context's image into data: the three strings, vendor and
// product ids, max power; 0 on success.
int DecodeFtdiEepromImage(ftdi_context* ftdi, FtProgramData& data);
