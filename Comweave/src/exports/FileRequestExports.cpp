// Requests of sessions and files, firmware, the web file system, the module
// bus and diagnostics.

#include "exports/ExportFrame.h"
#include "messages/FileRequests.h"

using namespace comweave;

extern "C" {

// The returned code covers only the building and the hand-over of the request; its outcome is
// posted to the window later. While the link is not started the answer is TS_COMM_UNINITIALIZED
// whatever the arguments are, because the status is checked before the builder runs.
int CxListSessions(uintptr_t window, const void* key) noexcept
{
    return SendRequestExportAnyOrder(TSM_LISTSESSIONS, window,
                                     [=](Payload& out) { return BuildListSessionsPayload(key, out); });
}

int CxListFiles(uintptr_t window, const void* first, const void* second) noexcept
{
    // The lambda copies the pointers, not what they point to. That is enough because the builder
    // runs before this export returns, while the caller's data is still in place.
    return SendRequestExportAnyOrder(TSM_LISTFILES, window,
                                     [=](Payload& out) { return BuildListFilesPayload(first, second, out); });
}

int CxListSequential(uintptr_t window, const void* first, const void* second) noexcept
{
    return SendRequestExportAnyOrder(TSM_LISTSEQUENTIAL, window,
                                     [=](Payload& out) { return BuildListSequentialPayload(first, second, out); });
}

// Has the same shape as the two list requests above; what sets them apart is the message code and
// the builder, and the two have to be changed together.
int CxListSpecialIcon(uintptr_t window, const void* first, const void* second) noexcept
{
    return SendRequestExportAnyOrder(TSM_LISTSPECIALICON, window,
                                     [=](Payload& out) { return BuildListSpecialIconPayload(first, second, out); });
}

int CxLogCurrentData(uintptr_t window) noexcept
{
    // The builder already takes just the payload, so it is passed directly without a lambda.
    return SendRequestExportAnyOrder(TSM_LOGCURRENTDATA, window, BuildLogCurrentDataPayload);
}

int CxFileGet(uintptr_t window, uint32_t offset, const void* session, const void* file) noexcept
{
    // This request needs the link's byte order, so it uses the frame that supplies it: big is true
    // when the link's GetEndian() is 1. The builder takes the offset first, then the session and
    // the file.
    return SendRequestExport(TSM_FILEGET, window, [=](bool big, Payload& out) {
        return BuildFileGetPayload(offset, session, file, big, out);
    });
}

// Takes nothing from the caller to narrow the request, while CxEraseSession passes on a session
// and CxEraseFile a session and a file.
int CxEraseAll(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_ERASEALL, window, BuildEraseAllPayload);
}

int CxEraseSession(uintptr_t window, const void* session) noexcept
{
    return SendRequestExportAnyOrder(TSM_ERASESESSION, window,
                                     [=](Payload& out) { return BuildEraseSessionPayload(session, out); });
}

int CxEraseFile(uintptr_t window, const void* session, const void* file) noexcept
{
    return SendRequestExportAnyOrder(TSM_ERASEFILE, window,
                                     [=](Payload& out) { return BuildEraseFilePayload(session, file, out); });
}

int CxFullPathFileGet(uintptr_t window, uint32_t offset, const char* path) noexcept
{
    // Unlike CxFileSizeGet, which passes on the path alone, this request also carries a 32-bit
    // offset and therefore asks for the byte order.
    return SendRequestExport(TSM_FULLPATHFILEGET, window, [=](bool big, Payload& out) {
        return BuildFullPathFileGetPayload(offset, path, big, out);
    });
}

int CxFileSizeGet(uintptr_t window, const char* path) noexcept
{
    return SendRequestExportAnyOrder(TSM_FILESIZEGET, window,
                                     [=](Payload& out) { return BuildFileSizeGetPayload(path, out); });
}

int CxDbmSet(uintptr_t window, uint32_t value) noexcept
{
    return SendRequestExport(TSM_DBMSET, window,
                             [=](bool big, Payload& out) { return BuildDbmSetPayload(value, big, out); });
}

int CxMemRead(uintptr_t window, uint32_t address, uint16_t length) noexcept
{
    // The 16-bit length type limits one request to at most 65535; a smaller limit is for the
    // builder to apply.
    return SendRequestExport(TSM_MEMREAD, window,
                             [=](bool big, Payload& out) { return BuildMemReadPayload(address, length, big, out); });
}

int CxMemWrite(uintptr_t window, uint32_t address, const void* data, uint16_t length) noexcept
{
    // If the builder answers anything but TS_COMM_OK, that code goes back to the caller and
    // nothing is sent.
    return SendRequestExport(TSM_MEMWRITE, window, [=](bool big, Payload& out) {
        return BuildMemWritePayload(address, data, length, big, out);
    });
}

