// The 43 functions with the library's signatures, written without its
// header: theirs promise not to throw, and these may be told to.

#include "TscStub.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace {

// State shared by the test and the exports: the test sets answers, throwing names and the data
// handed out, and the exports append what they were called with. Calls pile up until the test
// resets the block.
TscStubControl g_control;

// Takes const char* only. A char* output buffer matches the pointer template below better, so its
// contents, perhaps not yet set, are never read. A null text is logged as "", the same as an empty
// one.
void Put(std::ostringstream& out, const char* text)
{
    out << '"' << (text ? text : "") << '"';
}
template <class T>
void Put(std::ostringstream& out, T* pointer)
{
    out << (pointer ? "&" : "null");
}
template <class T>
void Put(std::ostringstream& out, T value)
{
    // The unary plus promotes unsigned char to int, so a data type of 2 is logged as 2 and not as
    // a control character. Doubles get the stream's default six digits: 1234567.0 becomes
    // 1.23457e+06.
    out << +value;
}

// Records the call and answers as set.
template <class... A>
int Called(const char* function, A... args)
{
    std::ostringstream line;
    line << function << '(';
    // The fold runs left to right and n is 0 only for the first argument, so commas fall between
    // arguments: key 5, index 0 and text a give SetFilename(5,0,"a"). With no arguments the line
    // is just the name and ().
    int n = 0;
    ((line << (n++ ? "," : ""), Put(line, args)), ...);
    line << ')';
    // Logged before the throw, so a call told to throw still appears in the list.
    g_control.calls.push_back(line.str());
    if (std::find(g_control.throwing.begin(), g_control.throwing.end(), function) != g_control.throwing.end())
        throw std::runtime_error(function);
    // Names here and in the throwing list carry no TSC_ prefix. A function without a set answer
    // returns 0.
    const auto it = g_control.answers.find(function);
    return it == g_control.answers.end() ? 0 : it->second;
}

