#pragma once
// The window of a display control. The library core sees it only through
// this interface; the Qt side makes a child widget of the host window that
// paints the control's instrument. A key that names no widget the calling
// thread may use (or a build without the Qt side) gets a surface that only
// keeps its rectangle, as a control whose window could not be made.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tsc {

class CInstrument;
class CVisualControl;

struct SurfaceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const SurfaceRect&) const = default;
};

// The range a window can have: widths and heights up to Qt's largest widget
// size, and positions no further out than that, so that every edge of a
// window stays well within an int.
inline constexpr int kMaxWindowExtent = 16777215;
SurfaceRect HoldToWindowRange(const SurfaceRect& rect);

class CControlSurface {
public:
    virtual ~CControlSurface() = default;
    // In the parent's client coordinates.
    virtual SurfaceRect Geometry() const = 0;
    virtual void SetGeometry(const SurfaceRect& rect) = 0;
    // Asks for a repaint; safe on any thread, a no-op without a window.
    virtual void Repaint() = 0;
    virtual bool HasWindow() const = 0;
};

struct SurfaceRequest {
    std::intptr_t parent = 0;
    int childId = 0;
    SurfaceRect rect;
    std::string caption;
    CInstrument* instrument = nullptr;  // what the window paints; may be null
    const CVisualControl* control = nullptr;
};

class CDetachedSurface final : public CControlSurface {
public:
    explicit CDetachedSurface(const SurfaceRect& rect) : m_rect(rect) {}
    SurfaceRect Geometry() const override { return m_rect; }
    void SetGeometry(const SurfaceRect& rect) override { m_rect = rect; }
    void Repaint() override {}
    bool HasWindow() const override { return false; }

private:
    SurfaceRect m_rect;
};

// The maker the Qt side installs for one kind of control window. Without
// one, or when it makes none for the key, the window is the detached kind,
// which keeps only its rectangle. The request's rectangle is held to the
// window range first.
template <class Window, class Detached>
class CWindowFactory {
public:
    using Maker = std::unique_ptr<Window> (*)(const SurfaceRequest&);
    // Null restores the detached windows.
    void Install(Maker maker) { m_maker.store(maker); }
    std::unique_ptr<Window> Create(const SurfaceRequest& request) const
    {
        SurfaceRequest held = request;
        held.rect = HoldToWindowRange(request.rect);
        if (Maker make = m_maker.load())
            if (auto window = make(held))
                return window;
        return std::make_unique<Detached>(held.rect);
    }

private:
    std::atomic<Maker> m_maker{nullptr};
};

CWindowFactory<CControlSurface, CDetachedSurface>& ControlSurfaces();

// Palette pictures: the address of a picture that lives as long as the
// library, for type 1 to 33 or -1 (the library's own), or 0 when none can be
// made. The Qt side installs the provider.
using PalettePictureProvider = std::intptr_t (*)(int type);
void SetPalettePictureProvider(PalettePictureProvider provider);
std::intptr_t PalettePicture(int type);

}  // namespace tsc
