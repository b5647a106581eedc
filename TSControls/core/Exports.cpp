// The flat boundary: each export sets the library up on first use, calls
// one operation of the library object and answers its result; anything
// thrown becomes -1.

#include "TSControls.h"

#include "ControlsApp.h"
#include "Cp1252.h"
#include "TextBuffer.h"

#include <string>

using tsc::CControlsApp;

namespace {

// A text a host gives, in UTF-8 as the header says: a line of it that is
// not (the Windows code page) is taken as Windows-1252, as a page file's
// line is. Null stays null.
class GivenText {
public:
    // Whether a text was given is kept apart from the text itself, because an empty string alone
    // could not tell null from "".
    explicit GivenText(const char* text)
        : m_Given(text != nullptr), m_Text(text ? Utf8OrCp1252Lines(text) : std::string())
    {
    }
    // The pointer lives as long as this object. The exports build it as a temporary inside the
    // call's arguments, so it lasts until that call returns; storing the pointer for later use
    // would leave it dangling.
    const char* c_str() const { return m_Given ? m_Text.c_str() : nullptr; }

private:
    bool m_Given;
    std::string m_Text;
};

// Set-up runs inside the try as well, so a failure there also becomes an error code. Work that can
// throw, such as building a GivenText, belongs inside the lambda: outside it, an exception would
// meet the export's noexcept and end the process.
template <class F>
int Guarded(F&& f) noexcept
{
    try {
        CControlsApp& app = CControlsApp::Instance();
        app.EnsureInitialized();
        return f(app);
    } catch (...) {
        return TSC_ERROR;
    }
}

}  // namespace

extern "C" {

int TSC_InitializeDllConnection(intptr_t mainWindow) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.SetHostWindow(mainWindow); });
}

// Any value other than 0 turns edit mode on.
int TSC_SetEditMode(short mode) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.SetEditMode(mode); });
}

int TSC_GetLibVersion(char* buffer, int length) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.GetLibVersion(buffer, length); });
}

int TSC_AttachWindow(intptr_t key, int flags) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().AttachWindow(key, flags); });
}

int TSC_DetachWindow(intptr_t key) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().DetachWindow(key); });
}

int TSC_DetachAllWindows(void) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().DetachAllWindows(); });
}

int TSC_GetMaxKnownControls(int* count) noexcept
{
    // Cleared before the guard, so the host reads 0 even if the set-up throws and the operation is
    // not reached.
    if (count)
        *count = 0;
    return Guarded([&](CControlsApp& a) { return a.GetMaxKnownControls(count); });
}

int TSC_GetControlName(int index, char* buffer, int length) noexcept
{
    // Emptied ahead of the guard for the same reason: a failed set-up leaves an empty text, not
    // old contents.
    tsc::CopyToBuffer("", buffer, length);
    return Guarded([&](CControlsApp& a) { return a.GetControlName(index, buffer, length); });
}

// On failure the host's bitmap is left as it was. A result of -1 can mean that there is no picture
// as well as that something was thrown.
int TSC_GetHBitmap(int index, intptr_t* bitmap) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.GetHBitmap(index, bitmap); });
}

// Answers 5 for a window that is not attached and leaves index alone; an unknown type answers 4
// and sets index to -1.
int TSC_AddControlToWindow(intptr_t key, int type, int x, int y, int* index) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.AddControlToWindow(key, type, x, y, index); });
}

// An unknown type answers -1 here, and a control that fails to load its settings passes on its own
// error code. In both cases index becomes -1.
int TSC_AddControlFromSettings(intptr_t key, int type, const char* settings, int* index) noexcept
{
    return Guarded([&](CControlsApp& a) {
        return a.AddControlFromSettings(key, type, GivenText(settings).c_str(), index);
    });
}

// The result is 0 whatever the registry answers for the key; its answer reaches the host through
// count alone.
int TSC_GetNumberOfWindowControls(intptr_t key, int* count) noexcept
{
    return Guarded([&](CControlsApp& a) {
        const int n = a.Windows().GetControlCount(key);
        if (count)
            *count = n;
        return 0;
    });
}

int TSC_GetWindowControlName(intptr_t key, int index, char* buffer, int length) noexcept
{
    tsc::CopyToBuffer("", buffer, length);
    return Guarded([&](CControlsApp& a) { return a.Windows().GetControlName(key, index, buffer, length); });
}

int TSC_ReleaseWindowControls(intptr_t key) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.ReleaseWindowControls(key); });
}

int TSC_GetWindowControlType(intptr_t key, int index, int* type) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().GetControlType(key, index, type); });
}

int TSC_GetWindowControlLocationAndSize(intptr_t key, int index, int* left, int* top, int* width,
                                        int* height) noexcept
{
    return Guarded(
        [&](CControlsApp& a) { return a.Windows().GetControlLocationAndSize(key, index, left, top, width, height); });
}

int TSC_SetWindowControlLocationAndSize(intptr_t key, int index, int left, int top, int width, int height) noexcept
{
    return Guarded(
        [&](CControlsApp& a) { return a.Windows().SetControlLocationAndSize(key, index, left, top, width, height); });
}

int TSC_RemoveWindowControl(intptr_t key, int index) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().RemoveControl(key, index); });
}

// Length and text are fetched by two separate calls, so a host that sizes its buffer from this one
// must not let the control's settings change before it asks for the text.
int TSC_GetLengthOfWindowControlXmlString(intptr_t key, int index, int* length) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().GetLengthOfXmlString(key, index, length); });
}