// The text cut to the buffer and terminated, as the library writes it.
void Copy(const std::string& text, char* buffer, int length)
{
    // Also keeps a negative length from turning into a huge size_t below.
    if (!buffer || length <= 0)
        return;
    // One byte is held back for the terminator: "Gauge" into a length of 4 gives "Gau" and the
    // null, and a length of 1 gives the null alone.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

// C linkage leaves the names unmangled so dlsym finds them as written, and default visibility
// exports them even where the build hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// Looked up by StubControlOf after dlopen. The block is static in the library, so the caller
// doesn't own it.
STUB_EXPORT TscStubControl* TscStubControlBlock()
{
    return &g_control;
}

STUB_EXPORT int TSC_InitializeDllConnection(intptr_t window)
{
    return Called("InitializeDllConnection", window);
}
STUB_EXPORT int TSC_SetEditMode(short mode)
{
    return Called("SetEditMode", mode);
}
STUB_EXPORT int TSC_GetLibVersion(char* buffer, int length)
{
    // Called comes first here and in the other functions that fill outputs, so a throw leaves the
    // caller's buffer untouched. A nonzero answer doesn't stop the copy.
    const int r = Called("GetLibVersion", buffer, length);
    // As the library does: the characters only, no terminator.
    if (buffer && length > 0)
        std::memcpy(buffer, g_control.version.data(),
                    std::min(g_control.version.size(), static_cast<std::size_t>(length)));
    return r;
}
STUB_EXPORT int TSC_AttachWindow(intptr_t key, int flags)
{
    return Called("AttachWindow", key, flags);
}
STUB_EXPORT int TSC_DetachWindow(intptr_t key)
{
    return Called("DetachWindow", key);
}
#ifndef TSC_STUB_LACKING
// Absent from a build with TSC_STUB_LACKING defined, so looking up this one name there fails.
STUB_EXPORT int TSC_DetachAllWindows(void)
{
    return Called("DetachAllWindows");
}
#endif
STUB_EXPORT int TSC_GetMaxKnownControls(int* count)
{
    const int r = Called("GetMaxKnownControls", count);
    // Written whatever the answer is, unlike the rectangle further down.
    if (count)
        *count = 34;
    return r;
}
STUB_EXPORT int TSC_GetControlName(int index, char* buffer, int length)
{
    const int r = Called("GetControlName", index, buffer, length);
    // The same name is given for every index.
    Copy(g_control.name, buffer, length);
    return r;
}
STUB_EXPORT int TSC_GetHBitmap(int index, intptr_t* bitmap)
{
    // The output pointer is only logged as & or null. Nothing is stored through it, so the
    // caller's variable keeps its earlier value even when the answer is 0.
    return Called("GetHBitmap", index, bitmap);
}
STUB_EXPORT int TSC_AddControlToWindow(intptr_t key, int type, int x, int y, int* index)
{
    return Called("AddControlToWindow", key, type, x, y, index);
}
STUB_EXPORT int TSC_AddControlFromSettings(intptr_t key, int type, const char* settings, int* index)
{
    return Called("AddControlFromSettings", key, type, settings, index);
}
STUB_EXPORT int TSC_GetNumberOfWindowControls(intptr_t key, int* count)
{
    return Called("GetNumberOfWindowControls", key, count);
}
STUB_EXPORT int TSC_GetWindowControlName(intptr_t key, int index, char* buffer, int length)
{
    const int r = Called("GetWindowControlName", key, index, buffer, length);
    Copy(g_control.name, buffer, length);
    return r;
}
STUB_EXPORT int TSC_ReleaseWindowControls(intptr_t key)
{
    return Called("ReleaseWindowControls", key);
}
STUB_EXPORT int TSC_GetWindowControlType(intptr_t key, int index, int* type)
{
    return Called("GetWindowControlType", key, index, type);
}
STUB_EXPORT int TSC_GetWindowControlLocationAndSize(intptr_t key, int index, int* left, int* top, int* width,
                                                    int* height)
{
    const int r = Called("GetWindowControlLocationAndSize", key, index, left, top, width, height);
    // Filled only on an answer of 0 with all four pointers given. The values differ, so swapped
    // fields show up.
    if (r == 0 && left && top && width && height) {
        *left = 10;
        *top = 20;
        *width = 30;
        *height = 40;
    }
    return r;
}
STUB_EXPORT int TSC_SetWindowControlLocationAndSize(intptr_t key, int index, int left, int top, int width, int height)
{
    return Called("SetWindowControlLocationAndSize", key, index, left, top, width, height);
}
STUB_EXPORT int TSC_RemoveWindowControl(intptr_t key, int index)
{
    return Called("RemoveWindowControl", key, index);
}
STUB_EXPORT int TSC_GetLengthOfWindowControlXmlString(intptr_t key, int index, int* length)
{
    return Called("GetLengthOfWindowControlXmlString", key, index, length);
}
STUB_EXPORT int TSC_GetWindowControlXmlSettingsString(intptr_t key, int index, char* buffer, int length)
{
    // The buffer is not written, so after an answer of 0 it holds what the caller had put there.
    return Called("GetWindowControlXmlSettingsString", key, index, buffer, length);
}
STUB_EXPORT int TSC_DisplayControlProperties(intptr_t key, int index, intptr_t parent)
{
    return Called("DisplayControlProperties", key, index, parent);
}
STUB_EXPORT int TSC_IsControlResizable(intptr_t key, int index, int* flag)
{
    return Called("IsControlResizable", key, index, flag);
}
STUB_EXPORT int TSC_IsControlSymmetric(intptr_t key, int index, int* flag)
{
    return Called("IsControlSymmetric", key, index, flag);
}
STUB_EXPORT int TSC_GetExtendedSettingsStringSize(intptr_t key, int index, int* size)
{
    return Called("GetExtendedSettingsStringSize", key, index, size);
}
STUB_EXPORT int TSC_GetExtendedSettingsString(intptr_t key, int index, char* buffer, int length)
{
    return Called("GetExtendedSettingsString", key, index, buffer, length);
}
STUB_EXPORT int TSC_SetOriginalFileLocation(intptr_t key, int index, const char* path)
{
    return Called("SetOriginalFileLocation", key, index, path);
}
STUB_EXPORT int TSC_GetOriginalFileLocation(intptr_t key, int index, char* buffer, int length)
{
    return Called("GetOriginalFileLocation", key, index, buffer, length);
}
STUB_EXPORT int TSC_SetFilename(intptr_t key, int index, const char* text)
{
    return Called("SetFilename", key, index, text);
}
STUB_EXPORT int TSC_GetFilename(intptr_t key, int index, char* buffer, int length)
{
    return Called("GetFilename", key, index, buffer, length);
}
STUB_EXPORT int TSC_AddDataArray(intptr_t key, int index, double x, const double* values, int count)
{
    // The log line shows the array only as &, so its values are copied here, before Called and
    // thus even if that throws. A null array or a count of 0 or less adds no entry, but the call
    // is still logged.
    if (values && count > 0)
        g_control.dataArrays.push_back({key, index, x, std::vector<double>(values, values + count)});
    return Called("AddDataArray", key, index, x, values, count);
}
STUB_EXPORT int TSC_AddPlotterChannel(intptr_t key, int index, int* channel, const char* name)
{
    return Called("AddPlotterChannel", key, index, channel, name);
}
STUB_EXPORT int TSC_AddProbePoint(int id, const char* name, const char* units, unsigned char dataType,
                                  unsigned char ioType)
{
    return Called("AddProbePoint", id, name, units, dataType, ioType);
}
STUB_EXPORT int TSC_RemoveAllProbePoints(void)
{
    return Called("RemoveAllProbePoints");
}
STUB_EXPORT int TSC_SetProbePointValue(int id, double value)
{
    return Called("SetProbePointValue", id, value);
}
STUB_EXPORT int TSC_UpdateControlValues(int64_t scanTime)
{
    return Called("UpdateControlValues", scanTime);
}
STUB_EXPORT int TSC_FlushProbeData(void)
{
    return Called("FlushProbeData");
}
STUB_EXPORT int TSC_AddProbeData(int probe, int value)
{
    return Called("AddProbeData", probe, value);
}
STUB_EXPORT int TSC_UpdateLatestValueForProbe(int probe, int value, int dataType)
{
    return Called("UpdateLatestValueForProbe", probe, value, dataType);
}
// Times are 64-bit integers and are logged with all their digits, unlike doubles.
STUB_EXPORT int TSC_StartOfProbeData(int64_t startTime, int64_t scanTime, int count)
{
    return Called("StartOfProbeData", startTime, scanTime, count);
}
STUB_EXPORT int TSC_EndOfProbeData(int unused)
{
    return Called("EndOfProbeData", unused);
}
STUB_EXPORT int TSC_RefreshControlData(int unused1, int unused2, int unused3)
{
    return Called("RefreshControlData", unused1, unused2, unused3);
}
STUB_EXPORT int TSC_GetProbePointInfoByIconNo(int id, char* name, int length, unsigned* dataType)
{
    const int r = Called("GetProbePointInfoByIconNo", id, name, length, dataType);
    const auto it = g_control.probeTypes.find(id);
    // An id the test gave no type is unknown: the result is 4 whatever answer was set, and neither
    // output is touched. A known id fills both outputs even when the set answer is nonzero.
    if (it == g_control.probeTypes.end())
        return 4;
    Copy(g_control.name, name, length);
    if (dataType)
        *dataType = it->second;
    return r;
}
STUB_EXPORT int TSC_RepaintControl(intptr_t key, int index)
{
    return Called("RepaintControl", key, index);
}
