#pragma once
// A property dialog with a property sheet inside it (the gauge's and the
// thermometer's): the probe point row, then a frame the sheet is laid over
// once the dialog first shows, sized to the sheet and kept over the frame
// as the dialog resizes. The derived dialog fills its record and the sheet
// in OnInitDialog, which embeds the sheet with EmbedSheet.

#include "PropertyDialog.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/PropertySheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace tsc {

template <class Sheet>
class CSheetPropertyDialog : public CPropertyDialog {
public:
    void reject() override
    {
        CPropertyDialog::reject();
        m_Sheet.RemovePages();
    }

protected:
    CSheetPropertyDialog(QWidget* parent, int templateId, int frameId, CControlsApp& app)
        : CPropertyDialog(parent, templateId, app), m_Sheet(app), m_FrameId(frameId)
    {
        QGridLayout* g = Body();
        g->addWidget(new QLabel(QStringLiteral("Probe Point:"), this), 0, 0);
        g->addWidget(MakeProbeControls(), 0, 1);
        g->setColumnStretch(1, 1);
        // The sheet is laid over this frame.
        m_pFrame = plat::ui::withControlId(new QFrame(this), frameId);
        QSizePolicy keep = m_pFrame->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_pFrame->setSizePolicy(keep);
        g->addWidget(m_pFrame, 1, 0, 1, 2);
    }

    virtual void OnInitDialog() = 0;

    // The sheet made a child of the dialog, the dialog sized to it and the
    // sheet laid over the frame; false when it could not be made a child.
    bool EmbedSheet()
    {
        if (!plat::ui::CreateChildSheet(this, &m_Sheet))
            return false;
        m_pFrame->setMinimumSize(m_Sheet.sizeHint());
        layout()->activate();
        adjustSize();
        plat::ui::PlaceSheetOnDlgItem(this, &m_Sheet, m_FrameId);
        return true;
    }

    void showEvent(QShowEvent* event) override
    {
        if (!m_bInitialized) {
            m_bInitialized = true;
            OnInitDialog();
        }
        CPropertyDialog::showEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        CPropertyDialog::resizeEvent(event);
        if (m_Sheet.parentWidget() == this)
            plat::ui::PlaceSheetAtControl(this, &m_Sheet, m_FrameId);
    }

    Sheet m_Sheet;

private:
    QFrame* m_pFrame;
    int m_FrameId;
    bool m_bInitialized = false;
};

}  // namespace tsc
