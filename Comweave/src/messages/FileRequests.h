#pragma once
// Request payloads of sessions and files, firmware, the web file system, the
// module bus and diagnostics. One builder per export; see RequestPayload.h
// for the common rules. Names and keys of fixed width (8-byte session names
// and list keys, 12-byte file names, the 8-byte access value) are copied as
// given, byte for byte.

#include "messages/RequestPayload.h"

#include "Comweave.h"

#include <cstddef>
#include <cstdint>

namespace comweave {

constexpr std::size_t kListKeyLength = 8;
constexpr std::size_t kSessionNameLength = 8;
constexpr std::size_t kFileNameLength = 12;
constexpr std::size_t kVfsAccessLength = 8;
constexpr std::size_t kFullPathMaxLength = CX_FULL_PATH_MAX;  // then a terminator
constexpr std::size_t kMemWriteMaxLength = 1016;
constexpr std::size_t kFlashDataMaxLength = 1016;
constexpr std::size_t kVfsDataMaxPayload = 1020;  // u16, u32 and the data
constexpr std::size_t kTbTranMaxLength = 1017;
constexpr std::size_t kMbTranMaxLength = 1017;

int BuildTBEnumPayload(Payload& out);                                            // TSM_TBENUM
int BuildListSessionsPayload(const void* key, Payload& out);                     // TSM_LISTSESSIONS
int BuildListFilesPayload(const void* first, const void* second, Payload& out);  // TSM_LISTFILES
int BuildListSequentialPayload(const void* first, const void* second, Payload& out);   // TSM_LISTSEQUENTIAL
int BuildListSpecialIconPayload(const void* first, const void* second, Payload& out);  // TSM_LISTSPECIALICON
int BuildLogCurrentDataPayload(Payload& out);                                    // TSM_LOGCURRENTDATA

// TSM_FILEGET: offset, 8-byte session name, 12-byte file name.
int BuildFileGetPayload(std::uint32_t offset, const void* session, const void* file, bool bigEndian, Payload& out);

int BuildEraseAllPayload(Payload& out);                                          // TSM_ERASEALL
int BuildEraseSessionPayload(const void* session, Payload& out);                 // TSM_ERASESESSION
int BuildEraseFilePayload(const void* session, const void* file, Payload& out);  // TSM_ERASEFILE

// TSM_FULLPATHFILEGET: offset, then the path cut to kFullPathMaxLength and
// terminated.
int BuildFullPathFileGetPayload(std::uint32_t offset, const char* path, bool bigEndian, Payload& out);

// TSM_FILESIZEGET: the path without its terminator; a path over 1024
// characters does not fit a frame and answers TS_COMM_BAD_PARAMETER.
int BuildFileSizeGetPayload(const char* path, Payload& out);

int BuildDbmSetPayload(std::uint32_t value, bool bigEndian, Payload& out);       // TSM_DBMSET
int BuildMemReadPayload(std::uint32_t address, std::uint16_t length, bool bigEndian, Payload& out);  // TSM_MEMREAD

// TSM_MEMWRITE: address, then the data cut to kMemWriteMaxLength.
int BuildMemWritePayload(std::uint32_t address, const void* data, std::uint16_t length, bool bigEndian, Payload& out);

// TSM_FLASHINIT and TSM_FLASHEXEC: the caller's two guard words.
int BuildFlashInitPayload(std::uint32_t first, std::uint32_t second, bool bigEndian, Payload& out);

// TSM_FLASHDATA: address, then the block; a block over kFlashDataMaxLength
// answers TS_COMM_ERROR (a firmware block must never go out cut).
int BuildFlashDataPayload(std::uint32_t address, const void* data, std::uint16_t length, bool bigEndian, Payload& out);

int BuildFlashExecPayload(std::uint32_t first, std::uint32_t second, bool bigEndian, Payload& out);
int BuildFlashVerifyPayload(Payload& out);                                       // TSM_FLASHVERIFY

// TSM_VFSINIT: u16, then the caller's 8-byte access value as given.
int BuildVfsInitPayload(std::uint16_t first, const void* access, bool bigEndian, Payload& out);

// TSM_VFSDATA: u16, offset, then the block; answers TS_COMM_BAD_PARAMETER
// when the payload would pass kVfsDataMaxPayload.
int BuildVfsDataPayload(std::uint16_t first, std::uint32_t offset, const void* data, int length, bool bigEndian,
                        Payload& out);

// TSM_VFSVERIFY: u16, length, checksum.
int BuildVfsVerifyPayload(std::uint16_t first, std::uint32_t length, std::uint32_t checksum, bool bigEndian,
                          Payload& out);

int BuildDbFGetPayload(std::uint32_t offset, bool bigEndian, Payload& out);      // TSM_DBFGET
int BuildDbFCtlPayload(std::uint32_t value, std::uint8_t flag, bool bigEndian, Payload& out);  // TSM_DBFCTL

// TSM_TBTRAN: module, byte, the data cut to kTbTranMaxLength, then a zero byte.
int BuildTbTranPayload(std::uint8_t module, std::uint8_t second, const void* data, std::uint16_t length,
                       Payload& out);

// TSM_TBFLASH: module, byte, then the data; data of 1023 bytes or more does
// not fit a frame and answers TS_COMM_BAD_PARAMETER.
int BuildTbFlashPayload(std::uint8_t module, std::uint8_t second, const void* data, std::uint16_t length,
                        Payload& out);

int BuildReadCalPayload(std::uint8_t first, std::uint8_t second, Payload& out);  // TSM_READCAL

// TSM_MBTRAN: u32, two bytes, then the data cut to kMbTranMaxLength.
int BuildMbTranPayload(std::uint32_t first, std::uint8_t second, std::uint8_t third, const void* data,
                       std::uint16_t length, bool bigEndian, Payload& out);

}  // namespace comweave
