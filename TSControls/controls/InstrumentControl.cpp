/*
 * Hosts one instrument with its window and carries the control's state to and from an XML settings
 * document. Create makes the instrument, puts its defaults, makes the window at the resulting size
 * and then listens for changes that resize and repaint it. Writing walks the list of settings and
 * adds the instrument's property set, fetched through a temporary file. Reading matches elements
 * against the same list, loads the property set and finally lets the kind apply its settings. The
 * kind's settings must therefore be listed before a document is written or read, and Create must
 * have run before a property set can be loaded.
 */
#include "InstrumentControl.h"

#include "AsciiCase.h"
#include "ControlCatalogue.h"
#include "ControlsApp.h"
#include "DecimalText.h"
#include "PropertyDialogRegistry.h"
#include "TextBuffer.h"
#include "XmlParser.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tsc {
namespace {

bool sameName(const std::string& a, const char* b)
{
    return EqualsAsciiNoCase(a, b);
}

std::string formatInt(int v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement is not searched again: "&lt;"
    // at 0 becomes "<" and the next search starts at 1.
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

// The folder of the settings exchange's files: the user's runtime folder (a
// memory file system on Linux: the files live for one call and are never
// written to a disk), else the temporary folder.
std::string exchangeFolder()
{
    // Only an absolute path counts; a variable that is unset, empty or relative passes the choice
    // on to the next one.
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* dir = std::getenv(name); dir && *dir == '/')
            return dir;
    return "/tmp";
}

// A file made unique and empty by the system (mode 0600), removed when the
// object goes, whatever happened in between.
class TemporaryFile {
public:
    TemporaryFile()
    {
        std::string pattern = exchangeFolder() + "/SetXXXXXX";
        // mkstemp writes the name it chose over the six X in pattern, so the path is kept only
        // after the call. The descriptor is closed at once because the file is used by its path
        // from here on.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw std::runtime_error("cannot make a temporary file");
        ::close(fd);
        m_path = pattern;
    }
    ~TemporaryFile() { ::unlink(m_path.c_str()); }
    // A copy would hold the same path, and whichever object went first would remove the file under
    // the other.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The top element when its name is the one asked, without regard to case.
bool findTopElement(CXmlParser& xml, const char* name)
{
    xml.ResetPosition();
    return xml.FindElement() && sameName(xml.GetTagName(), name);
}

}  // namespace

// m_setup refers to the catalogue row and does not copy it, so the row has to outlive the control.
CInstrumentControl::CInstrumentControl(const ControlTypeEntry& setup) : m_setup(setup)
{
    m_strDisplayName = setup.displayName;
    m_nPaletteBitmap = setup.paletteBitmap;
}

CInstrumentControl::~CInstrumentControl()
{
    // The window paints the instrument: it goes first.
    m_pSurface.reset();
    m_pInstrument.reset();
}

int CInstrumentControl::Create(std::intptr_t parent, unsigned childId)
{
    // A missing parent is refused before anything is released, so a control that already has an
    // instrument and a window keeps both.
    if (!parent)
        return 5;
    m_hParent = parent;
    m_pSurface.reset();
    m_pInstrument.reset();

    SurfaceRect rect{m_setup.left, m_setup.top, m_setup.width, m_setup.height};
    // Spreads such controls over a grid of eight columns, 10 apart: child 19 gives 19 % 8 = 3 and
    // 19 / 8 = 2, so left is 30 and top is 20.
    if (m_setup.placedByChildId) {
        rect.left = static_cast<int>(childId % 8) * 10;
        rect.top = static_cast<int>(childId / 8) * 10;
    }
    // A kind that names no instrument, or one whose name is not found, goes on without one and
    // still gets its window.
    if (const char* name = InstrumentName()) {
        if (const InstrumentKind* kind = FindInstrumentKind(name)) {
            m_pInstrument = CreateInstrument(*kind);
            // The defaults are put while there is neither a listener nor a window, so they cause
            // no resizing or repainting; the window is made at the size they ask for.
            PutCreationDefaults();
            // Read from the map: creation asks the instrument nothing.
            const auto& props = m_pInstrument->Properties();
            // The catalogue's extent stays unless the kind has a size property, the defaults put
            // it, and it is held as an int.
            const auto take = [&props](int id, int& extent) {
                const auto it = id ? props.find(id) : props.end();
                if (it != props.end())
                    if (const int* v = std::get_if<int>(&it->second))
                        extent = *v;
            };
            take(SizeProperty(true), rect.width);
            take(SizeProperty(false), rect.height);
        }
    }
    SurfaceRequest request;
    request.parent = parent;
    request.childId = m_setup.childId601 ? 601 : static_cast<int>(childId);
    request.rect = rect;
    request.caption = CaptionText() ? CaptionText() : "";
    request.instrument = m_pInstrument.get();
    request.control = this;
    m_pSurface = MakeSurface(request);
    if (m_pInstrument) {
        // The instrument holds its extent from the start, as every property
        // set it saves carries it: a page read back writes the same set.
        const SurfaceRect made = m_pSurface->Geometry();
        const InstrumentKind& kind = m_pInstrument->Kind();
        // The extents come from the window as made, not as requested, and fill in only what the
        // defaults left out. This runs before the listeners are attached, so the puts do not come
        // back to the window.
        for (const auto& [id, extent] : {std::pair{kind.widthProperty, made.width}, {kind.heightProperty, made.height}})
            if (id && !m_pInstrument->Properties().count(id))
                m_pInstrument->PutProperty(id, extent);
        // The listeners hold a bare pointer to this control; that works because the control owns
        // the instrument and releases it in its destructor.
        m_pInstrument->SetChangeListener([this](int dispId) { instrumentChanged(dispId); });
        m_pInstrument->SetMethodListener([this](int dispId) { instrumentMethodCalled(dispId); });
    }
    return 0;
}

std::unique_ptr<CControlSurface> CInstrumentControl::MakeSurface(const SurfaceRequest& request)
{
    return ControlSurfaces().Create(request);
}

void CInstrumentControl::PutInOrder(const std::vector<std::pair<int, InstrumentValue>>& puts)
{
    if (m_pInstrument)
        for (const auto& [id, value] : puts)
            m_pInstrument->PutProperty(id, value);
}

int CInstrumentControl::SizeProperty(bool width) const
{
    if (!m_pInstrument)
        return 0;
    return width ? m_pInstrument->Kind().widthProperty : m_pInstrument->Kind().heightProperty;
}

void CInstrumentControl::instrumentMethodCalled(int dispId)
{
    // An editor method of 0 marks a kind without an editor, so it is ruled out before the
    // comparison.
    const int editor = m_pInstrument->Kind().editorMethod;
    if (editor == 0 || dispId != editor)
        return;
    if (InstrumentEditorRunner run = FindInstrumentEditorRunner())
        run(*this);
}

void CInstrumentControl::instrumentChanged(int dispId)
{
    if (!m_pSurface)
        return;
    // A put of the width or height, or a loaded property set that holds
    // them, sizes the window.
    const int widthId = SizeProperty(true);
    const int heightId = SizeProperty(false);
    const SurfaceRect now = m_pSurface->Geometry();
    SurfaceRect r = now;
    // A dispId of 0 reports a whole property set. The map is asked first then, so a set that lacks
    // an extent leaves that side of the window as it is.
    const auto& props = m_pInstrument->Properties();
    if (widthId && (dispId == widthId || (dispId == 0 && props.count(widthId))))
        r.width = m_pInstrument->GetInt(widthId);
    if (heightId && (dispId == heightId || (dispId == 0 && props.count(heightId))))
        r.height = m_pInstrument->GetInt(heightId);
    // The geometry is set only when it differs, but the repaint follows in either case, since a
    // property other than the size can change the picture too.
    if (!(r == now))
        m_pSurface->SetGeometry(HoldToWindowRange(r));
    m_pSurface->Repaint();
}

int CInstrumentControl::MoveTo(int x, int y)
{
    if (!m_pSurface)
        return 0;
    SurfaceRect r = m_pSurface->Geometry();
    r.left = x;
    r.top = y;
    m_pSurface->SetGeometry(HoldToWindowRange(r));
    return 0;
}

int CInstrumentControl::GetType(int* type)
{
    if (type)
        *type = CurrentType();
    return 0;
}

int CInstrumentControl::GetLeft()
{
    return m_pSurface ? m_pSurface->Geometry().left : 0;
}

int CInstrumentControl::GetTop()
{
    return m_pSurface ? m_pSurface->Geometry().top : 0;
}

int CInstrumentControl::GetWidth()
{
    return m_pSurface ? m_pSurface->Geometry().width : 0;
}

int CInstrumentControl::GetHeight()
{
    return m_pSurface ? m_pSurface->Geometry().height : 0;
}

int CInstrumentControl::SetSize(int width, int height)
{
    if (!m_pSurface)
        return 0;
    SurfaceRect r = m_pSurface->Geometry();
    r.width = width;
    r.height = height;
    // The window is sized before the instrument is told: when the puts below reach
    // instrumentChanged, a size within the window range already matches and only a repaint is
    // left. The instrument receives the size as asked, the window the size held to its range.
    m_pSurface->SetGeometry(HoldToWindowRange(r));
    if (m_pInstrument) {
        const InstrumentKind& kind = m_pInstrument->Kind();
        if (kind.widthProperty)
            m_pInstrument->PutProperty(kind.widthProperty, width);
        if (kind.heightProperty)
            m_pInstrument->PutProperty(kind.heightProperty, height);
    }
    return 0;
}

int CInstrumentControl::SaveExtendedSettingsToFile(const char* path)
{
    // Having nothing to save also answers 0, so the result does not tell whether a file was
    // written.
    if (!m_pInstrument || !m_setup.savesExtended)
        return 0;
    const InstrumentKind& kind = m_pInstrument->Kind();
    // The flag has to be in place before the save method runs, as the instrument does its saving
    // within that call.
    m_pInstrument->PutProperty(kind.beforeSaveFlag, true);
    m_pInstrument->Invoke(kind.saveMethod, {std::string(path ? path : "")});
    return 0;
}

// The exchange calls the instrument's save method itself: it puts no
// pre-save flag, which belongs to a save to a caller-named file, and it
// carries the property set of the label and the hyperlink too, which keep
// what they show there but save nothing to a named file.
std::string CInstrumentControl::extendedSettingsText()
{
    // The file lives until the text has been copied out, and goes even when the save throws.
    // Without an instrument it stays empty and the result is an empty string.
    TemporaryFile file;
    if (m_pInstrument)
        m_pInstrument->Invoke(m_pInstrument->Kind().saveMethod, {file.path()});
    std::ifstream in(file.path(), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the property set back");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int CInstrumentControl::GetExtendedSettingsStringSize(int* size)
{
    if (!m_setup.hasExtended)
        return CVisualControl::GetExtendedSettingsStringSize(size);
    // An exception ends here as -1 and size 0, which AddExtendedSettings takes as no property set.
    try {
        const std::string text = extendedSettingsText();
        // One more than the text for the closing zero: a set of 120 bytes reports 121.
        if (size)
            *size = static_cast<int>(text.size()) + 1;
        return 0;
    } catch (...) {
        if (size)
            *size = 0;
        return -1;
    }
}

int CInstrumentControl::GetExtendedSettingsString(char* buffer, int length)
{
    if (!m_setup.hasExtended)
        return CVisualControl::GetExtendedSettingsString(buffer, length);
    try {
        // The text is complete before the copy begins, so a save that throws leaves the caller's
        // buffer untouched.
        CopyToBuffer(extendedSettingsText(), buffer, length);
        return 0;
    } catch (...) {
        return -1;
    }
}

std::pair<std::string, std::string> CInstrumentControl::probePointNameAndUnits() const
{
    std::string name, units;
    // The names come from the application at each call, not from the texts a document brought in;
    // without an application or with a probe point of 0 or below both are empty.
    if (m_ProbePoint > 0 && m_pApp)
        m_pApp->GetProbePointNameAndUnits(m_ProbePoint, &name, &units);
    return {name, units};
}

void CInstrumentControl::AddProbePointSettings()
{
    // Switches off the fixed probe point handling in BuildValuesXml and LoadValuesXml; the three
    // entries then pass through the list like other settings, at the place where they are added
    // here.
    m_probeEntries = ProbeEntries::Listed;
    AddSetting("ProbePoint", &m_ProbePoint);
    AddSetting("ProbePointUnits", SettingText{[this] { return probePointNameAndUnits().second; },
                                              [this](const std::string& text) { m_strProbePointUnits = text; }});
    AddSetting("ProbePointName", SettingText{[this] { return probePointNameAndUnits().first; },
                                             [this](const std::string& text) { m_strProbePointName = text; }});
}

std::string CInstrumentControl::BuildValuesXml()
{
    CXmlParser xml;
    xml.AddElement("VALUES");
    // The fixed probe point elements come ahead of the list; the Listed and None forms skip this
    // block.
    if (m_probeEntries == ProbeEntries::First) {
        xml.AddChildElement("ProbePoint", formatInt(m_ProbePoint).c_str());
        const auto [name, units] = probePointNameAndUnits();
        xml.AddChildElement("ProbePointUnits", units.c_str());
        xml.AddChildElement("ProbePointName", name.c_str());
    }
    for (const Setting& s : m_settings) {
        std::string text;
        // The element's text depends on what the variant holds: a number is formatted, a text
        // entry asks its getter, and a string is taken as it stands. An entry without a getter
        // yields no element at all.
        if (const auto* i = std::get_if<int*>(&s.member))
            text = formatInt(**i);
        else if (const auto* d = std::get_if<double*>(&s.member))
            text = decimal::Format(**d);
        else if (const auto* t = std::get_if<SettingText>(&s.member)) {
            if (!t->get)
                continue;
            text = t->get();
        } else
            text = *std::get<std::string*>(s.member);
        xml.AddChildElement(s.name, text.c_str());
    }
    AddExtendedSettings(xml);
    return xml.GetDocument();
}

void CInstrumentControl::AddExtendedSettings(CXmlParser& xml)
{
    int size = 0;
    // A failed call or a size of 0 leaves the element out and the rest of the document stands. An
    // empty property set reports size 1 and still gives an empty element.
    if (GetExtendedSettingsStringSize(&size) == 0 && size > 0) {
        std::string buffer(static_cast<std::size_t>(size), '\0');
        if (GetExtendedSettingsString(buffer.data(), size) == 0)
            xml.AddChildElement("ExtendedSettings", buffer.c_str());
    }
}

bool CInstrumentControl::OpenValuesDocument(CXmlParser& xml, const std::string& text)
{
    xml.SetDocument(text);
    // The text is tried as it came first. Unescaping a regular document at once would turn "&lt;"
    // within its data into a bracket and break its structure.
    bool found = findTopElement(xml, "VALUES");
    if (!found) {
        // A document that arrives still escaped.
        std::string unescaped = text;
        replaceAll(unescaped, "&lt;", "<");
        replaceAll(unescaped, "&gt;", ">");
        xml.SetDocument(unescaped);
        found = findTopElement(xml, "VALUES");
    }
    // On success the parser stands inside VALUES, so the caller's next FindElement gives its first
    // child.
    return found && xml.IntoElement();
}

bool CInstrumentControl::LoadExtendedSettings(const std::string& data)
{
    if (!m_pInstrument)
        return false;
    try {
        TemporaryFile file;
        {
            // The inner block closes the stream, and so flushes it, before the instrument opens
            // the file; the file object itself lives on until the load is over.
            std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        m_pInstrument->Invoke(m_pInstrument->Kind().loadMethod, {file.path()});
        return true;
    } catch (...) {
        // The instrument keeps what it had.
        return false;
    }
}

int CInstrumentControl::CreateKeepingPlace(unsigned childId)
{
    // Place and size are noted first because Create destroys the window they are read from.
    const bool placed = m_pSurface != nullptr;
    const SurfaceRect place = placed ? m_pSurface->Geometry() : SurfaceRect{};
    const int result = Create(m_hParent, childId);
    if (result == 0 && placed) {
        // The new instrument may have brought another size. The qualified calls go past overrides
        // in derived kinds, so exactly the noted rectangle is restored.
        if (GetWidth() != place.width || GetHeight() != place.height)
            CInstrumentControl::SetSize(place.width, place.height);
        CInstrumentControl::MoveTo(place.left, place.top);
    }
    return result;
}

int CInstrumentControl::LoadValuesXml(const std::string& text)
{
    CXmlParser xml;
    // Cleared for each document, also for one without VALUES, so SettingRead does not answer from
    // an earlier one.
    m_readSettings.clear();
    if (OpenValuesDocument(xml, text)) {
        while (xml.FindElement()) {
            const std::string tag = xml.GetTagName();
            const std::string data = xml.GetData();
            // A child is noted whether or not its name is known or its value could be used;
            // SettingRead tells what the document named.
            m_readSettings.push_back(tag);
            const bool probeFirst = m_probeEntries == ProbeEntries::First;
            if (probeFirst && sameName(tag, "ProbePoint")) {
                // atoi takes the leading number, so "12abc" gives 12, and a text that does not
                // start with one gives 0.
                m_ProbePoint = std::atoi(data.c_str());
            } else if (probeFirst && sameName(tag, "ProbePointUnits")) {
                m_strProbePointUnits = data;
            } else if (probeFirst && sameName(tag, "ProbePointName")) {
                m_strProbePointName = data;
            } else if (sameName(tag, "ExtendedSettings")) {
                LoadExtendedSettings(data);
            } else {
                // The first entry of that name takes the data. A name found nowhere is passed
                // over, and an element that occurs twice leaves the later value.
                for (const Setting& s : m_settings) {
                    if (!sameName(tag, s.name))
                        continue;
                    if (auto* i = std::get_if<int*>(&s.member))
                        **i = std::atoi(data.c_str());
                    else if (auto* d = std::get_if<double*>(&s.member))
                        **d = decimal::Leading(data);
                    else if (auto* t = std::get_if<SettingText>(&s.member)) {
                        if (t->set)
                            t->set(data);
                    } else {
                        *std::get<std::string*>(s.member) = data;
                    }
                    break;
                }
            }
        }
    }
    // Waits for the end of the document because the property set may stand before or after the
    // settings that are put on top of it. It runs without a VALUES element too, and then puts the
    // members' present values.
    ApplySettings();
    return 0;
}

bool CInstrumentControl::SettingRead(const char* name) const
{
    for (const std::string& tag : m_readSettings)
        if (sameName(tag, name))
            return true;
    return false;
}

void CInstrumentControl::ApplyScaleSettings(const ScaleIds& ids, double& positionMin, double& positionMax,
                                            int autoScaleEnabled)
{
    CInstrument* i = Instrument();
    if (!i)
        return;
    if (autoScaleEnabled != 0) {
        // Without the property set (a page written by hand, or cut short)
        // nothing else places the scale: the range the document names is
        // where it starts, not the range of a new control.
        if (!SettingRead("ExtendedSettings")) {
            // Each end is put only if named. With PositionMin 10 and PositionMax 50 the scale
            // starts at 10 to 50; with PositionMax alone the instrument keeps its own minimum.
            if (SettingRead("PositionMin"))
                i->PutProperty(ids.scaleMin, positionMin);
            if (SettingRead("PositionMax"))
                i->PutProperty(ids.scaleMax, positionMax);
        }
        // The loaded style stays in its member (and is written again); only
        // the fixed style reaches the instrument.
        i->PutProperty(ids.autoScaleStyle, 0);
        i->PutProperty(ids.autoScale, true);
        // The instrument's range replaces the members', so the next document written names the
        // range the scale really has.
        positionMin = i->GetDouble(ids.scaleMin);
        positionMax = i->GetDouble(ids.scaleMax);
    } else {
        // Auto-scale goes off before the range is put, so the range meets a scale that is already
        // fixed.
        i->PutProperty(ids.autoScale, false);
        i->PutProperty(ids.scaleMin, positionMin);
        i->PutProperty(ids.scaleMax, positionMax);
    }
}

int CInstrumentControl::GetLengthOfXmlString(int* length)
{
    const std::string text = BuildValuesXml();
    // Counts the closing zero, as a buffer for GetXmlSettingsString needs it. Both calls build the
    // whole document anew, including a save of the property set where the kind has one.
    if (length)
        *length = static_cast<int>(text.size()) + 1;
    return 0;
}

int CInstrumentControl::GetXmlSettingsString(char* buffer, int length)
{
    CopyToBuffer(BuildValuesXml(), buffer, length);
    return 0;
}

int CInstrumentControl::LoadFromSettings(const char* text)
{
    CXmlParser xml(text ? text : "");
    // Without a top Control element nothing is changed, the answer is still 0, and
    // ControlElementRead is not called.
    if (!findTopElement(xml, "Control") || !xml.IntoElement())
        return 0;
    bool settingsRead = false;
    while (xml.FindElement()) {
        const std::string tag = xml.GetTagName();
        const std::string data = xml.GetData();
        const int number = std::atoi(data.c_str());
        // X and Y place the window exactly, also where MoveTo does otherwise.
        if (sameName(tag, "X")) {
            // The other coordinate is read back from the window, so X and Y may come in either
            // order or alone.
            CInstrumentControl::MoveTo(number, GetTop());
        } else if (sameName(tag, "Y")) {
            CInstrumentControl::MoveTo(GetLeft(), number);
        } else if (sameName(tag, "WIDTH") || sameName(tag, "HEIGHT")) {
            const bool width = sameName(tag, "WIDTH");
            const int id = m_pInstrument ? SizeProperty(width) : 0;
            // Where the instrument has a size property, the put is enough: instrumentChanged sizes
            // the window from it. Otherwise the window is sized directly, keeping its other
            // extent.
            if (id)
                m_pInstrument->PutProperty(id, number);
            else if (width)
                SetSize(number, GetHeight());
            else
                SetSize(GetWidth(), number);
        } else if (sameName(tag, "Settings")) {
            // Children take effect in document order, so a property set in here that holds a width
            // can replace a WIDTH read before it.
            LoadValuesXml(data);
            settingsRead = true;
        }
    }
    ControlElementRead(settingsRead);
    return 0;
}

int CInstrumentControl::DisplayProperties(std::intptr_t parent)
{
    // The dialog is found by the row's type, not by CurrentType, so a change of form keeps the
    // same dialog. A type without one answers 0.
    if (PropertyDialogRunner run = FindPropertyDialogRunner(m_setup.type))
        return run(*this, parent);
    return 0;
}

int CInstrumentControl::IsResizable(int* flag)
{
    // Asks for the current type, whose answer can change with the settings; a type the catalogue
    // lacks counts as resizable.
    const ControlTypeEntry* entry = FindControlType(CurrentType());
    if (flag)
        *flag = entry ? entry->resizable : 1;
    return 0;
}

int CInstrumentControl::IsSymmetric(int* flag)
{
    // Follows the current type as well, but here a type without a row counts as not symmetric.
    const ControlTypeEntry* entry = FindControlType(CurrentType());
    if (flag)
        *flag = entry ? entry->symmetric : 0;
    return 0;
}

int CInstrumentControl::Repaint()
{
    if (m_pSurface)
        m_pSurface->Repaint();
    return 0;
}

int CInstrumentControl::GetProbePoint(int* probe)
{
    if (probe)
        *probe = m_ProbePoint;
    return 0;
}

}  // namespace tsc
