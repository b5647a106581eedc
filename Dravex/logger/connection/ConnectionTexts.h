#pragma once
// How the Logger Connection dialog describes a directory entry: the text of
// its connection type and of its connection details.

#include "LoggerDirectory.h"

#include <cstdint>
#include <string>

class CUsbPortFinder;

// "RS-232", "Network", "USB", "Telephone Modem", or "Unknown".
std::string GetConnectionTypeText(std::int32_t type);

// The line speed a modem entry dials at; 0 for an index outside 0 to 3.
std::uint32_t BaudRateFromIndex(std::int32_t index);

// "COM3  38400 bps", "192.168.0.111:4660", "Virtual Port:  COM7" (the port of
// the USB logger with the entry's serial number, as the finder last listed
// it) or "Virtual Port: Unconnected", "555-0100:     COM1  19200 bps", "Unknown";
// the entry's address and number as the directory holds them.
LoggerText GetConnectionDetailsText(const LoggerDirectoryEntry& entry, const CUsbPortFinder& usbFinder);
