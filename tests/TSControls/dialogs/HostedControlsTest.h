#pragma once
// Dialog tests that go through hosted controls: a shown host window attached
// to the library, the Qt control surfaces and the property dialogs
// installed, and the three probe points registered; what the page file
// holds of a control.

#include "DialogTestSupport.h"
#include "InstrumentControl.h"
#include "InstrumentWidget.h"
#include "PropertyDialogRunners.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dialogtest {

class HostedControlsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        tsc::InstallQtControlSurfaces();
        tsc::InstallPropertyDialogs();
        m_host = std::make_unique<QWidget>();
        m_host->resize(300, 200);
        m_host->show();
        ASSERT_EQ(m_lib.Windows().AttachWindow(Key(), 0x2003), 0);
        RegisterProbes();
    }
    void TearDown() override
    {
        m_lib.ReleaseWindowControls(Key());
        tsc::RemovePropertyDialogs();
        tsc::ControlSurfaces().Install(nullptr);
        tsc::SetPalettePictureProvider(nullptr);
        m_host.reset();
    }
    std::intptr_t Key() const { return reinterpret_cast<std::intptr_t>(m_host.get()); }
    // A control of type added to the host window.
    template <class T = tsc::CInstrumentControl>
    T& Add(int type)
    {
        int index = -1;
        EXPECT_EQ(m_lib.AddControlToWindow(Key(), type, 0, 0, &index), 0);
        return dynamic_cast<T&>(*m_lib.Windows().ControlAt(m_lib.Windows().FindWindow(Key()), index));
    }
    // What the page file holds of the control.
    static std::string PageText(tsc::CInstrumentControl& c)
    {
        int length = 0;
        EXPECT_EQ(c.GetLengthOfXmlString(&length), 0);
        std::string text(static_cast<std::size_t>(length), '\0');
        EXPECT_EQ(c.GetXmlSettingsString(text.data(), length), 0);
        return text.c_str();
    }

    std::unique_ptr<QWidget> m_host;
};

}  // namespace dialogtest
