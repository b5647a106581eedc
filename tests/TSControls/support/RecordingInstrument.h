#pragma once
// The recording test double of the instrument layer: a real instrument that
// also logs every property put and get and every method call, in order, so
// a test can check what a control or the value update did to it and when.

#include "Instrument.h"
#include "InstrumentObject.h"

#include <vector>

namespace tsctest {

class CRecordingInstrument : public tsc::CInstrument {
public:
    enum class Op { Put, Get, Invoke, ObjectPut };
    struct Call {
        Op op;
        int id;
        tsc::InstrumentValue value;  // put: the value; get: the answer; invoke: the first argument
        int object = 0;              // an object's put: the object's id and index
        int index = 0;
    };

    using tsc::CInstrument::CInstrument;

    void PutProperty(int dispId, const tsc::InstrumentValue& value) override
    {
        m_calls.push_back({Op::Put, dispId, value});
        tsc::CInstrument::PutProperty(dispId, value);
    }
    tsc::InstrumentValue GetProperty(int dispId) const override
    {
        tsc::InstrumentValue v = tsc::CInstrument::GetProperty(dispId);
        m_calls.push_back({Op::Get, dispId, v});
        return v;
    }
    int Invoke(int dispId, const std::vector<tsc::InstrumentValue>& args) override
    {
        m_calls.push_back({Op::Invoke, dispId, args.empty() ? tsc::InstrumentValue{} : args.front()});
        return tsc::CInstrument::Invoke(dispId, args);
    }

    void ObjectPropertyPut(const tsc::CInstrumentObject& object, int dispId, const tsc::InstrumentValue& value) override
    {
        m_calls.push_back({Op::ObjectPut, dispId, value, object.DispId(), object.Index()});
        tsc::CInstrument::ObjectPropertyPut(object, dispId, value);
    }

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    // The ids put, in order.
    std::vector<int> PutIds() const
    {
        std::vector<int> ids;
        for (const Call& c : m_calls)
            if (c.op == Op::Put)
                ids.push_back(c.id);
        return ids;
    }

private:
    mutable std::vector<Call> m_calls;
};

// Every instrument made while the object lives is a recording one.
class ScopedRecordingInstruments {
public:
    ScopedRecordingInstruments()
    {
        tsc::SetInstrumentCreator(
            [](const tsc::InstrumentKind& kind) { return std::make_unique<CRecordingInstrument>(kind); });
    }
    ~ScopedRecordingInstruments() { tsc::SetInstrumentCreator(nullptr); }
    ScopedRecordingInstruments(const ScopedRecordingInstruments&) = delete;
    ScopedRecordingInstruments& operator=(const ScopedRecordingInstruments&) = delete;
};

}  // namespace tsctest
