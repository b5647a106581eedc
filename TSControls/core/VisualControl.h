#pragma once
// The base of every display control. The registry and the value update see
// controls only through these operations; each answers 0 or an error code
// that reaches the host unchanged.

#include <cstdint>
#include <string>

namespace tsc {

class CControlsApp;

class CVisualControl {
public:
    CVisualControl() = default;
    virtual ~CVisualControl();
    CVisualControl(const CVisualControl&) = delete;
    CVisualControl& operator=(const CVisualControl&) = delete;

    // Makes the control's window in the parent with that child id,
    // replacing an earlier one; 5 for a null parent.
    virtual int Create(std::intptr_t parent, unsigned childId) = 0;
    virtual int MoveTo(int x, int y) = 0;
    virtual int GetType(int* type) = 0;
    virtual int GetLengthOfXmlString(int* length) = 0;
    // Takes the text of one Control element.
    virtual int LoadFromSettings(const char* text) = 0;
    virtual int GetLeft() = 0;
    virtual int GetTop() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int SetSize(int width, int height) = 0;
    virtual int SaveExtendedSettingsToFile(const char* path) = 0;
    virtual int GetXmlSettingsString(char* buffer, int length) = 0;
    virtual int DisplayProperties(std::intptr_t parent) = 0;
    virtual int IsResizable(int* flag);
    virtual int IsSymmetric(int* flag);
    virtual int IsTrendControl(int* flag);
    virtual int GetExtendedSettingsStringSize(int* size);
    virtual int GetExtendedSettingsString(char* buffer, int length);
    virtual int SetOriginalFileLocation(const char* path);
    virtual int GetOriginalFileLocation(char* buffer, int length);
    virtual int Repaint();
    virtual int SetFilename(const char* text);
    virtual int GetFilename(char* buffer, int length);
    virtual int FlushProbeData();
    virtual int AddDataArray(double x, const double* values, int count);
    virtual int AddPlotterChannel(int* channel, const char* name);
    virtual int GetProbePoint(int* probe) = 0;

    int GetControlName(char* buffer, int length) const;
    const std::string& DisplayName() const { return m_strDisplayName; }
    int PaletteBitmapId() const { return m_nPaletteBitmap; }
    std::intptr_t ParentWindow() const { return m_hParent; }

    // The library object whose probe points the control names in its
    // settings; set by the factory.
    void SetApp(CControlsApp* app) { m_pApp = app; }
    CControlsApp* App() const { return m_pApp; }

protected:
    std::string m_strDisplayName;
    int m_nPaletteBitmap = 0;
    std::intptr_t m_hParent = 0;
    std::string m_strProbePointName;
    std::string m_strProbePointUnits;
    int m_nProbePointDataType = 0;
    int m_nProbePointIOType = 1;
    std::string m_strOriginalFileLocation;
    CControlsApp* m_pApp = nullptr;
};

}  // namespace tsc
