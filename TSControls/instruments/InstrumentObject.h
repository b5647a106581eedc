#pragma once
// What an instrument kind may add to the plain instrument of Instrument.h:
// objects that the instrument answers by reference (an axis, a legend, a
// channel), each with properties by dispatch id and methods of its own;
// methods and computed properties of the instrument itself; and the lines
// these objects add to the instrument's property set. The plot is the one
// kind that has such a model (PlotModel.h).

#include "Instrument.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tsc {

class CInstrumentObject {
public:
    // dispId and index: how the owner answers it.
    CInstrumentObject(CInstrument& owner, int dispId, int index);
    virtual ~CInstrumentObject();
    CInstrumentObject(const CInstrumentObject&) = delete;
    CInstrumentObject& operator=(const CInstrumentObject&) = delete;

    void PutProperty(int dispId, const InstrumentValue& value);
    // monostate for a property never put.
    InstrumentValue GetProperty(int dispId) const;
    double GetDouble(int dispId) const { return ValueAsDouble(GetProperty(dispId)); }
    int GetInt(int dispId) const { return ValueAsInt(GetProperty(dispId)); }
    bool GetBool(int dispId) const { return ValueAsBool(GetProperty(dispId)); }
    std::string GetText(int dispId) const { return ValueAsText(GetProperty(dispId)); }

    // Throws std::invalid_argument for a method the object does not have.
    virtual int Invoke(int dispId, const std::vector<InstrumentValue>& args);

    int DispId() const { return m_nDispId; }
    int Index() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    CInstrument& Owner() const { return m_owner; }
    const std::map<int, InstrumentValue>& Properties() const { return m_properties; }
    // Replaces every property at once, without telling the owner (a load).
    void ReplaceProperties(std::map<int, InstrumentValue> properties) { m_properties = std::move(properties); }

private:
    CInstrument& m_owner;
    int m_nDispId;
    int m_nIndex;
    std::map<int, InstrumentValue> m_properties;
};

// A property of an object as a line of the property set carries it:
// "<object id>.<index>.<property id> <i|b|d|s> <value>".
struct ObjectPropertyLine {
    int object = 0;
    int index = 0;
    int property = 0;
    InstrumentValue value;
};

class CInstrumentModel {
public:
    virtual ~CInstrumentModel() = default;

    // Null when the kind has no object of that id and index.
    virtual CInstrumentObject* GetObject(int dispId, int index) = 0;
    // Nothing when the method is not one of the model's; throws as the
    // instrument's methods do.
    virtual std::optional<int> Invoke(int dispId, const std::vector<InstrumentValue>& args) = 0;
    // Nothing for a property the instrument keeps itself.
    virtual std::optional<InstrumentValue> GetProperty(int dispId) const = 0;
    // The objects' properties as lines of the property set.
    virtual std::string SaveObjects() const = 0;
    // Replaces the objects from the lines of a property set; false, and
    // nothing changed, when they do not describe objects of the kind.
    virtual bool LoadObjects(const std::vector<ObjectPropertyLine>& lines) = 0;
};

}  // namespace tsc
