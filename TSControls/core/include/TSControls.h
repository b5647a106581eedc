/* TSControls: the display-control library.
 *
 * A host loads libTSControls.so by name, binds these functions by name and
 * calls them from its user-interface thread. Every function returns an int
 * result and never lets an exception out:
 *   0 success; 3 no scan buffer; 4 bad index, unknown type or probe point,
 *   or a scan state that forbids the call; 5 unknown window key (or a null
 *   parent refused by a control); 7 window or probe point already
 *   registered; -1 an exception was caught or the update lock was busy.
 *
 * A window key is the address of the host's QWidget that holds the controls
 * (a key that names no live widget of the calling thread gets controls
 * without a window). Times are seconds since 1970 as the logger counts them.
 * Arrays cross as a pointer and a count.
 *
 * Every text, given or answered, is UTF-8: probe point names and units,
 * control settings, a plotter's title, channel names, the names and version
 * the library answers. A host hands a logger's names and units over
 * converted from the logger's code page (Windows-1252). A line of a text
 * given that is not well-formed UTF-8 (written in the Windows code page) is
 * taken as Windows-1252, as a page file's line is, so the library holds and
 * answers UTF-8 alone. A file's path is no text but the bytes the file
 * system names the file by (a folder may be named in another encoding):
 * TSC_SetOriginalFileLocation and the image control's TSC_SetFilename take
 * it unchanged, open the file by it and answer it unchanged; a picture's
 * name in its control's settings is a text.
 * Texts come back into caller buffers of the given length, always
 * terminated and cut to fit in whole characters; the functions that give a
 * length or a size answer the length plus one.
 *
 * A control's place is held to the range a window can have: left and top to
 * -16777215 to 16777215, width and height to 0 to 16777215, whether it comes
 * from TSC_AddControlToWindow, TSC_SetWindowControlLocationAndSize or a
 * control's settings; TSC_GetWindowControlLocationAndSize answers the place
 * as held. */
#ifndef TSCONTROLS_H
#define TSCONTROLS_H

#include <stdint.h>

#if defined(__GNUC__)
#define TSC_API __attribute__((visibility("default")))
#else
#define TSC_API
#endif

