#pragma once
// Stored icon records built byte by byte, big-endian, from the layout of
// the record frame: length, id, type word, x, y, 8 zero bytes, the 22-byte
// name, the trigger and enable entries, the counts at 56 and 57, 12 zero
// bytes, the kind's header fields, the 8-byte input entries, the 12-byte
// output entries, the kind's tail and one pad byte to an even length.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace recordtest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

inline void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, static_cast<std::uint16_t>(v >> 16));
    Put16(b, static_cast<std::uint16_t>(v));
}

inline void PutZeros(Bytes& b, std::size_t n)
{
    b.insert(b.end(), n, 0);
}

// text, then zeros to size bytes.
inline void PutText(Bytes& b, const std::string& text, std::size_t size)
{
    b.insert(b.end(), text.begin(), text.end());
    PutZeros(b, size - text.size());
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct StoredInput {
    std::uint16_t source = 0;
    std::uint8_t output = 0;
    std::uint8_t kind = 0;  // 0 on/off, 2 number
};

struct StoredOutput {
    std::string units;  // at most 8 characters
    std::uint8_t flags = 0;
    std::uint8_t kind = 0;
};

struct StoredRecord {
    std::uint16_t id = 0;
    std::uint16_t typeWord = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::string name;  // at most 20 characters
    StoredInput trigger;
    StoredInput enable;
    Bytes kindHeader;  // from offset 70
    std::vector<StoredInput> inputs;
    std::vector<StoredOutput> outputs;
    Bytes tail;
    // Counts as stored; by default the entries' numbers.
    int inputCount = -1;
    int outputCount = -1;
};

inline void PutInput(Bytes& b, const StoredInput& in)
{
    Put16(b, in.source);
    b.push_back(in.output);
    b.push_back(in.kind);
    PutZeros(b, 4);
}

inline Bytes Build(const StoredRecord& r)
{
    Bytes b;
    Put16(b, 0);  // the length, filled in below
    Put16(b, r.id);
    Put16(b, r.typeWord);
    Put16(b, static_cast<std::uint16_t>(r.x));
    Put16(b, static_cast<std::uint16_t>(r.y));
    PutZeros(b, 8);
    PutText(b, r.name, 22);
    PutInput(b, r.trigger);
    PutInput(b, r.enable);
    b.push_back(static_cast<std::uint8_t>(r.inputCount >= 0 ? r.inputCount : static_cast<int>(r.inputs.size())));
    b.push_back(static_cast<std::uint8_t>(r.outputCount >= 0 ? r.outputCount : static_cast<int>(r.outputs.size())));
    PutZeros(b, 12);
    b.insert(b.end(), r.kindHeader.begin(), r.kindHeader.end());
    for (const StoredInput& in : r.inputs)
        PutInput(b, in);
    for (const StoredOutput& out : r.outputs) {
        PutText(b, out.units, 8);
        PutZeros(b, 2);
        b.push_back(out.flags);
        b.push_back(out.kind);
    }
    b.insert(b.end(), r.tail.begin(), r.tail.end());
    if (b.size() % 2 != 0)
        b.push_back(0);
    b[0] = static_cast<std::uint8_t>(b.size() >> 8);
    b[1] = static_cast<std::uint8_t>(b.size());
    return b;
}

}  // namespace recordtest
