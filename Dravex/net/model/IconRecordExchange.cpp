// An icon's record to and from its stored big-endian form, and the
// execution-order walk of the compile.

#include "DravexIcon.h"

#include "ExecutionOrderWalk.h"
#include "NetDoc.h"

#include <cstring>

namespace {

// A math icon's type word with no flag bits: its record always claims four
// inputs, except in nets of configurations before 259, whose math icons had
// two (X and Y).
constexpr std::uint16_t kMathTypeWord = 273;
constexpr std::uint32_t kMathFourInputConfig = 259;

// Kept for each thread, so nets read on different threads do not disturb each other. Without a
// value, math icons are read with four inputs.
thread_local std::optional<std::uint32_t> t_ReadingConfigWord;

std::uint8_t MathInputCount(bool reading)
{
    // Only the low 16 bits are compared: 258 gives two inputs, 259 gives four. Writing gives four
    // whatever the word is.
    if (reading && t_ReadingConfigWord && (*t_ReadingConfigWord & 0xFFFF) < kMathFourInputConfig)
        return 2;
    return 4;
}

}  // namespace

void CDravexIcon::ExchangeInputEntry(RecordIo& io, InputEntry& entry)
{
    io.U16(entry.sourceId);
    // An unlinked entry is stored with output 0 whatever memory holds, and read back the same way.
    // The source id must be exchanged first, as it decides this.
    std::uint8_t output = entry.sourceId != 0 ? entry.sourceOutput : 0;
    io.U8(output);
    if (io.Reading())
        entry.sourceOutput = entry.sourceId != 0 ? output : 0;
    io.U8(entry.linkKind);
    io.Zeros(4);
}

void CDravexIcon::ExchangeOutputEntry(RecordIo& io, OutputEntry& entry)
{
    io.Bytes(entry.units.data(), entry.units.size());
    io.Zeros(2);
    io.U8(entry.flags);
    io.U8(entry.kind);
}

// One sequence of calls serves both directions, so their order is the stored layout: moving one
// changes the format for reading and writing alike.
void CDravexIcon::ConvertCommonHeader(RecordIo& io)
{
    io.U16(m_Record.length);
    io.U16(m_Record.id);
    io.U16(m_Record.typeWord);
    io.I16(m_Record.x);
    io.I16(m_Record.y);
    io.Zeros(8);
    // At most 20 characters, then zeros to the field's end.
    std::array<char, IconRecord::kNameLength> name{};
    // Stops at the first zero or after 20 characters, so leftover bytes behind a shorter name are
    // not stored.
    if (!io.Reading())
        std::memcpy(name.data(), m_Record.name.data(), strnlen(m_Record.name.data(), IconRecord::kNameChars));
    io.Bytes(name.data(), name.size());
    if (io.Reading()) {
        m_Name = LoggerText::FromField(std::span(name).first(IconRecord::kNameChars));
        m_Name.StoreInField(m_Record.name, IconRecord::kNameChars);
    }
    ExchangeInputEntry(io, m_Record.trigger);
    ExchangeInputEntry(io, m_Record.enable);
    // The whole type word is compared, so a math icon with flag bits set keeps its own input
    // count.
    const bool math = m_Record.typeWord == kMathTypeWord;
    std::uint8_t inputs = math ? MathInputCount(io.Reading()) : m_Record.inputCount;
    io.U8(inputs);
    if (io.Reading())
        m_Record.inputCount = math ? MathInputCount(true) : inputs;
    io.U8(m_Record.outputCount);
    io.Zeros(12);
}

std::optional<std::uint32_t> CDravexIcon::GetReadingConfigWord()
{
    return t_ReadingConfigWord;
}

void CDravexIcon::SetReadingConfigWord(std::optional<std::uint32_t> word)
{
    // Stays in force on this thread until it is set again; nullopt ends it.
    t_ReadingConfigWord = word;
}

int CDravexIcon::ReadRecord(std::span<const std::uint8_t> stored)
{
    // Reading never writes the buffer.
    return ExchangeRecord(true, std::span<std::uint8_t>(const_cast<std::uint8_t*>(stored.data()), stored.size()),
                          true);
}

