#pragma once
// What the drawing tests share: the one application of the test program,
// and a shown host window attached to a library object of the test's own,
// with the Qt control surfaces installed.

#include "ControlsApp.h"
#include "InstrumentWidget.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace rendertest {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "tscontrols_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

class HostWindowTest : public ::testing::Test {
protected:
    explicit HostWindowTest(QSize size) : m_size(size) {}
    void SetUp() override
    {
        app();
        tsc::InstallQtControlSurfaces();
        m_lib = std::make_unique<tsc::CControlsApp>();
        m_lib->EnsureInitialized();
        m_host = std::make_unique<QWidget>();
        m_host->resize(m_size);
        m_host->setAutoFillBackground(true);
        m_host->setPalette(QPalette(QColor(245, 245, 248)));
        m_host->show();
        ASSERT_EQ(m_lib->Windows().AttachWindow(Key(), 0x2003), 0);
    }
    void TearDown() override
    {
        m_lib.reset();
        m_host.reset();
        tsc::SetControlSurfaceFactory(nullptr);
        tsc::SetPalettePictureProvider(nullptr);
    }
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(m_host.get()); }

    QSize m_size;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<tsc::CControlsApp> m_lib;
};

}  // namespace rendertest
