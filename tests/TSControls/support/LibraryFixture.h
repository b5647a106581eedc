#pragma once
// A library object of the test's own, set up as the first export would set
// up the process's one, with windows keyed by plain numbers (controls
// without windows unless a test installs the Qt side), and a helper that
// feeds one scan as a host does.

#include "ControlsApp.h"
#include "InstrumentControl.h"
#include "RecordingInstrument.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tsctest {

inline int FloatBits(float f)
{
    return std::bit_cast<int>(f);
}

// The control's settings text as a host asks for it: length, then text.
inline std::string SettingsText(tsc::CVisualControl& c)
{
    int length = 0;
    EXPECT_EQ(c.GetLengthOfXmlString(&length), 0);
    std::string text(static_cast<std::size_t>(length), '\0');
    EXPECT_EQ(c.GetXmlSettingsString(text.data(), length), 0);
    return text.c_str();
}

// The names of the VALUES document's children, in order.
inline std::vector<std::string> ElementNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t at = text.find("<VALUES>");
    if (at == std::string::npos)
        return names;
    at += 8;
    while ((at = text.find('<', at)) != std::string::npos && text[at + 1] != '/') {
        const std::size_t close = text.find('>', at);
        names.push_back(text.substr(at + 1, text.find_first_of(">/ ", at) - at - 1));
        if (text[close - 1] == '/') {
            at = close + 1;
            continue;
        }
        at = text.find("</" + names.back() + ">", close);
        if (at == std::string::npos)
            break;
        at += names.back().size() + 3;
    }
    return names;
}

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override { m_app.EnsureInitialized(); }

    // A scan of the pairs at time t, closed.
    void Feed(std::int64_t t, std::initializer_list<std::pair<int, int>> pairs, std::int64_t start = 0)
    {
        ASSERT_EQ(m_app.StartOfProbeData(start, t, static_cast<int>(pairs.size())), 0);
        for (const auto& [probe, raw] : pairs)
            ASSERT_EQ(m_app.AddProbeData(probe, raw), 0);
        ASSERT_EQ(m_app.EndOfProbeData(0), 0);
    }

    // Adds a control of the type to window key, bound to probe; answers it.
    template <class T = tsc::CInstrumentControl>
    T& AddControl(std::intptr_t key, int type, int probe = 0)
    {
        int index = -1;
        EXPECT_EQ(m_app.AddControlToWindow(key, type, 0, 0, &index), 0);
        tsc::CVisualControl* c = m_app.Windows().ControlAt(m_app.Windows().FindWindow(key), index);
        auto* control = dynamic_cast<T*>(c);
        EXPECT_NE(control, nullptr);
        if (auto* ic = dynamic_cast<tsc::CInstrumentControl*>(c))
            ic->m_ProbePoint = probe;
        return *control;
    }

    static std::string Settings(tsc::CVisualControl& c) { return SettingsText(c); }
    static std::vector<std::string> Elements(const std::string& text) { return ElementNames(text); }

    static CRecordingInstrument& Recorder(tsc::CInstrumentControl& control)
    {
        return dynamic_cast<CRecordingInstrument&>(*control.Instrument());
    }

    ScopedRecordingInstruments m_recording;
    tsc::CControlsApp m_app;
};

}  // namespace tsctest
