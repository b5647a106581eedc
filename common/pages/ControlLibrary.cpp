/*
 * Opens a shared library at run time, looks up a fixed list of functions in it and forwards each
 * wrapper to the pointer found. Load opens, binds and connects, and its outcome is kept in
 * m_Status, which the wrappers test before they call through the table in m_Entries. Until the
 * functions are bound a wrapper therefore answers the status and never calls a null pointer. Plain
 * wrappers go through Call or CallWithWindow; those with work around the call test the status
 * themselves.
 */
#include "ControlLibrary.h"

#include "TSControls.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The library's functions are declared noexcept, but whatever is loaded by
// that name may throw: the pointers drop the promise so that the wrappers
// that catch really do.
template <class F>
struct MayThrow;
// Since C++17 noexcept is part of a function pointer's type, so this form matches the promise and
// rebuilds the same signature without it.
template <class R, class... A>
struct MayThrow<R (*)(A...) noexcept> {
    using type = R (*)(A...);
};
template <class R, class... A>
struct MayThrow<R (*)(A...)> {
    using type = R (*)(A...);
};

// The functions in the order they are bound; Load stops at the first one
// missing and keeps those found before it.
#define CONTROL_LIBRARY_ENTRIES(X)                                                                                 \
    X(TSC_GetMaxKnownControls) X(TSC_InitializeDllConnection) X(TSC_AddControlToWindow)                            \
    X(TSC_GetNumberOfWindowControls) X(TSC_GetControlName) X(TSC_GetWindowControlName) X(TSC_ReleaseWindowControls) \
    X(TSC_GetWindowControlType) X(TSC_AddControlFromSettings) X(TSC_GetWindowControlLocationAndSize)               \
    X(TSC_SetWindowControlLocationAndSize) X(TSC_RemoveWindowControl) X(TSC_GetLengthOfWindowControlXmlString)     \
    X(TSC_GetWindowControlXmlSettingsString) X(TSC_DisplayControlProperties) X(TSC_RepaintControl)                 \
    X(TSC_IsControlResizable) X(TSC_IsControlSymmetric) X(TSC_GetExtendedSettingsStringSize)                       \
    X(TSC_GetExtendedSettingsString) X(TSC_AddProbePoint) X(TSC_RemoveAllProbePoints) X(TSC_SetProbePointValue)    \
    X(TSC_UpdateControlValues) X(TSC_SetEditMode) X(TSC_GetHBitmap) X(TSC_SetOriginalFileLocation)                 \
    X(TSC_GetOriginalFileLocation) X(TSC_SetFilename) X(TSC_GetFilename) X(TSC_AddDataArray)                       \
    X(TSC_AddPlotterChannel) X(TSC_GetLibVersion) X(TSC_FlushProbeData) X(TSC_AddProbeData)                        \
    X(TSC_UpdateLatestValueForProbe) X(TSC_GetProbePointInfoByIconNo) X(TSC_StartOfProbeData)                      \
    X(TSC_EndOfProbeData) X(TSC_RefreshControlData) X(TSC_AttachWindow) X(TSC_DetachWindow)                        \
    X(TSC_DetachAllWindows)

// Names come back through buffers of this size.
constexpr int kNameBufferSize = 50;
// A file name's first buffer: a path as most systems keep one.
constexpr std::size_t kFilenameBufferSize = 260;
// A probe point's name, the logger's 22 characters, in UTF-8: up to three
// bytes each.
constexpr int kProbeNameBufferSize = 3 * 22 + 1;

// Tests the status before the call, so entry may be a null pointer: callers read it from the table
// even when nothing is bound, and only copy it. The arguments are evaluated by the caller first
// and passed by value, so an output pointer still reaches the caller's variable.
template <class F, class... A>
int Call(int status, F entry, A... args)
{
    return status != 0 ? status : entry(args...);
}

// Like Call, for functions that need a window. The status comes first: with nothing bound and
// window 0 the answer is 3 (not loaded), and 5 (no window) is given only once the functions are
// bound. The library never sees window 0 through here.
template <class F, class... A>
int CallWithWindow(int status, F entry, std::intptr_t window, A... args)
{
    if (status != 0)
        return status;
    if (!window)
        return CControlLibrary::kNoWindow;
    return entry(window, args...);
}

}  // namespace

// One pointer for each name in the list, typed from the function's declaration. A name added to
// the list gets its member here and its lookup in BindEntries, but must also be declared.
struct CControlLibrary::Entries {
#define CONTROL_LIBRARY_MEMBER(name) MayThrow<decltype(&::name)>::type name = nullptr;
    CONTROL_LIBRARY_ENTRIES(CONTROL_LIBRARY_MEMBER)
#undef CONTROL_LIBRARY_MEMBER
};

