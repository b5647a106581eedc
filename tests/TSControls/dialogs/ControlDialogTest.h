#pragma once
// Dialog tests that open a hosted control's dialog as the host does, on
// recording instruments: the dialog worked from its own event loop, its
// fields typed, and the message boxes it showed.

#include "HostedControlsTest.h"
#include "PropertyDialog.h"
#include "RecordingInstrument.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace dialogtest {

class ControlDialogTest : public HostedControlsTest {
protected:
    static tsctest::CRecordingInstrument& Recorder(tsc::CInstrumentControl& c)
    {
        return dynamic_cast<tsctest::CRecordingInstrument&>(*c.Instrument());
    }
    // Opens the control's dialog and runs action in it, closing it after
    // when the action left it open; answers whether it was shown.
    template <class Dialog>
    bool Open(tsc::CInstrumentControl& c, std::function<void(Dialog&)> action)
    {
        bool shown = false;
        WhenShown<Dialog>([&](Dialog& d) {
            shown = true;
            action(d);
            if (d.isVisible())
                d.reject();
        });
        EXPECT_EQ(c.DisplayProperties(Key()), 0);
        return shown;
    }
    static void Type(QWidget* d, int id, const char* text) { Find<QLineEdit>(d, id)->setText(QString::fromLatin1(text)); }
    static QString Text(QWidget* d, int id) { return Find<QLineEdit>(d, id)->text(); }
    static void Ok(QWidget* d) { Find<QPushButton>(d, tsc::IDOK)->click(); }
    // The boxes shown so far, as "title: text".
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> t;
        for (const auto& b : m_boxes.boxes())
            t.push_back(b.title.toStdString() + ": " + b.text.toStdString());
        return t;
    }

    tsctest::ScopedRecordingInstruments m_recording;
};

}  // namespace dialogtest