// The flash exports keep no state here between calls: each sends one request of its own, and the
// caller chooses their sequence.
int CxFlashInit(uintptr_t window, uint32_t first, uint32_t second) noexcept
{
    return SendRequestExport(TSM_FLASHINIT, window,
                             [=](bool big, Payload& out) { return BuildFlashInitPayload(first, second, big, out); });
}

int CxFlashData(uintptr_t window, uint32_t address, const void* data, uint16_t length) noexcept
{
    return SendRequestExport(TSM_FLASHDATA, window, [=](bool big, Payload& out) {
        return BuildFlashDataPayload(address, data, length, big, out);
    });
}

int CxFlashExec(uintptr_t window, uint32_t first, uint32_t second) noexcept
{
    return SendRequestExport(TSM_FLASHEXEC, window,
                             [=](bool big, Payload& out) { return BuildFlashExecPayload(first, second, big, out); });
}

int CxFlashVerify(uintptr_t window) noexcept
{
    // Passes on no length or checksum from the caller, unlike CxVfsVerify, which hands over both.
    return SendRequestExportAnyOrder(TSM_FLASHVERIFY, window, BuildFlashVerifyPayload);
}

int CxVfsInit(uintptr_t window, uint16_t first, const void* access) noexcept
{
    return SendRequestExport(TSM_VFSINIT, window,
                             [=](bool big, Payload& out) { return BuildVfsInitPayload(first, access, big, out); });
}

int CxVfsData(uintptr_t window, uint16_t first, uint32_t offset, const void* data, int length) noexcept
{
    // The length is an int here, not the 16-bit type of the memory and flash exports, and reaches
    // the builder unchanged.
    return SendRequestExport(TSM_VFSDATA, window, [=](bool big, Payload& out) {
        return BuildVfsDataPayload(first, offset, data, length, big, out);
    });
}

int CxVfsVerify(uintptr_t window, uint16_t first, uint32_t length, uint32_t checksum) noexcept
{
    return SendRequestExport(TSM_VFSVERIFY, window, [=](bool big, Payload& out) {
        return BuildVfsVerifyPayload(first, length, checksum, big, out);
    });
}

int CxDbFGet(uintptr_t window, uint32_t offset) noexcept
{
    return SendRequestExport(TSM_DBFGET, window,
                             [=](bool big, Payload& out) { return BuildDbFGetPayload(offset, big, out); });
}

int CxDbFCtl(uintptr_t window, uint32_t value, uint8_t flag) noexcept
{
    // The 8-bit flag has no byte order of its own; it is the 32-bit value beside it that calls for
    // the ordered frame.
    return SendRequestExport(TSM_DBFCTL, window,
                             [=](bool big, Payload& out) { return BuildDbFCtlPayload(value, flag, big, out); });
}

int CxTBEnum(uintptr_t window) noexcept
{
    return SendRequestExportAnyOrder(TSM_TBENUM, window, BuildTBEnumPayload);
}

int CxTbTran(uintptr_t window, uint8_t module, uint8_t second, const void* data, uint16_t length) noexcept
{
    // The builder gets the 16-bit length but no byte order, so nothing in this payload can depend
    // on the link's setting. CxMbTran, which also passes a 32-bit number, does receive it.
    return SendRequestExportAnyOrder(TSM_TBTRAN, window, [=](Payload& out) {
        return BuildTbTranPayload(module, second, data, length, out);
    });
}

int CxTbFlash(uintptr_t window, uint8_t module, uint8_t second, const void* data, uint16_t length) noexcept
{
    return SendRequestExportAnyOrder(TSM_TBFLASH, window, [=](Payload& out) {
        return BuildTbFlashPayload(module, second, data, length, out);
    });
}

int CxReadCal(uintptr_t window, uint8_t first, uint8_t second) noexcept
{
    // Both arguments are single bytes, so the byte order makes no difference.
    return SendRequestExportAnyOrder(TSM_READCAL, window,
                                     [=](Payload& out) { return BuildReadCalPayload(first, second, out); });
}

int CxMbTran(uintptr_t window, uint32_t first, uint8_t second, uint8_t third, const void* data,
             uint16_t length) noexcept
{
    // The arguments are passed in the order of the parameter list, with the byte order and the
    // payload last, as in the other ordered builders of this group.
    return SendRequestExport(TSM_MBTRAN, window, [=](bool big, Payload& out) {
        return BuildMbTranPayload(first, second, third, data, length, big, out);
    });
}

}  // extern "C"
