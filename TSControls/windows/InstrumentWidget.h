#pragma once
// The window of a display control on the Qt side: a child widget of the
// host window that paints the control's instrument.

#include "ControlSurface.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace tsc {

class CInstrument;

class CInstrumentWidget : public QWidget {
public:
    // control: whose library's edit mode decides what a click does; may be
    // null (a click then changes nothing).
    CInstrumentWidget(QWidget* parent, CInstrument* instrument, std::string caption,
                      const CVisualControl* control = nullptr);
    // Repaints after a change of the instrument; an instrument that covers
    // its window wholly is painted without the host window beneath. An
    // animated instrument's timer runs while the instrument runs, at its
    // speed.
    void InstrumentChanged();
    ~CInstrumentWidget() override;
    // Whether the widget steps on an animation timer (tests, benchmarks).
    bool IsAnimating() const;
    // One step of its animation, and the repaint.
    void AnimationStep();

protected:
    void paintEvent(QPaintEvent* event) override;
    // On a live page a click works a switch; while a page is designed it
    // goes to the host window.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateAnimation();

    CInstrument* m_pInstrument;  // the control's; it outlives this window
    std::string m_strCaption;
    const CVisualControl* m_pControl;
};

// A control's child widget, owned: placing and repainting it from another
// thread reach it on its own thread, in order.
class CWidgetSurface final : public CControlSurface {
public:
    explicit CWidgetSurface(QWidget* widget);
    ~CWidgetSurface() override;

    SurfaceRect Geometry() const override;
    void SetGeometry(const SurfaceRect& rect) override;
    void Repaint() override;
    bool HasWindow() const override { return !m_widget.isNull(); }
    QWidget* Widget() const { return m_widget.data(); }

private:
    QPointer<QWidget> m_widget;
    SurfaceRect m_last;  // kept for when the host has deleted the window
};

// Installs the widget surfaces and the palette pictures.
void InstallQtControlSurfaces();
// The surface for a request, or null when the key names no widget that the
// calling thread may use.
std::unique_ptr<CControlSurface> MakeWidgetSurface(const SurfaceRequest& request);
std::intptr_t MakePalettePicture(int type);

}  // namespace tsc