// Passes through header, kind fields, inputs, outputs, tail and pad in stored order, and returns
// the record's length or -1. A read that fails part way has already changed members of the icon.
int CDravexIcon::ExchangeRecord(bool reading, std::span<std::uint8_t> buffer, bool full)
{
    RecordIo io = reading ? RecordIo::Reader(buffer)
                  : full  ? RecordIo::Writer(buffer)
                          : RecordIo::CompactWriter(buffer);
    // The entry arrays belong to the icon's kind; the record only points at them, and they are
    // fetched when first needed.
    if (!m_Record.inputs)
        m_Record.inputs = GetInputEntries();
    if (!m_Record.outputs)
        m_Record.outputs = GetOutputEntries();

    if (!reading) {
        if (m_VariableInputs && !full) {
            CompactInputs();
        } else {
            // The counts must be set before the common header is written, as it stores them.
            m_Record.inputCount = static_cast<std::uint8_t>(m_SelectInputCount + m_DataInputCount);
            m_Record.outputCount = static_cast<std::uint8_t>(m_OutputCount);
        }
    }

    ConvertCommonHeader(io);
    if (io.Failed())
        return -1;
    if (reading) {
        // Counts beyond the connector slots, or entries the kind keeps no
        // storage for, make the record unreadable.
        if (m_Record.inputCount > IconRecord::kMaxInputs || m_Record.outputCount > IconRecord::kMaxOutputs ||
            (m_Record.inputCount > 0 && !m_Record.inputs) || (m_Record.outputCount > 0 && !m_Record.outputs))
            return -1;
        // The stored count does not tell select inputs from data inputs, so all of them are taken
        // as data inputs here.
        m_SelectInputCount = 0;
        m_DataInputCount = m_Record.inputCount;
        m_OutputCount = m_Record.outputCount;
    }

    const int headerLength = ConvertRecordHeader(io);
    if (io.Failed() || headerLength < static_cast<int>(IconRecord::kHeaderLength))
        return -1;
    // The entries start where the kind says its header ends, however many of its bytes it
    // exchanged.
    io.Seek(static_cast<std::size_t>(headerLength));

    // The count as stored: a compacted list may have been laid out again
    // with its spare input after the count was set.
    const int inputs = m_Record.inputCount;
    for (int i = 0; i < inputs; ++i) {
        InputEntry& entry = m_Record.inputs[i];
        // A compact write leaves out free inputs beyond the minimum. With a minimum of 2 and the
        // entries linked, free, linked, free, the first three are stored and the last is dropped.
        if (!reading && m_VariableInputs && !full && entry.sourceId == 0 && i >= m_MinDataInputs)
            continue;
        ExchangeInputEntry(io, entry);
    }
    for (int i = 0; i < m_OutputCount; ++i)
        ExchangeOutputEntry(io, m_Record.outputs[i]);
    ExchangeTail(io);
    if (io.Failed())
        return -1;

    std::size_t length = io.Position();
    // Records have an even length: 95 bytes of fields become 96 with the pad, which the length
    // includes.
    if (length % 2 != 0) {
        io.Zeros(1);
        if (io.Failed())
            return -1;
        ++length;
    }
    // The length field has 16 bits, so a longer record could not state its own size.
    if (length > 0xFFFF)
        return -1;
    if (reading) {
        // The stored length must be what its fields add up to.
        if (m_Record.length != length)
            return -1;
    } else {
        m_Record.length = static_cast<std::uint16_t>(length);
        // The length is known only now, after the header went out with the old value, so its two
        // bytes are overwritten, high byte first: 300 becomes 0x01, 0x2C.
        buffer[0] = static_cast<std::uint8_t>(length >> 8);
        buffer[1] = static_cast<std::uint8_t>(length);
    }
    m_Record.length = static_cast<std::uint16_t>(length);
    // Reading replaced the input entries, so the net is told that its links may differ.
    if (reading)
        if (CNetDoc* net = GetNet())
            net->LinksChanged();
    return static_cast<int>(length);
}

// The walk over the icons themselves, outside the compile's ordering.
struct CDravexIcon::IconOrderGraph {
    using Node = CDravexIcon*;
    // A reference, so the graph must not outlive the net; it is made for a single walk.
    CNetDoc& net;

    std::vector<CNetDoc::OrderStep>& Path() { return net.m_OrderPath; }
    static int Order(Node icon) { return icon->m_ExecutionOrder; }
    static void SetOrder(Node icon, int order) { icon->m_ExecutionOrder = order; }
    static int Mark(Node icon) { return icon->m_VisitMark; }
    static void SetMark(Node icon, int mark) { icon->m_VisitMark = mark; }
    static bool IsClock(Node icon) { return icon->IsSampleRateClock(); }
    static int SourceCount(Node icon)
    {
        // Enable and trigger are counted even when unlinked: three data inputs and no select input
        // give 5. Without an entry array only those two remain, which keeps Source from indexing a
        // null pointer.
        return 2 + (icon->m_Record.inputs ? icon->m_SelectInputCount + icon->m_DataInputCount : 0);
    }
    bool Source(Node icon, int k, Node& source)
    {
        // Source 0 is enable, 1 is trigger, and the rest are shifted by two, so k = 4 reads
        // inputs[2].
        const InputEntry& entry =
            k == 0 ? icon->m_Record.enable : k == 1 ? icon->m_Record.trigger : icon->m_Record.inputs[k - 2];
        source = entry.sourceId != 0 ? net.FindIconById(entry.sourceId) : nullptr;
        // False both for an unlinked entry and for an id the net does not find.
        return source != nullptr;
    }
    int NextIndex() { return net.NextExecutionIndex(); }
    void Circle() { net.AddCheckError(kCircularDependencyText); }
};

void CDravexIcon::WalkExecutionOrderFrom(bool topEdgeOnly)
{
    CNetDoc* net = GetNet();
    // The net's order table is tried first; the icons themselves are walked only when it returns
    // false. An icon without a net gets no order.
    if (!net || net->WalkOrderTable(*this, topEdgeOnly))
        return;
    IconOrderGraph graph{*net};
    WalkExecutionOrder(graph, this, topEdgeOnly);
}

void CDravexIcon::AssignExecutionOrder()
{
    WalkExecutionOrderFrom(false);
}

void CDravexIcon::AssignExecutionOrderFromTopEdge()
{
    WalkExecutionOrderFrom(true);
}
