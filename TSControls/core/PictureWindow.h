#pragma once
// The window of the image control: a picture window that loads a picture
// file or the library's built-in picture ("No Image", 176 x 70), answers
// the picture's size and draws it, playing an animated one. The Qt side
// installs the real one; without it (or without a widget for the key) the
// window only keeps its rectangle and loads nothing.

#include "ControlSurface.h"

#include <memory>
#include <string>

namespace tsc {

struct PictureSize {
    int width = 0;
    int height = 0;
};

class CPictureWindow : public CControlSurface {
public:
    // Loading keeps the window's rectangle. False, with nothing loaded,
    // when the file is no picture that can be read.
    virtual bool LoadFromFile(const std::string& path) = 0;
    virtual bool LoadBuiltInPicture() = 0;
    // The loaded picture's size as it reports it; 0 x 0 for none.
    virtual PictureSize GetPictureSize() const = 0;
    // Shows the picture; an animated one plays.
    virtual void Draw() = 0;
};

class CDetachedPictureWindow final : public CPictureWindow {
public:
    explicit CDetachedPictureWindow(const SurfaceRect& rect) : m_rect(rect) {}
    SurfaceRect Geometry() const override { return m_rect; }
    void SetGeometry(const SurfaceRect& rect) override { m_rect = rect; }
    void Repaint() override {}
    bool HasWindow() const override { return false; }
    bool LoadFromFile(const std::string&) override { return false; }
    bool LoadBuiltInPicture() override { return false; }
    PictureSize GetPictureSize() const override { return {}; }
    void Draw() override {}

private:
    SurfaceRect m_rect;
};

CWindowFactory<CPictureWindow, CDetachedPictureWindow>& PictureWindows();

}  // namespace tsc
