/*
 * Keeps an instrument's state as a map from dispatch id to typed value and converts it to and from
 * a text property set. A put tracks the extremes of the value property, stores the value and tells
 * the change listener; a read asks the kind's model first and falls back to the map. Invoke does
 * save and load itself, offers other methods to the model, and records those the model does not
 * answer. Between hold and release the change listener hears nothing. Only the global creator is
 * guarded by a mutex; an instrument's own state has no lock.
 */
#include "Instrument.h"

#include "DecimalText.h"
#include "InstrumentObject.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace tsc {
namespace {

// The kind's name follows the trailing space, and loading compares the whole first line, so
// changing a character here makes existing sets unreadable.
constexpr std::string_view kHeader = "TSControls property set 1 ";

std::mutex g_creatorMutex;
InstrumentCreator g_creator;

// The backslash has to be included because UnescapePropertyText takes each one as the start of an
// escape. Line breaks fall under 0x20, which keeps a text value on its one line.
bool isSavedSpecially(unsigned char c)
{
    return c < 0x20 || c >= 0x7F || c == '\\' || c == '<' || c == '>' || c == '&' || c == '"';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool parseInt(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing characters, as in "12x". Where long has 32 bits, overflow
    // shows only in errno, hence the reset before the call; where it has 64, the range test
    // catches it. On failure out is untouched.
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::string EscapePropertyText(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the cast a byte from 0x80 up could be negative where char is signed, and c >> 4
        // would index before the table.
        const auto c = static_cast<unsigned char>(ch);
        if (isSavedSpecially(c)) {
            // Two digits are written even for small bytes: '<' is 0x3C and becomes \x3C, a tab
            // becomes \x09.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

bool UnescapePropertyText(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // An escape takes four characters, so i + 3 must still be inside the text: "\x4" has size
        // 3 and is refused at i = 0. On failure out keeps what was decoded so far.
        if (i + 3 >= text.size() || text[i + 1] != 'x')
            return false;
        const int hi = hexDigit(text[i + 2]);
        const int lo = hexDigit(text[i + 3]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        // The loop's own increment steps over the fourth character.
        i += 3;
    }
    return true;
}

std::optional<double> NumberOf(const InstrumentValue& value)
{
    if (const double* d = std::get_if<double>(&value))
        return *d;
    if (const int* i = std::get_if<int>(&value))
        return *i;
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    return std::nullopt;
}

double ValueAsDouble(const InstrumentValue& v)
{
    return NumberOf(v).value_or(0.0);
}

int ValueAsInt(const InstrumentValue& v)
{
    if (const int* i = std::get_if<int>(&v))
        return *i;
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const double* d = std::get_if<double>(&v)) {
        if (std::isnan(*d))
            return 0;
        // Clamping comes before the cast because converting an out-of-range double to int is
        // undefined; 3e9 gives 2147483647. NaN would pass through clamp, so it is handled above.
        // The cast cuts toward zero: 2.9 gives 2, -2.9 gives -2.
        return static_cast<int>(std::clamp(*d, double{INT32_MIN}, double{INT32_MAX}));
    }
    return 0;
}

bool ValueAsBool(const InstrumentValue& v)
{
    if (const bool* b = std::get_if<bool>(&v))
        return *b;
    if (const int* i = std::get_if<int>(&v))
        return *i != 0;
    // Not the same as testing ValueAsInt: 0.5 is true here but 0 there.
    if (const double* d = std::get_if<double>(&v))
        return *d != 0.0;
    return false;
}

std::string ValueAsText(const InstrumentValue& v)
{
    if (const std::string* s = std::get_if<std::string>(&v))
        return *s;
    return {};
}

// Key "34" with the integer 5 gives "34 i 5". A property that holds no value yields no line and so
// is absent from a saved set.
std::string FormatPropertyLine(const std::string& key, const InstrumentValue& value)
{
    std::string line = key;
    if (const int* i = std::get_if<int>(&value))
        line += " i " + std::to_string(*i);
    else if (const bool* b = std::get_if<bool>(&value))
        line += *b ? " b 1" : " b 0";
    else if (const double* d = std::get_if<double>(&value))
        line += " d " + decimal::Format(*d);
    else if (const std::string* s = std::get_if<std::string>(&value))
        line += " s " + EscapePropertyText(*s);
    else
        return {};
    line += '\n';
    return line;
}

// Assigns out only on success, so a caller's value survives a refused text.
bool ParsePropertyValue(char type, const std::string& value, InstrumentValue& out)
{
    switch (type) {
    case 'i': {
        int v = 0;
        if (!parseInt(value, v))
            return false;
        out = v;
        return true;
    }
    case 'b':
        if (value != "0" && value != "1")
            return false;
        out = value == "1";
        return true;
    case 'd': {
        const std::optional<double> v = decimal::Parse(value);
        if (!v)
            return false;
        out = *v;
        return true;
    }
    case 's': {
        std::string v;
        if (!UnescapePropertyText(value, v))
            return false;
        out = std::move(v);
        return true;
    }
    default:
        return false;
    }
}

CInstrument::CInstrument(const InstrumentKind& kind) : m_kind(kind)
{
    // Written straight into the map, so defaults neither reach a listener nor count as extremes:
    // ReachedRange stays false until a put, or a reset that finds a number stored.
    for (const auto& [id, value] : kind.defaults)
        m_properties[id] = value;
    // Runs last so that the factory finds the defaults in place. A derived class is not yet
    // constructed here, so virtual calls on the instrument reach CInstrument's own methods.
    if (kind.model)
        m_pModel = kind.model(*this);
}

// Defined here because the header only forward-declares CInstrumentModel, and unique_ptr needs the
// complete type to delete it. The model is the last member, so it goes first, while the properties
// still exist.
CInstrument::~CInstrument() = default;

// Notices during a hold are dropped, not queued; the release call's own notice stands for them.
void CInstrument::notify(int dispId) const
{
    if (m_listener && !m_bHeld)
        m_listener(dispId);
}

bool CInstrument::IsAnimating() const
{
    return m_kind.runningProperty != 0 && GetBool(m_kind.runningProperty);
}

int CInstrument::AnimationInterval() const
{
    // A speed of 0, a negative one or none gives 1.
    return m_kind.speedProperty != 0 ? std::max(1, GetInt(m_kind.speedProperty)) : 1;
}

void CInstrument::PutProperty(int dispId, const InstrumentValue& value)
{
    // Tracking precedes the equality test: putting 0 over a default of 0 tells no listener, but
    // still makes the reached range 0 to 0.
    if (dispId != 0 && dispId == m_kind.valueProperty)
        track(value);
    auto [it, added] = m_properties.try_emplace(dispId, value);
    if (!added) {
        // The comparison includes the type, so the integer 1 put over the double 1.0 counts as a
        // change.
        if (it->second == value)
            return;
        it->second = value;
    }
    notify(dispId);
}

void CInstrument::track(const InstrumentValue& value)
{
    const double* d = std::get_if<double>(&value);
    const int* i = std::get_if<int>(&value);
    if (!d && !i)
        return;
    const double v = d ? *d : *i;
    // The first number sets both ends: puts of 5, 2 and 9 give 5 to 5, 2 to 5, then 2 to 9.
    m_dLowest = m_bReached ? std::min(m_dLowest, v) : v;
    m_dHighest = m_bReached ? std::max(m_dHighest, v) : v;
    m_bReached = true;
}

bool CInstrument::ReachedRange(double& lowest, double& highest) const
{
    if (!m_bReached)
        return false;
    lowest = m_dLowest;
    highest = m_dHighest;
    return true;
}

InstrumentValue CInstrument::GetProperty(int dispId) const
{
    // A model's answer hides whatever the map holds under the same id.
    if (m_pModel)
        if (std::optional<InstrumentValue> v = m_pModel->GetProperty(dispId))
            return *v;
    const auto it = m_properties.find(dispId);
    return it == m_properties.end() ? InstrumentValue{} : it->second;
}

double CInstrument::GetDouble(int dispId) const
{
    return ValueAsDouble(GetProperty(dispId));
}

int CInstrument::GetInt(int dispId) const
{
    return ValueAsInt(GetProperty(dispId));
}

bool CInstrument::GetBool(int dispId) const
{
    return ValueAsBool(GetProperty(dispId));
}

std::string CInstrument::GetText(int dispId) const
{
    return ValueAsText(GetProperty(dispId));
}

int CInstrument::Invoke(int dispId, const std::vector<InstrumentValue>& args)
{
    const bool save = dispId == m_kind.saveMethod;
    if (save || dispId == m_kind.loadMethod) {
        const std::string* path = args.empty() ? nullptr : std::get_if<std::string>(&args.front());
        if (!path)
            throw std::runtime_error("the property set needs a file name");
        if (save) {
            // Binary mode keeps each line break a single byte on Windows.
            std::ofstream out(*path, std::ios::binary | std::ios::trunc);
            const std::string text = SavePropertySet();
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing flushes the buffer, so the test after it covers a failed open, write or
            // flush alike.
            out.close();
            if (!out)
                throw std::runtime_error("cannot write the property set to " + *path);
        } else {
            std::ifstream in(*path, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot read the property set from " + *path);
            std::ostringstream text;
            text << in.rdbuf();
            if (!LoadPropertySet(text.str()))
                throw std::runtime_error("not a property set of " + std::string(m_kind.name));
        }
        return 0;
    }
    // Methods the model answers stop here: they are not recorded for LastCall and do not reach the
    // method listener.
    if (m_pModel)
        if (std::optional<int> answer = m_pModel->Invoke(dispId, args)) {
            notify(dispId);
            return *answer;
        }
    m_calls[dispId] = args;
    if (dispId != 0 && dispId == m_kind.resetExtremesMethod) {
        // Starts again from the stored value: a range of 2 to 9 with the value at 7 becomes 7 to
        // 7. Without a stored number there is no range until the next put.
        m_bReached = false;
        if (const auto it = m_properties.find(m_kind.valueProperty); it != m_properties.end())
            track(it->second);
    }
    // The flag changes before the notify below, so the hold call is silent and the release call is
    // heard. It does not count: one release ends several holds.
    if (m_kind.holdMethod && dispId == m_kind.holdMethod)
        m_bHeld = true;
    else if (m_kind.releaseMethod && dispId == m_kind.releaseMethod)
        m_bHeld = false;
    notify(dispId);
    if (m_methodListener)
        m_methodListener(dispId);
    return 0;
}

// The pointer leads into the map; the next recorded call of the same id replaces the arguments
// behind it.
const std::vector<InstrumentValue>* CInstrument::LastCall(int dispId) const
{
    const auto it = m_calls.find(dispId);
    return it == m_calls.end() ? nullptr : &it->second;
}

CInstrumentObject* CInstrument::GetObject(int dispId, int index)
{
    return m_pModel ? m_pModel->GetObject(dispId, index) : nullptr;
}

void CInstrument::ObjectPropertyPut(const CInstrumentObject& object, int, const InstrumentValue&)
{
    ObjectChanged(object);
}

void CInstrument::ObjectChanged(const CInstrumentObject& object)
{
    notify(object.DispId());
}

// One line per property after the header: "<id> <i|b|d|s> <value>"; then
// the lines of the kind's objects.
std::string CInstrument::SavePropertySet() const
{
    std::string text(kHeader);
    text += m_kind.name;
    text += '\n';
    // The map is ordered, so equal properties give equal lines, negative ids first.
    for (const auto& [id, value] : m_properties)
        text += FormatPropertyLine(std::to_string(id), value);
    if (m_pModel)
        text += m_pModel->SaveObjects();
    return text;
}

// Parses everything into locals before touching the instrument, so a bad line anywhere leaves the
// properties as they were. Properties the text does not mention keep their values.
bool CInstrument::LoadPropertySet(std::string_view text)
{
    std::string expected(kHeader);
    expected += m_kind.name;
    std::map<int, InstrumentValue> loaded;
    std::vector<ObjectPropertyLine> objectLines;
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        // Lets sets with CRLF line ends load. No value loses a real carriage return, as that is
        // saved as \x0D.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            if (line != expected)
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        const std::size_t s1 = line.find(' ');
        // In "34 i 5" s1 is 2, the type stands at 3, a space at 4 and the value from 5. A length
        // of exactly s1 + 3 is an empty value, valid for a text.
        if (s1 == std::string::npos || line.size() < s1 + 3 || line[s1 + 2] != ' ')
            return false;
        const std::string key = line.substr(0, s1);
        InstrumentValue value;
        if (!ParsePropertyValue(line[s1 + 1], line.substr(s1 + 3), value))
            return false;
        int id = 0;
        if (parseInt(key, id)) {
            loaded[id] = std::move(value);
            continue;
        }
        // "<object>.<index>.<property>": only kinds with objects have them.
        const std::size_t d1 = key.find('.');
        // Without a first dot the second search is skipped, since npos + 1 would wrap to 0. Key
        // "500.2.4" gives object 500, index 2, property 4.
        const std::size_t d2 = d1 == std::string::npos ? d1 : key.find('.', d1 + 1);
        ObjectPropertyLine object;
        if (!m_pModel || d2 == std::string::npos || !parseInt(key.substr(0, d1), object.object) ||
            !parseInt(key.substr(d1 + 1, d2 - d1 - 1), object.index) ||
            !parseInt(key.substr(d2 + 1), object.property))
            return false;
        object.value = std::move(value);
        objectLines.push_back(std::move(object));
    }
    if (first)
        return false;
    // The last step that can refuse, so it has to come before the properties are assigned.
    if (m_pModel && !m_pModel->LoadObjects(objectLines))
        return false;
    // Bypasses PutProperty: loaded values do not widen the reached range, and one notice with id 0
    // stands for them all.
    for (auto& [id, value] : loaded)
        m_properties[id] = std::move(value);
    notify(0);
    return true;
}

std::unique_ptr<CInstrument> CreateInstrument(const InstrumentKind& kind)
{
    InstrumentCreator creator;
    {
        // Only the copy is made under the lock; a creator that itself calls CreateInstrument or
        // SetInstrumentCreator would otherwise deadlock.
        std::lock_guard lock(g_creatorMutex);
        creator = g_creator;
    }
    return creator ? creator(kind) : std::make_unique<CInstrument>(kind);
}

void SetInstrumentCreator(InstrumentCreator creator)
{
    std::lock_guard lock(g_creatorMutex);
    g_creator = std::move(creator);
}

}  // namespace tsc