CControlLibrary::CControlLibrary(std::string file) : m_File(std::move(file)), m_Entries(std::make_unique<Entries>())
{
}

CControlLibrary::~CControlLibrary() = default;

// Opens, binds and connects, each step only if the one before succeeded. A failed step can be
// repeated by calling again: the module handle is kept, and the functions are looked up anew until
// a connection has been made.
int CControlLibrary::Load(std::intptr_t window)
{
    // Set only by an accepted connection. A load without a window leaves it false, so a later load
    // with one still connects; after that a different window is not passed to the library.
    if (m_Connected)
        return 0;
    // Loaded once and never unloaded; a later load binds afresh.
    if (!m_Module)
        m_Module = ::dlopen(m_File.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The status is left as it was, 3 after a first failed load, so pointers bound before the
    // missing one are not called.
    if (!m_Module || !BindEntries())
        return 1;
    // Set before the connection is tried: when the library refuses the window, Load answers 1 but
    // the status stays 0 and the wrappers call the library.
    m_Status = kBound;
    if (!window)
        return 0;
    try {
        if (m_Entries->TSC_InitializeDllConnection(window) != 0)
            return 1;
    } catch (...) {
        m_Status = kConnectionThrew;
        return kConnectionThrew;
    }
    m_Connected = true;
    return 0;
}

bool CControlLibrary::BindEntries()
{
// Looks up one name; the return in it leaves BindEntries itself. The function's name is used only
// as text and inside decltype, which is not evaluated, so no link against the library is needed.
#define CONTROL_LIBRARY_BIND(name)                                                                   \
    {                                                                                                \
        void* entry = ::dlsym(m_Module, #name);                                                      \
        if (!entry)                                                                                  \
            return false;                                                                            \
        m_Entries->name = reinterpret_cast<MayThrow<decltype(&::name)>::type>(entry);                \
    }
    CONTROL_LIBRARY_ENTRIES(CONTROL_LIBRARY_BIND)
#undef CONTROL_LIBRARY_BIND
    return true;
}

int CControlLibrary::MoveWindowControl(std::intptr_t window, int index, int x, int y)
{
    int left = 0, top = 0, width = 0, height = 0;
    // The library sets position and size together, so the size is read first and written back: a
    // control of 100 by 50 at (10, 20) moved to (30, 40) is set to (30, 40, 100, 50). If the
    // reading fails nothing is written, as the zeros here could otherwise become its size.
    const int r = GetWindowControlLocationAndSize(window, index, &left, &top, &width, &height);
    if (r != 0)
        return r;
    return SetWindowControlLocationAndSize(window, index, x, y, width, height);
}

int CControlLibrary::GetMaxKnownControls()
{
    int count = 0;
    return Call(m_Status, m_Entries->TSC_GetMaxKnownControls, &count) == 0 ? count : 0;
}

int CControlLibrary::AddControlToWindow(std::intptr_t window, int type, int x, int y, int* index)
{
    return CallWithWindow(m_Status, m_Entries->TSC_AddControlToWindow, window, type, x, y, index);
}

int CControlLibrary::GetNumberOfWindowControls(std::intptr_t window, int* count)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetNumberOfWindowControls, window, count);
}

// Does not use Call because the buffer must be copied out after the call. While unbound, name
// keeps its old text.
int CControlLibrary::GetControlName(int type, std::string& name)
{
    if (m_Status != 0)
        return m_Status;
    char buffer[kNameBufferSize] = {};
    const int r = m_Entries->TSC_GetControlName(type, buffer, kNameBufferSize);
    // Copied whatever the answer, so a refused call leaves name empty or with what the library
    // wrote. The bound matters when all 50 bytes are filled without a terminator: the name is then
    // 50 bytes long.
    name.assign(buffer, ::strnlen(buffer, kNameBufferSize));
    return r;
}

// A refusal by the library still overwrites name, so a caller that wants none must clear it, as
// CollectPageControls does.
int CControlLibrary::GetWindowControlName(std::intptr_t window, int index, std::string& name)
{
    if (m_Status != 0)
        return m_Status;
    if (!window)
        return kNoWindow;
    char buffer[kNameBufferSize] = {};
    const int r = m_Entries->TSC_GetWindowControlName(window, index, buffer, kNameBufferSize);
    name.assign(buffer, ::strnlen(buffer, kNameBufferSize));
    return r;
}

int CControlLibrary::ReleaseWindowControls(std::intptr_t window)
{
    return CallWithWindow(m_Status, m_Entries->TSC_ReleaseWindowControls, window);
}

int CControlLibrary::GetWindowControlType(std::intptr_t window, int index, int* type)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetWindowControlType, window, index, type);
}

int CControlLibrary::AddControlFromSettings(std::intptr_t window, int type, const std::string& settings, int* index)
{
    return CallWithWindow(m_Status, m_Entries->TSC_AddControlFromSettings, window, type, settings.c_str(), index);
}

