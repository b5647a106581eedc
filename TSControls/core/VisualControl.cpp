/*
 * Supplies the answers for operations a control does not override: resizable, neither symmetric
 * nor a trend, no extended settings, and plain success for calls it has no use for. Flags and
 * sizes are written only through a non-null pointer.
 */
#include "VisualControl.h"

#include "TextBuffer.h"

namespace tsc {

CVisualControl::~CVisualControl() = default;

int CVisualControl::IsResizable(int* flag)
{
    if (flag)
        *flag = 1;
    return 0;
}

int CVisualControl::IsSymmetric(int* flag)
{
    if (flag)
        *flag = 0;
    return 0;
}

int CVisualControl::IsTrendControl(int* flag)
{
    if (flag)
        *flag = 0;
    return 0;
}

int CVisualControl::GetExtendedSettingsStringSize(int* size)
{
    if (size)
        *size = 0;
    return 0;
}

int CVisualControl::GetExtendedSettingsString(char*, int)
{
    return 0;
}

int CVisualControl::SetOriginalFileLocation(const char* path)
{
    // Null is stored as an empty path, since a std::string must not be assigned from a null
    // pointer.
    m_strOriginalFileLocation = path ? path : "";
    return 0;
}

int CVisualControl::GetOriginalFileLocation(char* buffer, int length)
{
    CopyToBuffer(m_strOriginalFileLocation, buffer, length);
    return 0;
}

int CVisualControl::Repaint()
{
    return 0;
}

int CVisualControl::SetFilename(const char*)
{
    return 0;
}

int CVisualControl::GetFilename(char*, int)
{
    return 0;
}

int CVisualControl::FlushProbeData()
{
    return 0;
}

int CVisualControl::AddDataArray(double, const double*, int)
{
    return 0;
}

int CVisualControl::AddPlotterChannel(int*, const char*)
{
    return 0;
}

int CVisualControl::GetControlName(char* buffer, int length) const
{
    // The length counts the terminating zero: with 5, "Meter" comes back as "Mete".
    CopyToBuffer(m_strDisplayName, buffer, length);
    return 0;
}

}  // namespace tsc
