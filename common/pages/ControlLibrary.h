#pragma once
// The display-control library bound at run time: libTSControls.so loaded by
// name and its 43 TSC_ functions found by name, one wrapper each. Nothing
// links against the library, so a host without it keeps working: while it
// is not bound every wrapper answers the status (3).
//
// Window arguments are the keys the library knows windows by (a QWidget's
// address); 0 is no window. Output buffers and integers are the caller's.
// Texts cross in the library's encoding, UTF-8: the logger's names and units
// (Windows-1252) are handed over as LoggerText and converted here.
// Used on the user-interface thread only.

#include "LoggerText.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CControlLibrary {
public:
    static constexpr const char* kLibraryFile = "libTSControls.so";
    // Status values.
    static constexpr int kBound = 0;
    static constexpr int kNotLoaded = 3;
    static constexpr int kConnectionThrew = -1;
    // The answer of the wrappers that need a window and were given none.
    static constexpr int kNoWindow = 5;

    // file: what Load opens (by name through the run path, or a path).
    explicit CControlLibrary(std::string file = kLibraryFile);
    // The library stays loaded: controls it made may outlive the binding.
    virtual ~CControlLibrary();
    CControlLibrary(const CControlLibrary&) = delete;
    CControlLibrary& operator=(const CControlLibrary&) = delete;

    // Binds the functions and, given a window, connects the library to it.
    // 0 bound (and connected), 1 the file or a function is missing or the
    // library refused the connection (a later load with a window tries
    // again), -1 the connection call threw (every wrapper then answers -1
    // until a later load binds again). Once connected, answers 0 at once.
    int Load(std::intptr_t window = 0);
    int GetStatus() const { return m_Status; }
    // AddProbePoint calls since the last RemoveAllProbePoints, refused ones too.
    int GetProbePointCount() const { return m_ProbePoints.load(); }
    // The control moved to (x, y) at its size.
    int MoveWindowControl(std::intptr_t window, int index, int x, int y);

    // The wrappers, in the order the functions are bound.
    int GetMaxKnownControls();  // the count, 0 when unbound or refused
    int AddControlToWindow(std::intptr_t window, int type, int x, int y, int* index);
    int GetNumberOfWindowControls(std::intptr_t window, int* count);
    int GetControlName(int type, std::string& name);
    int GetWindowControlName(std::intptr_t window, int index, std::string& name);
    int ReleaseWindowControls(std::intptr_t window);
    int GetWindowControlType(std::intptr_t window, int index, int* type);
    int AddControlFromSettings(std::intptr_t window, int type, const std::string& settings, int* index);
    int GetWindowControlLocationAndSize(std::intptr_t window, int index, int* x, int* y, int* width, int* height);
    int SetWindowControlLocationAndSize(std::intptr_t window, int index, int x, int y, int width, int height);
    int RemoveWindowControl(std::intptr_t window, int index);
    int GetLengthOfWindowControlXmlString(std::intptr_t window, int index, int* length);
    int GetWindowControlXmlSettingsString(std::intptr_t window, int index, char* buffer, int length);
    int DisplayControlProperties(std::intptr_t window, int index, std::intptr_t parent);
    int RepaintControl(std::intptr_t window, int index);
    int IsControlResizable(std::intptr_t window, int index, int* resizable);
    int IsControlSymmetric(std::intptr_t window, int index, int* symmetric);
    int GetExtendedSettingsStringSize(std::intptr_t window, int index, int* size);
    int GetExtendedSettingsString(std::intptr_t window, int index, char* buffer, int length);
    // A probe point of the logger, its name and units as the logger keeps them.
    int AddProbePoint(int id, const LoggerText& name, const LoggerText& units, unsigned char dataType,
                      unsigned char ioType);
    // A probe point named in UTF-8 (a channel of converted data).
    int AddProbePoint(int id, const std::string& name, const std::string& units, unsigned char dataType,
                      unsigned char ioType);
    int RemoveAllProbePoints();
    int SetProbePointValue(int id, double value);
    int UpdateControlValues(std::int64_t scanTime);
    int SetEditMode(short editMode);
    int GetHBitmap(int type, std::intptr_t* bitmap);
    int SetOriginalFileLocation(std::intptr_t window, int index, const std::string& path);
    int GetOriginalFileLocation(std::intptr_t window, int index, char* buffer, int length);
    int SetFilename(std::intptr_t window, int index, const std::string& name);
    int GetFilename(std::intptr_t window, int index, char* buffer, int length);
    // The control's file name whole, however long (a picture's path, a
    // hyperlink's address): the call answers as the library's.
    int GetFilename(std::intptr_t window, int index, std::string& name);
    int AddDataArray(std::intptr_t window, int index, double x, const double* values, int count);
    int AddPlotterChannel(std::intptr_t window, int index, int* channel, const std::string& name);
    // The buffer is zeroed first; the library writes at most 20 characters.
    int GetLibVersion(char* buffer, int length);
    int FlushProbeData();
    int AddProbeData(int probe, int raw);
    int UpdateLatestValueForProbe(int probe, int raw, int dataType);  // 0 when it throws
    // name (UTF-8) and dataType (either may be null) are written only when
    // the probe point exists; 0 when the call throws.
    int GetProbePointInfoByIconNo(int probe, std::string* name, int* dataType);
    int StartOfProbeData(std::int64_t startTime, std::int64_t scanTime, int count);
    int EndOfProbeData(int unused);
    int RefreshControlData(int unused1, int unused2, int unused3);
    int AttachWindow(std::intptr_t window, int flags);
    int DetachWindow(std::intptr_t window);
    int DetachAllWindows();

private:
    struct Entries;

    bool BindEntries();

    std::string m_File;
    void* m_Module = nullptr;
    std::unique_ptr<Entries> m_Entries;
    int m_Status = kNotLoaded;
    std::atomic<int> m_ProbePoints{0};
    bool m_Connected = false;
};
