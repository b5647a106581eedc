/*
 * Builds a dialog that edits two messages, a threshold, a probe point and a border, and converts
 * the messages' fonts between points, as the settings hold them, and pixels, as FontDescription
 * holds them. m_settings has to be filled before the first show, when showEvent copies it into the
 * controls. OnFont changes a message's style at once, while OnOK takes the typed fields only in
 * edit mode and only when they pass their checks. MulDiv does the conversions both ways at the
 * resolution PixelsPerInch gives.
 */
#include "TogglingTextProperties.h"

#include "CharacterLimits.h"
#include "Instrument.h"
#include "InstrumentIds.h"
#include "NumberEdit.h"
#include "NumericEdit.h"
#include "SystemChoosers.h"
#include "Utf8Fit.h"

#include "plat/ui/ControlId.h"
#include "plat/ui/DataExchange.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cstdlib>

using plat::ui::withControlId;

namespace tsc {
namespace {

// Counted in bytes of UTF-8, so a name with accented letters reaches it before 31 characters.
constexpr int kFaceLimit = 31;
constexpr int kBold = 700;
constexpr int kNormal = 400;

QFont toQFont(const FontDescription& d, int pixelsPerInch)
{
    QFont font(QString::fromStdString(d.faceName));
    // The sign only tells how a height is measured, so it is dropped: -16 pixels at 96 per inch
    // give 12 points. The floor of 1 is there because Qt refuses a point size of 0.
    font.setPointSize(std::max(1, std::abs(MulDiv(d.height, 72, pixelsPerInch))));
    // Qt takes weights from 1 to 1000 only, so a weight of 0 becomes 1.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(d.weight, 1, 1000)));
    font.setItalic(d.italic);
    font.setUnderline(d.underline);
    font.setStrikeOut(d.strikeOut);
    return font;
}

// The font the user chose, in whole points; what Qt does not know of a
// Windows font (the character set, and the pitch and family of the same
// face) is kept.
FontDescription describeChoice(const QFont& font, const FontDescription& before, int pixelsPerInch, int* points)
{
    *points = font.pointSize() > 0 ? font.pointSize() : std::max(1, MulDiv(font.pixelSize(), 72, pixelsPerInch));
    // Starting from the earlier description is what carries the character set over.
    FontDescription d = before;
    d.faceName = FitUtf8(font.family().toStdString(), kFaceLimit).text;
    d.height = -MulDiv(*points, pixelsPerInch, 72);
    d.weight = font.weight();
    d.italic = font.italic();
    d.underline = font.underline();
    d.strikeOut = font.strikeOut();
    // The names are compared after the cut to kFaceLimit, so choosing the same long name again
    // does not count as a new face.
    if (d.faceName != before.faceName)
        d.pitchAndFamily = QFontInfo(font).fixedPitch() ? 1 : 2;  // fixed or variable pitch, any family
    return d;
}

int styleBits(const FontDescription& d)
{
    // Bold needs a weight of exactly 700: bold italic gives 1 + 2 = 3, while a weight of 600 is
    // stored as not bold. DescribeFont reads the same four bits.
    return (d.weight == kBold ? 1 : 0) | (d.italic ? 2 : 0) | (d.underline ? 4 : 0) | (d.strikeOut ? 8 : 0);
}

QString oneLine(QString text)
{
    // Each character is replaced by itself, so a carriage return with a line feed leaves two
    // blanks.
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit factors cannot overflow a 64-bit product.
    const long long product = static_cast<long long>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const long long d = std::llabs(static_cast<long long>(denominator));
    // Adding half the divisor before the whole division rounds to nearest. For 10 points at 96 per
    // inch: 960 + 36 = 996, and 996 / 72 gives 13. Working on absolute values and setting the sign
    // last sends halves away from zero on both sides.
    const long long q = (std::llabs(product) + d / 2) / d;
    // The check comes before the sign is applied, so a result of exactly -2147483648 also gives
    // -1.
    if (q > INT_MAX)
        return -1;
    return static_cast<int>(negative ? -q : q);
}

FontDescription DescribeFont(const TogglingTextStyle& style, int pixelsPerInch)
{
    FontDescription d;
    // 12 points at 96 per inch give -16. TakeFontDescription negates again on the way back, so the
    // points come out positive.
    d.height = -MulDiv(style.height, pixelsPerInch, 72);
    d.charSet = style.charSet;
    d.faceName = FitUtf8(style.faceName, kFaceLimit).text;
    d.pitchAndFamily = style.pitchAndFamily;
    d.weight = (style.style & 1) ? kBold : kNormal;
    d.italic = (style.style & 2) != 0;
    d.underline = (style.style & 4) != 0;
    d.strikeOut = (style.style & 8) != 0;
    return d;
}

void TakeFontDescription(const FontDescription& font, int pixelsPerInch, TogglingTextStyle& style)
{
    style.faceName = font.faceName;
    style.charSet = font.charSet;
    style.pitchAndFamily = font.pitchAndFamily;
    style.style = styleBits(font);
    // Rounding to whole pixels need not cost a point: 10 points at 96 per inch are held as -13,
    // and 13 * 72 / 96 = 9.75 rounds back to 10.
    style.height = -MulDiv(font.height, 72, pixelsPerInch);
}

CTogglingTextProperties::CTogglingTextProperties(QWidget* parent, CInstrument* label, CControlsApp& app)
    : CPropertyDialog(parent, IDD, app), m_pLabel(label)
{
    setWindowTitle(QStringLiteral("Toggling Text Properties"));
    QGridLayout* g = Body();
    g->addWidget(new QLabel(QStringLiteral("Probe Point associated with this control:"), this), 0, 0);
    g->addWidget(MakeProbeControls(), 0, 1);

    auto* threshold = new QGroupBox(QStringLiteral(" Threshold "), this);
    auto* t = new QGridLayout(threshold);
    t->addWidget(new QLabel(QStringLiteral("Threshold Value:"), threshold), 0, 0);
    t->addWidget(withControlId(new CNumericEdit(threshold), IDC_THRESHOLD), 0, 1);
    t->addWidget(new QLabel(QStringLiteral("NOTE: Set value to 0.5 for logic type inputs"), threshold), 1, 0, 1, 2);
    g->addWidget(threshold, 1, 0, 1, 2);
    g->addWidget(withControlId(new QCheckBox(QStringLiteral("Enable 3D Border"), this), IDC_BORDER), 2, 0, 1, 2);

    // The two message boxes differ only in title, control ids and the flag passed to OnFont, so
    // one loop builds both, in rows 3 and 4.
    struct Group {
        const char* title;
        int text, font, colour;
        bool above;
    };
    const Group groups[] = {{" Below Threshold Message ", IDC_BELOW_TEXT, IDC_BELOW_FONT, IDC_BELOW_COLOR, false},
                            {"Above Threshold Message ", IDC_ABOVE_TEXT, IDC_ABOVE_FONT, IDC_ABOVE_COLOR, true}};
    int row = 3;
    for (const Group& group : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(group.title), this);
        auto* b = new QGridLayout(box);
        auto* message = new QLineEdit(box);
        // OnOK checks the same limit again when it reads the text.
        LimitCharacters(message, kMessageLimit);
        b->addWidget(withControlId(message, group.text), 0, 0, 1, 3);
        auto* font = new QPushButton(QStringLiteral("Font..."), box);
        b->addWidget(withControlId(font, group.font), 1, 0);
        b->addWidget(new QLabel(QStringLiteral("Background Color:"), box), 1, 1, Qt::AlignRight);
        b->addWidget(withControlId(new CColorButton(box), group.colour), 1, 2, Qt::AlignLeft);
        g->addWidget(box, row++, 0, 1, 2);
        // The flag is captured by value because the groups array is gone once the constructor
        // returns.
        connect(font, &QPushButton::clicked, this, [this, above = group.above] { OnFont(above); });
    }
}

int CTogglingTextProperties::PixelsPerInch() const
{
    // The fallback also keeps the divisor of the font conversions from being zero.
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

void CTogglingTextProperties::showEvent(QShowEvent* event)
{
    // Only the first show fills the controls; a later one would otherwise overwrite what the user
    // has typed.
    if (!m_bInitialized) {
        m_bInitialized = true;
        SetUpProbeControls(ProbeFill::IdNameUnits, m_settings.probe);
        m_belowFont = DescribeFont(m_settings.below, PixelsPerInch());
        m_aboveFont = DescribeFont(m_settings.above, PixelsPerInch());
        Control<CColorButton>(IDC_BELOW_COLOR)->SetColor(static_cast<COLORREF>(m_settings.below.backgroundColor));
        Control<CColorButton>(IDC_ABOVE_COLOR)->SetColor(static_cast<COLORREF>(m_settings.above.backgroundColor));
        // The border's state comes from the control itself, not from m_settings; without a control
        // the box stays unchecked.
        Control<QCheckBox>(IDC_BORDER)->setChecked(m_pLabel && m_pLabel->GetInt(dispid::label::Border) != 0);
        plat::ui::DataExchange dx(this, false);
        QString below = QString::fromStdString(m_settings.below.message);
        QString above = QString::fromStdString(m_settings.above.message);
        plat::ui::ddxText(dx, IDC_BELOW_TEXT, below);
        plat::ui::ddxText(dx, IDC_ABOVE_TEXT, above);
        ddxNumber(dx, IDC_THRESHOLD, m_settings.threshold);
    }
    CPropertyDialog::showEvent(event);
}

void CTogglingTextProperties::OnFont(bool above)
{
    // Both references name the same message, so the description and the style change together
    // below.
    FontDescription& font = above ? m_aboveFont : m_belowFont;
    TogglingTextStyle& style = above ? m_settings.above : m_settings.below;
    const std::optional<FontChoice> choice =
        ChooseSystemFont(toQFont(font, PixelsPerInch()), ColorFromColorRef(static_cast<COLORREF>(style.fontColor)), this);
    if (!choice)
        return;
    int points = 0;
    // The old description goes in as the base and is replaced by the result.
    font = describeChoice(choice->font, font, PixelsPerInch(), &points);
    if (choice->colour.isValid())
        style.fontColor = static_cast<int>(ColorRefFromColor(choice->colour));
    style.faceName = font.faceName;
    style.pitchAndFamily = font.pitchAndFamily;
    style.style = styleBits(font);
    // The points are taken as chosen, with no detour through pixels.
    style.height = points;
    style.charSet = font.charSet;
}

// Outside edit mode nothing typed is taken: the settings go back as they
// came, but for a font chosen.
void CTogglingTextProperties::OnOK()
{
    if (IsEditMode()) {
        // The fields are read into locals first, so a failed check leaves m_settings untouched and
        // the dialog open.
        QString below, above;
        double threshold = m_settings.threshold;
        plat::ui::DataExchange dx(this, true);
        plat::ui::ddxText(dx, IDC_BELOW_TEXT, below);
        plat::ui::ddvMaxChars(dx, below, kMessageLimit);
        plat::ui::ddxText(dx, IDC_ABOVE_TEXT, above);
        plat::ui::ddvMaxChars(dx, above, kMessageLimit);
        ddxNumber(dx, IDC_THRESHOLD, threshold);
        if (!dx.succeeded())
            return;
        m_settings.threshold = threshold;
        m_settings.probe = SelectedProbeData(m_settings.probe);
        m_settings.below.message = oneLine(below).toStdString();
        m_settings.above.message = oneLine(above).toStdString();
        m_settings.below.backgroundColor = static_cast<int>(Control<CColorButton>(IDC_BELOW_COLOR)->ShownColor());
        m_settings.above.backgroundColor = static_cast<int>(Control<CColorButton>(IDC_ABOVE_COLOR)->ShownColor());
        // The font colour is not part of the description, so the one OnFont stored remains.
        TakeFontDescription(m_belowFont, PixelsPerInch(), m_settings.below);
        TakeFontDescription(m_aboveFont, PixelsPerInch(), m_settings.above);
        // The control is written directly here as well: 3 for a border and 0 for none, which
        // showEvent reads back as zero or not zero.
        m_settings.border = Control<QCheckBox>(IDC_BORDER)->isChecked();
        if (m_pLabel)
            m_pLabel->PutProperty(dispid::label::Border, m_settings.border ? 3 : 0);
    }
    accept();
}

}  // namespace tsc
