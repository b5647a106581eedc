#pragma once
// The colour field of every property dialog: a push button showing the
// colour as a swatch beside a drop-down arrow. A click drops down the
// palette (CColorPopup); what the popup previews and what the user chooses
// reach the parent dialog, synchronously and in order, as the five colour
// messages with the colour and the button's control id. The click itself
// is the button's own business and reaches the dialog as nothing else.

#include "render/ColorRef.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

namespace plat::ui {
class DataExchange;
}

namespace tsc {

class CColorPopup;

inline constexpr int WM_COLOR_SELCHANGE = 2025;
inline constexpr int WM_COLOR_DROPDOWN = 2026;
inline constexpr int WM_COLOR_CLOSEUP = 2027;
inline constexpr int WM_COLOR_SELENDOK = 2028;
inline constexpr int WM_COLOR_SELENDCANCEL = 2029;

// What a dialog implements to hear its colour buttons.
class CColorMessageTarget {
public:
    virtual ~CColorMessageTarget() = default;
    virtual void OnColorMessage(int message, COLORREF colour, int controlId) = 0;
};

class CColorButton : public QPushButton {
public:
    explicit CColorButton(QWidget* parent = nullptr);
    ~CColorButton() override;

    COLORREF GetColor() const { return m_crColor; }
    // Redraws at once when the button is shown.
    void SetColor(COLORREF colour);
    // The colour the swatch shows: the default colour for CLR_DEFAULT.
    COLORREF ShownColor() const { return m_crColor == CLR_DEFAULT ? m_crDefaultColor : m_crColor; }
    COLORREF GetDefaultColor() const { return m_crDefaultColor; }
    void SetDefaultColor(COLORREF colour);
    void SetDefaultText(const QString& text) { m_strDefaultText = text; }
    void SetCustomText(const QString& text) { m_strCustomText = text; }
    QString DefaultText() const { return m_strDefaultText; }
    QString CustomText() const { return m_strCustomText; }
    bool GetTrackSelection() const { return m_bTrackSelection; }
    void SetTrackSelection(bool track) { m_bTrackSelection = track; }

    bool IsPopupOpen() const { return m_bPopupOpen; }
    // The open popup, null when none.
    CColorPopup* Popup() const;

    // What the popup tells its button.
    void OnSelEndOK(COLORREF colour);
    void OnSelEndCancel(COLORREF colour);
    void OnSelChange(COLORREF colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The popup to open; a button of a test may hand out one that fails.
    virtual CColorPopup* NewPopup();

private:
    void OnClicked();
    void SendToParent(int message, COLORREF colour);

    COLORREF m_crColor = CLR_DEFAULT;
    COLORREF m_crDefaultColor;
    QString m_strDefaultText = QStringLiteral("Automatic");
    QString m_strCustomText = QStringLiteral("More Colors...");
    bool m_bPopupOpen = false;
    bool m_bTrackSelection = false;
    QPointer<QWidget> m_pPopup;  // a CColorPopup
};

// Dialog data exchange of a colour button: saving reads its colour into
// value, loading sets it. False when the dialog has no colour button of
// that id.
bool DDX_ColorButton(plat::ui::DataExchange& dx, int id, COLORREF& value);

}  // namespace tsc