#ifdef __cplusplus
#define TSC_NOEXCEPT noexcept
extern "C" {
#else
#define TSC_NOEXCEPT
#endif

#define TSC_OK 0
#define TSC_NO_SCAN_BUFFER 3
#define TSC_BAD_INDEX 4
#define TSC_UNKNOWN_WINDOW 5
#define TSC_ALREADY_REGISTERED 7
#define TSC_ERROR (-1)

/* Window flag: the window's controls receive value updates. */
#define TSC_WINDOW_UPDATED 2

TSC_API int TSC_InitializeDllConnection(intptr_t mainWindow) TSC_NOEXCEPT;
TSC_API int TSC_SetEditMode(short mode) TSC_NOEXCEPT;
TSC_API int TSC_GetLibVersion(char* buffer, int length) TSC_NOEXCEPT;
TSC_API int TSC_AttachWindow(intptr_t key, int flags) TSC_NOEXCEPT;
TSC_API int TSC_DetachWindow(intptr_t key) TSC_NOEXCEPT;
TSC_API int TSC_DetachAllWindows(void) TSC_NOEXCEPT;
TSC_API int TSC_GetMaxKnownControls(int* count) TSC_NOEXCEPT;
TSC_API int TSC_GetControlName(int index, char* buffer, int length) TSC_NOEXCEPT;
/* The palette picture of type index + 1 (-1: the library's picture) as the
 * address of a QImage that stays the library's. */
TSC_API int TSC_GetHBitmap(int index, intptr_t* bitmap) TSC_NOEXCEPT;
TSC_API int TSC_AddControlToWindow(intptr_t key, int type, int x, int y, int* index) TSC_NOEXCEPT;
TSC_API int TSC_AddControlFromSettings(intptr_t key, int type, const char* settings, int* index) TSC_NOEXCEPT;
TSC_API int TSC_GetNumberOfWindowControls(intptr_t key, int* count) TSC_NOEXCEPT;
TSC_API int TSC_GetWindowControlName(intptr_t key, int index, char* buffer, int length) TSC_NOEXCEPT;
TSC_API int TSC_ReleaseWindowControls(intptr_t key) TSC_NOEXCEPT;
TSC_API int TSC_GetWindowControlType(intptr_t key, int index, int* type) TSC_NOEXCEPT;
TSC_API int TSC_GetWindowControlLocationAndSize(intptr_t key, int index, int* left, int* top, int* width,
                                                int* height) TSC_NOEXCEPT;
TSC_API int TSC_SetWindowControlLocationAndSize(intptr_t key, int index, int left, int top, int width,
                                                int height) TSC_NOEXCEPT;
TSC_API int TSC_RemoveWindowControl(intptr_t key, int index) TSC_NOEXCEPT;
TSC_API int TSC_GetLengthOfWindowControlXmlString(intptr_t key, int index, int* length) TSC_NOEXCEPT;
TSC_API int TSC_GetWindowControlXmlSettingsString(intptr_t key, int index, char* buffer, int length) TSC_NOEXCEPT;
TSC_API int TSC_DisplayControlProperties(intptr_t key, int index, intptr_t parent) TSC_NOEXCEPT;
TSC_API int TSC_IsControlResizable(intptr_t key, int index, int* flag) TSC_NOEXCEPT;
TSC_API int TSC_IsControlSymmetric(intptr_t key, int index, int* flag) TSC_NOEXCEPT;
TSC_API int TSC_GetExtendedSettingsStringSize(intptr_t key, int index, int* size) TSC_NOEXCEPT;
TSC_API int TSC_GetExtendedSettingsString(intptr_t key, int index, char* buffer, int length) TSC_NOEXCEPT;
TSC_API int TSC_SetOriginalFileLocation(intptr_t key, int index, const char* path) TSC_NOEXCEPT;
TSC_API int TSC_GetOriginalFileLocation(intptr_t key, int index, char* buffer, int length) TSC_NOEXCEPT;
TSC_API int TSC_SetFilename(intptr_t key, int index, const char* text) TSC_NOEXCEPT;
TSC_API int TSC_GetFilename(intptr_t key, int index, char* buffer, int length) TSC_NOEXCEPT;
/* One point per plotter channel at x (an automation date): values[c] is
 * channel c's y. */
TSC_API int TSC_AddDataArray(intptr_t key, int index, double x, const double* values, int count) TSC_NOEXCEPT;
TSC_API int TSC_AddPlotterChannel(intptr_t key, int index, int* channel, const char* name) TSC_NOEXCEPT;
/* A probe point by its id, with its name and units in UTF-8. */
TSC_API int TSC_AddProbePoint(int id, const char* name, const char* units, unsigned char dataType,
                              unsigned char ioType) TSC_NOEXCEPT;
TSC_API int TSC_RemoveAllProbePoints(void) TSC_NOEXCEPT;
TSC_API int TSC_SetProbePointValue(int id, double value) TSC_NOEXCEPT;
TSC_API int TSC_UpdateControlValues(int64_t scanTime) TSC_NOEXCEPT;
TSC_API int TSC_FlushProbeData(void) TSC_NOEXCEPT;
TSC_API int TSC_AddProbeData(int probe, int value) TSC_NOEXCEPT;
TSC_API int TSC_UpdateLatestValueForProbe(int probe, int value, int dataType) TSC_NOEXCEPT;
TSC_API int TSC_StartOfProbeData(int64_t startTime, int64_t scanTime, int count) TSC_NOEXCEPT;
TSC_API int TSC_EndOfProbeData(int unused) TSC_NOEXCEPT;
TSC_API int TSC_RefreshControlData(int unused1, int unused2, int unused3) TSC_NOEXCEPT;
/* The probe point's name into the buffer and its data type. */
TSC_API int TSC_GetProbePointInfoByIconNo(int id, char* name, int length, unsigned* dataType) TSC_NOEXCEPT;
TSC_API int TSC_RepaintControl(intptr_t key, int index) TSC_NOEXCEPT;

#ifdef __cplusplus
}
#endif

/* Every export, for hosts and tests that bind them by name. */
#define TSC_EXPORT_LIST(X)                                                                                   \
    X(TSC_InitializeDllConnection) X(TSC_SetEditMode) X(TSC_GetLibVersion) X(TSC_AttachWindow)               \
    X(TSC_DetachWindow) X(TSC_DetachAllWindows) X(TSC_GetMaxKnownControls) X(TSC_GetControlName)             \
    X(TSC_GetHBitmap) X(TSC_AddControlToWindow) X(TSC_AddControlFromSettings)                                \
    X(TSC_GetNumberOfWindowControls) X(TSC_GetWindowControlName) X(TSC_ReleaseWindowControls)                \
    X(TSC_GetWindowControlType) X(TSC_GetWindowControlLocationAndSize)                                       \
    X(TSC_SetWindowControlLocationAndSize) X(TSC_RemoveWindowControl)                                        \
    X(TSC_GetLengthOfWindowControlXmlString) X(TSC_GetWindowControlXmlSettingsString)                        \
    X(TSC_DisplayControlProperties) X(TSC_IsControlResizable) X(TSC_IsControlSymmetric)                      \
    X(TSC_GetExtendedSettingsStringSize) X(TSC_GetExtendedSettingsString) X(TSC_SetOriginalFileLocation)     \
    X(TSC_GetOriginalFileLocation) X(TSC_SetFilename) X(TSC_GetFilename) X(TSC_AddDataArray)                 \
    X(TSC_AddPlotterChannel) X(TSC_AddProbePoint) X(TSC_RemoveAllProbePoints) X(TSC_SetProbePointValue)      \
    X(TSC_UpdateControlValues) X(TSC_FlushProbeData) X(TSC_AddProbeData) X(TSC_UpdateLatestValueForProbe)    \
    X(TSC_StartOfProbeData) X(TSC_EndOfProbeData) X(TSC_RefreshControlData)                                  \
    X(TSC_GetProbePointInfoByIconNo) X(TSC_RepaintControl)

#endif
