/*
 * Keeps an object's properties by dispatch id, passes puts on to the owning instrument, and
 * refuses method calls that a derived class has not handled.
 */
#include "InstrumentObject.h"

#include <stdexcept>

namespace tsc {

CInstrumentObject::CInstrumentObject(CInstrument& owner, int dispId, int index)
    : m_owner(owner), m_nDispId(dispId), m_nIndex(index)
{
}

CInstrumentObject::~CInstrumentObject() = default;

void CInstrumentObject::PutProperty(int dispId, const InstrumentValue& value)
{
    // Stored before the owner is told, so an owner that reads the property back sees the new
    // value.
    m_properties[dispId] = value;
    m_owner.ObjectPropertyPut(*this, dispId, value);
}

InstrumentValue CInstrumentObject::GetProperty(int dispId) const
{
    const auto it = m_properties.find(dispId);
    return it == m_properties.end() ? InstrumentValue{} : it->second;
}

int CInstrumentObject::Invoke(int dispId, const std::vector<InstrumentValue>&)
{
    throw std::invalid_argument("the object has no method " + std::to_string(dispId));
}

}  // namespace tsc