int CControlLibrary::GetWindowControlLocationAndSize(std::intptr_t window, int index, int* x, int* y, int* width,
                                                     int* height)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetWindowControlLocationAndSize, window, index, x, y, width,
                          height);
}

int CControlLibrary::SetWindowControlLocationAndSize(std::intptr_t window, int index, int x, int y, int width,
                                                     int height)
{
    return CallWithWindow(m_Status, m_Entries->TSC_SetWindowControlLocationAndSize, window, index, x, y, width,
                          height);
}

int CControlLibrary::RemoveWindowControl(std::intptr_t window, int index)
{
    return CallWithWindow(m_Status, m_Entries->TSC_RemoveWindowControl, window, index);
}

int CControlLibrary::GetLengthOfWindowControlXmlString(std::intptr_t window, int index, int* length)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetLengthOfWindowControlXmlString, window, index, length);
}

int CControlLibrary::GetWindowControlXmlSettingsString(std::intptr_t window, int index, char* buffer, int length)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetWindowControlXmlSettingsString, window, index, buffer, length);
}

int CControlLibrary::DisplayControlProperties(std::intptr_t window, int index, std::intptr_t parent)
{
    return CallWithWindow(m_Status, m_Entries->TSC_DisplayControlProperties, window, index, parent);
}

int CControlLibrary::RepaintControl(std::intptr_t window, int index)
{
    return Call(m_Status, m_Entries->TSC_RepaintControl, window, index);
}

int CControlLibrary::IsControlResizable(std::intptr_t window, int index, int* resizable)
{
    return CallWithWindow(m_Status, m_Entries->TSC_IsControlResizable, window, index, resizable);
}

int CControlLibrary::IsControlSymmetric(std::intptr_t window, int index, int* symmetric)
{
    return CallWithWindow(m_Status, m_Entries->TSC_IsControlSymmetric, window, index, symmetric);
}

int CControlLibrary::GetExtendedSettingsStringSize(std::intptr_t window, int index, int* size)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetExtendedSettingsStringSize, window, index, size);
}

int CControlLibrary::GetExtendedSettingsString(std::intptr_t window, int index, char* buffer, int length)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetExtendedSettingsString, window, index, buffer, length);
}

// The converted texts are temporaries that live until the other overload returns. That overload
// also does the counting, so a point is counted once.
int CControlLibrary::AddProbePoint(int id, const LoggerText& name, const LoggerText& units, unsigned char dataType,
                                   unsigned char ioType)
{
    return AddProbePoint(id, name.ToUtf8(), units.ToUtf8(), dataType, ioType);
}

int CControlLibrary::AddProbePoint(int id, const std::string& name, const std::string& units, unsigned char dataType,
                                   unsigned char ioType)
{
    if (m_Status != 0)
        return m_Status;
    const int r = m_Entries->TSC_AddProbePoint(id, name.c_str(), units.c_str(), dataType, ioType);
    // Counted whatever the answer: the count sizes the store's blocks.
    ++m_ProbePoints;
    return r;
}

int CControlLibrary::RemoveAllProbePoints()
{
    if (m_Status != 0)
        return m_Status;
    // Cleared before the call, so the count is 0 even if the library refuses. While the status is
    // not 0 the return above leaves it as it was.
    m_ProbePoints = 0;
    return m_Entries->TSC_RemoveAllProbePoints();
}

int CControlLibrary::SetProbePointValue(int id, double value)
{
    return Call(m_Status, m_Entries->TSC_SetProbePointValue, id, value);
}

int CControlLibrary::UpdateControlValues(std::int64_t scanTime)
{
    return Call(m_Status, m_Entries->TSC_UpdateControlValues, scanTime);
}

int CControlLibrary::SetEditMode(short editMode)
{
    return Call(m_Status, m_Entries->TSC_SetEditMode, editMode);
}

int CControlLibrary::GetHBitmap(int type, std::intptr_t* bitmap)
{
    return Call(m_Status, m_Entries->TSC_GetHBitmap, type, bitmap);
}

int CControlLibrary::SetOriginalFileLocation(std::intptr_t window, int index, const std::string& path)
{
    return CallWithWindow(m_Status, m_Entries->TSC_SetOriginalFileLocation, window, index, path.c_str());
}

int CControlLibrary::GetOriginalFileLocation(std::intptr_t window, int index, char* buffer, int length)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetOriginalFileLocation, window, index, buffer, length);
}

int CControlLibrary::SetFilename(std::intptr_t window, int index, const std::string& name)
{
    return CallWithWindow(m_Status, m_Entries->TSC_SetFilename, window, index, name.c_str());
}

