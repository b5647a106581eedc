#pragma once
// The hyperlink control's link, and the look of its hosted label: caption,
// font and font colour, transparent or coloured background, 3D border.

#include "LabelLook.h"
#include "PropertyDialog.h"

#include <QString>

namespace tsc {

class CInstrument;

class CHyperlinkProperties : public CPropertyDialog {
public:
    static constexpr int IDD = 2014;
    static constexpr int IDC_LINK = 2016;
    static constexpr int IDC_BROWSER = 2019;
    static constexpr int IDC_WEB_ICON = 2068;
    static constexpr int IDC_LABEL = 2001;
    static constexpr int IDC_FONT = 2003;
    static constexpr int IDC_TRANSPARENT = 21944;
    static constexpr int IDC_BACKGROUND = 21945;
    static constexpr int IDC_BACK_COLOR = 2023;
    static constexpr int IDC_BORDER = 2069;
    static constexpr BackgroundControls kBackground{IDC_TRANSPARENT, IDC_BACKGROUND, IDC_BACK_COLOR, IDC_BORDER};
    static constexpr int kLabelLimit = 32;

    // The label instrument's properties.
    static constexpr int kFontColor = 39;
    static constexpr int kTransparent = 14;
    static constexpr int kBorderStyle = 3;
    static constexpr int kBackColor = 12;
    static constexpr int kCaption = -518;

    // What an empty link opens, and the link of a new dialog.
    static const QString kDefaultAddress;

    CHyperlinkProperties(QWidget* parent, CInstrument* hostedLabel, CControlsApp& app);

    void OnOK() override;
    void OnBrowser();
    void OnFont();
    void OnColorMessage(int message, COLORREF colour, int controlId) override;

    QString m_strLink = kDefaultAddress;
    int m_bWebIcon = 0;
    // The look of the hosted label; its caption is the link label.
    LabelLook m_look;
    QString m_strLabel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateEnabling();
    void OnLabelChanged();

    CInstrument* m_pLabel;
    bool m_bInitialized = false;
};

}  // namespace tsc
