#pragma once
// What the gauge dialog tests share: a recording instrument that carries a
// gauge type's creation look, and the gauge dialog opened on one.

#include "DialogTestSupport.h"
#include "GageProperties.h"
#include "GaugeCreation.h"
#include "Instrument.h"
#include "RecordingInstrument.h"

#include <QPushButton>

#include <memory>

namespace dialogtest {

// The instrument of a new gauge of the type, its calls cleared.
inline std::unique_ptr<tsctest::CRecordingInstrument> NewGauge(int type)
{
    static const char* const kinds[] = {"CiAngularGaugeX", "CiAngularLogGaugeX", "CiLinearGaugeX", "CiLogGaugeX"};
    const char* kind = type == 1 ? kinds[0] : type == 27 ? kinds[1] : type == 21 || type == 33 ? kinds[2] : kinds[3];
    auto gauge = std::make_unique<tsctest::CRecordingInstrument>(*tsc::FindInstrumentKind(kind));
    for (const auto& [id, value] : tsc::GaugeCreationPuts(type))
        gauge->PutProperty(id, value);
    gauge->Clear();
    return gauge;
}

// The dialog kind of a gauge type.
inline int KindOfType(int type)
{
    return type == 1 ? 2 : type == 27 ? 3 : type == 21 || type == 33 ? 0 : 1;
}

class GaugeDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterProbes();
    }
    // The dialog of a new gauge of the type, shown.
    tsc::CGageProperties& Open(int type, bool edit, int probe = 9)
    {
        EditMode(edit);
        m_gauge = NewGauge(type);
        m_dialog = std::make_unique<tsc::CGageProperties>(nullptr, m_gauge.get(), KindOfType(type), m_lib);
        m_dialog->m_nProbe = probe;
        m_dialog->show();
        m_gauge->Clear();
        return *m_dialog;
    }
    void Ok() { Find<QPushButton>(m_dialog.get(), tsc::IDOK)->click(); }
    void Cancel() { Find<QPushButton>(m_dialog.get(), tsc::IDCANCEL)->click(); }

    std::unique_ptr<tsctest::CRecordingInstrument> m_gauge;
    std::unique_ptr<tsc::CGageProperties> m_dialog;
};

}  // namespace dialogtest
