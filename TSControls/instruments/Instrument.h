#pragma once
// The instrument controls that the display controls host: an object with
// properties by dispatch id, methods by dispatch id, and a property set that
// it saves to and loads from a text file. Plain C++: the drawing is the
// renderers' (InstrumentRenderer.h), the window the control surface's.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tsc {

// Integers carry enumerations and colours (0x00BBGGRR) too.
using InstrumentValue = std::variant<std::monostate, int, bool, double, std::string>;

// Converting reads: numbers and Booleans into each other, 0 (or empty) for
// none.
double ValueAsDouble(const InstrumentValue& value);
// A number, a Boolean as 1 or 0; nothing for a text or no value.
std::optional<double> NumberOf(const InstrumentValue& value);
int ValueAsInt(const InstrumentValue& value);
bool ValueAsBool(const InstrumentValue& value);
std::string ValueAsText(const InstrumentValue& value);

class CInstrument;
class CInstrumentModel;
class CInstrumentObject;
// Makes what a kind adds to the plain instrument (InstrumentObject.h).
using InstrumentModelFactory = std::unique_ptr<CInstrumentModel> (*)(CInstrument& owner);

struct InstrumentKind {
    const char* name;      // "CiAngularGaugeX"
    const char* classId;   // as the component was registered
    int saveMethod;        // takes a file path
    int loadMethod;
    int beforeSaveFlag;    // Boolean put true before a save to a named file
    int widthProperty;     // 0: the kind has none; the window is sized directly
    int heightProperty;
    std::vector<std::pair<int, InstrumentValue>> defaults;
    int editorMethod = 0;            // opens the instrument's own property editor; 0: none
    std::vector<int> colourProperties;  // the integers that are colours, for that editor
    // The value the instrument shows, whose lowest and highest puts it keeps
    // for the markers that track them, and the method that starts them
    // afresh from the value; 0: none.
    int valueProperty = 0;
    int resetExtremesMethod = 0;
    // Changes between a call of the hold method and one of the release
    // method reach the change listener once, at the release; 0: none.
    int holdMethod = 0;
    int releaseMethod = 0;
    InstrumentModelFactory model = nullptr;  // objects by reference and methods of the kind's own
    // An animated kind moves one step every speed-value milliseconds while
    // its running Boolean is true; 0: the kind stands still.
    int runningProperty = 0;
    int speedProperty = 0;
    int gaugeKind = -1;  // the gauge dialog's kind code (GaugeIds.h); -1: not a gauge
};

// The kinds, by name; null for an unknown name.
const InstrumentKind* FindInstrumentKind(std::string_view name);
const std::vector<const InstrumentKind*>& AllInstrumentKinds();

class CInstrument {
public:
    explicit CInstrument(const InstrumentKind& kind);
    virtual ~CInstrument();
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    const InstrumentKind& Kind() const { return m_kind; }

    // A put that leaves the property as it was tells no listener.
    virtual void PutProperty(int dispId, const InstrumentValue& value);
    // monostate for a property never put.
    virtual InstrumentValue GetProperty(int dispId) const;
    // Converting reads: numbers and Booleans into each other, 0 for none.
    double GetDouble(int dispId) const;
    int GetInt(int dispId) const;
    bool GetBool(int dispId) const;
    std::string GetText(int dispId) const;

    // Save and load take the path as their one text argument and throw
    // std::runtime_error when the file cannot be written or read; other
    // methods are kept as the last call of that id. Answers 0.
    virtual int Invoke(int dispId, const std::vector<InstrumentValue>& args);
    // The arguments of the last call of a method other than save and load.
    const std::vector<InstrumentValue>* LastCall(int dispId) const;

    // An object the instrument answers by reference (the plot's axes,
    // legend and channels); null when the kind has none of that id and
    // index. It lives until the instrument removes it (a plot channel) or
    // goes.
    CInstrumentObject* GetObject(int dispId, int index);
    // What the kind adds; null for the plain kinds.
    CInstrumentModel* Model() const { return m_pModel.get(); }
    // After a property of one of its objects was put: tells the change
    // listener with the object's dispatch id, as ObjectChanged does after
    // an object's method changed it.
    virtual void ObjectPropertyPut(const CInstrumentObject& object, int dispId, const InstrumentValue& value);
    void ObjectChanged(const CInstrumentObject& object);

    // The property set as text without NUL bytes, and back. Load answers
    // false and changes nothing for a text that is not a property set of
    // this kind.
    std::string SavePropertySet() const;
    bool LoadPropertySet(std::string_view text);

    // Called after every put and load, with the dispatch id (0 for a load):
    // the control repaints and resizes its window from here.
    void SetChangeListener(std::function<void(int)> listener) { m_listener = std::move(listener); }
    // Called after a method other than save and load, with its dispatch id:
    // the control opens the instrument's property editor from here.
    void SetMethodListener(std::function<void(int)> listener) { m_methodListener = std::move(listener); }

    const std::map<int, InstrumentValue>& Properties() const { return m_properties; }

    // The lowest and highest value put since creation or the last reset;
    // false before any.
    bool ReachedRange(double& lowest, double& highest) const;

    // Where an animated kind's moving parts stand: the steps taken since
    // creation. Not a property: it is neither saved nor told to listeners.
    std::uint32_t AnimationStep() const { return m_nAnimationStep; }
    void StepAnimation() { ++m_nAnimationStep; }
    // Whether an animated kind runs now, and its step time in milliseconds
    // (at least 1).
    bool IsAnimating() const;
    int AnimationInterval() const;

protected:
    void notify(int dispId) const;

private:
    void track(const InstrumentValue& value);

    const InstrumentKind& m_kind;
    std::map<int, InstrumentValue> m_properties;
    std::map<int, std::vector<InstrumentValue>> m_calls;
    std::function<void(int)> m_listener;
    std::function<void(int)> m_methodListener;
    bool m_bReached = false;
    double m_dLowest = 0.0;
    double m_dHighest = 0.0;
    bool m_bHeld = false;
    std::uint32_t m_nAnimationStep = 0;
    std::unique_ptr<CInstrumentModel> m_pModel;
};

// Text values in a property set: every byte that is not printable ASCII and
// every one of \ < > & " written as \xNN, so that the set nests in an XML
// document unchanged.
std::string EscapePropertyText(std::string_view text);
bool UnescapePropertyText(std::string_view text, std::string& out);
// One line of a property set, "<key> <i|b|d|s> <value>" with its line
// break; empty for no value. And the value of a line back from its type
// letter and text.
std::string FormatPropertyLine(const std::string& key, const InstrumentValue& value);
bool ParsePropertyValue(char type, const std::string& text, InstrumentValue& out);

// Creation by class name. Tests replace the creator (a recording double);
// null restores the plain instrument.
using InstrumentCreator = std::function<std::unique_ptr<CInstrument>(const InstrumentKind&)>;
std::unique_ptr<CInstrument> CreateInstrument(const InstrumentKind& kind);
void SetInstrumentCreator(InstrumentCreator creator);

}  // namespace tsc
