#pragma once
// The image control's window on the Qt side: the shared animated picture
// control as a child of the host window, reporting clicks to its parent.

#include "AnimatedPicture.h"
#include "InstrumentWidget.h"
#include "PictureWindow.h"

#include <QPointer>

#include <memory>

namespace tsc {

class CAnimatedPictureWindow final : public CPictureWindow {
public:
    explicit CAnimatedPictureWindow(CAnimatedPicture* picture);

    SurfaceRect Geometry() const override { return m_surface.Geometry(); }
    void SetGeometry(const SurfaceRect& rect) override { m_surface.SetGeometry(rect); }
    void Repaint() override { m_surface.Repaint(); }
    bool HasWindow() const override { return m_surface.HasWindow(); }
    bool LoadFromFile(const std::string& path) override;
    bool LoadBuiltInPicture() override;
    PictureSize GetPictureSize() const override;
    void Draw() override;

    CAnimatedPicture* Widget() const { return m_picture.data(); }

private:
    // Loading sizes the picture control to the picture; the control decides.
    template <class Load>
    bool loadKeepingRect(Load load);

    QPointer<CAnimatedPicture> m_picture;
    CWidgetSurface m_surface;  // owns the widget
};

// The window for a request, or null when the key names no widget that the
// calling thread may use.
std::unique_ptr<CPictureWindow> MakeAnimatedPictureWindow(const SurfaceRequest& request);

}  // namespace tsc
