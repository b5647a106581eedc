#pragma once
// Tests of controls in real windows on the offscreen platform: a shown host
// window of a given size and colour, attached to a library object of the
// test's own, with the Qt control surfaces installed; and the window a
// control shows itself in.

#include "AnimatedPictureWindow.h"
#include "ControlsApp.h"
#include "ControlWindowList.h"
#include "InstrumentControl.h"
#include "InstrumentWidget.h"
#include "QtTestApp.h"
#include "ScrollingChartWnd.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class HostWindowTest : public ::testing::Test {
protected:
    HostWindowTest(QSize size, QColor colour, int flags = 0x2003) : m_size(size), m_colour(colour), m_flags(flags) {}

    void SetUp() override
    {
        qtTestApp();
        tsc::InstallQtControlSurfaces();
        m_lib = std::make_unique<tsc::CControlsApp>();
        m_lib->EnsureInitialized();
        m_host = std::make_unique<QWidget>();
        m_host->resize(m_size);
        m_host->setAutoFillBackground(true);
        m_host->setPalette(QPalette(m_colour));
        m_host->show();
        ASSERT_EQ(m_lib->Windows().AttachWindow(Key(), m_flags), 0);
    }
    void TearDown() override
    {
        m_lib.reset();
        m_host.reset();
        tsc::ControlSurfaces().Install(nullptr);
        tsc::SetPalettePictureProvider(nullptr);
    }
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(m_host.get()); }

    // A control of the type added at (x, y).
    template <class T>
    T& Add(int type, int x, int y)
    {
        int index = -1;
        EXPECT_EQ(m_lib->AddControlToWindow(Key(), type, x, y, &index), 0);
        return dynamic_cast<T&>(*m_lib->Windows().ControlAt(0, index));
    }
    // A pixel of the host window as painted once its events have run.
    QColor Pixel(int x, int y) const
    {
        QApplication::processEvents();
        return m_host->grab().toImage().pixelColor(x, y);
    }

    // The widget of the control: its instrument's window, an image
    // control's picture control or a scrolling chart's text window.
    static QWidget* WindowOf(const tsc::CVisualControl* control)
    {
        auto* c = dynamic_cast<const tsc::CInstrumentControl*>(control);
        if (auto* picture = c ? dynamic_cast<tsc::CAnimatedPictureWindow*>(c->Surface()) : nullptr)
            return picture->Widget();
        if (auto* chart = c ? dynamic_cast<tsc::CChartWidgetWindow*>(c->Surface()) : nullptr)
            return chart->Window();
        auto* surface = c ? dynamic_cast<tsc::CWidgetSurface*>(c->Surface()) : nullptr;
        return surface ? surface->Widget() : nullptr;
    }
    // Of the control of that index in the host window.
    QWidget* WindowOf(int index) const { return WindowOf(m_lib->Windows().ControlAt(0, index)); }

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<tsc::CControlsApp> m_lib;

private:
    QSize m_size;
    QColor m_colour;
    int m_flags;
};
