/*
 * Keeps the settings records of the LED controls in step with the instruments that show them,
 * putting properties in by numeric id and reading them back the same way. The record says which
 * shape or form is wanted, while the instrument's kind name says which one is shown; where the two
 * differ, a load makes the instrument anew. Since ids vary with shape and form, the puts and reads
 * first check what is shown and then pick the id table. For the shaped LEDs, creation defaults go
 * in before the record, so the record wins where both set a property.
 */
#include "Leds.h"

#include "AsciiCase.h"
#include "ControlCatalogue.h"
#include "LedIds.h"
#include "XmlParser.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace tsc {
namespace {

bool ledsSameName(const std::string& a, const char* b)
{
    return EqualsAsciiNoCase(a, b);
}

// Clamps a 64-bit result to the int range. Callers widen before they add or subtract, so INT_MAX -
// (-1) arrives here as 2147483648 and leaves as 2147483647 instead of overflowing.
int held(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Passes a colour on as a signed int; the reading methods cast it back to LedColor, which restores
// the same 32 bits.
InstrumentValue colorValue(LedColor c)
{
    return static_cast<int>(c);
}

// Indexed by shape 0, 1, 2, in step with the captions below. InstrumentShape searches this table
// in reverse, from name to index, so a changed order changes what both directions mean.
const char* const kShapeInstruments[] = {"CiLedRoundX", "CiLedDiamondX", "CiLedArrowX"};
const char* const kShapeCaptions[] = {"Round LED", "Diamond LED", "Arrow LED"};

// Folds a shape number from a document or dialog into the table range: 1 and 2 stay, everything
// else becomes 0, so 7 and -1 both mean round. The result can index the two tables above without a
// further check.
int shapeOf(int shape)
{
    return shape == 1 || shape == 2 ? shape : 0;
}

}  // namespace

std::vector<std::pair<int, InstrumentValue>> ShapedLedCreationPuts(int shape)
{
    const LedShapeIds& ids = LedShapeIdsOf(shape);
    std::vector<std::pair<int, InstrumentValue>> puts;
    puts.emplace_back(4205, true);
    puts.emplace_back(ids.autoLowColor, false);
    puts.emplace_back(4206, false);
    puts.emplace_back(ids.on, true);
    // The extra flag is for the arrow alone; it goes in before the border, and the puts are made
    // in list order.
    if (shapeOf(shape) == 2)
        puts.emplace_back(kArrowCreationFlag, true);
    puts.emplace_back(ids.border3D, 2);
    return puts;
}

std::vector<std::pair<int, InstrumentValue>> RectangleLedCreationPuts()
{
    // A fixed list with no record applied over it afterwards. The on and off colours equal the
    // HighColor and LowColor defaults of LedAppearance.
    return {{rectled::Transparent, false}, {rectled::OnColor, 0x0000FF00}, {rectled::OffColor, 0x00009600},
            {rectled::On, true},          {4206, true},                   {rectled::Border, 0},
            {rectled::Caption, std::string()}, {9, 0},                    {10, 0},
            {12, false},                  {20, true},                     {21, 8},
            {22, 0}};
}

// ---- CShapedLed

CShapedLed::CShapedLed(int type) : CInstrumentControl(SetupOfType(type))
{
    // The type's form is the starting shape; the LedShape setting registered below is bound to the
    // same field, so a loaded document can replace it.
    m_Appearance.Shape = m_setup.form;
    // Goes through text because the value is converted by hand: atoi turns text that does not
    // start with a number into 0. Both lambdas hold this, so they are valid only while the control
    // stays at its address.
    AddSetting("ProbePointDataType",
               SettingText{[this] { return std::to_string(m_nProbePointDataType); },
                           [this](const std::string& text) { m_nProbePointDataType = std::atoi(text.c_str()); }});
    AddSetting("ThresholdValue", &m_ThresholdValue);
    AddSetting("LedShape", &m_Appearance.Shape);
}

// Follows the record, so a LedShape changed by a document or the dialog changes the type reported,
// even before the instrument has been made anew.
int CShapedLed::CurrentType() const
{
    return TypeOfForm(m_setup.type, shapeOf(m_Appearance.Shape));
}

const char* CShapedLed::InstrumentName() const
{
    return kShapeInstruments[shapeOf(m_Appearance.Shape)];
}

const char* CShapedLed::CaptionText() const
{
    return kShapeCaptions[shapeOf(m_Appearance.Shape)];
}

// Finds the shape from the kind name of the live instrument, not from the record. That
// independence lets ApplySettings and LoadExtendedSettings notice that the record has moved on to
// another shape. An instrument whose name is not in the table gives -1, just as no instrument
// does.
int CShapedLed::InstrumentShape() const
{
    if (const CInstrument* i = Instrument())
        for (int s = 0; s < 3; ++s)
            if (std::string(i->Kind().name) == kShapeInstruments[s])
                return s;
    return -1;
}

int CShapedLed::Create(std::intptr_t parent, unsigned childId)
{
    // Without a parent the call ends with 5 before anything changes, so an earlier child id is
    // kept.
    if (!parent)
        return 5;
    // Remembered because RecreateInstrument needs the same id later, when no caller supplies one.
    m_nChildId = childId;
    return CInstrumentControl::Create(parent, childId);
}

void CShapedLed::PutCreationDefaults()
{
    CInstrument* i = Instrument();
    if (!i)
        return;
    for (const auto& [id, value] : ShapedLedCreationPuts(InstrumentShape()))
        i->PutProperty(id, value);
    // Comes after the defaults on purpose: the list puts autoLowColor false and border3D 2, and
    // the record then overwrites both with its own choice.
    ApplyAppearance();
}

// Puts the record's look through the id table of the shape shown, not the one the record names.
// With no instrument, or one of an unknown kind, nothing is put.
void CShapedLed::ApplyAppearance()
{
    CInstrument* i = Instrument();
    const int shape = InstrumentShape();
    if (!i || shape < 0)
        return;
    const LedShapeIds& ids = LedShapeIdsOf(shape);
    const LedAppearance& a = m_Appearance;
    i->PutProperty(ids.backgroundColor, colorValue(a.BackgroundColor));
    i->PutProperty(ids.transparent, a.Transparent != 0);
    // The record holds a yes or no, the instrument a number: 2 for a border and 0 for none.
    // ReadAppearance takes any non-zero number back as 1.
    i->PutProperty(ids.border3D, a.Show3DBorder != 0 ? 2 : 0);
    i->PutProperty(ids.autoLowColor, a.AutoLowColor != 0);
    i->PutProperty(ids.highColor, colorValue(a.HighColor));
    i->PutProperty(ids.lowColor, colorValue(a.LowColor));
    // Head, shank and orientation are put for the arrow alone; the other shapes skip them.
    if (shape == 2) {
        i->PutProperty(ids.headSize, a.HeadSize);
        i->PutProperty(ids.shankLength, a.ShankLength);
        i->PutProperty(ids.orientation, a.Orientation);
    }
}

void CShapedLed::ReadAppearance()
{
    const CInstrument* i = Instrument();
    const int shape = InstrumentShape();
    if (!i || shape < 0)
        return;
    const LedShapeIds& ids = LedShapeIdsOf(shape);
    LedAppearance& a = m_Appearance;
    a.BackgroundColor = static_cast<LedColor>(i->GetInt(ids.backgroundColor));
    a.Transparent = i->GetBool(ids.transparent) ? 1 : 0;
    a.Show3DBorder = i->GetInt(ids.border3D) != 0 ? 1 : 0;
    a.HighColor = static_cast<LedColor>(i->GetInt(ids.highColor));
    a.LowColor = static_cast<LedColor>(i->GetInt(ids.lowColor));
    a.AutoLowColor = i->GetBool(ids.autoLowColor) ? 1 : 0;
    // Takes the shape from the instrument, so after a read the record and the instrument name the
    // same one.
    a.Shape = shape;
    // The threshold is not an instrument property here; it is copied from the control's own
    // setting so that the record is complete.
    a.Threshold = m_ThresholdValue;
    if (shape == 2) {
        a.HeadSize = i->GetInt(ids.headSize);
        a.ShankLength = i->GetInt(ids.shankLength);
        a.Orientation = i->GetInt(ids.orientation);
    } else {
        // Round and diamond instruments are not asked for arrow values, so the record gets the
        // defaults of LedAppearance. Values left from an earlier arrow do not linger.
        a.HeadSize = 20;
        a.ShankLength = 30;
        a.Orientation = 0;
    }
}

int CShapedLed::RecreateInstrument()
{
    return CreateKeepingPlace(m_nChildId);
}

// A document names the shape its property set belongs to: the instrument
// of that shape takes the set.
bool CShapedLed::LoadExtendedSettings(const std::string& text)
{
    // Must come before the base class reads the set, since the ids in it belong to one shape. With
    // no instrument the shape is -1, which also differs and leads to a new one.
    if (InstrumentShape() != shapeOf(m_Appearance.Shape))
        RecreateInstrument();
    if (!CInstrumentControl::LoadExtendedSettings(text))
        return false;
    // The set went straight into the instrument, so the record is refreshed from it; when the base
    // class refuses the text, the record stays as it was.
    ReadAppearance();
    return true;
}

// A document without a property set may still name another shape.
void CShapedLed::ApplySettings()
{
    // Normalised first, because InstrumentShape answers 0 to 2 for a known kind: a raw 7 would
    // differ from a round LED's 0 and force a needless new instrument.
    m_Appearance.Shape = shapeOf(m_Appearance.Shape);
    if (Instrument() && InstrumentShape() != m_Appearance.Shape)
        RecreateInstrument();
}

// ---- CRectangleLed

CRectangleLed::CRectangleLed() : CInstrumentControl(SetupOfType(15))
{
    AddSetting("ThresholdValue", &m_ThresholdValue);
}

void CRectangleLed::PutCreationDefaults()
{
    if (CInstrument* i = Instrument())
        for (const auto& [id, value] : RectangleLedCreationPuts())
            i->PutProperty(id, value);
}

// ---- CSpiralBarLed

CSpiralBarLed::CSpiralBarLed(int type) : CInstrumentControl(SetupOfType(type))
{
    BarGraphSettings& s = m_Settings;
    s.LinearSpiral = m_setup.form == kSpiralBarGraph ? 1 : 0;
    // The straight bar starts with three bands and the spiral with one, replacing the default of 1
    // in the record.
    s.NumBands = s.LinearSpiral ? 1 : 3;
    // Writes a colour as a signed decimal and reads it through strtoll, so the wider range is
    // taken before the cast keeps the low 32 bits. 0xFF000000 is written as -16777216 and comes
    // back as 0xFF000000.
    const auto color = [this](const char* name, LedColor* c) {
        AddSetting(name, SettingText{[c] { return std::to_string(static_cast<int>(*c)); },
                                     [c](const std::string& text) {
                                         *c = static_cast<LedColor>(std::strtoll(text.c_str(), nullptr, 10));
                                     }});
    };
    // Reduces any number to 0 or 1 on reading, so a document's 5 is stored and later written as 1.
    const auto flag = [this](const char* name, int* f) {
        AddSetting(name, SettingText{[f] { return std::string(*f != 0 ? "1" : "0"); },
                                     [f](const std::string& text) { *f = std::atoi(text.c_str()) != 0 ? 1 : 0; }});
    };
    AddSetting("LinearSpiral", &s.LinearSpiral);
    AddSetting("Quantity", &s.Quantity);
    AddSetting("NumBands", &s.NumBands);
    AddSetting("Lshape", &s.Lshape);
    AddSetting("LdirIncr", &s.LdirIncr);
    AddSetting("Lbetween", &s.Lbetween);
    AddSetting("LsegSize", &s.LsegSize);
    AddSetting("HideOff", &s.HideOff);
    AddSetting("SarcSize", &s.SarcSize);
    AddSetting("SarcStart", &s.SarcStart);
    AddSetting("Swidth", &s.Swidth);
    AddSetting("Sheight", &s.Sheight);
    color("BkgrndColor", &s.BkgrndColor);
    color("Color1", &s.Color1);
    color("Color2", &s.Color2);
    color("Color3", &s.Color3);
    AddSetting("Minimum", &s.Minimum);
    AddSetting("Maximum", &s.Maximum);
    AddSetting("Border1_2", &s.Border1_2);
    AddSetting("Border2_3", &s.Border2_3);
    flag("Show3D", &s.Show3D);
    flag("Transparent", &s.Transparent);
}

const char* CSpiralBarLed::InstrumentName() const
{
    return m_Settings.LinearSpiral ? "CiLedSpiralX" : "CiLedBarX";
}

const char* CSpiralBarLed::CaptionText() const
{
    return m_Settings.LinearSpiral ? "Spiraling LED" : "Rectangular LED";
}

// Answers for the live instrument, as opposed to LinearSpiral, which is the form wanted. Both the
// apply and read methods test it, since the bar and the spiral use different id tables.
int CSpiralBarLed::InstrumentForm() const
{
    if (const CInstrument* i = Instrument()) {
        const std::string name = i->Kind().name;
        return name == "CiLedSpiralX" ? 1 : name == "CiLedBarX" ? 0 : -1;
    }
    return -1;
}

int CSpiralBarLed::Create(std::intptr_t parent, unsigned childId)
{
    if (!parent)
        return 5;
    m_nChildId = childId;
    // The base class makes the instrument by the record's form, and the record is applied right
    // after. If no instrument came of it, the apply methods return early and the result still
    // reaches the caller.
    const int result = CInstrumentControl::Create(parent, childId);
    if (m_Settings.LinearSpiral)
        ApplySpiral();
    else
        ApplyBar();
    return result;
}

void CSpiralBarLed::SetValue(double value)
{
    if (CInstrument* i = Instrument()) {
        const int form = InstrumentForm();
        // The id is chosen by the form shown, so a LinearSpiral already changed in the record does
        // not send the value to the wrong property. Without a known instrument the value is
        // dropped.
        if (form >= 0)
            i->PutProperty(form ? kLedSpiralIds.value : kLedBarIds.value, value);
    }
}

// The size properties follow the window, so that a saved property set
// agrees with the page's WIDTH and HEIGHT.
void CSpiralBarLed::Place(const int rect[4])
{
    CControlSurface* surface = Surface();
    if (!surface)
        return;
    const auto extent = [](int from, int to) { return held(static_cast<long long>(to) - from); };
    // Only the extent is taken from the rectangle; the position comes from X and Y in the record.
    // A rectangle of 1, 1, 40, 180 gives 39 by 179.
    const SurfaceRect r =
        HoldToWindowRange({m_Settings.X, m_Settings.Y, extent(rect[0], rect[2]), extent(rect[1], rect[3])});
    surface->SetGeometry(r);
    if (CInstrument* i = Instrument()) {
        const auto& props = i->Properties();
        for (const auto& [id, size] : {std::pair{SizeProperty(true), r.width}, std::pair{SizeProperty(false), r.height}}) {
            const auto it = props.find(id);
            // Skips a size property with id 0 and one that already holds this value, so placing
            // the control again at the same size puts nothing.
            if (id && (it == props.end() || it->second != InstrumentValue{size}))
                i->PutProperty(id, size);
        }
    }
}

namespace {

// The colour bands, look and range both forms put in the same order; the
// value shown at design time differs by form.
void PutBandsAndRange(CInstrument& i, const LedBarIds& ids, const BarGraphSettings& s, double value)
{
    i.PutProperty(ids.bandCount, s.NumBands);
    i.PutProperty(ids.transparent, s.Transparent != 0);
    i.PutProperty(ids.background, colorValue(s.BkgrndColor));
    i.PutProperty(ids.color1, colorValue(s.Color1));
    // The three colours have consecutive ids counted from color1, and the two borders likewise
    // from border12. An id table for another form has to keep these runs.
    i.PutProperty(ids.color1 + 1, colorValue(s.Color2));
    i.PutProperty(ids.color1 + 2, colorValue(s.Color3));
    i.PutProperty(ids.border12, s.Border1_2);
    i.PutProperty(ids.border12 + 1, s.Border2_3);
    i.PutProperty(ids.show3D, s.Show3D != 0 ? 1 : 0);
    i.PutProperty(ids.max, s.Maximum);
    i.PutProperty(ids.min, s.Minimum);
    i.PutProperty(ids.value, value);
    i.PutProperty(ids.min2, s.Minimum);
    i.PutProperty(ids.max2, s.Maximum);
    i.PutProperty(4206, false);
}

}  // namespace

void CSpiralBarLed::ApplyBar()
{
    // Does nothing unless a straight bar is shown, so the bar's ids do not reach a spiral.
    // ApplySpiral has the mirrored check.
    CInstrument* i = Instrument();
    if (!i || InstrumentForm() != 0)
        return;
    const BarGraphSettings& s = m_Settings;
    const LedBarIds& ids = kLedBarIds;
    Place(s.BarRect);
    i->PutProperty(ids.segmentSize, s.LsegSize);
    i->PutProperty(ids.between, s.Lbetween);
    i->PutProperty(ids.direction, s.LdirIncr);
    i->PutProperty(ids.segmentShape, s.Lshape);
    // The record says hide and the instrument says show, so the value is inverted here and again
    // in ReadBar.
    i->PutProperty(ids.showOff, s.HideOff == 0);
    i->PutProperty(2, 2);
    i->PutProperty(25, false);
    PutBandsAndRange(*i, ids, s, (s.Maximum - s.Minimum) * 7 / 8);
}

void CSpiralBarLed::ApplySpiral()
{
    CInstrument* i = Instrument();
    if (!i || InstrumentForm() != 1)
        return;
    const BarGraphSettings& s = m_Settings;
    const LedBarIds& ids = kLedSpiralIds;
    Place(s.SpiralRect);
    i->PutProperty(ids.quantity, s.Quantity);
    i->PutProperty(ids.segmentHeight, s.Sheight);
    i->PutProperty(ids.segmentWidth, s.Swidth);
    i->PutProperty(ids.arcSize, s.SarcSize);
    i->PutProperty(ids.arcStart, s.SarcStart);
    i->PutProperty(4, 50);
    i->PutProperty(22, InstrumentValue{});
    i->PutProperty(25, true);
    i->PutProperty(34, true);
    i->PutProperty(35, 3);
    i->PutProperty(41, 0);
    PutBandsAndRange(*i, ids, s, (s.Maximum - s.Minimum) / 2);
    i->PutProperty(13, true);
}

// The reverse of ApplyBar for the instrument's look and range. Position and rectangles are not
// read here; PrepareForDialog takes them from the window.
void CSpiralBarLed::ReadBar()
{
    const CInstrument* i = Instrument();
    if (!i || InstrumentForm() != 0)
        return;
    BarGraphSettings& s = m_Settings;
    const LedBarIds& ids = kLedBarIds;
    s.LsegSize = i->GetInt(ids.segmentSize);
    s.Lbetween = i->GetInt(ids.between);
    s.LdirIncr = i->GetInt(ids.direction);
    s.Lshape = i->GetInt(ids.segmentShape);
    s.HideOff = i->GetBool(ids.showOff) ? 0 : 1;
    s.NumBands = i->GetInt(ids.bandCount);
    s.Transparent = i->GetBool(ids.transparent) ? 1 : 0;
    s.BkgrndColor = static_cast<LedColor>(i->GetInt(ids.background));
    s.Color1 = static_cast<LedColor>(i->GetInt(ids.color1));
    s.Color2 = static_cast<LedColor>(i->GetInt(ids.color1 + 1));
    s.Color3 = static_cast<LedColor>(i->GetInt(ids.color1 + 2));
    s.Show3D = i->GetInt(ids.show3D) != 0 ? 1 : 0;
    s.Maximum = i->GetDouble(ids.max);
    s.Minimum = i->GetDouble(ids.min);
    s.Border2_3 = i->GetDouble(ids.border12 + 1);
    s.Border1_2 = i->GetDouble(ids.border12);
}

void CSpiralBarLed::ReadSpiral()
{
    const CInstrument* i = Instrument();
    if (!i || InstrumentForm() != 1)
        return;
    BarGraphSettings& s = m_Settings;
    const LedBarIds& ids = kLedSpiralIds;
    s.Quantity = i->GetInt(ids.quantity);
    s.Sheight = i->GetInt(ids.segmentHeight);
    s.Swidth = i->GetInt(ids.segmentWidth);
    s.SarcSize = i->GetInt(ids.arcSize);
    s.SarcStart = i->GetInt(ids.arcStart);
    s.NumBands = i->GetInt(ids.bandCount);
    s.Transparent = i->GetBool(ids.transparent) ? 1 : 0;
    s.BkgrndColor = static_cast<LedColor>(i->GetInt(ids.background));
    s.Color1 = static_cast<LedColor>(i->GetInt(ids.color1));
    s.Color2 = static_cast<LedColor>(i->GetInt(ids.color1 + 1));
    s.Color3 = static_cast<LedColor>(i->GetInt(ids.color1 + 2));
    s.Border1_2 = i->GetDouble(ids.border12);
    s.Border2_3 = i->GetDouble(ids.border12 + 1);
    s.Show3D = i->GetInt(ids.show3D) != 0 ? 1 : 0;
    s.Maximum = i->GetDouble(ids.max);
    s.Minimum = i->GetDouble(ids.min);
}

void CSpiralBarLed::ApplyCurrentForm()
{
    // Having no instrument counts as -1 and so as a mismatch. Create applies the record by itself,
    // hence the return; without a parent nothing can be made and the record just waits.
    if (InstrumentForm() != (m_Settings.LinearSpiral ? 1 : 0)) {
        // Create applies the record to the instrument it makes.
        if (m_hParent)
            Create(m_hParent, m_nChildId);
        return;
    }
    if (m_Settings.LinearSpiral)
        ApplySpiral();
    else
        ApplyBar();
}

// A document names the form its property set belongs to: the instrument
// of that form takes the set.
bool CSpiralBarLed::LoadExtendedSettings(const std::string& text)
{
    // Calls the base class's Create rather than this class's own, which would also put the record
    // into the new instrument before the property set is loaded.
    if (InstrumentForm() != (m_Settings.LinearSpiral ? 1 : 0) && m_hParent)
        CInstrumentControl::Create(m_hParent, m_nChildId);
    return CInstrumentControl::LoadExtendedSettings(text);
}

int CSpiralBarLed::LoadFromSettings(const char* text)
{
    // Null text is parsed as empty: no Control element is found, the record keeps its values, and
    // ApplyCurrentForm still runs.
    CXmlParser xml(text ? text : "");
    xml.ResetPosition();
    if (xml.FindElement() && ledsSameName(xml.GetTagName(), "Control") && xml.IntoElement()) {
        // A missing WIDTH or HEIGHT keeps the extent the form has, rather
        // than leaving the control no size at all.
        const int* form = m_Settings.LinearSpiral ? m_Settings.SpiralRect : m_Settings.BarRect;
        int x = 0, y = 0;
        // Copied out before the loop, because each pass overwrites both rectangles.
        int width = held(static_cast<long long>(form[2]) - form[0]);
        int height = held(static_cast<long long>(form[3]) - form[1]);
        while (xml.FindElement()) {
            const std::string tag = xml.GetTagName();
            const std::string data = xml.GetData();
            const int number = std::atoi(data.c_str());
            if (ledsSameName(tag, "X")) {
                x = number;
                m_Settings.X = x;
                CInstrumentControl::MoveTo(x, GetTop());
            } else if (ledsSameName(tag, "Y")) {
                y = number;
                m_Settings.Y = y;
                CInstrumentControl::MoveTo(GetLeft(), y);
            } else if (ledsSameName(tag, "WIDTH") || ledsSameName(tag, "HEIGHT")) {
                const bool isWidth = ledsSameName(tag, "WIDTH");
                (isWidth ? width : height) = number;
                if (CInstrument* i = Instrument())
                    if (const int id = SizeProperty(isWidth))
                        i->PutProperty(id, number);
            } else if (ledsSameName(tag, "Settings")) {
                LoadValuesXml(data);
            }
            // Both rectangles are rebuilt after every child element, so the elements may come in
            // any order. The spiral gets a square whose side is the mean of the two extents: 39 by
            // 179 gives 218 / 2 = 109.
            const int right = held(static_cast<long long>(x) + width);
            const int bottom = held(static_cast<long long>(y) + height);
            const int side = held((static_cast<long long>(width) + height) / 2);
            const int bar[4] = {x, y, right, bottom};
            std::copy(bar, bar + 4, m_Settings.BarRect);
            const int spiral[4] = {x, y, held(static_cast<long long>(x) + side), held(static_cast<long long>(y) + side)};
            std::copy(spiral, spiral + 4, m_Settings.SpiralRect);
        }
    }
    ApplyCurrentForm();
    return 0;
}

void CSpiralBarLed::PrepareForDialog()
{
    // Only the rectangle of the record's form takes the window's extent; the other form keeps its
    // own for a later switch.
    if (const CControlSurface* surface = Surface()) {
        const SurfaceRect g = surface->Geometry();
        m_Settings.X = g.left;
        m_Settings.Y = g.top;
        const int rect[4] = {g.left, g.top, held(static_cast<long long>(g.left) + g.width),
                             held(static_cast<long long>(g.top) + g.height)};
        std::copy(rect, rect + 4, m_Settings.LinearSpiral ? m_Settings.SpiralRect : m_Settings.BarRect);
    }
    if (InstrumentForm() == 1)
        ReadSpiral();
    else
        ReadBar();
}

int CSpiralBarLed::TakeDialogResult()
{
    int* r = m_Settings.BarRect;
    const long long width = static_cast<long long>(r[2]) - r[0];
    const long long height = static_cast<long long>(r[3]) - r[1];
    // Swaps the extents of a bar that is wider than tall, keeping its top left corner: 1, 1, 181,
    // 40 is 180 by 39 and becomes 1, 1, 40, 181. A square or tall one is left alone.
    if (height < width) {
        r[2] = held(r[0] + height);
        r[3] = held(r[1] + width);
    }
    return Create(m_hParent, m_nChildId);
}

}  // namespace tsc