int TSC_GetWindowControlXmlSettingsString(intptr_t key, int index, char* buffer, int length) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().GetXmlSettingsString(key, index, buffer, length); });
}

int TSC_DisplayControlProperties(intptr_t key, int index, intptr_t parent) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().DisplayProperties(key, index, parent); });
}

int TSC_IsControlResizable(intptr_t key, int index, int* flag) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().IsResizable(key, index, flag); });
}

int TSC_IsControlSymmetric(intptr_t key, int index, int* flag) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().IsSymmetric(key, index, flag); });
}

// Pairs with TSC_GetExtendedSettingsString() as the XML length does with its text, and the same
// care about changes in between applies.
int TSC_GetExtendedSettingsStringSize(intptr_t key, int index, int* size) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().GetExtendedSettingsStringSize(key, index, size); });
}

int TSC_GetExtendedSettingsString(intptr_t key, int index, char* buffer, int length) noexcept
{
    return Guarded(
        [&](CControlsApp& a) { return a.Windows().GetExtendedSettingsString(key, index, buffer, length); });
}

// A path is the bytes the file system names a file by, no text: it passes
// unchanged.
int TSC_SetOriginalFileLocation(intptr_t key, int index, const char* path) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().SetOriginalFileLocation(key, index, path); });
}

int TSC_GetOriginalFileLocation(intptr_t key, int index, char* buffer, int length) noexcept
{
    return Guarded(
        [&](CControlsApp& a) { return a.Windows().GetOriginalFileLocation(key, index, buffer, length); });
}

// A picture's path passes unchanged; the plotter takes its title as a text
// (CPlotter::SetFilename).
int TSC_SetFilename(intptr_t key, int index, const char* text) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().SetFilename(key, index, text); });
}

int TSC_GetFilename(intptr_t key, int index, char* buffer, int length) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().GetFilename(key, index, buffer, length); });
}

// The host's array is passed on without a copy being made here, so it must stay readable until the
// call returns.
int TSC_AddDataArray(intptr_t key, int index, double x, const double* values, int count) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().AddDataArray(key, index, x, values, count); });
}

// The name goes through the text conversion, unlike the text of TSC_SetFilename(), which may be a
// path.
int TSC_AddPlotterChannel(intptr_t key, int index, int* channel, const char* name) noexcept
{
    return Guarded(
        [&](CControlsApp& a) { return a.Windows().AddPlotterChannel(key, index, channel, GivenText(name).c_str()); });
}

// The last argument is accepted and ignored. Name and units are converted separately, and a null
// in either is stored as an empty text. An id that is already registered answers 7.
int TSC_AddProbePoint(int id, const char* name, const char* units, unsigned char dataType, unsigned char) noexcept
{
    return Guarded([&](CControlsApp& a) {
        return a.AddProbePoint(id, GivenText(name).c_str(), GivenText(units).c_str(), dataType);
    });
}

int TSC_RemoveAllProbePoints(void) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.RemoveAllProbePoints(); });
}

// Sets the value kept with the point itself. LookUpValue() does not read it: that takes its values
// from the newest scan or the latest-value table.
int TSC_SetProbePointValue(int id, double value) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.SetProbePointValue(id, value); });
}

// Waits up to 300 ms for the update lock. A timeout and an exception both answer -1, so the host
// cannot tell them apart; with no scans stored the answer is 0.
int TSC_UpdateControlValues(int64_t scanTime) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.UpdateControlValues(scanTime); });
}

int TSC_FlushProbeData(void) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.FlushProbeData(); });
}

// Belongs between TSC_StartOfProbeData() and TSC_EndOfProbeData(). Without a scan buffer it
// answers 4.
int TSC_AddProbeData(int probe, int value) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.AddProbeData(probe, value); });
}

// Feeds the table that LookUpValue() falls back on when a probe is not in the newest scan or is
// not registered.
int TSC_UpdateLatestValueForProbe(int probe, int value, int dataType) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.SetLatestValue(probe, value, dataType); });
}

// Each successful start needs one TSC_EndOfProbeData() before the next: while a scan is open this
// answers 4. It answers 3 when there is no scan buffer.
int TSC_StartOfProbeData(int64_t startTime, int64_t scanTime, int count) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.StartOfProbeData(startTime, scanTime, count); });
}

// The argument is passed on but has no effect. An end with no scan open answers 4.
int TSC_EndOfProbeData(int unused) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.EndOfProbeData(unused); });
}

// The three arguments are ignored. The result tells whether the update lock could be had within 50
// ms; no control is touched.
int TSC_RefreshControlData(int, int, int) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.RefreshControlData(); });
}

// Looks the point up by its id. The name is copied out only on success, so on 4 the host's buffer
// and dataType keep their old contents, where TSC_GetControlName() would have emptied its buffer.
int TSC_GetProbePointInfoByIconNo(int id, char* name, int length, unsigned* dataType) noexcept
{
    return Guarded([&](CControlsApp& a) {
        std::string text;
        const int result = a.GetProbePointInfoById(id, &text, dataType);
        if (result == 0)
            tsc::CopyToBuffer(text, name, length);
        return result;
    });
}

int TSC_RepaintControl(intptr_t key, int index) noexcept
{
    return Guarded([&](CControlsApp& a) { return a.Windows().RepaintControl(key, index); });
}

}  // extern "C"
