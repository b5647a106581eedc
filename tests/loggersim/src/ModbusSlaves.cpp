// The simulated logger's Modbus link: transactions served from the slaves
// a test set up. Modbus numbers are big-endian whatever the link's order.

#include "ModbusReplies.h"

#include "loggersim/LoggerModel.h"

namespace loggersim {
namespace {

enum : std::uint8_t {
    kReadCoils = 1,
    kReadDiscreteInputs = 2,
    kReadHoldingRegisters = 3,
    kReadInputRegisters = 4,
    kWriteCoil = 5,
    kWriteRegister = 6,
    kWriteRegisters = 16,
};

// Both limits come to 250 bytes of values (2000 / 8 and 125 * 2), so the reply's byte count fits
// in its single byte.
constexpr std::uint16_t kMaxBits = 2000;
constexpr std::uint16_t kMaxRegisters = 125;
constexpr std::uint16_t kCoilOn = 0xFF00;

// Refusals travel as the peer's own error reply with a code and text, not as a Modbus exception
// response.
Reply Refuse(std::uint16_t code, std::string_view text)
{
    return Reply::Error(code, text);
}

// Serves coils and discrete inputs alike. The two 16-bit reads rely on MbTran having checked for
// four bytes.
Reply ReadBits(std::uint8_t function, const std::map<std::uint16_t, bool>& bits, const WireReader& in)
{
    const std::uint16_t first = in.U16(0);
    const std::uint16_t count = in.U16(2);
    if (count == 0 || count > kMaxBits)
        return Refuse(kModbusIllegalValue, "Bad count");
    // Rounds up to whole bytes: 10 bits give (10 + 7) / 8 = 2. Unused high bits of the last byte
    // stay 0.
    Bytes packed((count + 7u) / 8u, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto at = bits.find(static_cast<std::uint16_t>(first + i));
        // The cast wraps past 0xFFFF, so first 0xFFFF with count 2 would look up address 0 for the
        // second bit. The sum, taken in 32 bits, is 0x10000 and gets refused even if address 0
        // exists.
        if (at == bits.end() || first + i > 0xFFFF)
            return Refuse(kModbusIllegalAddress, "No such address");
        // The lowest address goes into the lowest bit of the first byte: i = 9 sets bit 1 of
        // packed[1].
        if (at->second)
            packed[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    WireWriter out(true);
    out.U8(function).U8(static_cast<std::uint8_t>(packed.size())).Raw(packed);
    return Reply::Data(out.Take());
}

Reply ReadRegisters(std::uint8_t function, const std::map<std::uint16_t, std::uint16_t>& registers,
                    const WireReader& in)
{
    const std::uint16_t first = in.U16(0);
    const std::uint16_t count = in.U16(2);
    if (count == 0 || count > kMaxRegisters)
        return Refuse(kModbusIllegalValue, "Bad count");
    WireWriter out(true);
    out.U8(function).U8(static_cast<std::uint8_t>(count * 2));
    // A gap anywhere in the range refuses the whole read; the values already written to out are
    // dropped with it.
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto at = registers.find(static_cast<std::uint16_t>(first + i));
        if (at == registers.end() || first + i > 0xFFFF)
            return Refuse(kModbusIllegalAddress, "No such address");
        out.U16(at->second);
    }
    return Reply::Data(out.Take());
}

Reply WriteCoil(ModbusSlave& slave, const WireReader& in)
{
    const std::uint16_t address = in.U16(0);
    const std::uint16_t value = in.U16(2);
    const auto at = slave.coils.find(address);
    if (at == slave.coils.end())
        return Refuse(kModbusIllegalAddress, "No such address");
    // Only 0xFF00 and 0 are accepted. The address is tested first, so an unknown coil with a bad
    // value reports the address.
    if (value != kCoilOn && value != 0)
        return Refuse(kModbusIllegalValue, "Bad coil value");
    at->second = value == kCoilOn;
    WireWriter out(true);
    out.U8(kWriteCoil).U16(address).U16(value);
    return Reply::Data(out.Take());
}

Reply WriteRegister(ModbusSlave& slave, const WireReader& in)
{
    const std::uint16_t address = in.U16(0);
    const auto at = slave.holdingRegisters.find(address);
    if (at == slave.holdingRegisters.end())
        return Refuse(kModbusIllegalAddress, "No such address");
    // Only registers the test set up can be written; none is created here. The echo below is taken
    // from the stored value.
    at->second = in.U16(2);
    WireWriter out(true);
    out.U8(kWriteRegister).U16(address).U16(at->second);
    return Reply::Data(out.Take());
}

Reply WriteRegisters(ModbusSlave& slave, const WireReader& in)
{
    const std::uint16_t first = in.U16(0);
    const std::uint16_t count = in.U16(2);
    // The byte count at offset 4 must agree with the register count, and that many bytes must
    // follow from offset 5: count 2 needs a 4 there and four bytes of values.
    if (count == 0 || count > kMaxRegisters || in.U8(4) != count * 2 || !in.Has(5, count * 2u))
        return Refuse(kModbusIllegalValue, "Bad count");
    // The full range is checked before anything is written, so a refused request leaves every
    // register as it was.
    for (std::uint32_t i = 0; i < count; ++i)
        if (first + i > 0xFFFF || !slave.holdingRegisters.contains(static_cast<std::uint16_t>(first + i)))
            return Refuse(kModbusIllegalAddress, "No such address");
    // Value i sits at 5 + 2 * i, so the third one is read from offset 9.
    for (std::uint32_t i = 0; i < count; ++i)
        slave.holdingRegisters[static_cast<std::uint16_t>(first + i)] = in.U16(5 + 2 * i);
    WireWriter out(true);
    out.U8(kWriteRegisters).U16(first).U16(count);
    return Reply::Data(out.Take());
}

}  // namespace

Reply MbTran(const ReceivedRequest& request, ReplyContext& c)
{
    const WireReader head = c.Read(request);
    // Four bytes of slave address, the option byte and the function code. A shorter request is
    // refused before it is recorded.
    if (!head.Has(0, 6))
        return Reply::Error(kErrorBadRequest, "Request too short");
    ModbusTransaction transaction{head.U32(0), head.U8(4), head.U8(5), {}};
    const std::span<const std::uint8_t> data = head.From(6);
    transaction.data.assign(data.begin(), data.end());
    ModbusLink& link = c.model.modbus;
    // Recorded before the slave is looked up, so a test also sees transactions that are refused or
    // left unanswered.
    link.transactions.push_back(transaction);

    const auto found = link.slaves.find(transaction.slave);
    if (found == link.slaves.end())
        return Refuse(kModbusNoSlave, "No answer from the slave");
    // A reference into the model, so writes persist and later reads return them.
    ModbusSlave& slave = found->second;
    if (slave.silent)
        return Reply::Silent();
    // The slave address followed the link's order, but the Modbus data is read big-endian on every
    // link.
    const WireReader in(data, true);
    // Every function served starts with two 16-bit fields. As this comes before the switch, an
    // unsupported function with short data is refused for its length.
    if (!in.Has(0, 4))
        return Refuse(kModbusIllegalValue, "Request too short");
    switch (transaction.function) {
    case kReadCoils: return ReadBits(kReadCoils, slave.coils, in);
    case kReadDiscreteInputs: return ReadBits(kReadDiscreteInputs, slave.discreteInputs, in);
    case kReadHoldingRegisters: return ReadRegisters(kReadHoldingRegisters, slave.holdingRegisters, in);
    case kReadInputRegisters: return ReadRegisters(kReadInputRegisters, slave.inputRegisters, in);
    case kWriteCoil: return WriteCoil(slave, in);
    case kWriteRegister: return WriteRegister(slave, in);
    case kWriteRegisters: return WriteRegisters(slave, in);
    default: return Refuse(kModbusIllegalFunction, "Illegal function");
    }
}

}  // namespace loggersim