int CControlLibrary::GetFilename(std::intptr_t window, int index, char* buffer, int length)
{
    return CallWithWindow(m_Status, m_Entries->TSC_GetFilename, window, index, buffer, length);
}

int CControlLibrary::GetFilename(std::intptr_t window, int index, std::string& name)
{
    // The library cuts a name to the buffer given, in whole characters: one
    // that comes back within a character (four bytes) of filling it may have
    // been cut, and is asked for again with twice the room. A name is a page
    // file's text at most, far below the range of the buffer's length.
    std::vector<char> buffer(kFilenameBufferSize);
    for (;;) {
        // resize keeps the old bytes, so the buffer is cleared on each turn; otherwise the
        // earlier, shorter text would show if the library wrote nothing.
        std::fill(buffer.begin(), buffer.end(), '\0');
        const int r = GetFilename(window, index, buffer.data(), static_cast<int>(buffer.size()));
        const std::size_t length = ::strnlen(buffer.data(), buffer.size());
        // With 260 bytes, a length of 255 is taken as whole (255 + 4 < 260), while 256 may be a
        // name cut before a four-byte character and is asked for again. A refusal ends the loop at
        // once. The last test stops the doubling while the size still fits an int.
        if (r != 0 || length + 4 < buffer.size() || buffer.size() > std::numeric_limits<int>::max() / 2) {
            name.assign(buffer.data(), length);
            return r;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int CControlLibrary::AddDataArray(std::intptr_t window, int index, double x, const double* values, int count)
{
    return CallWithWindow(m_Status, m_Entries->TSC_AddDataArray, window, index, x, values, count);
}

int CControlLibrary::AddPlotterChannel(std::intptr_t window, int index, int* channel, const std::string& name)
{
    return CallWithWindow(m_Status, m_Entries->TSC_AddPlotterChannel, window, index, channel, name.c_str());
}

int CControlLibrary::GetLibVersion(char* buffer, int length)
{
    if (m_Status != 0)
        return m_Status;
    // A null buffer or a length below 1 skips the clearing, as a negative length would turn into a
    // huge size, but both are still passed on to the library.
    if (buffer && length > 0)
        std::memset(buffer, 0, static_cast<std::size_t>(length));
    return m_Entries->TSC_GetLibVersion(buffer, length);
}

int CControlLibrary::FlushProbeData()
{
    return Call(m_Status, m_Entries->TSC_FlushProbeData);
}

int CControlLibrary::AddProbeData(int probe, int raw)
{
    return Call(m_Status, m_Entries->TSC_AddProbeData, probe, raw);
}

int CControlLibrary::UpdateLatestValueForProbe(int probe, int raw, int dataType)
{
    // Catching works because the pointer's type carries no noexcept. A throw gives 0, which
    // callers cannot tell from success; an unbound library still answers its status.
    try {
        return Call(m_Status, m_Entries->TSC_UpdateLatestValueForProbe, probe, raw, dataType);
    } catch (...) {
        return 0;
    }
}

int CControlLibrary::GetProbePointInfoByIconNo(int probe, std::string* name, int* dataType)
{
    if (m_Status != 0)
        return m_Status;
    try {
        char buffer[kProbeNameBufferSize];
        buffer[0] = '\0';
        unsigned type = 0;
        const int r = m_Entries->TSC_GetProbePointInfoByIconNo(probe, buffer, kProbeNameBufferSize, &type);
        // Both outputs are left alone on any other answer. As a throw also answers 0, a caller
        // must set them beforehand to tell whether they were filled.
        if (r == 0) {
            if (name)
                name->assign(buffer, ::strnlen(buffer, kProbeNameBufferSize));
            if (dataType)
                *dataType = static_cast<int>(type);
        }
        return r;
    } catch (...) {
        return 0;
    }
}

int CControlLibrary::StartOfProbeData(std::int64_t startTime, std::int64_t scanTime, int count)
{
    return Call(m_Status, m_Entries->TSC_StartOfProbeData, startTime, scanTime, count);
}

int CControlLibrary::EndOfProbeData(int unused)
{
    return Call(m_Status, m_Entries->TSC_EndOfProbeData, unused);
}

int CControlLibrary::RefreshControlData(int unused1, int unused2, int unused3)
{
    return Call(m_Status, m_Entries->TSC_RefreshControlData, unused1, unused2, unused3);
}

// Window 0 is passed on to the library, here and in DetachWindow, not answered with 5.
int CControlLibrary::AttachWindow(std::intptr_t window, int flags)
{
    return Call(m_Status, m_Entries->TSC_AttachWindow, window, flags);
}

int CControlLibrary::DetachWindow(std::intptr_t window)
{
    return Call(m_Status, m_Entries->TSC_DetachWindow, window);
}

int CControlLibrary::DetachAllWindows()
{
    return Call(m_Status, m_Entries->TSC_DetachAllWindows);
}
