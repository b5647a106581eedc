#include "ImageControl.h"

#include "ControlsApp.h"
#include "Cp1252.h"
#include "PictureWindow.h"
#include "SafeBaseName.h"
#include "TextBuffer.h"

namespace tsc {
namespace {

std::string_view withoutFolder(std::string_view path)
{
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

}  // namespace

CImageControl::CImageControl() : CInstrumentControl(SetupOfType(25))
{
    OmitProbePointSettings();
    // The name is a text in the settings; the path it comes from, bytes.
    AddSetting("Filename", SettingText{[this] { return Utf8OrCp1252(withoutFolder(m_strFilename)); },
                                       [this](const std::string& text) { readFilename(text); }});
}

std::unique_ptr<CControlSurface> CImageControl::MakeSurface(const SurfaceRequest& request)
{
    return PictureWindows().Create(request);
}

CPictureWindow* CImageControl::Picture() const
{
    return dynamic_cast<CPictureWindow*>(Surface());
}

int CImageControl::Create(std::intptr_t parent, unsigned childId)
{
    const int result = CInstrumentControl::Create(parent, childId);
    if (result != 0)
        return result;
    // The built-in picture at the creation size until a file is loaded.
    if (CPictureWindow* picture = Picture()) {
        picture->LoadBuiltInPicture();
        picture->Draw();
    }
    return 0;
}

bool CImageControl::load(const std::string& path)
{
    CPictureWindow* picture = Picture();
    if (!picture)
        return false;
    if (!path.empty() && picture->LoadFromFile(path))
        return true;
    picture->LoadBuiltInPicture();
    return false;
}

void CImageControl::showPicture()
{
    CPictureWindow* picture = Picture();
    PictureSize size = picture ? picture->GetPictureSize() : PictureSize{};
    if (size.width < 1 || size.height < 1)
        size = {30, 30};
    SetSize(size.width, size.height);
    if (picture)
        picture->Draw();
}

int CImageControl::SetFilename(const char* text)
{
    m_strFilename = text ? text : "";
    load(m_strFilename);
    showPicture();
    return 0;
}

int CImageControl::GetFilename(char* buffer, int length)
{
    CopyToBuffer(m_strFilename, buffer, length);
    return 0;
}

int CImageControl::Repaint()
{
    return 0;
}

// A name from a page: opened beside the page (the current folder), never
// outside it; outside design mode the built-in picture stays until the host
// gives the page's copy.
void CImageControl::readFilename(const std::string& text)
{
    m_strFilename = MakeSafeBaseName(text);
    if (m_strFilename.empty() || !App() || !App()->IsEditMode())
        return;
    load(m_strFilename);
    showPicture();
}

void CImageControl::TakeChosenPicture(const std::string& path)
{
    SetOriginalFileLocation(path.c_str());
    if (load(path))
        m_strFilename = StoredPictureName(path);
    else
        m_strFilename.clear();
    showPicture();
}

std::string CImageControl::StoredPictureName(std::string_view path)
{
    std::string name(withoutFolder(path));
    for (char& c : name) {
        if (c == ' ' || c == '/' || c == '\\')
            c = '_';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

}  // namespace tsc
