#pragma once
// The image control: a picture beside the page, shown in a picture window
// of its own (the library's "No Image" picture when none can be loaded; an
// animated GIF plays). Its settings name the picture by file name only.

#include "InstrumentControl.h"

#include <string>
#include <string_view>

namespace tsc {

class CPictureWindow;

class CImageControl : public CInstrumentControl {
public:
    CImageControl();

    int Create(std::intptr_t parent, unsigned childId) override;
    // Loads the picture of that path (the built-in one when it cannot be
    // loaded) and takes its size.
    int SetFilename(const char* text) override;
    int GetFilename(char* buffer, int length) override;
    // The window repaints itself.
    int Repaint() override;

    // What the property dialog chose while a page is designed: the source
    // path, loaded, and stored under StoredPictureName; a picture that
    // cannot be loaded leaves the built-in one and no name.
    void TakeChosenPicture(const std::string& path);
    // The file name a chosen picture is stored under beside the page: the
    // base name and extension in lower case, blanks and slashes as "_"
    // ("C:\\x\\Tank Level.JPG" gives "tank_level.jpg").
    static std::string StoredPictureName(std::string_view path);

    CPictureWindow* Picture() const;

protected:
    std::unique_ptr<CControlSurface> MakeSurface(const SurfaceRequest& request) override;

private:
    // Loads path, or the built-in picture when that fails; true for path.
    bool load(const std::string& path);
    // The window takes the picture's size (30 x 30 for one without) and
    // draws it.
    void showPicture();
    void readFilename(const std::string& text);

    std::string m_strFilename;
};

}  // namespace tsc
