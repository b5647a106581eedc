#pragma once
// The property editor of a hosted instrument, which the instrument's editor
// method opens ("Extended Control Properties >>"): every property of the
// instrument's property set, by dispatch id, with an editor that fits its
// value (a number, a text, a check box for a Boolean, a colour button for a
// colour). OK puts what was changed into the instrument, which repaints;
// Cancel changes nothing.

#include "ColorButton.h"
#include "Instrument.h"

#include <QDialog>

#include <vector>

namespace tsc {

class CControlsApp;

class CInstrumentPropertyEditor : public QDialog, public CColorMessageTarget {
public:
    // Without a parent the editor is owned by the host's main window.
    CInstrumentPropertyEditor(QWidget* parent, CInstrument& instrument, CControlsApp& app);

    // The editor of a listed property, null for one that is not listed.
    QWidget* EditorOf(int dispId) const;
    // The name shown for a dispatch id.
    static QString PropertyName(int dispId);

    void OnColorMessage(int, COLORREF, int) override {}
    // The OK button: refuses a number it cannot read and stays open.
    void OnOK();

private:
    enum class Editor { Check, Colour, Integer, Number, Text };
    struct Row {
        int id;
        InstrumentValue value;  // as the instrument held it on opening
        Editor kind;
        QWidget* editor;
    };

    CInstrument& m_instrument;
    std::vector<Row> m_rows;
};

}  // namespace tsc
